#pragma once
// The pixel editor's canvas: the icon zoomed, transparent pixels on the checkerboard, a grid
// between the pixels, the pixel under the pointer outlined. It reports the pointer as pixels; what
// a press does is the tools' business. It also outlines the selection and draws the mirror axes.

#include <QWidget>

class QPainter;
#include <optional>

#include "editing/Drawing.h"
#include "editing/IconCanvas.h"

namespace tavmiro {

class IconCanvasView : public QWidget {
  Q_OBJECT
 public:
  // Grid lines are drawn from this zoom on: below it they would hide the pixels.
  static constexpr int kGridMinZoom = 4;

  // canvas: the icon shown; its owner keeps it alive and changes it in place (then calls
  // UpdatePixels).
  IconCanvasView(const IconCanvas& canvas, int zoom, QWidget* parent);

  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);  // resizes the view to the canvas at that zoom
  bool GridShown() const { return gridShown_; }
  void SetGridShown(bool shown);
  // The selected cells, outlined black on white so that the outline shows on any colour and at
  // any zoom; it may reach beyond the canvas.
  std::optional<Rect> Selection() const { return selection_; }
  void SetSelection(const std::optional<Rect>& selection);
  // The centre lines that drawing is mirrored across, drawn as thin lines.
  MirrorAxes Mirror() const { return mirror_; }
  void SetMirror(MirrorAxes axes);

  // Repaints the pixels of the area (and the grid lines round them).
  void UpdatePixels(const Rect& area);
  // The pixel under a position of the view (outside the canvas as well), and the centre of a
  // pixel.
  PixelPoint PixelAt(const QPointF& position) const;
  QPoint PixelCentre(PixelPoint pixel) const;

 signals:
  void Pressed(PixelPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void Moved(PixelPoint pixel);
  void Released(Qt::MouseButton button);
  void PointerLeft();
  // Ctrl and the wheel: a positive step zooms in, a negative one out.
  void ZoomWheeled(int step);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Point(std::optional<PixelPoint> pixel);
  QRect CellArea(PixelPoint pixel) const;  // the pixel with the grid lines round it
  void PaintSelection(QPainter& painter) const;
  void PaintMirrorAxes(QPainter& painter) const;

  const IconCanvas& canvas_;
  int zoom_;
  bool gridShown_ = true;
  std::optional<PixelPoint> pointed_;  // outlined: the pixel under the pointer
  std::optional<Rect> selection_;
  MirrorAxes mirror_;
};

}  // namespace tavmiro
