#pragma once
// The result of every installer step: 0 success, the program's own negative
// codes, or an operating-system error number passed through unchanged. The
// codes and their names are listed once, in install_error.def.
#include <cstdint>

using InstallError = std::int32_t;

namespace err {
inline constexpr InstallError Success = 0;

#define INSTALL_ERROR(name, value) inline constexpr InstallError name = value;
#define SYSTEM_ERROR(name, value) inline constexpr InstallError name = value;
#include "core/install_error.def"
#undef SYSTEM_ERROR
#undef INSTALL_ERROR
}  // namespace err

// The enumerator name of a program code ("SizeMismatch"), or nullptr for
// codes that have none (success and system error numbers).
const char* errorName(InstallError code);
