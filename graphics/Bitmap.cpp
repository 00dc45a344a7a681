/*
 * Keeps a raster as one row-major vector of width times height colours and draws into it by
 * filling, setting single pixels or stretching a picture. Drawing is limited to the raster, by
 * clamped edges for rectangles and by a bounds test for single pixels. A stretched picture goes
 * one of two ways: decoded pixels are copied here by nearest sample, while a sampler gets the
 * source spans of the visible columns and rows and writes straight into the vector.
 */
#include "graphics/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/BitmapSampler.h"
#include "graphics/Picture.h"
#include "graphics/Stretch.h"

namespace tavmiro {

Bitmap::Bitmap(int width, int height) {
  SetSize(width, height);
}

void Bitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // Rows change position when the width does, so the content is copied row by row into a new
  // vector: going from 4 to 6 wide, row 1 moves from offset 4 to 6. The old width_ is the source
  // stride, so the members change only afterwards.
  std::vector<Colour> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                              colours::kWhite);
  const int keepWidth = std::min(width, width_);
  const int keepHeight = std::min(height, height_);
  for (int y = 0; y < keepHeight; ++y) {
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, keepWidth,
                resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  pixels_ = std::move(resized);
  width_ = width;
  height_ = height;
}

Rect Bitmap::ClippedToBitmap(const Rect& rect) const {
  return {std::clamp(rect.left, 0, width_), std::clamp(rect.top, 0, height_),
          std::clamp(rect.right, 0, width_), std::clamp(rect.bottom, 0, height_)};
}

void Bitmap::FillRect(const Rect& rect) {
  const auto [left, top, right, bottom] = ClippedToBitmap(rect);
  // Resolved at each fill, not when the colour is set; the mask keeps the low 24 bits, as in
  // SetPixel.
  const Colour colour = ResolveColour(fillColour_) & 0x00FFFFFF;
  for (int y = top; y < bottom; ++y) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + left,
              pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + right, colour);
  }
}

Colour Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return colours::kOutside;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

void Bitmap::SetPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = colour & 0x00FFFFFF;
}

// The rule for which source pixels a target pixel takes is in graphics/Stretch.h. Only the target
// pixels inside the bitmap are computed, so a rectangle much larger than the bitmap costs nothing
// extra. A rectangle without area draws nothing.
void Bitmap::StretchDraw(const Rect& rect, const Picture& picture) {
  if (const RgbaPixels* rgba = picture.Rgba()) {
    StretchDrawPixels(rect, *rgba);
    return;
  }
  const BitmapSampler* sampler = picture.Sampler();
  if (sampler == nullptr) return;
  // Widened before subtracting, since edges of -2000000000 and 2000000000 are 4000000000 apart,
  // too much for an int.
  const std::int64_t targetWidth = std::int64_t{rect.right} - rect.left;
  const std::int64_t targetHeight = std::int64_t{rect.bottom} - rect.top;
  if (targetWidth <= 0 || targetHeight <= 0) return;
  const auto [left, top, right, bottom] = ClippedToBitmap(rect);
  // A rectangle wholly outside clamps to equal edges: 120 to 150 on a bitmap 100 wide becomes 100
  // to 100.
  if (left >= right || top >= bottom) return;

  const BitmapLayout& layout = sampler->Layout();
  std::vector<SourceSpan> columns;
  columns.reserve(static_cast<std::size_t>(right - left));
  for (int x = left; x < right; ++x) {
    // Offsets count from the unclipped edge, so clipping does not shift or rescale the picture:
    // with left -10 and width 20, bitmap column 0 is target offset 10 of 20.
    columns.push_back(StretchSourceSpan(std::int64_t{x} - rect.left, targetWidth, layout.width));
  }
  std::vector<SourceSpan> rows;
  rows.reserve(static_cast<std::size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    rows.push_back(StretchSourceSpan(std::int64_t{y} - rect.top, targetHeight, layout.height));
  }

  // Grid pixel (0, 0) is the clipped corner, and the stride is the full bitmap width, so each grid
  // row lands one bitmap row lower.
  Colour* origin = pixels_.data() +
                   static_cast<std::size_t>(top) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(left);
  sampler->Render(columns, rows, {origin, static_cast<std::size_t>(width_)});
}

// Decoded pixels take the nearest sample of each target pixel, the one rule of pictures deeper than
// 1 bit; the alpha stays with the picture (Picture::StretchedAlpha).
void Bitmap::StretchDrawPixels(const Rect& rect, const RgbaPixels& pixels) {
  const std::int64_t targetWidth = std::int64_t{rect.right} - rect.left;
  const std::int64_t targetHeight = std::int64_t{rect.bottom} - rect.top;
  if (targetWidth <= 0 || targetHeight <= 0) return;
  const auto [left, top, right, bottom] = ClippedToBitmap(rect);
  for (int y = top; y < bottom; ++y) {
    // Depends on y alone, so it is worked out once per target row.
    const std::int64_t row =
        StretchSourceIndex(std::int64_t{y} - rect.top, targetHeight, pixels.height);
    for (int x = left; x < right; ++x) {
      const std::int64_t column =
          StretchSourceIndex(std::int64_t{x} - rect.left, targetWidth, pixels.width);
      pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
              static_cast<std::size_t>(x)] =
          pixels.colours[static_cast<std::size_t>(row * pixels.width + column)] & 0x00FFFFFF;
    }
  }
}

}  // namespace tavmiro
