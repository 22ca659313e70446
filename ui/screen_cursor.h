#pragma once
// The cursor the whole application shows while it is busy: set to the
// hourglass, every form of ours shows it over its client area, whatever
// control the mouse is over, until it is set back.
//   const ui::Cursor saved = ui::screenCursor();
//   ui::setScreenCursor(ui::Cursor::HourGlass);
//   ... long work ...
//   ui::setScreenCursor(saved);
#include <cstdint>

namespace ui {

enum class Cursor : std::uint8_t {
  Default,    // each window's own cursor
  HourGlass,  // the system's wait cursor
};

Cursor screenCursor();
// Takes effect at once when the mouse is over a window of this thread.
void setScreenCursor(Cursor cursor);

// For the forms' WM_SETCURSOR: sets the screen cursor and returns true, or
// returns false while it is Default.
bool showScreenCursor();

// Shows the hourglass for as long as it lives; the cursor that was set
// before comes back afterwards.
class HourGlass {
 public:
  HourGlass() : saved_(screenCursor()) { setScreenCursor(Cursor::HourGlass); }
  ~HourGlass() { setScreenCursor(saved_); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

 private:
  Cursor saved_;
};

}  // namespace ui
