/*
 * Builds a whole bitmap file in one buffer whose size is worked out beforehand. The headers go in
 * first, then the colour table, and fillRow then writes each row straight into its place.
 * PutBitmapHeaders works on a given span, so it can also serve a caller that lays out its own
 * file.
 */
#include "graphics/BmpWriter.h"

#include "base/ByteOrder.h"
#include "graphics/BmpFormat.h"

namespace tavmiro {

void PutBitmapHeaders(std::span<std::uint8_t> out, const BitmapHeaderFields& fields) {
  out[bmp::kSignature] = 'B';
  out[bmp::kSignature + 1] = 'M';
  PutLittle32(out, bmp::kFileSize, fields.fileSize);
  PutLittle32(out, bmp::kPixelOffset, fields.pixelOffset);
  PutLittle32(out, bmp::InFile(bmp::kHeaderSize), bmp::kInfoHeaderSize);
  PutLittle32(out, bmp::InFile(bmp::kWidth), fields.width);
  PutLittle32(out, bmp::InFile(bmp::kHeight), fields.height);
  PutLittle16(out, bmp::InFile(bmp::kPlanes), 1);
  PutLittle16(out, bmp::InFile(bmp::kBitsPerPixel), fields.bitsPerPixel);
  PutLittle32(out, bmp::InFile(bmp::kCompression), bmp::kCompressionNone);
  PutLittle32(out, bmp::InFile(bmp::kImageSize), fields.imageSize);
  PutLittle32(out, bmp::InFile(bmp::kColoursUsed), fields.coloursUsed);
}

std::vector<std::uint8_t> WriteBitmapFile(
    int width, int height, int bitsPerPixel, std::span<const Colour> colourTable,
    const std::function<void(int y, std::span<std::uint8_t> row)>& fillRow) {
  const auto fileWidth = static_cast<std::uint32_t>(width);
  const auto fileHeight = static_cast<std::uint32_t>(height);
  const auto colourCount = static_cast<std::uint32_t>(colourTable.size());
  const auto rowBytes = static_cast<std::uint32_t>(
      bmp::RowBytes(fileWidth, static_cast<std::uint32_t>(bitsPerPixel)));
  const auto pixelOffset =
      static_cast<std::uint32_t>(bmp::kHeadersSize + colourCount * bmp::kEntrySize);
  const std::uint32_t fileSize = pixelOffset + rowBytes * fileHeight;

  // Starting from zeros settles what is not written later: the reserved bytes, the resolution and
  // the row padding.
  std::vector<std::uint8_t> bytes(fileSize, 0);
  PutBitmapHeaders(bytes,
                   {fileSize, pixelOffset, fileWidth, fileHeight,
                    static_cast<std::uint16_t>(bitsPerPixel), rowBytes * fileHeight, colourCount});

  // After the loop this stands at pixelOffset: two colours move it from 54 to 62.
  std::size_t at = bmp::kHeadersSize;
  for (Colour colour : colourTable) {
    bytes[at] = Blue(colour);
    bytes[at + 1] = Green(colour);
    bytes[at + 2] = Red(colour);
    at += bmp::kEntrySize;
  }
  // The offset grows while y falls, which stores the bottom row first. With three rows, fillRow is
  // asked for 2, 1 and 0.
  for (int y = height - 1; y >= 0; --y, at += rowBytes)
    fillRow(y, std::span(bytes).subspan(at, rowBytes));
  return bytes;
}

}  // namespace tavmiro
