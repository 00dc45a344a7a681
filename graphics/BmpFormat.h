#pragma once
// The bitmap file (BMP) layout, the one list of its offsets for the reader, the writer and the
// image list's strips. All numbers are little-endian.
//
//   offset  size  field
//   file header (14 bytes)
//     0      2    "BM"
//     2      4    file size (the reader does not use it)
//     6      4    reserved
//    10      4    pixel offset (the reader does not use it: the pixels follow the colour table)
//   info header, at 14; offsets below are from its start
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
//    24      8    resolution       horizontal, vertical (not used)
//    32      4    colours used     entries of the colour table; 0 = the depth's default
//    36      4    colours important (not used)
//    40     12    red, green, blue masks (headers of 52 bytes and more: V2, V3, V4, V5)
//   colour masks, 12 bytes: only after a header of exactly 40 bytes with compression 3 and 16 or
//     32 bits per pixel
//   colour table: entries of 3 bytes (core) or 4 bytes (Windows): blue, green, red[, reserved];
//     the colours-used count of them, or the depth's default
//   pixel data: rows padded to a multiple of 4 bytes

#include <cstddef>
#include <cstdint>

namespace tavmiro::bmp {

// File header
inline constexpr std::size_t kSignature = 0;  // 'B', 'M'
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kFileHeaderSize = 14;

// Info header: where it starts in the file, then offsets from its start
inline constexpr std::size_t kInfoHeaderAt = kFileHeaderSize;
inline constexpr std::size_t kHeaderSize = 0;

inline constexpr std::size_t kCoreWidth = 4;
inline constexpr std::size_t kCoreHeight = 6;
inline constexpr std::size_t kCorePlanes = 8;
inline constexpr std::size_t kCoreBitsPerPixel = 10;
inline constexpr std::size_t kCoreHeaderSize = 12;

inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kHeight = 8;
inline constexpr std::size_t kPlanes = 12;
inline constexpr std::size_t kBitsPerPixel = 14;
inline constexpr std::size_t kCompression = 16;
inline constexpr std::size_t kImageSize = 20;
inline constexpr std::size_t kColoursUsed = 32;
inline constexpr std::size_t kMasks = 40;
inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kMaskedHeaderSize = 52;  // an info header that holds the masks
inline constexpr std::size_t kMaskBytes = 12;

// A field of the info header counted from the start of the file.
constexpr std::size_t InFile(std::size_t infoField) {
  return kInfoHeaderAt + infoField;
}

// The file header and a 40-byte info header: where a plain file's colour table starts.
inline constexpr std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;  // 54

// Colour table entries: blue, green, red, and a reserved byte after a Windows header.
inline constexpr std::size_t kCoreEntrySize = 3;
inline constexpr std::size_t kEntrySize = 4;

// Compression
inline constexpr std::uint32_t kCompressionNone = 0;
inline constexpr std::uint32_t kCompressionRunLength8 = 1;
inline constexpr std::uint32_t kCompressionRunLength4 = 2;
inline constexpr std::uint32_t kCompressionBitFields = 3;

// The stored length of a row of `width` pixels: padded to a multiple of 4 bytes.
constexpr std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

}  // namespace tavmiro::bmp
