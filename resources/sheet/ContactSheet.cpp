// Draws every built-in picture into one PNG for looking at the art: the button pictures and the
// window icons on top, then the 87 default icons with slot number and caption, each at natural
// size and zoomed 4x. The pictures are read back from the stored payloads, so the sheet shows
// exactly what the program carries.
//
//   tavmiro_contact_sheet <out.png>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

#include "base/CodePage932.h"
#include "resources/Resources.h"
#include "storage/Payload.h"

namespace {

using tavmiro::TImageList;

constexpr int kZoom = 4;
constexpr int kColumns = 4;
constexpr int kCellWidth = 300;
constexpr int kCellHeight = 76;
constexpr int kHeaderHeight = 300;
const QColor kButtonFace(0xD4, 0xD0, 0xC8);

QImage ToQImage(const TImageList& set, int index) {
  QImage image(set.Width(), set.Height(), QImage::Format_ARGB32);
  const tavmiro::Image& source = set.ImageAt(index);
  for (int y = 0; y < set.Height(); ++y) {
    for (int x = 0; x < set.Width(); ++x) {
      std::size_t i = static_cast<std::size_t>(y) * set.Width() + x;
      tavmiro::Colour c = source.pixels[i];
      image.setPixel(x, y,
                     source.mask[i] ? qRgba(0, 0, 0, 0)
                                    : qRgb(tavmiro::Red(c), tavmiro::Green(c), tavmiro::Blue(c)));
    }
  }
  return image;
}

// The picture at natural size, then zoomed on a white tile so transparent pixels show.
void DrawPicture(QPainter& painter, const QImage& image, int x, int y) {
  painter.drawImage(x, y, image);
  QRect zoomed(x + image.width() + 8, y, image.width() * kZoom, image.height() * kZoom);
  painter.fillRect(zoomed, Qt::white);
  painter.drawImage(zoomed, image);
}

TImageList ReadSet(std::span<const std::uint8_t> payload) {
  TImageList set;
  tavmiro::ReadPayload(set, payload);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  TImageList icons = ReadSet(tavmiro::resources::DefaultIconsPayload());
  TImageList buttons = ReadSet(tavmiro::resources::ButtonPicturesPayload());
  const auto& captions = tavmiro::resources::DefaultCaptions();

  int rows = (icons.ImageCount() + kColumns - 1) / kColumns;
  QImage sheet(kColumns * kCellWidth, kHeaderHeight + rows * kCellHeight, QImage::Format_ARGB32);
  sheet.fill(kButtonFace);
  QPainter painter(&sheet);
  painter.setFont(QFont("IPAPGothic", 11));

  for (int i = 0; i < buttons.ImageCount(); ++i) {
    int x = 8 + i * 160;
    painter.drawText(x, 18, QString("button %1").arg(i));
    DrawPicture(painter, ToQImage(buttons, i), x, 26);
  }
  int x = 8;
  for (int size : {16, 32, 48}) {
    QImage icon = QImage::fromData(tavmiro::resources::AppIconPng(size).data(),
                                   static_cast<int>(tavmiro::resources::AppIconPng(size).size()));
    painter.drawText(x, 116, QString("window icon %1").arg(size));
    painter.drawImage(x, 124, icon);
    painter.fillRect(x + size + 8, 124, size * kZoom / 2, size * kZoom / 2, Qt::white);
    painter.drawImage(QRect(x + size + 8, 124, size * kZoom / 2, size * kZoom / 2), icon);
    x += 200;
  }

  for (int i = 0; i < icons.ImageCount(); ++i) {
    int cellX = (i % kColumns) * kCellWidth;
    int cellY = kHeaderHeight + (i / kColumns) * kCellHeight;
    DrawPicture(painter, ToQImage(icons, i), cellX + 8, cellY + 6);
    QString caption;
    if (i < static_cast<int>(captions.size())) {
      const std::string& bytes = captions[static_cast<std::size_t>(i)];
      caption = QString::fromStdString(tavmiro::DecodeCodePage932(bytes));
    }
    painter.drawText(QRect(cellX + 104, cellY + 6, kCellWidth - 110, kCellHeight - 12),
                     Qt::TextWordWrap, QString("%1\n%2").arg(i).arg(caption));
  }
  painter.end();
  if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
