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
// The outline of the rectangle with these two opposite corners, both included.
Rect DrawRectangleOutline(IconCanvas& canvas, PixelPoint corner, PixelPoint opposite, Colour paint);
// Paints the 4-connected area of pixels holding the same value as the seed (same colour, or
// transparent like it). Pixels touching only at corners are not part of it.
Rect FloodFill(IconCanvas& canvas, PixelPoint seed, Colour paint);
// The value under the point (kTransparent outside the canvas).
Colour PickColour(const IconCanvas& canvas, PixelPoint point);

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
