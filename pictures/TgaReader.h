#pragma once
// TGA files: true colour (15, 16, 24 or 32 bits) and grey (8 bits), uncompressed or run-length
// (types 2, 10, 3 and 11), with or without the version 2 footer, either origin. Colour-mapped
// files (types 1 and 9) are not read. Alpha comes from the descriptor's alpha bits, as Qt's reader
// took it: a 32-bit pixel's fourth byte or a 16-bit pixel's top bit where they are declared,
// opaque otherwise. A file whose pixel data is shorter than its header promises is refused before
// anything of the picture's size is allocated.

#include <QImage>
#include <optional>

#include "pictures/SizeCheck.h"

class QIODevice;

namespace tavmiro {

// The TGA the device holds from its current position on, or nothing.
std::optional<QImage> ReadTga(QIODevice& device, const SizeCheck& checkSize);

}  // namespace tavmiro
