#pragma once
// A picture loaded from a file for an image to show: a Windows bitmap or a
// JPEG picture (the extension decides, see pictureFormatOf), checked and
// decoded within the bounds of picture_format.h and kept as a bitmap of the
// screen's format.
#include <windows.h>

#include "core/win_owners.h"
#include "ui/picture_format.h"

namespace ui {

class TPicture {
 public:
  // None, or why the file is not shown; a failed load leaves the picture
  // empty.
  PictureError loadFromFile(const char* path);
  void clear();

  bool empty() const { return !bitmap_; }
  HBITMAP bitmap() const { return bitmap_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  core::UniqueBitmap bitmap_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace ui
