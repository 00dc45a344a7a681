// Pictures from the clipboard: the window turns a clipboard image into a bitmap file of one of
// three fixed forms (1 bit with its two-colour table, 8 bits with its table, 32 bits) and reads it
// back with the bitmap file reader. Taking the image apart is Qt code; this target builds the same
// three forms from an arbitrary raster description, writes them with the window's bitmap file
// writer and checks the 16 x 16 stretch against the raster itself, pixel by pixel.
//
// Input: form (byte 0 mod 3: 1, 8 or 32 bits), width - 1 and height - 1 (16 bits each, cut to
// kMaxSide), colour count for 8 bits (byte, 0 = 256), the colour table (3 bytes an entry), then
// the pixel values, repeated to fill the picture.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "graphics/Bitmap.h"
#include "graphics/BmpReader.h"
#include "graphics/BmpWriter.h"
#include "graphics/ByteSource.h"
#include "graphics/Picture.h"
#include "graphics/Stretch.h"

namespace tavmiro::fuzz {
namespace {

constexpr int kWork = 16;
constexpr int kMaxSide = 96;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  // The rest of the input, repeated; zeros when nothing is left.
  std::uint8_t Cycled(std::size_t index) const {
    const std::size_t rest = size_ - std::min(position_, size_);
    return rest == 0 ? 0 : data_[position_ + index % rest];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

struct Raster {
  int bitsPerPixel = 32;
  int width = 1;
  int height = 1;
  std::vector<Colour> table;
  std::vector<std::uint32_t> values;  // row-major from the top: indices, or 0x00RRGGBB

  Colour ColourAt(int x, int y) const {
    const std::uint32_t value = values[static_cast<std::size_t>(y) * width + x];
    if (bitsPerPixel == 32) {
      return Rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value));
    }
    return value < table.size() ? table[value] : colours::kBlack;
  }
};

Raster Describe(Input& input) {
  Raster raster;
  raster.bitsPerPixel = std::array{1, 8, 32}[input.Byte() % 3];
  raster.width = input.Word() % kMaxSide + 1;
  raster.height = input.Word() % kMaxSide + 1;
  std::size_t entries = 0;
  if (raster.bitsPerPixel == 1) entries = 2;
  if (raster.bitsPerPixel == 8) {
    const std::uint8_t count = input.Byte();
    entries = count == 0 ? 256 : count;
  }
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t red = input.Byte();
    const std::uint8_t green = input.Byte();
    raster.table.push_back(Rgb(red, green, input.Byte()));
  }
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  raster.values.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    switch (raster.bitsPerPixel) {
      case 1:
        raster.values[i] = input.Cycled(i / 8) >> (7 - i % 8) & 1;
        break;
      case 8:
        raster.values[i] = input.Cycled(i);
        break;
      default:
        raster.values[i] = static_cast<std::uint32_t>(input.Cycled(3 * i)) << 16 |
                           static_cast<std::uint32_t>(input.Cycled(3 * i + 1)) << 8 |
                           input.Cycled(3 * i + 2);
    }
  }
  return raster;
}

// The file the window writes for a clipboard image, through the same writer.
std::vector<std::uint8_t> FileBytes(const Raster& raster) {
  const auto width = static_cast<std::size_t>(raster.width);
  return WriteBitmapFile(raster.width, raster.height, raster.bitsPerPixel, raster.table,
                         [&](int y, std::span<std::uint8_t> row) {
                           for (std::size_t x = 0; x < width; ++x) {
                             const std::uint32_t value =
                                 raster.values[static_cast<std::size_t>(y) * width + x];
                             if (raster.bitsPerPixel == 1) {
                               row[x / 8] |= static_cast<std::uint8_t>(value << (7 - x % 8));
                             } else if (raster.bitsPerPixel == 8) {
                               row[x] = static_cast<std::uint8_t>(value);
                             } else {
                               row[4 * x] = static_cast<std::uint8_t>(value);
                               row[4 * x + 1] = static_cast<std::uint8_t>(value >> 8);
                               row[4 * x + 2] = static_cast<std::uint8_t>(value >> 16);
                             }
                           }
                         });
}

}  // namespace
}  // namespace tavmiro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavmiro;
  using namespace tavmiro::fuzz;
  Input input(data, size);
  const Raster raster = Describe(input);
  const Picture picture = ReadBitmap(std::make_shared<MemoryByteSource>(FileBytes(raster)));
  Check(picture.Width() == raster.width && picture.Height() == raster.height, "wrong size");
  Bitmap work(kWork, kWork);
  work.StretchDraw({0, 0, kWork, kWork}, picture);
  for (int y = 0; y < kWork; ++y) {
    for (int x = 0; x < kWork; ++x) {
      Check(work.Pixel(x, y) ==
                ExpectedStretchPixel(
                    raster.width, raster.height, raster.bitsPerPixel, x, y,
                    [&](int column, int row) { return raster.ColourAt(column, row); }),
            "the stretch differs from the raster");
    }
  }
  return 0;
}
