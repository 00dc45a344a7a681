/*
 * Turns the start of a bitmap file into a BitmapLayout that a BitmapSampler can draw from.
 * ReadBitmap checks the signature and gets the checked header fields from ReadBitmapHeader. A
 * running position then steps over the header, the separate masks if there are some, and the
 * colour table, so that it ends at the pixel data. Pixels are not decoded here. Values that break
 * the format go to FailInvalid, bytes that the source does not hold go to FailRead.
 */
#include "graphics/BmpReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "graphics/BitmapSampler.h"
#include "graphics/BmpFormat.h"

namespace tavmiro {

namespace {

constexpr std::uint64_t kMaxPaletteEntries = 256;

[[noreturn]] void FailInvalid() {
  throw EInvalidGraphic(std::string(messages::kInvalidBitmap));
}
[[noreturn]] void FailRead() {
  throw EReadError(std::string(messages::kReadError));
}

// Reads exactly buffer.size() bytes at offset, or fails with the read error.
void ReadExact(const ByteSource& source, std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (source.ReadAt(offset, buffer) != buffer.size()) FailRead();
}

bool IsKnownDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

// The size field is read alone first, because it decides which of the two layouts the following
// bytes have.
BitmapHeader ReadInfoHeader(const ByteSource& source) {
  std::array<std::uint8_t, 4> sizeBytes{};
  ReadExact(source, bmp::kInfoHeaderAt, sizeBytes);
  BitmapHeader fields;
  fields.headerSize = GetLittle32(sizeBytes, bmp::kHeaderSize);

  if (fields.headerSize == bmp::kCoreHeaderSize) {
    // A core header has no compression, image size or colours-used field, so those keep their zero
    // defaults: plain rows, a computed length and the depth's default table.
    std::array<std::uint8_t, bmp::kCoreHeaderSize> core{};
    ReadExact(source, bmp::kInfoHeaderAt, core);
    fields.width = GetLittle16(core, bmp::kCoreWidth);
    fields.height = GetLittle16(core, bmp::kCoreHeight);
    fields.planes = GetLittle16(core, bmp::kCorePlanes);
    fields.bitsPerPixel = GetLittle16(core, bmp::kCoreBitsPerPixel);
    return fields;
  }
  // A header too small to hold the usual fields is malformed rather than cut short.
  if (fields.headerSize < bmp::kInfoHeaderSize) FailInvalid();
  // The four size bytes ending at offset 18 have been read, so this subtraction cannot wrap. The
  // whole declared header must be present, although at most 52 bytes of it are read below.
  if (source.Size() - bmp::kInfoHeaderAt < fields.headerSize) FailRead();

  std::array<std::uint8_t, bmp::kMaskedHeaderSize> info{};
  const std::size_t held =
      static_cast<std::size_t>(std::min<std::uint64_t>(fields.headerSize, bmp::kMaskedHeaderSize));
  ReadExact(source, bmp::kInfoHeaderAt, std::span(info).first(held));
  // The cast restores the sign: a stored height of 0xFFFFFFFF becomes -1, one row stored top-down.
  fields.width = static_cast<std::int32_t>(GetLittle32(info, bmp::kWidth));
  fields.height = static_cast<std::int32_t>(GetLittle32(info, bmp::kHeight));
  fields.planes = GetLittle16(info, bmp::kPlanes);
  fields.bitsPerPixel = GetLittle16(info, bmp::kBitsPerPixel);
  fields.compression = GetLittle32(info, bmp::kCompression);
  fields.imageSize = GetLittle32(info, bmp::kImageSize);
  fields.coloursUsed = GetLittle32(info, bmp::kColoursUsed);
  if (fields.headerSize >= bmp::kMaskedHeaderSize) {
    fields.masksInHeader = true;
    for (std::size_t i = 0; i < 3; ++i) fields.masks[i] = GetLittle32(info, bmp::kMasks + 4 * i);
  }
  return fields;
}

// Everything that makes the header unusable, whatever the rest of the file holds.
void CheckHeader(const BitmapHeader& fields) {
  if (fields.planes != 1) FailInvalid();
  if (!IsKnownDepth(fields.bitsPerPixel)) FailInvalid();
  if (fields.width <= 0) FailInvalid();
  // The smallest 32-bit value has no positive 32-bit counterpart, and ReadBitmap negates negative
  // heights.
  if (fields.height == 0 || fields.height == std::numeric_limits<std::int32_t>::min()) {
    FailInvalid();
  }
  switch (fields.compression) {
    case bmp::kCompressionNone:
      return;
    case bmp::kCompressionRunLength8:
      if (fields.bitsPerPixel != 8) FailInvalid();
      return;
    case bmp::kCompressionRunLength4:
      if (fields.bitsPerPixel != 4) FailInvalid();
      return;
    case bmp::kCompressionBitFields:
      if (fields.bitsPerPixel != 16 && fields.bitsPerPixel != 32) FailInvalid();
      // Between 40 and 52 bytes the header holds only part of the masks.
      if (fields.headerSize != bmp::kInfoHeaderSize && !fields.masksInHeader) FailInvalid();
      return;
    default:
      FailInvalid();
  }
}

std::uint64_t DefaultPaletteEntries(int bitsPerPixel) {
  // A depth of 4 gives 16 entries; 16, 24 and 32 bits give no table unless the header asks for
  // one.
  return bitsPerPixel <= 8 ? std::uint64_t{1} << bitsPerPixel : 0;
}

}  // namespace

BitmapHeader ReadBitmapHeader(const ByteSource& source) {
  const BitmapHeader fields = ReadInfoHeader(source);
  CheckHeader(fields);
  return fields;
}

Picture ReadBitmap(std::shared_ptr<const ByteSource> source) {
  const std::uint64_t fileSize = source->Size();
  if (fileSize == 0) return Picture();

  std::array<std::uint8_t, bmp::kFileHeaderSize> fileHeader{};
  ReadExact(*source, 0, fileHeader);
  if (fileHeader[bmp::kSignature] != 'B' || fileHeader[bmp::kSignature + 1] != 'M') FailInvalid();

  const BitmapHeader fields = ReadBitmapHeader(*source);
  const bool core = fields.headerSize == bmp::kCoreHeaderSize;

  BitmapLayout layout;
  layout.width = fields.width;
  layout.height = fields.height < 0 ? -fields.height : fields.height;
  layout.topDown = fields.height < 0;
  layout.bitsPerPixel = fields.bitsPerPixel;
  // CheckHeader lets only four compressions through, so plain here means none or bit fields.
  layout.encoding = fields.compression == bmp::kCompressionRunLength8   ? PixelEncoding::kRunLength8
                    : fields.compression == bmp::kCompressionRunLength4 ? PixelEncoding::kRunLength4
                                                                        : PixelEncoding::kPlain;
  // The first byte after the info header: 26 for a core header, 54 for one of 40 bytes.
  std::uint64_t position = bmp::kInfoHeaderAt + fields.headerSize;

  if (fields.compression == bmp::kCompressionBitFields) {
    layout.bitFields = true;
    layout.masks = fields.masks;
    // Masks outside the header sit between it and the colour table, so a table that would start at
    // 54 starts at 66.
    if (!fields.masksInHeader) {
      std::array<std::uint8_t, bmp::kMaskBytes> maskBytes{};
      ReadExact(*source, position, maskBytes);
      for (std::size_t i = 0; i < 3; ++i) layout.masks[i] = GetLittle32(maskBytes, 4 * i);
      position += bmp::kMaskBytes;
    }
  }

  // The table holds the colours-used count of entries, all of which must be in the file; only
  // the first 256 are used, and the pixel data follows the whole table.
  const std::uint64_t entries =
      fields.coloursUsed != 0 ? fields.coloursUsed : DefaultPaletteEntries(fields.bitsPerPixel);
  const std::uint64_t entrySize = core ? bmp::kCoreEntrySize : bmp::kEntrySize;
  // The count comes from a 32-bit field, so the product fits easily in 64 bits. Passing this check
  // also keeps position within the file, which the subtraction for `left` relies on.
  if (entries * entrySize > fileSize - std::min(position, fileSize)) FailRead();
  // Memory is bounded by 256 entries while position moves by the full count: with 300 entries of 4
  // bytes, 1024 bytes are read and 1200 are passed over.
  std::vector<std::uint8_t> table(
      static_cast<std::size_t>(std::min(entries, kMaxPaletteEntries) * entrySize));
  ReadExact(*source, position, table);
  position += entries * entrySize;
  layout.palette.reserve(table.size() / entrySize);
  for (std::size_t i = 0; i < table.size(); i += entrySize) {
    layout.palette.push_back(Rgb(table[i + 2], table[i + 1], table[i]));
  }

  layout.rowBytes = bmp::RowBytes(static_cast<std::uint64_t>(layout.width),
                                  static_cast<std::uint64_t>(layout.bitsPerPixel));
  const std::uint64_t left = fileSize - position;
  const std::uint64_t rows = static_cast<std::uint64_t>(layout.height);
  std::uint64_t length = fields.imageSize;
  // The height is not 0 after CheckHeader, so the division is valid. With rows of 32 bytes, 10
  // rows and 300 bytes left, 32 exceeds 300 / 10 = 30 and the length is 300 instead of 320.
  if (length == 0) length = layout.rowBytes > left / rows ? left : layout.rowBytes * rows;
  layout.dataOffset = position;
  layout.dataLength = std::min(length, left);

  // The source is handed over last, since the reads above still go through it.
  return Picture(std::make_shared<const BitmapSampler>(std::move(source), std::move(layout)));
}

}  // namespace tavmiro
