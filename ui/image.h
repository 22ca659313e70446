#pragma once
// An image: shows a picture (picture.h), stretched to the whole control
// and/or centred in it as its row says, on the control's colour where the
// picture leaves room (and wholly when there is none).
#include "ui/custom_control.h"
#include "ui/picture.h"

namespace ui {

class TImage : public TCustomControl {
 public:
  static constexpr ControlKind kKind = ControlKind::Image;

  TImage(const ControlDesc& desc, HWND parent, int id);

  // Loads and shows the picture; on failure the image shows none and the
  // reason is returned.
  PictureError loadPicture(const char* path);
  void clearPicture();
  const TPicture& picture() const { return picture_; }

 protected:
  void paint(HDC dc, const RECT& client) override;

 private:
  RECT pictureRect(const RECT& client) const;

  ImageSettings settings_;
  TPicture picture_;
};

}  // namespace ui
