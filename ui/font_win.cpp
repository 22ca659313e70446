/*
 * Makes the GDI font a FontDesc names, at normal weight in the ANSI character set, owned by a
 * UniqueFont.
 */
#include "ui/font.h"

namespace ui {

core::UniqueFont createFont(const FontDesc& desc) {
  return core::UniqueFont(CreateFontA(desc.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, desc.name));
}

}  // namespace ui
