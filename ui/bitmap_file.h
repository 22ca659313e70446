#pragma once
// Windows bitmap files (".bmp") checked field by field against the file and
// put into the one form the system is given (Dib). The pixels themselves
// are decoded by the system; nothing here reads past the file or trusts a
// size before checking it.
#include "ui/byte_buffer.h"
#include "ui/dib.h"
#include "ui/picture_format.h"

namespace ui {

// Takes the whole file. On success out holds the bitmap, its pixels inside
// the file's block (top-down rows are turned bottom-up in place); otherwise
// Damaged, Unsupported or TooLarge, and out is left empty.
PictureError decodeBitmapFile(ByteBuffer file, Dib& out);

}  // namespace ui
