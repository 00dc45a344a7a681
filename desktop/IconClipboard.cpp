#include "desktop/IconClipboard.h"

#include <QBuffer>
#include <QImageWriter>

#include "pictures/PictureReaders.h"

namespace tavmiro {

QByteArray EncodeIconPng(const QImage& icon) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Not premultiplied: a premultiplied image would lose the colours of partly transparent pixels.
  QImageWriter writer(&buffer, "png");
  writer.write(icon.convertToFormat(QImage::Format_ARGB32));
  return bytes;
}

std::optional<QImage> DecodeIconPng(const QByteArray& png) {
  static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
  // Only a PNG: under this type nothing else is expected, and no other reader should see it.
  if (!png.startsWith(kPngSignature)) return std::nullopt;
  std::optional<QImage> image = ReadAllowedImage(png, "icon.png");
  if (!image || image->isNull()) return std::nullopt;
  return image->convertToFormat(QImage::Format_ARGB32);
}

}  // namespace tavmiro
