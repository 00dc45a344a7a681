/*
 * Converts pictures between Qt's types and the program's own. An incoming QImage is brought to one
 * of three pixel forms, written out in memory as a complete bitmap file and handed to ReadBitmap,
 * so the header, colour table and rows written here must agree with each other. The other way,
 * bitmaps and image list entries are copied pixel by pixel into new images. No state is kept
 * between calls.
 */
#include "desktop/ImageConversion.h"

#include <memory>

#include "graphics/BmpReader.h"
#include "graphics/ByteSource.h"

namespace tavmiro {
namespace {

// Bitmap file layout: a 14-byte file header, a 40-byte info header, the colour table (4 bytes a
// colour: blue, green, red, 0) and the rows bottom-up, each padded to a multiple of 4 bytes.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

void Put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
  }
}

// One of the three fixed forms the clipboard image is turned into before it is written. A palette
// image without a palette is taken as 32 bits: the reader would assume a full palette.
QImage FixedForm(const QImage& image, int& bitsPerPixel) {
  // The depth reported through bitsPerPixel must match the image returned: the caller sizes its
  // rows and picks its copy loop by it. Formats not listed below take the 32-bit branch, where any
  // alpha is lost.
  const bool hasPalette = image.colorCount() > 0;
  switch (hasPalette ? image.format() : QImage::Format_RGB32) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      bitsPerPixel = 1;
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
  // A QColor may be held in another model, such as HSV; it is brought to RGB before its channels
  // are read. Alpha is not carried over.
  const QColor rgb = colour.toRgb();
  return Rgb(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
             static_cast<std::uint8_t>(rgb.blue()));
}

std::vector<std::uint8_t> BitmapFileBytes(const QImage& source) {
  int bitsPerPixel = 32;
  const QImage image = FixedForm(source, bitsPerPixel);
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  const QList<QRgb> colourTable = bitsPerPixel <= 8 ? image.colorTable() : QList<QRgb>();
  const auto colourCount = static_cast<std::uint32_t>(colourTable.size());
  // Bits are rounded up to whole 32-bit words: 17 pixels take (17 + 31) / 32 * 4 = 4 bytes at 1
  // bit, and (136 + 31) / 32 * 4 = 20 at 8 bits.
  const std::uint32_t rowBytes = (width * static_cast<std::uint32_t>(bitsPerPixel) + 31) / 32 * 4;
  // With a two-colour table the rows start at 14 + 40 + 8 = 62; a 32-bit image has no table and
  // starts at 54.
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + colourCount * 4;
  const std::uint32_t fileSize = pixelOffset + rowBytes * height;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(fileSize);
  bytes.push_back('B');
  bytes.push_back('M');
  Put32(bytes, fileSize);
  Put32(bytes, 0);  // reserved
  Put32(bytes, pixelOffset);

  Put32(bytes, kInfoHeaderSize);
  Put32(bytes, width);
  Put32(bytes, height);  // positive: bottom row first
  Put16(bytes, 1);       // planes
  Put16(bytes, static_cast<std::uint16_t>(bitsPerPixel));
  Put32(bytes, 0);  // no compression
  Put32(bytes, rowBytes * height);
  Put32(bytes, 0);  // horizontal resolution
  Put32(bytes, 0);  // vertical resolution
  // The real count, so that a short table is read at its true length: 0 would stand for a full one
  // at 1 or 8 bits.
  Put32(bytes, colourCount);
  Put32(bytes, 0);  // important colours

  for (QRgb colour : colourTable) {
    bytes.push_back(static_cast<std::uint8_t>(qBlue(colour)));
    bytes.push_back(static_cast<std::uint8_t>(qGreen(colour)));
    bytes.push_back(static_cast<std::uint8_t>(qRed(colour)));
    bytes.push_back(0);
  }

  for (int y = image.height() - 1; y >= 0; --y) {
    const std::size_t rowStart = bytes.size();
    if (bitsPerPixel == 32) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (std::uint32_t x = 0; x < width; ++x) {
        bytes.push_back(static_cast<std::uint8_t>(qBlue(line[x])));
        bytes.push_back(static_cast<std::uint8_t>(qGreen(line[x])));
        bytes.push_back(static_cast<std::uint8_t>(qRed(line[x])));
        bytes.push_back(0);
      }
    } else {
      // Format_Mono holds the leftmost pixel in the top bit, as the file does.
      const uchar* line = image.constScanLine(y);
      // Only bytes that hold pixels are copied, since the padding of a Qt scan line has no defined
      // content. 17 pixels at 1 bit use 3 bytes, and the resize below adds the fourth as zero.
      const std::uint32_t usedBytes = (width * static_cast<std::uint32_t>(bitsPerPixel) + 7) / 8;
      bytes.insert(bytes.end(), line, line + usedBytes);
    }
    bytes.resize(rowStart + rowBytes, 0);
  }
  return bytes;
}

Picture PictureFromImage(const QImage& image) {
  // A null image gives an empty Picture without reaching the reader.
  if (image.isNull()) return Picture();
  return ReadBitmap(std::make_shared<MemoryByteSource>(BitmapFileBytes(image)));
}

QImage ImageFromBitmap(const Bitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Colour colour = bitmap.Pixel(x, y);
      line[x] = qRgb(Red(colour), Green(colour), Blue(colour));
    }
  }
  return image;
}

QImage ImageFromImageList(const TImageList& list, int index) {
  // An index outside the list gives a null image, which callers can test with isNull.
  if (index < 0 || index >= list.ImageCount()) return QImage();
  const Image& source = list.ImageAt(index);
  QImage image(list.Width(), list.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < list.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < list.Width(); ++x) {
      // Pixels and mask are both stored row by row at the list's width: in a list 16 wide, (3, 2)
      // is entry 2 * 16 + 3 = 35.
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(list.Width()) +
                             static_cast<std::size_t>(x);
      const Colour colour = source.pixels.at(at);
      // A nonzero mask entry means transparent. The colour is still stored under alpha 0, which
      // ARGB32 keeps because it is not premultiplied.
      const bool transparent = source.mask.at(at) != 0;
      line[x] = qRgba(Red(colour), Green(colour), Blue(colour), transparent ? 0 : 255);
    }
  }
  return image;
}

}  // namespace tavmiro
