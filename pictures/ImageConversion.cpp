/*
 * Converts colours and pixels between Qt's types and the core's. Towards the core, an image is
 * brought to a fixed form, written as bitmap file bytes and parsed again by ReadBitmap; towards
 * Qt, bitmaps and image list entries are copied pixel by pixel into a new QImage.
 */
#include "pictures/ImageConversion.h"

#include <algorithm>
#include <memory>
#include <span>

#include "graphics/BmpReader.h"
#include "graphics/BmpWriter.h"
#include "graphics/ByteSource.h"

namespace tavmiro {
namespace {

// One of the three fixed forms the clipboard image is turned into before it is written. A palette
// image without a palette is taken as 32 bits: the reader would assume a full palette.
QImage FixedForm(const QImage& image, int& bitsPerPixel) {
  // True-colour formats have no colour table either, so they reach the default case by the same
  // test.
  const bool hasPalette = image.colorCount() > 0;
  switch (hasPalette ? image.format() : QImage::Format_RGB32) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      bitsPerPixel = 1;
      // Turns the bit order of a MonoLSB image round, so that BitmapFileBytes can copy its rows as
      // plain bytes.
      return image.convertToFormat(QImage::Format_Mono);
    case QImage::Format_Indexed8:
      bitsPerPixel = 8;
      return image;
    default:
      bitsPerPixel = 32;
      return image.convertToFormat(QImage::Format_RGB32);
  }
}

}  // namespace

QColor ToQColor(Colour colour) {
  const Colour plain = ResolveColour(colour);
  return QColor(Red(plain), Green(plain), Blue(plain));
}

Colour FromQColor(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return Rgb(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
             static_cast<std::uint8_t>(rgb.blue()));
}

std::vector<std::uint8_t> BitmapFileBytes(const QImage& source) {
  int bitsPerPixel = 32;
  // FixedForm also sets bitsPerPixel, which decides below whether a palette is passed and how rows
  // are copied.
  const QImage image = FixedForm(source, bitsPerPixel);
  std::vector<Colour> colourTable;
  if (bitsPerPixel <= 8) {
    for (QRgb colour : image.colorTable()) {
      colourTable.push_back(Rgb(static_cast<std::uint8_t>(qRed(colour)),
                                static_cast<std::uint8_t>(qGreen(colour)),
                                static_cast<std::uint8_t>(qBlue(colour))));
    }
  }
  const auto width = static_cast<std::size_t>(image.width());
  return WriteBitmapFile(
      image.width(), image.height(), bitsPerPixel, colourTable,
      [&](int y, std::span<std::uint8_t> row) {
        if (bitsPerPixel == 32) {
          const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
          for (std::size_t x = 0; x < width; ++x) {
            // The file wants blue, green, red. Taking them out of the QRgb value by name keeps
            // this independent of the machine's byte order; the fourth byte of each pixel is not
            // touched.
            row[4 * x] = static_cast<std::uint8_t>(qBlue(line[x]));
            row[4 * x + 1] = static_cast<std::uint8_t>(qGreen(line[x]));
            row[4 * x + 2] = static_cast<std::uint8_t>(qRed(line[x]));
          }
        } else {
          // Format_Mono holds the leftmost pixel in the top bit, as the file does.
          const uchar* line = image.constScanLine(y);
          // Rounds up to whole bytes and leaves out Qt's own row padding: 10 pixels take (10 + 7)
          // / 8 = 2 bytes at 1 bit and (80 + 7) / 8 = 10 at 8 bits.
          std::copy_n(line, (width * static_cast<std::size_t>(bitsPerPixel) + 7) / 8, row.begin());
        }
      });
}

Picture PictureFromImageThroughBitmapFile(const QImage& image) {
  if (image.isNull()) return Picture();
  return ReadBitmap(std::make_shared<MemoryByteSource>(BitmapFileBytes(image)));
}

QImage ImageFromBitmap(const Bitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Colour colour = bitmap.Pixel(x, y);
      // qRgb sets alpha to 255, so the unused byte of RGB32 is filled as Qt expects.
      line[x] = qRgb(Red(colour), Green(colour), Blue(colour));
    }
  }
  return image;
}

QImage ImageFromImageList(const TImageList& list, int index) {
  if (index < 0 || index >= list.ImageCount()) return QImage();
  const Image& source = list.ImageAt(index);
  QImage image(list.Width(), list.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < list.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < list.Width(); ++x) {
      // Pixels and mask are stored row by row: in a list 16 wide, pixel (3, 2) is at 2 * 16 + 3 =
      // 35. The at() calls throw if an image holds fewer entries than the list's size calls for.
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(list.Width()) +
                             static_cast<std::size_t>(x);
      const Colour colour = source.pixels.at(at);
      const bool transparent = source.mask.at(at) != 0;
      // A nonzero mask entry means transparent. ARGB32 is not premultiplied, so the colour beneath
      // stays in the pixel even at alpha 0.
      line[x] = qRgba(Red(colour), Green(colour), Blue(colour), transparent ? 0 : 255);
    }
  }
  return image;
}

}  // namespace tavmiro
