/*
 * Turns an icon canvas into a picture with alpha and paints that picture in a grid, one row per
 * scale and one column per background. The constructor fixes the widget's size from the canvas and
 * the number of scales, and painting walks the same tiles with the same margins, so the two
 * calculations must stay in step. The canvas is held by reference and converted afresh on each
 * paint, so an edit shows at the next repaint.
 */
#include "view/IconPreview.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "desktop/Checkerboard.h"
#include "pictures/ImageConversion.h"

namespace tavmiro {
namespace {

// The dark background.
constexpr Colour kDarkPreview = Rgb(0x40, 0x40, 0x40);
// The checkerboard's squares behind the icon.
constexpr int kSquare = 4;
constexpr int kBackgrounds = 4;

}  // namespace

QImage ImageOfCanvas(const IconCanvas& canvas) {
  QImage image(canvas.Width(), canvas.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < canvas.Height(); ++y) {
    // Format_ARGB32 stores each pixel as one QRgb, which is what allows this cast.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < canvas.Width(); ++x) {
      const Colour value = canvas.At({x, y});
      line[x] =
          value == kTransparent ? qRgba(0, 0, 0, 0) : qRgb(Red(value), Green(value), Blue(value));
    }
  }
  return image;
}

IconPreview::IconPreview(const IconCanvas& canvas, QWidget* parent)
    : QWidget(parent), canvas_(canvas) {
  setObjectName(QStringLiteral("Preview"));
  const int scales = Scales();
  int width = 0;
  // The last, largest scale sets the column width, while the row heights below add up: a 32x32
  // icon gives 76 wide columns and a height of 44 + 76 = 120.
  for (int scale = 1; scale <= scales; ++scale) width = canvas_.Width() * scale + 2 * kMargin;
  int height = 0;
  for (int scale = 1; scale <= scales; ++scale) height += canvas_.Height() * scale + 2 * kMargin;
  setFixedSize(width * kBackgrounds, height);
}

int IconPreview::Scales() const {
  // The longer side decides, and 64 itself still doubles.
  return std::max(canvas_.Width(), canvas_.Height()) <= kMaxDoubledSide ? 2 : 1;
}

void IconPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Without smoothing the 2x icon repeats whole pixels instead of blending neighbours.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QImage icon = ImageOfCanvas(canvas_);
  const int tileWidth = width() / kBackgrounds;
  int top = 0;
  for (int scale = 1; scale <= Scales(); ++scale) {
    const int tileHeight = canvas_.Height() * scale + 2 * kMargin;
    for (int background = 0; background < kBackgrounds; ++background) {
      const QRect tile(background * tileWidth, top, tileWidth, tileHeight);
      switch (background) {
        case 0:
          painter.fillRect(tile, ToQColor(colours::kMatte));
          break;
        case 1:
          painter.fillRect(tile, Qt::white);
          break;
        case 2:
          painter.fillRect(tile, ToQColor(kDarkPreview));
          break;
        default:
          FillCheckerboard(painter, tile, kSquare);
          break;
      }
      const QSize size(canvas_.Width() * scale, canvas_.Height() * scale);
      // Centres the icon in its tile: at 1x a 32 pixel wide icon in a 76 wide tile starts 22 in,
      // at 2x exactly kMargin.
      const QPoint at(tile.left() + (tile.width() - size.width()) / 2,
                      tile.top() + (tile.height() - size.height()) / 2);
      painter.drawImage(QRect(at, size), icon);
    }
    top += tileHeight;
  }
}

}  // namespace tavmiro
