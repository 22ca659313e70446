#pragma once
// When a running screen saver ends: at a key, a mouse button, or a mouse
// that really moves. The system reports a mouse move when the saver's
// window appears and the mouse may tremble on a table, so a move counts
// only once it takes the pointer more than kMoveTolerance pixels (either
// way) from where the first move reported put it (the system reports one
// when the window appears).
#include <cstdint>

inline constexpr int kMoveTolerance = 4;

class InputWatch {
 public:
  // A pointer position, in screen pixels. True when the saver should end.
  bool pointerAt(int x, int y);

 private:
  bool known_ = false;
  int x_ = 0;
  int y_ = 0;
};
