#pragma once
// The Windows and OS/2 bitmap file reader (BMP): core and info headers of every size, 1 to 32
// bits per pixel, run-length and bit-field compression.

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/BmpFormat.h"
#include "graphics/ByteSource.h"
#include "graphics/Picture.h"

namespace tavmiro {

// Reads a bitmap file from the start of the source. A source of 0 bytes gives the empty picture.
// Failures: EInvalidGraphic "ビットマップイメージが不正です", EReadError
// "ストリームからの読み込みエラー". The picture keeps the source and reads its pixels from it on
// demand.
//
// Where bitmap files leave room, this reader decides:
// - an info header size below 40 other than 12 is an invalid bitmap; a file that ends inside its
//   headers, colour masks or colour table is the read error;
// - bit fields need 16 or 32 bits per pixel, and a header of 41 to 51 bytes (one that holds only
//   part of the masks) is an invalid bitmap; run-length data needs 8 or 4 bits per pixel to match;
// - the colour table holds the colours-used count of entries and must lie within the file; only
//   the first 256 are used, and the pixel data follows the whole table;
// - the pixel data's length is the image-size field or, when 0, the unpacked length (row length x
//   height), for run-length data too; never more than the file holds;
// - a pixel the data does not hold (short data, pixels skipped by run-length deltas and line
//   ends) is black, and so is a palette index past the colour table.
Picture ReadBitmap(std::shared_ptr<const ByteSource> source);

// The info header's fields, whichever header kind carried them.
struct BitmapHeader {
  std::uint64_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored: negative means top-down
  int planes = 0;
  int bitsPerPixel = 0;
  std::uint32_t compression = bmp::kCompressionNone;
  std::uint64_t imageSize = 0;
  std::uint64_t coloursUsed = 0;
  bool masksInHeader = false;
  std::array<std::uint32_t, 3> masks{};
};

// Reads the info header of the bitmap file at the start of the source and checks everything that
// makes it unusable, with ReadBitmap's rules and failures (the file header's signature is the
// caller's to check). Other readers of bitmap files build their stricter rules on top of it.
BitmapHeader ReadBitmapHeader(const ByteSource& source);

}  // namespace tavmiro
