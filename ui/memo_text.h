#pragma once
// A text file as a multi-line text box shows it: every line ends with CR LF,
// whether the file ended it with CR LF, LF or CR.
#include <string>
#include <string_view>

namespace ui {

std::string memoText(std::string_view file);

}  // namespace ui
