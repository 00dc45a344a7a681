#pragma once
// Builds bitmap files in memory for the reader tests: every header kind, depth and compression,
// with the pixel data given as raw bytes (PackRows makes plain rows from pixel values).

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/ByteOrder.h"
#include "graphics/Bitmap.h"
#include "graphics/BmpReader.h"
#include "graphics/ByteSource.h"
#include "graphics/Colour.h"
#include "graphics/Picture.h"

namespace tavmiro::bmptest {

enum class Header { kCore, kInfo, kV4, kV5 };

inline std::uint32_t HeaderSize(Header header) {
  switch (header) {
    case Header::kCore:
      return 12;
    case Header::kInfo:
      return 40;
    case Header::kV4:
      return 108;
    case Header::kV5:
      return 124;
  }
  return 40;
}

struct BmpFile {
  Header header = Header::kInfo;
  std::optional<std::uint32_t> headerSize;  // default: the header kind's own size
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: top-down
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t coloursUsed = 0;
  std::vector<Colour> palette;  // entries written
  // Written after a 40-byte header, or at bytes 40-51 of a larger one.
  std::optional<std::array<std::uint32_t, 3>> masks;
  std::vector<std::uint8_t> pixels;
  // Fields the reader does not use, for tests of writers that fill them in.
  std::uint32_t fileSize = 0;
  std::uint32_t pixelOffset = 0;
  std::uint32_t pixelsPerMetre = 2835;
};

// The low 16 bits of the value.
inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  AppendLittle16(out, static_cast<std::uint16_t>(value));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  AppendLittle32(out, value);
}

inline std::vector<std::uint8_t> Build(const BmpFile& file) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, file.fileSize);  // not used by the reader
  Put32(out, 0);
  Put32(out, file.pixelOffset);  // not used by the reader
  const std::uint32_t headerSize = file.headerSize.value_or(HeaderSize(file.header));
  const std::size_t headerStart = out.size();
  Put32(out, headerSize);
  if (file.header == Header::kCore) {
    Put16(out, static_cast<std::uint32_t>(file.width));
    Put16(out, static_cast<std::uint32_t>(file.height));
    Put16(out, file.planes);
    Put16(out, file.bitsPerPixel);
  } else {
    Put32(out, static_cast<std::uint32_t>(file.width));
    Put32(out, static_cast<std::uint32_t>(file.height));
    Put16(out, file.planes);
    Put16(out, file.bitsPerPixel);
    Put32(out, file.compression);
    Put32(out, file.imageSize);
    Put32(out, file.pixelsPerMetre);
    Put32(out, file.pixelsPerMetre);
    Put32(out, file.coloursUsed);
    Put32(out, 0);
    if (headerSize >= 52 && file.masks) {
      for (std::uint32_t mask : *file.masks) Put32(out, mask);
    }
  }
  // Pads the header to its size (a size beyond any real header is left as a lie).
  if (headerSize <= 4096)
    out.resize(std::max<std::size_t>(out.size(), headerStart + headerSize), 0);
  if (headerSize == 40 && file.masks) {
    for (std::uint32_t mask : *file.masks) Put32(out, mask);
  }
  for (Colour colour : file.palette) {
    out.push_back(Blue(colour));
    out.push_back(Green(colour));
    out.push_back(Red(colour));
    if (file.header != Header::kCore) out.push_back(0);
  }
  out.insert(out.end(), file.pixels.begin(), file.pixels.end());
  return out;
}

// Plain rows of raw pixel values: palette indices up to 8 bits (first pixel in the high bits),
// else the little-endian value of bitsPerPixel bits (0x00RRGGBB for 24 and plain 32 bits). The
// bottom row comes first unless topDown. Rows are padded to 32 bits.
inline std::vector<std::uint8_t> PackRows(int width, int height, int bitsPerPixel,
                                          const std::function<std::uint32_t(int, int)>& value,
                                          bool topDown = false) {
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
  std::vector<std::uint8_t> out(rowBytes * static_cast<std::size_t>(height), 0);
  for (int stored = 0; stored < height; ++stored) {
    const int y = topDown ? stored : height - 1 - stored;
    std::uint8_t* row = out.data() + rowBytes * static_cast<std::size_t>(stored);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      if (bitsPerPixel < 8) {
        const int bit = x * bitsPerPixel;
        const int shift = 8 - bitsPerPixel - bit % 8;
        row[bit / 8] |= static_cast<std::uint8_t>(v << shift);
      } else {
        for (int i = 0; i < bitsPerPixel / 8; ++i) {
          row[x * (bitsPerPixel / 8) + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
      }
    }
  }
  return out;
}

// The value PackRows stores for a colour at 24 or plain 32 bits.
inline std::uint32_t PixelValue(Colour colour) {
  return std::uint32_t{Red(colour)} << 16 | std::uint32_t{Green(colour)} << 8 | Blue(colour);
}

// The file with the fields a writer fills in and the reader does not use: the file size, the pixel
// offset, and the image size.
inline BmpFile AsWritten(BmpFile file) {
  const std::uint32_t headerSize = file.headerSize.value_or(HeaderSize(file.header));
  const std::size_t masks = headerSize == 40 && file.masks ? 12 : 0;
  const std::size_t entry = file.header == Header::kCore ? 3 : 4;
  file.pixelOffset =
      static_cast<std::uint32_t>(14 + headerSize + masks + file.palette.size() * entry);
  file.imageSize = static_cast<std::uint32_t>(file.pixels.size());
  file.fileSize = file.pixelOffset + file.imageSize;
  return file;
}

// A 24-bit bottom-up file of the bitmap, as a writer makes it.
inline std::vector<std::uint8_t> FileOf(const Bitmap& bitmap) {
  BmpFile file;
  file.width = bitmap.Width();
  file.height = bitmap.Height();
  file.pixels = PackRows(bitmap.Width(), bitmap.Height(), 24,
                         [&](int x, int y) { return PixelValue(bitmap.Pixel(x, y)); });
  return Build(AsWritten(file));
}

inline Picture Read(std::vector<std::uint8_t> bytes) {
  return ReadBitmap(std::make_shared<MemoryByteSource>(std::move(bytes)));
}

}  // namespace tavmiro::bmptest
