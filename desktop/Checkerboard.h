#pragma once
// The checkerboard that stands for transparent pixels wherever the program shows them (the pixel
// editor, the picture dialog's preview): white squares and light grey ones, white at the origin.

#include <QColor>

class QPainter;
class QRect;

namespace tavmiro {

inline constexpr QRgb kCheckerLight = qRgb(0xFF, 0xFF, 0xFF);
inline constexpr QRgb kCheckerDark = qRgb(0xCC, 0xCC, 0xCC);

// The board's colour at (x, y), in squares of `side` pixels (at least 1).
QRgb CheckerboardColour(int x, int y, int side);
// Paints the area in squares of `side` pixels from its top-left corner, each in the board's colour
// at its own corner: areas placed on a grid of `side` pixels continue one board.
void FillCheckerboard(QPainter& painter, const QRect& area, int side);

}  // namespace tavmiro
