#pragma once
// The pixel editor opened for a test, with the pointer and the keys as a user gives them.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTest>
#include <memory>

#include "editing/IconCanvas.h"
#include "pictures/ImageConversion.h"
#include "view/IconEditor.h"

namespace tavmiro::test {

class IconEditorTest : public ::testing::Test {
 protected:
  void Open(const IconCanvas& canvas) {
    editor_ = std::make_unique<IconEditor>(canvas, QStringLiteral("開く"), false);
    editor_->show();
    // Its keys work once it is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  }
  QWidget* Canvas() { return editor_->CanvasWidget(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(editor_.get(), static_cast<Qt::Key>(key), modifiers);
  }
  void Press(PixelPoint pixel, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(Canvas(), button, modifiers, editor_->PixelCentre(pixel));
  }
  void Move(PixelPoint pixel) { QTest::mouseMove(Canvas(), editor_->PixelCentre(pixel)); }
  void Release(PixelPoint pixel, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(Canvas(), button, Qt::NoModifier, editor_->PixelCentre(pixel));
  }
  void Drag(PixelPoint from, PixelPoint to, Qt::MouseButton button = Qt::LeftButton) {
    Press(from, button);
    Move(to);
    Release(to, button);
  }
  // What the screen shows of a pixel of the canvas (its top-left corner, off the grid line).
  Colour ShownColour(PixelPoint pixel) {
    const QImage shown = Canvas()->grab().toImage();
    const int zoom = editor_->Zoom();
    return FromQColor(shown.pixelColor(pixel.x * zoom + 2, pixel.y * zoom + 2));
  }
  // What the screen shows at a point of the canvas.
  QColor ShownAt(int x, int y) { return Canvas()->grab().toImage().pixelColor(x, y); }
  template <typename Widget>
  Widget* Find(const char* name) {
    auto* widget = editor_->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  std::unique_ptr<IconEditor> editor_;
};

}  // namespace tavmiro::test
