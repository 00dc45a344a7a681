#include "app/Application.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>
#include <cstdint>
#include <span>

#include "desktop/DesktopSetup.h"
#include "resources/Resources.h"

namespace tavmiro {

void SetUpApplication() {
  QApplication::setApplicationName(QStringLiteral("tavmiro"));
  QApplication::setDesktopFileName(QStringLiteral("org.tavmiro.Tavmiro"));
  InstallStyle();
  QApplication::setFont(UiFont());
  InstallTextDecoder();
  InstallSystemColours(QApplication::palette());

  QIcon icon;
  for (int size : {16, 32, 48}) {
    const std::span<const std::uint8_t> png = resources::AppIconPng(size);
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
    QBuffer buffer(&bytes);
    // Read as PNG by Qt's own reader: left to detect the format, the reader would ask (and load)
    // every image format plugin first.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
  }
  QApplication::setWindowIcon(icon);
}

}  // namespace tavmiro
