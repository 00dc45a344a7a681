#pragma once
// A loaded picture: its own width, height and bit depth, with its palette for 1-, 4- and 8-bit
// pictures. A bitmap file's pixels stay in their source (a file or memory) and are decoded on
// demand, so a stretch onto 16 x 16 reads only the pixels it samples. A picture that another
// reader decoded (PNG, ICO, SVG ...) holds its pixels with their alpha.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Colour.h"

namespace tavmiro {

class BitmapSampler;  // private to graphics/

// Decoded pixels with alpha, row-major from the top row: plain colours, and alpha from 0
// (transparent) to 255 (opaque). Both vectors hold width x height entries.
struct RgbaPixels {
  int width = 0;
  int height = 0;
  std::vector<Colour> colours;
  std::vector<std::uint8_t> alpha;
};

class Picture {
 public:
  Picture() = default;  // the empty picture (a 0-byte bitmap file)
  explicit Picture(std::shared_ptr<const BitmapSampler> sampler);
  // A picture with alpha; pixels without area (or whose vectors do not match their size) give the
  // empty picture.
  explicit Picture(std::shared_ptr<const RgbaPixels> pixels);

  bool Empty() const;
  int Width() const;
  int Height() const;
  int BitsPerPixel() const;
  const std::vector<Colour>& Palette() const;

  // The whole picture as a bitmap of its own size. Throws EInvalidGraphic when the picture is
  // too large to hold in memory (see kMaxDecodedPixels).
  Bitmap ToBitmap() const;

  // The picture carries alpha (it may still be opaque everywhere).
  bool HasAlpha() const { return rgba_ != nullptr; }
  // The alpha of every pixel of the picture stretched onto width x height, as StretchDraw samples
  // the colours (nearest sample), row-major from the top; empty for a picture without alpha.
  std::vector<std::uint8_t> StretchedAlpha(int width, int height) const;

  const BitmapSampler* Sampler() const { return sampler_.get(); }
  const RgbaPixels* Rgba() const { return rgba_.get(); }

 private:
  std::shared_ptr<const BitmapSampler> sampler_;
  std::shared_ptr<const RgbaPixels> rgba_;
};

// The largest picture ToBitmap() decodes in full (width x height).
inline constexpr std::uint64_t kMaxDecodedPixels = 16 * 1024 * 1024;

}  // namespace tavmiro
