/*
 * Turns one control-table row into its control object: each built-in kind maps to its own class,
 * built with the place's parent window and id, while External rows are made by the maker function
 * the row carries.
 */
#include "ui/control_factory.h"

#include "ui/button.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/memo.h"
#include "ui/panel.h"
#include "ui/progress_bar.h"
#include "ui/timer.h"

namespace ui {

std::unique_ptr<TControl> createControl(const ControlDesc& desc, const ControlPlace& place) {
  switch (desc.kind) {
    case ControlKind::Label:
      return std::make_unique<TLabel>(desc, place.parent, place.id);
    case ControlKind::Panel:
      return std::make_unique<TPanel>(desc, place.parent, place.id);
    case ControlKind::Image:
      return std::make_unique<TImage>(desc, place.parent, place.id);
    case ControlKind::ProgressBar:
      return std::make_unique<TProgressBar>(desc, place.parent, place.id);
    case ControlKind::Button:
      return std::make_unique<TButton>(desc, place.parent, place.id);
    case ControlKind::Memo:
      return std::make_unique<TMemo>(desc, place.parent, place.id);
    case ControlKind::Timer:
      return std::make_unique<TTimer>(desc, place.parent, place.id);
    case ControlKind::External:
      // An External row with no maker gives nullptr, which the caller must treat as a control not
      // made.
      return desc.maker != nullptr ? desc.maker(desc, place) : nullptr;
  }
  // Reached for a kind that no case names.
  return nullptr;
}

}  // namespace ui
