/*
 * Shows a TImage's picture and repaints the whole control whenever a picture is loaded or cleared.
 * With no picture, paint only fills with the base control's colour. Otherwise it takes a target
 * rectangle from pictureRect (the whole client, centred, or at the top left), fills the room left
 * around it, and copies the bitmap from a memory DC with StretchBlt.
 */
#include "ui/image.h"

#include "core/win_owners.h"

namespace ui {

TImage::TImage(const ControlDesc& desc, HWND parent, int id) : TCustomControl(desc, parent), settings_(desc.image) {
  createCustomWindow(desc, 0, 0, id);
}

PictureError TImage::loadPicture(const char* path) {
  const PictureError result = picture_.loadFromFile(path);
  InvalidateRect(handle(), nullptr, TRUE);
  return result;
}

void TImage::clearPicture() {
  picture_.clear();
  InvalidateRect(handle(), nullptr, TRUE);
}

RECT TImage::pictureRect(const RECT& client) const {
  if (settings_.stretch) return client;
  const int width = picture_.width();
  const int height = picture_.height();
  if (!settings_.center) return {0, 0, width, height};
  // With a 100-pixel-wide client and a 40-pixel-wide picture, left is 30. A picture wider than the
  // client gets a negative left and is cut on both sides.
  const int left = (client.right - width) / 2;
  const int top = (client.bottom - height) / 2;
  return {left, top, left + width, top + height};
}

void TImage::paint(HDC dc, const RECT& client) {
  if (picture_.empty()) {
    TCustomControl::paint(dc, client);
    return;
  }
  const RECT target = pictureRect(client);
  // The room the picture leaves shows the control's colour.
  if (!settings_.stretch) TCustomControl::paint(dc, client);
  HDC source = CreateCompatibleDC(dc);
  {
    core::SelectedObject selected(source, picture_.bitmap());
    // Shrinking drops rows and columns instead of blending them into black.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, source, 0, 0,
               picture_.width(), picture_.height(), SRCCOPY);
  }
  DeleteDC(source);
}

}  // namespace ui
