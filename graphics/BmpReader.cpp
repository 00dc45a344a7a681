#include "graphics/BmpReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "graphics/PictureDecoder.h"

namespace tavmiro {

// A bitmap file, all numbers little-endian:
//
//   offset  size  field
//   file header (14 bytes)
//     0      2    "BM"; the only field of this header that is used
//     2      4    file size (not used)
//     6      4    reserved
//    10      4    pixel offset (not used: the pixels follow the colour table directly)
//   info header, at 14
//     0      4    size of the info header: 12 for the OS/2 core header, else a Windows header
//   OS/2 core header (12 bytes)
//     4      2    width            unsigned
//     6      2    height           unsigned, rows stored bottom-up
//     8      2    planes           must be 1
//    10      2    bits per pixel
//   Windows header (40 bytes or more; larger ones begin with these fields)
//     4      4    width            signed, must be positive
//     8      4    height           signed; negative means rows stored top-down
//    12      2    planes           must be 1
//    14      2    bits per pixel   1, 4, 8, 16, 24 or 32
//    16      4    compression      0 none, 1 8-bit run-length, 2 4-bit run-length, 3 bit fields
//    20      4    image size       length of the pixel data; 0 = computed from the rows
//    24      8    resolution       not used
//    32      4    colours used     entries of the colour table; 0 = the depth's default
//    36      4    colours important (not used)
//    40     12    red, green, blue masks (headers of 52 bytes and more: V2, V3, V4, V5)
//   colour masks, 12 bytes: only after a header of exactly 40 bytes with compression 3 and 16 or
//     32 bits per pixel
//   colour table: entries of 3 bytes (core) or 4 bytes (Windows): blue, green, red[, reserved];
//     the colours-used count of them, or the depth's default
//   pixel data: right after the whole colour table
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint64_t kCoreHeaderSize = BitmapHeader::kCoreSize;
constexpr std::uint64_t kInfoHeaderSize = 40;
constexpr std::uint64_t kMaskedHeaderSize = 52;  // an info header that holds the three masks
constexpr std::uint64_t kMaskBytes = 12;
constexpr std::uint64_t kMaxPaletteEntries = 256;

constexpr std::size_t kCoreWidth = 4;
constexpr std::size_t kCoreHeight = 6;
constexpr std::size_t kCorePlanes = 8;
constexpr std::size_t kCoreBitsPerPixel = 10;
constexpr std::size_t kInfoWidth = 4;
constexpr std::size_t kInfoHeight = 8;
constexpr std::size_t kInfoPlanes = 12;
constexpr std::size_t kInfoBitsPerPixel = 14;
constexpr std::size_t kInfoCompression = 16;
constexpr std::size_t kInfoImageSize = 20;
constexpr std::size_t kInfoColoursUsed = 32;
constexpr std::size_t kInfoMasks = 40;

constexpr std::uint32_t kCompressionNone = BitmapHeader::kUncompressed;
constexpr std::uint32_t kCompressionRunLength8 = 1;
constexpr std::uint32_t kCompressionRunLength4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;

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

BitmapHeader ReadInfoHeader(const ByteSource& source) {
  std::array<std::uint8_t, 4> sizeBytes{};
  ReadExact(source, kFileHeaderSize, sizeBytes);
  BitmapHeader fields;
  fields.headerSize = GetLittle32(sizeBytes, 0);

  if (fields.headerSize == kCoreHeaderSize) {
    std::array<std::uint8_t, kCoreHeaderSize> core{};
    ReadExact(source, kFileHeaderSize, core);
    fields.width = GetLittle16(core, kCoreWidth);
    fields.height = GetLittle16(core, kCoreHeight);
    fields.planes = GetLittle16(core, kCorePlanes);
    fields.bitsPerPixel = GetLittle16(core, kCoreBitsPerPixel);
    return fields;
  }
  // A header too small to hold the usual fields is malformed rather than cut short.
  if (fields.headerSize < kInfoHeaderSize) FailInvalid();
  if (source.Size() - kFileHeaderSize < fields.headerSize) FailRead();

  std::array<std::uint8_t, kMaskedHeaderSize> info{};
  const std::size_t held =
      static_cast<std::size_t>(std::min<std::uint64_t>(fields.headerSize, kMaskedHeaderSize));
  ReadExact(source, kFileHeaderSize, std::span(info).first(held));
  fields.width = static_cast<std::int32_t>(GetLittle32(info, kInfoWidth));
  fields.height = static_cast<std::int32_t>(GetLittle32(info, kInfoHeight));
  fields.planes = GetLittle16(info, kInfoPlanes);
  fields.bitsPerPixel = GetLittle16(info, kInfoBitsPerPixel);
  fields.compression = GetLittle32(info, kInfoCompression);
  fields.imageSize = GetLittle32(info, kInfoImageSize);
  fields.coloursUsed = GetLittle32(info, kInfoColoursUsed);
  if (fields.headerSize >= kMaskedHeaderSize) {
    fields.masksInHeader = true;
    for (std::size_t i = 0; i < 3; ++i) fields.masks[i] = GetLittle32(info, kInfoMasks + 4 * i);
  }
  return fields;
}

// Everything that makes the header unusable, whatever the rest of the file holds.
void CheckHeader(const BitmapHeader& fields) {
  if (fields.planes != 1) FailInvalid();
  if (!IsKnownDepth(fields.bitsPerPixel)) FailInvalid();
  if (fields.width <= 0) FailInvalid();
  if (fields.height == 0 || fields.height == std::numeric_limits<std::int32_t>::min()) {
    FailInvalid();
  }
  switch (fields.compression) {
    case kCompressionNone:
      return;
    case kCompressionRunLength8:
      if (fields.bitsPerPixel != 8) FailInvalid();
      return;
    case kCompressionRunLength4:
      if (fields.bitsPerPixel != 4) FailInvalid();
      return;
    case kCompressionBitFields:
      if (fields.bitsPerPixel != 16 && fields.bitsPerPixel != 32) FailInvalid();
      // Between 40 and 52 bytes the header holds only part of the masks.
      if (fields.headerSize != kInfoHeaderSize && !fields.masksInHeader) FailInvalid();
      return;
    default:
      FailInvalid();
  }
}

std::uint64_t DefaultPaletteEntries(int bitsPerPixel) {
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

  std::array<std::uint8_t, kFileHeaderSize> fileHeader{};
  ReadExact(*source, 0, fileHeader);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') FailInvalid();

  const BitmapHeader fields = ReadBitmapHeader(*source);
  const bool core = fields.headerSize == kCoreHeaderSize;

  BitmapLayout layout;
  layout.width = fields.width;
  layout.height = fields.height < 0 ? -fields.height : fields.height;
  layout.topDown = fields.height < 0;
  layout.bitsPerPixel = fields.bitsPerPixel;
  layout.encoding = fields.compression == kCompressionRunLength8   ? PixelEncoding::kRunLength8
                    : fields.compression == kCompressionRunLength4 ? PixelEncoding::kRunLength4
                                                                   : PixelEncoding::kPlain;
  std::uint64_t position = kFileHeaderSize + fields.headerSize;

  if (fields.compression == kCompressionBitFields) {
    layout.bitFields = true;
    layout.masks = fields.masks;
    if (!fields.masksInHeader) {
      std::array<std::uint8_t, kMaskBytes> maskBytes{};
      ReadExact(*source, position, maskBytes);
      for (std::size_t i = 0; i < 3; ++i) layout.masks[i] = GetLittle32(maskBytes, 4 * i);
      position += kMaskBytes;
    }
  }

  // The table holds the colours-used count of entries, all of which must be in the file; only
  // the first 256 are used, and the pixel data follows the whole table.
  const std::uint64_t entries =
      fields.coloursUsed != 0 ? fields.coloursUsed : DefaultPaletteEntries(fields.bitsPerPixel);
  const std::uint64_t entrySize = core ? 3 : 4;
  if (entries * entrySize > fileSize - std::min(position, fileSize)) FailRead();
  std::vector<std::uint8_t> table(
      static_cast<std::size_t>(std::min(entries, kMaxPaletteEntries) * entrySize));
  ReadExact(*source, position, table);
  position += entries * entrySize;
  layout.palette.reserve(table.size() / entrySize);
  for (std::size_t i = 0; i < table.size(); i += entrySize) {
    layout.palette.push_back(Rgb(table[i + 2], table[i + 1], table[i]));
  }

  layout.rowBytes =
      (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.bitsPerPixel) +
       31) /
      32 * 4;
  const std::uint64_t left = fileSize - position;
  const std::uint64_t rows = static_cast<std::uint64_t>(layout.height);
  std::uint64_t length = fields.imageSize;
  if (length == 0) length = layout.rowBytes > left / rows ? left : layout.rowBytes * rows;
  layout.dataOffset = position;
  layout.dataLength = std::min(length, left);

  return Picture(std::make_shared<const PictureDecoder>(std::move(source), std::move(layout)));
}

}  // namespace tavmiro
