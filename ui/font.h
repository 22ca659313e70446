#pragma once
// The font a form resource names, made for the screen.
#include <windows.h>

#include "core/win_owners.h"
#include "ui/form_desc.h"

namespace ui {

// Empty when the system cannot make it.
core::UniqueFont createFont(const FontDesc& desc);

}  // namespace ui
