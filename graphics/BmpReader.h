#pragma once
// The Windows and OS/2 bitmap file reader (BMP): core and info headers of every size, 1 to 32
// bits per pixel, run-length and bit-field compression.

#include <memory>

#include "graphics/ByteSource.h"
#include "graphics/Picture.h"

namespace tavmiro {

// Reads a bitmap file from the start of the source. A source of 0 bytes gives the empty picture.
// Failures: EInvalidGraphic "ビットマップイメージが不正です", EReadError
// "ストリームからの読み込みエラー". The picture keeps the source and reads its pixels from it on
// demand.
Picture ReadBitmap(std::shared_ptr<const ByteSource> source);

}  // namespace tavmiro
