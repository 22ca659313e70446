/*
 * Implements the recording helpers over environment variables and an append-only UTF-8 file.
 * environment reads a variable, record appends one line to the file that the log variable names,
 * and shouldFail matches a name against the comma-separated fail variable.
 */
#include "tools/flash_standin/standin_record.h"

#include <windows.h>

#include "tools/flash_standin/standin_env.h"

namespace standin {

std::wstring environment(const wchar_t* name) {
  wchar_t buffer[4096];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
  // 0 means unset or empty; n of 4096 or more is the size a longer value would need, and such a
  // value is treated as unset.
  if (n == 0 || n >= 4096) return std::wstring();
  return std::wstring(buffer, n);
}

void record(const std::wstring& line) {
  const std::wstring path = environment(kLogVariable);
  if (path.empty()) return;
  const std::wstring text = line + L"\r\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  if (size <= 0) return;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  // Opened and closed per line: a test reads the file while the control
  // lives, and the installer's process appends to the same file.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

bool shouldFail(const wchar_t* name) {
  // Wrapping both sides in commas matches whole names only, case-sensitively; for example,
  // "Play,create" matches "Play" but not "Pla".
  const std::wstring list = L"," + environment(kFailVariable) + L",";
  return list.find(L"," + std::wstring(name) + L",") != std::wstring::npos;
}

}  // namespace standin
