#include <windows.h>

#include "core/messages.h"

std::string systemErrorText(InstallError code) {
  // The program's own codes are negative; the system has no text for them.
  if (code < 0) return "";
  char buffer[1024];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                                 sizeof buffer, nullptr);
  return trimSystemText(std::string(buffer, n < sizeof buffer ? n : 0));
}
