#pragma once
// The stand-in's record of what it was asked to do (standin_env.h).
#include <string>

namespace standin {

// The variable's value, empty when unset.
std::wstring environment(const wchar_t* name);
// Appends one line to the record file, when one is named.
void record(const std::wstring& line);
// True when `name` is one of the calls the fail variable lists.
bool shouldFail(const wchar_t* name);

}  // namespace standin
