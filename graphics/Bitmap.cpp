#include "graphics/Bitmap.h"

#include <algorithm>

namespace tavmiro {

Bitmap::Bitmap(int width, int height) { SetSize(width, height); }

void Bitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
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

void Bitmap::FillRect(const Rect& rect) {
  const int left = std::clamp(rect.left, 0, width_);
  const int right = std::clamp(rect.right, 0, width_);
  const int top = std::clamp(rect.top, 0, height_);
  const int bottom = std::clamp(rect.bottom, 0, height_);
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

}  // namespace tavmiro
