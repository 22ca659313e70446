#pragma once
// Messages of our own between a form and the containers inside it.
#include <windows.h>

namespace ui {

// Sent to the form by a container whose size changed (wParam: its window):
// the controls inside it follow the new size.
inline constexpr UINT kAlignChildrenMessage = WM_USER + 0x100;

}  // namespace ui
