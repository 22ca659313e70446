/*
 * Keeps the first pointer position and reports an end once a later one lies over kMoveTolerance
 * pixels away.
 */
#include "examples/saver/saver_input.h"

namespace {
int distance(int a, int b) { return a > b ? a - b : b - a; }
}  // namespace

bool InputWatch::pointerAt(int x, int y) {
  if (!known_) {
    known_ = true;
    x_ = x;
    y_ = y;
    return false;
  }
  return distance(x, x_) > kMoveTolerance || distance(y, y_) > kMoveTolerance;
}
