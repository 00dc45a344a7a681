/*
 * Selects, copies, clears and places rectangles of canvas cells. The functions that change a
 * canvas copy it first and compare at the end, so they report the cells whose values really
 * changed, not the cells they visited.
 */
#include "editing/Selection.h"

#include <algorithm>

namespace tavmiro {

// The corners may come in either order; the + 1 includes the far cell: (5, 2) and (3, 4) give {3,
// 2, 6, 5}.
Rect AreaBetween(PixelPoint corner, PixelPoint opposite) {
  return {std::min(corner.x, opposite.x), std::min(corner.y, opposite.y),
          std::max(corner.x, opposite.x) + 1, std::max(corner.y, opposite.y) + 1};
}

bool AreaContains(const Rect& area, PixelPoint point) {
  return point.x >= area.left && point.x < area.right && point.y >= area.top &&
         point.y < area.bottom;
}

Rect OnCanvas(const Rect& area, const IconCanvas& canvas) {
  const Rect clipped{std::max(area.left, 0), std::max(area.top, 0),
                     std::min(area.right, canvas.Width()), std::min(area.bottom, canvas.Height())};
  return IsEmpty(clipped) ? Rect{} : clipped;
}

IconCanvas CopyArea(const IconCanvas& canvas, const Rect& area) {
  // An empty or inverted area gives a canvas with no pixels, since the constructor raises negative
  // sides to 0.
  IconCanvas pixels(area.right - area.left, area.bottom - area.top);
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      pixels.Set({x, y}, canvas.At({area.left + x, area.top + y}));
    }
  }
  return pixels;
}

Rect ClearArea(IconCanvas& canvas, const Rect& area) {
  const IconCanvas before = canvas;
  const Rect cells = OnCanvas(area, canvas);
  for (int y = cells.top; y < cells.bottom; ++y) {
    for (int x = cells.left; x < cells.right; ++x) canvas.Set({x, y}, kTransparent);
  }
  return DifferingArea(before, canvas);
}

Rect PlacePixels(IconCanvas& canvas, const IconCanvas& pixels, PixelPoint at) {
  const IconCanvas before = canvas;
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      const Colour value = pixels.At({x, y});
      // Set drops cells off the canvas: with `at` (-2, 0), source column 2 lands in column 0.
      if (value != kTransparent) canvas.Set({at.x + x, at.y + y}, value);
    }
  }
  return DifferingArea(before, canvas);
}

Rect KeepInside(const IconCanvas& before, IconCanvas& canvas, const Rect& inside) {
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // Restoring comes before the comparison, so the returned area cannot reach outside `inside`.
      if (!AreaContains(inside, {x, y})) canvas.Set({x, y}, before.At({x, y}));
    }
  }
  return DifferingArea(before, canvas);
}

}  // namespace tavmiro
