#pragma once
// Between Qt images and the core's pictures and bitmaps.

#include <QColor>
#include <QImage>
#include <cstdint>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Colour.h"
#include "graphics/Picture.h"
#include "iconset/ImageList.h"

namespace tavmiro {

QColor ToQColor(Colour colour);  // system colours resolved
Colour FromQColor(const QColor& colour);

// A bitmap file in memory holding the image in one fixed form: 1-bit images as 1 bit with their
// two-colour palette, 8-bit indexed images as 8 bits with their palette, anything else 32 bits.
std::vector<std::uint8_t> BitmapFileBytes(const QImage& image);

// The image written as a bitmap file (BitmapFileBytes) and read back through the bitmap file
// reader, so that an opaque picture from the clipboard or a drop follows exactly the rules of a
// bitmap file (its palette, a 1-bit picture shrunk by the AND rule). A null image gives the empty
// picture.
Picture PictureFromImageThroughBitmapFile(const QImage& image);

// The bitmap as an opaque RGB32 image of its own size.
QImage ImageFromBitmap(const Bitmap& bitmap);

// Image i of the set as an ARGB32 image, its masked pixels fully transparent (a null image for an
// index outside the set).
QImage ImageFromImageList(const TImageList& list, int index);

}  // namespace tavmiro
