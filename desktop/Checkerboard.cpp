#include "desktop/Checkerboard.h"

#include <QPainter>
#include <QRect>
#include <algorithm>

namespace tavmiro {
namespace {

// floor(a / b) for b > 0, also for a negative a: the squares go on left of and above the origin.
int FloorDivide(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool IsDark(int x, int y, int side) {
  return (FloorDivide(x, side) + FloorDivide(y, side)) % 2 != 0;
}

}  // namespace

QRgb CheckerboardColour(int x, int y, int side) {
  side = std::max(side, 1);
  return IsDark(x, y, side) ? kCheckerDark : kCheckerLight;
}

void FillCheckerboard(QPainter& painter, const QRect& area, int side) {
  side = std::max(side, 1);
  painter.fillRect(area, QColor(kCheckerLight));
  for (int y = area.top(); y <= area.bottom(); y += side) {
    for (int x = area.left(); x <= area.right(); x += side) {
      if (!IsDark(x, y, side)) continue;
      painter.fillRect(QRect(x, y, side, side).intersected(area), QColor(kCheckerDark));
    }
  }
}

}  // namespace tavmiro
