#pragma once
// Reads a whole file into memory, refusing files larger than a limit before
// anything is allocated.
#include <cstddef>

#include "ui/byte_buffer.h"

namespace ui {

// 0, or the system's error number: the file cannot be opened or read, it is
// larger than limit (ERROR_FILE_TOO_LARGE) or the memory is not there
// (ERROR_NOT_ENOUGH_MEMORY).
unsigned long readFileBytes(const char* path, std::size_t limit, ByteBuffer& out);

}  // namespace ui
