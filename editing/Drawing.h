#pragma once
// Drawing on an icon canvas: the tools of the pixel editor and its whole-icon actions.
//
// A paint is a plain colour or kTransparent. Every colour drawn is first quantised to what the
// icon set file keeps of it (5 bits per channel, widened back as the reader widens them), so the
// editor shows what Quenlar will show; pixels not drawn on keep their values. Each operation
// returns the area it changed, empty when nothing changed, so a view repaints only that.

#include <array>
#include <cstddef>
#include <vector>

#include "editing/IconCanvas.h"

namespace tavmiro {

// A paint as drawing stores it: a plain colour as a saved and reopened set gives it back;
// kTransparent as it is. A system colour is resolved first.
Colour QuantisedPaint(Colour paint);

// Pencil: one pixel.
Rect DrawPoint(IconCanvas& canvas, PixelPoint point, Colour paint);
// Every pixel of the line from one point to the other, both ends included (Bresenham), so
// consecutive pointer positions drawn this way leave no gaps. Points may lie outside the canvas;
// the part inside is drawn (coordinates are first clamped to +-kFarthestPoint).
inline constexpr int kFarthestPoint = 1 << 16;
Rect DrawLine(IconCanvas& canvas, PixelPoint from, PixelPoint to, Colour paint);
// The pixels DrawLine draws, from one end to the other. The steps of each axis depend only on the
// distances, so a line between mirrored ends is the mirror image of the line.
std::vector<PixelPoint> LinePoints(PixelPoint from, PixelPoint to);
// A freehand path without its L corners: wherever three consecutive cells turn a corner (the
// middle one beside both others, the two ends touching diagonally), the middle one is left out,
// so the stroke reads as a one-pixel line. Repeated positions count once.
std::vector<PixelPoint> PixelPerfectPath(const std::vector<PixelPoint>& path);
// The outline of the rectangle with these two opposite corners, both included.
Rect DrawRectangleOutline(IconCanvas& canvas, PixelPoint corner, PixelPoint opposite, Colour paint);
// Paints the 4-connected area of pixels holding the same value as the seed (same colour, or
// transparent like it). Pixels touching only at corners are not part of it.
Rect FloodFill(IconCanvas& canvas, PixelPoint seed, Colour paint);
// The same, spreading only over the cells of `within` (a selection).
Rect FloodFill(IconCanvas& canvas, PixelPoint seed, Colour paint, const Rect& within);
// Paints every pixel holding the seed's value (a colour, or transparent), connected or not.
Rect ReplaceColour(IconCanvas& canvas, PixelPoint seed, Colour paint);
// The value under the point (kTransparent outside the canvas).
Colour PickColour(const IconCanvas& canvas, PixelPoint point);

// Mirror drawing: which centre lines of the canvas a drawing is reflected across.
struct MirrorAxes {
  bool leftRight = false;  // a vertical axis: what is drawn on the left is drawn on the right
  bool topBottom = false;  // a horizontal axis
};
// Maps a point of the drawing to one of its mirror images.
struct PointMirror {
  int width = 0;
  int height = 0;
  bool acrossX = false;
  bool acrossY = false;
  PixelPoint operator()(PixelPoint point) const {
    return {acrossX ? width - 1 - point.x : point.x, acrossY ? height - 1 - point.y : point.y};
  }
};
// The drawing itself first, then one mirror image per axis and one across both.
std::vector<PointMirror> Mirrors(const IconCanvas& canvas, MirrorAxes axes);

// Whole-icon actions.
Rect FlipHorizontally(IconCanvas& canvas);  // left and right exchanged
Rect FlipVertically(IconCanvas& canvas);    // top and bottom exchanged
// Rotations turn square canvases only; any other is left as it is.
bool CanRotate(const IconCanvas& canvas);
Rect RotateClockwise(IconCanvas& canvas);
Rect RotateCounterclockwise(IconCanvas& canvas);
// Moves every pixel by (dx, dy); pixels moved off the canvas are gone, the pixels moved in are
// transparent (no wrapping).
Rect Shift(IconCanvas& canvas, int dx, int dy);
// Every pixel transparent.
Rect ClearCanvas(IconCanvas& canvas);

// The distinct plain colours the canvas holds, in reading order of their first pixel, at most
// `limit` of them.
std::vector<Colour> UsedColours(const IconCanvas& canvas, std::size_t limit);
// The 16 basic colours (black, maroon, green, olive, navy, purple, teal, grey, silver, red, lime,
// yellow, blue, fuchsia, aqua, white), quantised as drawing stores them.
const std::array<Colour, 16>& BasicColours();

}  // namespace tavmiro
