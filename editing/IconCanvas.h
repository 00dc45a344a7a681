#pragma once
// One icon being drawn on: width x height pixels, each a plain colour or transparent. It comes
// from a slot of the icon set and goes back to it as an image and its mask.

#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Colour.h"
#include "graphics/MaskedBitmap.h"
#include "iconset/ImageList.h"

namespace tavmiro {

// A canvas pixel that shows nothing: the mask is set there. It is no plain colour, so a flood
// fill tells it apart from every colour.
inline constexpr Colour kTransparent = colours::kNone;

// A pixel position on the canvas, (0, 0) at the top left.
struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

class IconCanvas {
 public:
  IconCanvas() = default;  // 0 x 0
  // Every pixel transparent. A side below 0 counts as 0.
  IconCanvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(PixelPoint point) const {
    return point.x >= 0 && point.y >= 0 && point.x < width_ && point.y < height_;
  }
  // A plain colour or kTransparent; kTransparent outside the canvas as well.
  Colour At(PixelPoint point) const;
  // Stores the value as given (drawing quantises first, see Drawing.h); outside is ignored.
  void Set(PixelPoint point, Colour value);

  // Row-major, width x height.
  const std::vector<Colour>& Pixels() const { return pixels_; }

  friend bool operator==(const IconCanvas&, const IconCanvas&) = default;

 private:
  std::size_t IndexOf(PixelPoint point) const {
    return static_cast<std::size_t>(point.y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(point.x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Colour> pixels_;
};

// The pixel editor takes images up to this size: larger ones would not fit a screen zoomed.
inline constexpr int kMaxEditableSide = 256;
// True when slot i holds an image the pixel editor can take.
bool CanEditSlot(const TImageList& set, int index);

// The canvas of slot i of the set, at the set's image size: masked pixels are transparent, the
// others keep their colours exactly. EInvalidOperation when i is not an image of the set.
IconCanvas CanvasFromSlot(const TImageList& set, int index);

// The image and mask that ReplaceImage takes for the canvas: transparent pixels are black in the
// image and white in the mask, the others their colour in the image and black in the mask.
MaskedBitmap BitmapsFromCanvas(const IconCanvas& canvas);

// A picture taken in (a paste): white mask pixels are transparent, the others keep their colours
// as the icon set stores them. The canvas has the image's size, cut to at most `maxSide` a side.
IconCanvas CanvasFromBitmaps(const MaskedBitmap& bitmaps, int maxSide);

// The smallest rectangle holding every pixel where the two canvases differ (empty when they are
// equal; the whole of the larger one when their sizes differ).
Rect DifferingArea(const IconCanvas& a, const IconCanvas& b);

inline bool IsEmpty(const Rect& rect) {
  return rect.left >= rect.right || rect.top >= rect.bottom;
}
// The smallest rectangle holding both (an empty one adds nothing).
Rect Union(const Rect& a, const Rect& b);

}  // namespace tavmiro
