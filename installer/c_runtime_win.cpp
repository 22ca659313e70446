// The few C library functions that the installer's code, the C++ library's
// inline parts, zlib and the compiler's own calls need, so that the
// executable imports no C runtime DLL (why: imports.txt). Memory comes from
// the process heap. Built with -fno-builtin and without loop-to-call
// rewriting, so that these loops do not become calls to themselves.
#include <windows.h>

#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t n) {
  void* result = to;
  __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(n) : : "memory");
  return result;
}

void* memmove(void* to, const void* from, std::size_t n) {
  if (to <= from || static_cast<const char*>(from) + n <= static_cast<char*>(to)) return memcpy(to, from, n);
  // Overlapping with the destination above the source: copy from the end.
  void* last = static_cast<char*>(to) + n - 1;
  const void* lastFrom = static_cast<const char*>(from) + n - 1;
  __asm__ volatile("std\n\trep movsb\n\tcld" : "+D"(last), "+S"(lastFrom), "+c"(n) : : "memory");
  return to;
}

void* memset(void* to, int value, std::size_t n) {
  void* result = to;
  __asm__ volatile("rep stosb" : "+D"(to), "+c"(n) : "a"(value) : "memory");
  return result;
}

int memcmp(const void* a, const void* b, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++p, ++q) {
    if (*p != *q) return *p < *q ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* s, int c, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(s);
  for (; n > 0; --n, ++p) {
    if (*p == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p);
  }
  return nullptr;
}

std::size_t strlen(const char* s) {
  const char* p = s;
  while (*p != '\0') ++p;
  return static_cast<std::size_t>(p - s);
}

void* malloc(std::size_t size) {
  return HeapAlloc(GetProcessHeap(), 0, size == 0 ? 1 : size);
}

void* calloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
  const std::size_t total = count * size;
  return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, total == 0 ? 1 : total);
}

void free(void* p) {
  if (p != nullptr) HeapFree(GetProcessHeap(), 0, p);
}

// Ends the program at once, with the exit code the C runtime's abort gives.
void abort() {
  ExitProcess(3);
}

// A call of a pure virtual function is a fault of ours: end at once, without
// the C++ library's terminate handler (which writes to stderr).
void __cxa_pure_virtual() {
  abort();
}

}  // extern "C"
