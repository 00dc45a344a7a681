#pragma once
// A loaded picture: its own width, height and bit depth, with its palette for 1-, 4- and 8-bit
// pictures. The pixels stay in their source (a file or memory) and are decoded on demand, so a
// stretch onto 16 x 16 reads only the pixels it samples.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Colour.h"

namespace tavmiro {

class PictureDecoder;  // private to graphics/

class Picture {
 public:
  Picture() = default;  // the empty picture (a 0-byte bitmap file)
  explicit Picture(std::shared_ptr<const PictureDecoder> decoder);

  bool Empty() const;
  int Width() const;
  int Height() const;
  int BitsPerPixel() const;
  const std::vector<Colour>& Palette() const;

  // The whole picture as a bitmap of its own size. Throws EInvalidGraphic when the picture is
  // too large to hold in memory (see kMaxDecodedPixels).
  Bitmap ToBitmap() const;

  const PictureDecoder* Decoder() const { return decoder_.get(); }

 private:
  std::shared_ptr<const PictureDecoder> decoder_;
};

// The largest picture ToBitmap() decodes in full (width x height).
inline constexpr std::uint64_t kMaxDecodedPixels = 16 * 1024 * 1024;

}  // namespace tavmiro
