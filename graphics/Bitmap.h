#pragma once
// A raster at the display's colour depth (true colour, 8 bits per channel) with a drawing
// surface: fill a rectangle, read or set one pixel, draw a picture stretched into a rectangle.

#include <cstdint>
#include <vector>

#include "graphics/Colour.h"

namespace tavmiro {

class Picture;
struct RgbaPixels;

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive
};

class Bitmap {
 public:
  Bitmap() = default;             // 0 x 0
  Bitmap(int width, int height);  // filled white

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changing the size keeps the content at the top-left; new pixels are white.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  // The colour FillRect uses: white unless changed. System colours are resolved when filling.
  void SetFillColour(Colour colour) { fillColour_ = colour; }
  // Fills the rectangle, clipped to the bitmap.
  void FillRect(const Rect& rect);

  // The plain colour of a pixel; colours::kOutside for a point outside the bitmap.
  Colour Pixel(int x, int y) const;
  // Sets one pixel (plain colour); a point outside is ignored.
  void SetPixel(int x, int y, Colour colour);

  // Draws the whole picture stretched into the rectangle (clipped to the bitmap): each target
  // pixel takes one source pixel, never blended; for 1-bit pictures the source pixels that fall
  // on one target pixel are combined by bitwise AND. An empty picture draws nothing.
  void StretchDraw(const Rect& rect, const Picture& picture);

  // Row-major plain colours, width x height.
  const std::vector<Colour>& Pixels() const { return pixels_; }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  // The part of the rectangle that lies inside the bitmap (empty when none does).
  Rect ClippedToBitmap(const Rect& rect) const;
  void StretchDrawPixels(const Rect& rect, const RgbaPixels& pixels);

  int width_ = 0;
  int height_ = 0;
  Colour fillColour_ = colours::kWhite;
  std::vector<Colour> pixels_;
};

}  // namespace tavmiro
