#pragma once
// Makes the control class that a table row's kind names; External rows are
// made by the function the row names.
#include <memory>

#include "ui/control.h"

namespace ui {

std::unique_ptr<TControl> createControl(const ControlDesc& desc, const ControlPlace& place);

}  // namespace ui
