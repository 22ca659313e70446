#pragma once
// A picture file's bytes, of the format its extension named, into a Dib.
#include "ui/byte_buffer.h"
#include "ui/dib.h"
#include "ui/picture_format.h"

namespace ui {

PictureError decodePicture(PictureFormat format, ByteBuffer file, Dib& out);

}  // namespace ui
