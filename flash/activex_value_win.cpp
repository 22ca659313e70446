/*
 * Gives AxValue, a wrapper that owns one VARIANT. The factories build VT_I4, VT_BOOL or VT_BSTR
 * values, and moves hand the VARIANT over and leave the source empty. Conversions go through
 * VariantChangeType into a temporary AxValue, whose destructor frees any converted copy.
 */
#include <cstring>
#include <vector>

#include "flash/activex_host.h"
#include "flash/ole_api.h"

namespace flash {

namespace {

// Zeroes the whole union as well as the type, so no old pointer bits remain after a clear or a
// move.
void emptyVariant(VARIANT& value) {
  std::memset(&value, 0, sizeof value);
  value.vt = VT_EMPTY;
}

}  // namespace

AxValue::AxValue() { emptyVariant(value_); }

AxValue::~AxValue() { clear(); }

// Copies the VARIANT bit for bit and empties the source, so only one destructor frees it.
AxValue::AxValue(AxValue&& other) noexcept : value_(other.value_) { emptyVariant(other.value_); }

// Guards against moving into itself, which would free the value before copying it.
AxValue& AxValue::operator=(AxValue&& other) noexcept {
  if (this != &other) {
    clear();
    value_ = other.value_;
    emptyVariant(other.value_);
  }
  return *this;
}

void AxValue::clear() {
  // Only a value that owns something needs oleaut32 (which then exists,
  // since it made the value).
  if (value_.vt != VT_EMPTY && value_.vt != VT_I4 && value_.vt != VT_BOOL) {
    if (const OleApi* api = oleApi()) api->VariantClear(&value_);
  }
  // Whatever type it held, the value is VT_EMPTY after clear.
  emptyVariant(value_);
}

AxValue AxValue::integer(long value) {
  AxValue v;
  v.value_.vt = VT_I4;
  v.value_.lVal = value;
  return v;
}

AxValue AxValue::boolean(bool value) {
  AxValue v;
  v.value_.vt = VT_BOOL;
  v.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// A null text becomes an empty BSTR. Missing oleaut32 or a failed allocation gives an empty value,
// not an error.
AxValue AxValue::string(const wchar_t* text) {
  AxValue v;
  const OleApi* api = oleApi();
  if (api == nullptr) return v;
  BSTR copy = api->SysAllocString(text != nullptr ? text : L"");
  if (copy == nullptr) return v;
  v.value_.vt = VT_BSTR;
  v.value_.bstrVal = copy;
  return v;
}

AxValue AxValue::ansiString(const char* text) {
  if (text == nullptr) text = "";
  // The first call, with -1 for a terminated string, measures the length including the terminator:
  // "abc" gives 4. The second call fills the buffer.
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return AxValue();
  std::vector<wchar_t> wide(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  return string(wide.data());
}

namespace {

bool convert(const VARIANT& from, VARTYPE type, VARIANT& to) {
  const OleApi* api = oleApi();
  if (api == nullptr) return false;
  // VariantInit comes first so VariantChangeType has a valid destination. The const_cast fits the
  // API's non-const pointer.
  api->VariantInit(&to);
  return SUCCEEDED(api->VariantChangeType(&to, const_cast<VARIANT*>(&from), 0, type));
}

}  // namespace

bool AxValue::toLong(long& out) const {
  AxValue converted;
  // The result lands in an AxValue so its destructor frees it; on failure, out is left unchanged.
  if (!convert(value_, VT_I4, converted.value_)) return false;
  out = converted.value_.lVal;
  return true;
}

bool AxValue::toBool(bool& out) const {
  AxValue converted;
  if (!convert(value_, VT_BOOL, converted.value_)) return false;
  out = converted.value_.boolVal != VARIANT_FALSE;
  return true;
}

bool AxValue::toString(std::wstring& out) const {
  AxValue converted;
  if (!convert(value_, VT_BSTR, converted.value_)) return false;
  const BSTR text = converted.value_.bstrVal;
  // A null BSTR is read as an empty string.
  out.assign(text != nullptr ? text : L"", text != nullptr ? oleApi()->SysStringLen(text) : 0);
  return true;
}

}  // namespace flash
