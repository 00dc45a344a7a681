#pragma once
// The pixel editor's previews: the icon at 1x and 2x over the tool-bar face, white, dark grey and
// the checkerboard, as Quenlar shows it on those backgrounds.

#include <QImage>
#include <QWidget>

#include "editing/IconCanvas.h"

namespace tavmiro {

// The canvas as a picture with alpha: transparent pixels fully transparent (alpha 0), the others
// opaque. What the previews draw and what the editor copies.
QImage ImageOfCanvas(const IconCanvas& canvas);

class IconPreview : public QWidget {
 public:
  static constexpr int kMargin = 6;
  // Larger icons are previewed at 1x only.
  static constexpr int kMaxDoubledSide = 64;

  // canvas: the icon shown; its owner keeps it alive and changes it in place (then calls
  // update()).
  IconPreview(const IconCanvas& canvas, QWidget* parent);

  // 2 when the icon is also shown doubled, else 1.
  int Scales() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const IconCanvas& canvas_;
};

}  // namespace tavmiro
