#include "view/IconCanvasView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "desktop/Checkerboard.h"
#include "editing/CanvasZoom.h"
#include "pictures/ImageConversion.h"

namespace tavmiro {
namespace {

// Grid lines between pixels, seen on light and dark colours alike.
const QColor kGridColour(0x80, 0x80, 0x80, 0x90);
// The outline of the pixel under the pointer: dark outside, light inside, seen on any colour.
const QColor kPointedOuter(0x00, 0x00, 0x00);
const QColor kPointedInner(0xFF, 0xFF, 0xFF);
// The mirror axes: a colour few icons use, so the line is seen over the pixels.
const QColor kMirrorAxisColour(0x00, 0xA0, 0xFF);
// The selection's outline: dashes of this length, black over white.
constexpr int kSelectionDash = 4;
// The checkerboard's squares where pixels are too small for squares of their own.
constexpr int kSmallSquare = 4;

// floor(a / b) for b > 0, also for negative a (a pointer left of or above the canvas).
int FloorDivide(int a, int b) {
  // With b = 8, -1 gives -((1 + 7) / 8) = -1 and -9 gives -2. Plain division would turn -1 into 0,
  // and a pointer just outside the canvas would count as being on pixel 0.
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

IconCanvasView::IconCanvasView(const IconCanvas& canvas, int zoom, QWidget* parent)
    : QWidget(parent), canvas_(canvas), zoom_(zoom) {
  setObjectName(QStringLiteral("Canvas"));
  // Without tracking, Qt sends move events only while a button is held, and Moved would miss a
  // hovering pointer.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  // Qt no longer clears the background, so paintEvent must cover the whole dirty area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetZoom(zoom);
}

void IconCanvasView::SetZoom(int zoom) {
  zoom_ = zoom;
  setFixedSize(CanvasExtent(canvas_.Width(), zoom_), CanvasExtent(canvas_.Height(), zoom_));
  update();
}

void IconCanvasView::SetGridShown(bool shown) {
  gridShown_ = shown;
  update();
}

void IconCanvasView::SetSelection(const std::optional<Rect>& selection) {
  if (selection.has_value() == selection_.has_value() &&
      (!selection ||
       (selection->left == selection_->left && selection->top == selection_->top &&
        selection->right == selection_->right && selection->bottom == selection_->bottom))) {
    return;
  }
  selection_ = selection;
  update();
}

void IconCanvasView::SetMirror(MirrorAxes axes) {
  mirror_ = axes;
  update();
}

void IconCanvasView::UpdatePixels(const Rect& area) {
  if (IsEmpty(area)) return;
  // Pixels 2 to 4 at zoom 10 give x = 20 and width 31, which includes the grid line at 50.
  update(QRect(area.left * zoom_, area.top * zoom_, (area.right - area.left) * zoom_ + 1,
               (area.bottom - area.top) * zoom_ + 1));
}

QRect IconCanvasView::CellArea(PixelPoint pixel) const {
  return QRect(pixel.x * zoom_, pixel.y * zoom_, zoom_ + 1, zoom_ + 1);
}

void IconCanvasView::Point(std::optional<PixelPoint> pixel) {
  if (pixel && !canvas_.Contains(*pixel)) pixel.reset();
  if (pixel == pointed_) return;
  if (pointed_) update(CellArea(*pointed_));
  pointed_ = pixel;
  if (pointed_) update(CellArea(*pointed_));
}

PixelPoint IconCanvasView::PixelAt(const QPointF& position) const {
  // Rounding down comes before the cast, because a cast alone would turn -0.5 into 0.
  return {FloorDivide(static_cast<int>(std::floor(position.x())), zoom_),
          FloorDivide(static_cast<int>(std::floor(position.y())), zoom_)};
}

QPoint IconCanvasView::PixelCentre(PixelPoint pixel) const {
  return QPoint(pixel.x * zoom_ + zoom_ / 2, pixel.y * zoom_ + zoom_ / 2);
}

void IconCanvasView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  painter.fillRect(dirty, palette().color(QPalette::Window));
  const int zoom = zoom_;
  const int left = std::max(0, dirty.left() / zoom);
  const int top = std::max(0, dirty.top() / zoom);
  const int right = std::min(canvas_.Width(), dirty.right() / zoom + 1);
  const int bottom = std::min(canvas_.Height(), dirty.bottom() / zoom + 1);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const QRect cell(x * zoom, y * zoom, zoom, zoom);
      const Colour value = canvas_.At({x, y});
      if (value == kTransparent && zoom >= kGridMinZoom) {
        // Four squares a pixel, so that every transparent pixel shows as one.
        painter.fillRect(cell, QColor(kCheckerLight));
        const int half = zoom / 2;
        painter.fillRect(QRect(cell.left() + half, cell.top(), zoom - half, half),
                         QColor(kCheckerDark));
        painter.fillRect(QRect(cell.left(), cell.top() + half, half, zoom - half),
                         QColor(kCheckerDark));
      } else if (value == kTransparent) {
        // Pixels too small for squares of their own take part in the board's larger squares.
        painter.fillRect(cell, QColor(CheckerboardColour(cell.left(), cell.top(), kSmallSquare)));
      } else {
        painter.fillRect(cell, ToQColor(value));
      }
    }
  }
  if (gridShown_ && zoom >= kGridMinZoom) {
    painter.setPen(kGridColour);
    for (int x = left; x <= right; ++x) {
      painter.drawLine(x * zoom, top * zoom, x * zoom, bottom * zoom);
    }
    for (int y = top; y <= bottom; ++y) {
      painter.drawLine(left * zoom, y * zoom, right * zoom, y * zoom);
    }
  }
  PaintMirrorAxes(painter);
  PaintSelection(painter);
  if (pointed_) {
    const QRect cell = CellArea(*pointed_);
    painter.setPen(kPointedOuter);
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    if (zoom >= kGridMinZoom) {
      painter.setPen(kPointedInner);
      painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
  }
}

void IconCanvasView::PaintSelection(QPainter& painter) const {
  if (!selection_) return;
  const QRect outline(selection_->left * zoom_, selection_->top * zoom_,
                      (selection_->right - selection_->left) * zoom_,
                      (selection_->bottom - selection_->top) * zoom_);
  // On the grid lines round the cells, inside the view where the selection reaches beyond it.
  const QRect shown = outline.intersected(rect().adjusted(0, 0, -1, -1));
  if (shown.isEmpty()) return;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(shown);
  QPen dashes(Qt::black, 1, Qt::CustomDashLine);
  dashes.setDashPattern({kSelectionDash, kSelectionDash});
  painter.setPen(dashes);
  painter.drawRect(shown);
}

void IconCanvasView::PaintMirrorAxes(QPainter& painter) const {
  painter.setPen(QPen(kMirrorAxisColour, 1));
  // Through the icon's centre: between two cells, or through the middle one of an odd side.
  if (mirror_.leftRight) {
    const int x = canvas_.Width() * zoom_ / 2;
    painter.drawLine(x, 0, x, height() - 1);
  }
  if (mirror_.topBottom) {
    const int y = canvas_.Height() * zoom_ / 2;
    painter.drawLine(0, y, width() - 1, y);
  }
}

void IconCanvasView::mousePressEvent(QMouseEvent* event) {
  Point(PixelAt(event->position()));
  emit Pressed(PixelAt(event->position()), event->button(), event->modifiers());
  event->accept();
}

void IconCanvasView::mouseMoveEvent(QMouseEvent* event) {
  Point(PixelAt(event->position()));
  emit Moved(PixelAt(event->position()));
  event->accept();
}

void IconCanvasView::mouseReleaseEvent(QMouseEvent* event) {
  emit Released(event->button());
  event->accept();
}

void IconCanvasView::leaveEvent(QEvent* event) {
  Point(std::nullopt);
  emit PointerLeft();
  QWidget::leaveEvent(event);
}

void IconCanvasView::wheelEvent(QWheelEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) == 0) {
    event->ignore();  // the scroll area scrolls
    return;
  }
  const int step = event->angleDelta().y();
  // Only the sign counts, so a large wheel movement is still one step.
  if (step != 0) emit ZoomWheeled(step > 0 ? 1 : -1);
  event->accept();
}

}  // namespace tavmiro
