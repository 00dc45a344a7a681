// The floor Tavmiro's start-up is measured against: a plain Qt 6 window with the same content and
// nothing else (a tool bar of six buttons, the 87 captions in the window font, a 16x16 icon in
// each row, all pictures made in memory) and the same outer size.

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <string>

#include "resources/Resources.h"

namespace {

// A 16x16 picture of its own for each index: a frame, a diagonal and a transparent corner.
QIcon Picture(int index) {
  QImage image(16, 16, QImage::Format_ARGB32);
  const QColor colour = QColor::fromHsv((index * 37) % 360, 200, 220);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool edge = x == 0 || y == 0 || x == 15 || y == 15 || x == y;
      image.setPixelColor(x, y, x + y < 4 ? QColor(Qt::transparent) : edge ? Qt::black : colour);
    }
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  QApplication::setFont(font);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  auto* toolBar = window.addToolBar(QStringLiteral("Tools"));
  toolBar->setIconSize(QSize(16, 16));
  toolBar->setMovable(false);
  for (int button = 0; button < 6; ++button) toolBar->addAction(Picture(100 + button), QString());

  auto* list = new QListWidget(&window);
  list->setIconSize(QSize(16, 16));
  list->setUniformItemSizes(true);
  int row = 0;
  for (const std::string& caption : tavmiro::resources::DefaultCaptionsUtf8()) {
    new QListWidgetItem(Picture(row++), QString::fromStdString(caption), list);
  }
  window.setCentralWidget(list);
  window.resize(183, 388);
  window.show();
  return QApplication::exec();
}
