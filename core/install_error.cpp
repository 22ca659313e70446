#include "core/install_error.h"

namespace {
struct NamedCode {
  InstallError code;
  const char* name;
};

constexpr NamedCode kNames[] = {
#define INSTALL_ERROR(name, value) {value, #name},
#define SYSTEM_ERROR(name, value)
#include "core/install_error.def"
#undef SYSTEM_ERROR
#undef INSTALL_ERROR
};

// Two codes of one value would make errorName's answer depend on the order.
constexpr bool valuesUnique() {
  for (const NamedCode& a : kNames) {
    int same = 0;
    for (const NamedCode& b : kNames) same += a.code == b.code ? 1 : 0;
    if (same != 1) return false;
  }
  return true;
}
static_assert(valuesUnique());
}  // namespace

const char* errorName(InstallError code) {
  for (const NamedCode& n : kNames) {
    if (n.code == code) return n.name;
  }
  return nullptr;
}
