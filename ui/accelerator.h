#pragma once
// Keyboard accelerators of captions: "&Install" is clicked by Alt+I.
#include <string_view>

namespace ui {

// Whether the caption marks key with a single "&" ("&&" shows an "&" and
// marks nothing); letters match in either case.
bool captionHasAccelerator(std::string_view caption, char key);

}  // namespace ui
