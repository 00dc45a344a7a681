/*
 * Changes the pixels of an IconCanvas and reports the changed area of each operation as a Rect.
 * The drawing functions quantise the paint, then set pixels through Put, which drops points off
 * the canvas and pixels that already hold the value, and join the resulting areas with Union. The
 * whole-icon actions run through Transform instead, which rewrites the canvas from a copy and
 * compares the two. The path and mirror helpers return points or mappings and leave the canvas
 * alone.
 */
#include "editing/Drawing.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "editing/Selection.h"
#include "iconset/ColourPacking.h"

namespace tavmiro {
namespace {

// Right and bottom are exclusive: the pixel (3, 5) has the area {3, 5, 4, 6}.
Rect PixelArea(PixelPoint point) {
  return {point.x, point.y, point.x + 1, point.y + 1};
}

// Sets one pixel and tells where something changed.
Rect Put(IconCanvas& canvas, PixelPoint point, Colour value) {
  // The equality test keeps the reported area exact: painting a pixel with the value it holds
  // gives an empty Rect. Points off the canvas end here too, so the line and outline code may pass
  // them freely.
  if (!canvas.Contains(point) || canvas.At(point) == value) return {};
  canvas.Set(point, value);
  return PixelArea(point);
}

// Runs a whole-canvas action and reports what it changed.
template <typename Action>
Rect Transform(IconCanvas& canvas, Action action) {
  // The action reads from this copy while it writes to the canvas; working in place, a flip would
  // read pixels it had already overwritten. Comparing afterwards means that flipping a symmetric
  // icon reports an empty area.
  const IconCanvas before = canvas;
  action(before, canvas);
  return DifferingArea(before, canvas);
}

int ClampFar(int value) {
  // Bounds the walk in LinePoints: between -65536 and 65536 a line has at most 131073 points, and
  // the doubled error term stays far inside the range of int.
  return std::clamp(value, -kFarthestPoint, kFarthestPoint);
}

}  // namespace

Colour QuantisedPaint(Colour paint) {
  // Transparent leaves before the mask and the packing, which treat their input as a plain colour.
  if (paint == kTransparent) return kTransparent;
  return StoredColour(ResolveColour(paint) & 0x00FFFFFF);
}

Rect DrawPoint(IconCanvas& canvas, PixelPoint point, Colour paint) {
  return Put(canvas, point, QuantisedPaint(paint));
}

std::vector<PixelPoint> LinePoints(PixelPoint from, PixelPoint to) {
  int x = ClampFar(from.x);
  int y = ClampFar(from.y);
  const int endX = ClampFar(to.x);
  const int endY = ClampFar(to.y);
  const int dx = std::abs(endX - x);
  const int dy = -std::abs(endY - y);
  const int stepX = x < endX ? 1 : -1;
  const int stepY = y < endY ? 1 : -1;
  // The error term decides which axis steps next; both may step at once, giving a diagonal move.
  // From (0, 0) to (3, 1), dx is 3, dy is -1 and the error starts at 2, which yields (0, 0), (1,
  // 0), (2, 1), (3, 1). Equal ends yield that one point.
  int error = dx + dy;
  std::vector<PixelPoint> points;
  for (;;) {
    points.push_back({x, y});
    if (x == endX && y == endY) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
  return points;
}

Rect DrawLine(IconCanvas& canvas, PixelPoint from, PixelPoint to, Colour paint) {
  const Colour value = QuantisedPaint(paint);
  Rect changed;
  for (const PixelPoint point : LinePoints(from, to)) {
    changed = Union(changed, Put(canvas, point, value));
  }
  return changed;
}

std::vector<PixelPoint> PixelPerfectPath(const std::vector<PixelPoint>& path) {
  const auto touchesSide = [](PixelPoint a, PixelPoint b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
  };
  const auto touchesCorner = [](PixelPoint a, PixelPoint b) {
    return std::abs(a.x - b.x) == 1 && std::abs(a.y - b.y) == 1;
  };
  std::vector<PixelPoint> kept;
  for (const PixelPoint point : path) {
    if (!kept.empty() && kept.back() == point) continue;
    const std::size_t n = kept.size();
    // Compares with the cells kept so far, not with the raw path, so a removed corner no longer
    // counts for the next one. The staircase (0, 0), (1, 0), (1, 1), (2, 1), (2, 2) becomes (0,
    // 0), (1, 1), (2, 2).
    if (n >= 2 && touchesSide(kept[n - 2], kept[n - 1]) && touchesSide(kept[n - 1], point) &&
        touchesCorner(kept[n - 2], point)) {
      kept.pop_back();
    }
    kept.push_back(point);
  }
  return kept;
}

Rect DrawRectangleOutline(IconCanvas& canvas, PixelPoint corner, PixelPoint opposite,
                          Colour paint) {
  // Edges beyond the canvas are not seen; clamping to one pixel outside keeps the loops short.
  const auto clampX = [&canvas](int x) { return std::clamp(x, -1, canvas.Width()); };
  const auto clampY = [&canvas](int y) { return std::clamp(y, -1, canvas.Height()); };
  // Sorting the corners lets them come in either order, as they do after mirroring. On a canvas 16
  // wide, x values of -50 and 40 become -1 and 16, both off the canvas, so neither vertical edge
  // is drawn by mistake on the border.
  const int left = clampX(std::min(corner.x, opposite.x));
  const int right = clampX(std::max(corner.x, opposite.x));
  const int top = clampY(std::min(corner.y, opposite.y));
  const int bottom = clampY(std::max(corner.y, opposite.y));
  Rect changed;
  changed = Union(changed, DrawLine(canvas, {left, top}, {right, top}, paint));
  changed = Union(changed, DrawLine(canvas, {left, bottom}, {right, bottom}, paint));
  changed = Union(changed, DrawLine(canvas, {left, top}, {left, bottom}, paint));
  changed = Union(changed, DrawLine(canvas, {right, top}, {right, bottom}, paint));
  return changed;
}

Rect FloodFill(IconCanvas& canvas, PixelPoint seed, Colour paint) {
  return FloodFill(canvas, seed, paint, {0, 0, canvas.Width(), canvas.Height()});
}

Rect FloodFill(IconCanvas& canvas, PixelPoint seed, Colour paint, const Rect& within) {
  const Colour value = QuantisedPaint(paint);
  const auto reaches = [&canvas, &within](PixelPoint point) {
    return canvas.Contains(point) && AreaContains(within, point);
  };
  if (!reaches(seed)) return {};
  const Colour target = canvas.At(seed);
  // Needed for the loop to end: if the paint equalled the target, painted cells would still match
  // and keep pushing their neighbours.
  if (target == value) return {};
  Rect changed;
  std::vector<PixelPoint> pending{seed};
  while (!pending.empty()) {
    const PixelPoint point = pending.back();
    pending.pop_back();
    // Cells are checked when taken off the stack, not when pushed. A cell pushed by several
    // neighbours is painted once, as it no longer holds the target value the second time.
    if (!reaches(point) || canvas.At(point) != target) continue;
    changed = Union(changed, Put(canvas, point, value));
    pending.push_back({point.x + 1, point.y});
    pending.push_back({point.x - 1, point.y});
    pending.push_back({point.x, point.y + 1});
    pending.push_back({point.x, point.y - 1});
  }
  return changed;
}

Rect ReplaceColour(IconCanvas& canvas, PixelPoint seed, Colour paint) {
  if (!canvas.Contains(seed)) return {};
  const Colour value = QuantisedPaint(paint);
  // Copied before the loop, because the seed pixel itself is repainted on the way.
  const Colour target = canvas.At(seed);
  Rect changed;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (canvas.At({x, y}) == target) changed = Union(changed, Put(canvas, {x, y}, value));
    }
  }
  return changed;
}

std::vector<PointMirror> Mirrors(const IconCanvas& canvas, MirrorAxes axes) {
  std::vector<PointMirror> mirrors;
  // The unmirrored pass is never skipped and comes first. With both axes on, the order is: as
  // drawn, left-right, top-bottom, both.
  for (const bool acrossY : {false, true}) {
    for (const bool acrossX : {false, true}) {
      if ((acrossX && !axes.leftRight) || (acrossY && !axes.topBottom)) continue;
      mirrors.push_back({canvas.Width(), canvas.Height(), acrossX, acrossY});
    }
  }
  return mirrors;
}

Colour PickColour(const IconCanvas& canvas, PixelPoint point) {
  return canvas.At(point);
}

Rect FlipHorizontally(IconCanvas& canvas) {
  return Transform(canvas, [](const IconCanvas& before, IconCanvas& after) {
    const int w = before.Width();
    for (int y = 0; y < before.Height(); ++y) {
      for (int x = 0; x < w; ++x) after.Set({x, y}, before.At({w - 1 - x, y}));
    }
  });
}

Rect FlipVertically(IconCanvas& canvas) {
  return Transform(canvas, [](const IconCanvas& before, IconCanvas& after) {
    const int h = before.Height();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < before.Width(); ++x) after.Set({x, y}, before.At({x, h - 1 - y}));
    }
  });
}

bool CanRotate(const IconCanvas& canvas) {
  // Transform writes into a canvas of unchanged size, whereas turning a non-square icon would swap
  // its width and height.
  return canvas.Width() == canvas.Height();
}

Rect RotateClockwise(IconCanvas& canvas) {
  if (!CanRotate(canvas)) return {};
  return Transform(canvas, [](const IconCanvas& before, IconCanvas& after) {
    const int n = before.Width();
    // The left column becomes the top row.
    for (int y = 0; y < n; ++y) {
      // For n = 16 the new (0, 0) comes from the old (0, 15), and the old (0, 0) lands at (15, 0).
      for (int x = 0; x < n; ++x) after.Set({x, y}, before.At({y, n - 1 - x}));
    }
  });
}

Rect RotateCounterclockwise(IconCanvas& canvas) {
  if (!CanRotate(canvas)) return {};
  return Transform(canvas, [](const IconCanvas& before, IconCanvas& after) {
    const int n = before.Width();
    // The top row becomes the left column.
    for (int y = 0; y < n; ++y) {
      // The inverse of the clockwise mapping: for n = 16 the new (0, 0) comes from the old (15,
      // 0).
      for (int x = 0; x < n; ++x) after.Set({x, y}, before.At({n - 1 - y, x}));
    }
  });
}

Rect Shift(IconCanvas& canvas, int dx, int dy) {
  // A shift by the full width or height already empties the canvas, so larger distances add
  // nothing, and the clamp keeps the subtractions below from overflowing.
  dx = std::clamp(dx, -canvas.Width(), canvas.Width());
  dy = std::clamp(dy, -canvas.Height(), canvas.Height());
  return Transform(canvas, [dx, dy](const IconCanvas& before, IconCanvas& after) {
    // At() is transparent outside the canvas: that is what moves in.
    for (int y = 0; y < before.Height(); ++y) {
      for (int x = 0; x < before.Width(); ++x) after.Set({x, y}, before.At({x - dx, y - dy}));
    }
  });
}

Rect ClearCanvas(IconCanvas& canvas) {
  return Transform(canvas, [](const IconCanvas& before, IconCanvas& after) {
    after = IconCanvas(before.Width(), before.Height());
  });
}

std::vector<Colour> UsedColours(const IconCanvas& canvas, std::size_t limit) {
  std::vector<Colour> colours;
  std::unordered_set<Colour> seen;
  for (const Colour value : canvas.Pixels()) {
    if (colours.size() >= limit) break;
    // The set only answers whether a colour was met before; the vector keeps the reading order.
    // Transparent pixels do not use up the limit.
    if (value == kTransparent || !seen.insert(value).second) continue;
    colours.push_back(value);
  }
  return colours;
}

const std::array<Colour, 16>& BasicColours() {
  static const std::array<Colour, 16> basic = [] {
    std::array<Colour, 16> colours = {
        Rgb(0x00, 0x00, 0x00), Rgb(0x80, 0x00, 0x00), Rgb(0x00, 0x80, 0x00), Rgb(0x80, 0x80, 0x00),
        Rgb(0x00, 0x00, 0x80), Rgb(0x80, 0x00, 0x80), Rgb(0x00, 0x80, 0x80), Rgb(0x80, 0x80, 0x80),
        Rgb(0xC0, 0xC0, 0xC0), Rgb(0xFF, 0x00, 0x00), Rgb(0x00, 0xFF, 0x00), Rgb(0xFF, 0xFF, 0x00),
        Rgb(0x00, 0x00, 0xFF), Rgb(0xFF, 0x00, 0xFF), Rgb(0x00, 0xFF, 0xFF), Rgb(0xFF, 0xFF, 0xFF)};
    // Quantised here so that a basic colour compares equal to the pixels drawn with it.
    for (Colour& colour : colours) colour = QuantisedPaint(colour);
    return colours;
  }();
  return basic;
}

}  // namespace tavmiro
