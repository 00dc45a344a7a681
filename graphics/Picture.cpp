/*
 * Answers the same queries for two kinds of pixel source: a sampler, or decoded pixels with alpha.
 * Each constructor sets at most one of the two shared pointers, and the queries test them to
 * choose the source. With neither set, sizes and depth are 0 and the palette is empty.
 */
#include "graphics/Picture.h"

#include <string>
#include <utility>

#include "base/Errors.h"
#include "base/Messages.h"
#include "graphics/BitmapSampler.h"
#include "graphics/Stretch.h"

namespace tavmiro {

Picture::Picture(std::shared_ptr<const BitmapSampler> sampler) : sampler_(std::move(sampler)) {}

Picture::Picture(std::shared_ptr<const RgbaPixels> pixels) {
  // Checked before the casts below, where a negative size would become a huge count.
  if (pixels == nullptr || pixels->width <= 0 || pixels->height <= 0) return;
  const std::size_t count =
      static_cast<std::size_t>(pixels->width) * static_cast<std::size_t>(pixels->height);
  if (pixels->colours.size() != count || pixels->alpha.size() != count) return;
  // Kept only once both vectors match the size, so StretchedAlpha can index without bounds checks.
  rgba_ = std::move(pixels);
}

bool Picture::Empty() const {
  return sampler_ == nullptr && rgba_ == nullptr;
}

int Picture::Width() const {
  if (rgba_) return rgba_->width;
  return sampler_ ? static_cast<int>(sampler_->Layout().width) : 0;
}

int Picture::Height() const {
  if (rgba_) return rgba_->height;
  return sampler_ ? static_cast<int>(sampler_->Layout().height) : 0;
}

int Picture::BitsPerPixel() const {
  if (rgba_) return 32;
  return sampler_ ? sampler_->Layout().bitsPerPixel : 0;
}

std::vector<std::uint8_t> Picture::StretchedAlpha(int width, int height) const {
  if (!rgba_ || width <= 0 || height <= 0) return {};
  std::vector<std::uint8_t> alpha;
  alpha.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::int64_t row = StretchSourceIndex(y, height, rgba_->height);
    for (int x = 0; x < width; ++x) {
      const std::int64_t column = StretchSourceIndex(x, width, rgba_->width);
      alpha.push_back(rgba_->alpha[static_cast<std::size_t>(row * rgba_->width + column)]);
    }
  }
  return alpha;
}

const std::vector<Colour>& Picture::Palette() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<Colour> kNoPalette;
  return sampler_ ? sampler_->Layout().palette : kNoPalette;
}

Bitmap Picture::ToBitmap() const {
  if (Empty()) return Bitmap();
  const std::uint64_t width = static_cast<std::uint64_t>(Width());
  const std::uint64_t height = static_cast<std::uint64_t>(Height());
  // Dividing avoids forming a product that could overflow. At height 4096 the limit is 16777216 /
  // 4096 = 4096, so width 4096 passes and 4097 throws, before any bitmap is allocated.
  if (width > kMaxDecodedPixels / height) {
    throw EInvalidGraphic(std::string(messages::kInvalidBitmap));
  }
  Bitmap bitmap(Width(), Height());
  bitmap.StretchDraw({0, 0, Width(), Height()}, *this);
  return bitmap;
}

}  // namespace tavmiro
