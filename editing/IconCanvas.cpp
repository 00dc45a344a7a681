/*
 * Keeps an icon as one array in which transparency is itself a colour value, and converts between
 * that form and pairs of image and mask. Loading folds the mask into kTransparent;
 * BitmapsFromCanvas splits it out again. At and Set check bounds themselves, so loops may address
 * cells freely. Rectangles are half-open: right and bottom lie one past the last cell.
 */
#include "editing/IconCanvas.h"

#include <algorithm>
#include <string>

#include "base/Errors.h"
#include "base/Messages.h"
#include "iconset/ColourPacking.h"

namespace tavmiro {

// The array is sized from the clamped members, so width_ and height_ must stay declared before
// pixels_. A raw side of -1 cast to std::size_t would become enormous.
IconCanvas::IconCanvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kTransparent) {}

Colour IconCanvas::At(PixelPoint point) const {
  return Contains(point) ? pixels_[IndexOf(point)] : kTransparent;
}

void IconCanvas::Set(PixelPoint point, Colour value) {
  if (Contains(point)) pixels_[IndexOf(point)] = value;
}

bool CanEditSlot(const TImageList& set, int index) {
  return index >= 0 && index < set.ImageCount() && set.Width() <= kMaxEditableSide &&
         set.Height() <= kMaxEditableSide;
}

IconCanvas CanvasFromSlot(const TImageList& set, int index) {
  if (index < 0 || index >= set.ImageCount()) {
    throw EInvalidOperation(std::string(messages::kInvalidImageListIndex));
  }
  const Image& image = set.ImageAt(index);
  IconCanvas canvas(set.Width(), set.Height());
  for (int y = 0; y < set.Height(); ++y) {
    for (int x = 0; x < set.Width(); ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(set.Width()) +
                             static_cast<std::size_t>(x);
      canvas.Set({x, y}, image.mask[at] != 0 ? kTransparent : image.pixels[at]);
    }
  }
  return canvas;
}

MaskedBitmap BitmapsFromCanvas(const IconCanvas& canvas) {
  MaskedBitmap bitmaps{Bitmap(canvas.Width(), canvas.Height()),
                       Bitmap(canvas.Width(), canvas.Height())};
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Colour value = canvas.At({x, y});
      const bool transparent = value == kTransparent;
      bitmaps.image.SetPixel(x, y, transparent ? colours::kBlack : value);
      bitmaps.mask.SetPixel(x, y, transparent ? colours::kWhite : colours::kBlack);
    }
  }
  return bitmaps;
}

IconCanvas CanvasFromBitmaps(const MaskedBitmap& bitmaps, int maxSide) {
  // A larger picture loses its right and bottom parts, without scaling: 300 x 20 with maxSide 256
  // gives 256 x 20.
  IconCanvas canvas(std::min(bitmaps.image.Width(), maxSide),
                    std::min(bitmaps.image.Height(), maxSide));
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // Only pure black counts as opaque, so a grey mask pixel becomes transparent too.
      const bool transparent = bitmaps.mask.Pixel(x, y) != colours::kBlack;
      canvas.Set({x, y}, transparent ? kTransparent : StoredColour(bitmaps.image.Pixel(x, y)));
    }
  }
  return canvas;
}

Rect DifferingArea(const IconCanvas& a, const IconCanvas& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return {0, 0, std::max(a.Width(), b.Width()), std::max(a.Height(), b.Height())};
  }
  // Starts inside out so that the first difference sets all four sides: on a 16 x 16 canvas, a
  // lone change at (3, 5) gives {3, 5, 4, 6}. Equal canvases leave it inside out, which the return
  // turns into Rect{}.
  Rect area{a.Width(), a.Height(), 0, 0};
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.At({x, y}) == b.At({x, y})) continue;
      area.left = std::min(area.left, x);
      area.top = std::min(area.top, y);
      area.right = std::max(area.right, x + 1);
      area.bottom = std::max(area.bottom, y + 1);
    }
  }
  return IsEmpty(area) ? Rect{} : area;
}

Rect Union(const Rect& a, const Rect& b) {
  // Otherwise an empty {0, 0, 0, 0} would stretch the result to the top left corner.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace tavmiro
