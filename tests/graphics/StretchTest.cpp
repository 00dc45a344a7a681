#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "BmpBuilder.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "graphics/Bitmap.h"
#include "graphics/ByteSource.h"
#include "graphics/Picture.h"
#include "graphics/Stretch.h"

namespace tavmiro {
namespace {

using bmptest::BmpFile;
using bmptest::Build;
using bmptest::PackRows;
using bmptest::Read;

constexpr Rect kIcon = {0, 0, 16, 16};

Bitmap StretchOnto16(const Picture& picture) {
  Bitmap bitmap(16, 16);
  bitmap.StretchDraw(kIcon, picture);
  return bitmap;
}

Picture TrueColour(int width, int height, const std::function<std::uint32_t(int, int)>& rgb) {
  BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = 24;
  file.pixels = PackRows(width, height, 24, rgb);
  return Read(Build(file));
}

// The colour value of the 24-bit raw pixel 0x00RRGGBB.
Colour FromRaw(std::uint32_t raw) {
  return Rgb(static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 8),
             static_cast<std::uint8_t>(raw));
}

std::uint32_t Position(int x, int y) {
  return static_cast<std::uint32_t>(x << 8 | y);
}

TEST(StretchRule, SourceIndexAndSpan) {
  struct Case {
    std::int64_t target, targetSize, sourceSize, index, first, end;
  };
  const Case cases[] = {
      {0, 16, 48, 0, 0, 3},
      {5, 16, 48, 15, 15, 18},
      {15, 16, 48, 45, 45, 48},
      {0, 16, 4, 0, 0, 1},
      {3, 16, 4, 0, 0, 1},
      {4, 16, 4, 1, 1, 2},
      {15, 16, 1, 0, 0, 1},
      {7, 16, 20, 8, 8, 10},
      {15, 16, 20, 18, 18, 20},
      {15, 16, 0x7FFFFFFF, 0x7FFFFFFF / 16 * 15 + 15 * 15 / 16, 0x7FFFFFFF / 16 * 15 + 15 * 15 / 16,
       0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StretchSourceIndex(c.target, c.targetSize, c.sourceSize), c.index);
    const SourceSpan span = StretchSourceSpan(c.target, c.targetSize, c.sourceSize);
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.end, c.end);
  }
}

// A picture cut down to the sampled indices stretches as the whole one does: target index t of
// the cut-down picture reads the kept index that the whole picture's stretch reads.
TEST(StretchRule, SampledIndicesStretchAsTheWholePicture) {
  struct Case {
    const char* name;
    std::int64_t sourceSize, targetSize;
    std::vector<std::int64_t> firstIndices;
  };
  const Case cases[] = {
      {"4096 onto 16", 4096, 16, {0, 256, 512}},
      {"17 onto 16", 17, 16, {0, 1, 2}},
      {"37 onto 16", 37, 16, {0, 2, 4}},
      {"as large as the target", 16, 16, {0, 1, 2}},
      {"smaller: every index", 4, 16, {0, 1, 2, 3}},
      {"one pixel", 1, 16, {0}},
      {"widest", 0x7FFFFFFF, 16, {0, 0x7FFFFFFF / 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::int64_t> kept = SampledSourceIndices(c.sourceSize, c.targetSize);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(std::min(c.sourceSize, c.targetSize)));
    EXPECT_TRUE(std::equal(c.firstIndices.begin(), c.firstIndices.end(), kept.begin()));
    const auto keptSize = static_cast<std::int64_t>(kept.size());
    for (std::int64_t t = 0; t < c.targetSize; ++t) {
      EXPECT_EQ(kept[static_cast<std::size_t>(StretchSourceIndex(t, c.targetSize, keptSize))],
                StretchSourceIndex(t, c.targetSize, c.sourceSize))
          << "target index " << t;
    }
  }
}

TEST(Stretch, OnePixelFillsAll256) {
  const Bitmap bitmap = StretchOnto16(TrueColour(1, 1, [](int, int) { return 0x123456u; }));
  EXPECT_EQ(bitmap.Pixels(), std::vector<Colour>(256, Rgb(0x12, 0x34, 0x56)));
}

TEST(Stretch, WidePictureIsSqueezedNotCropped) {
  const Bitmap bitmap = StretchOnto16(TrueColour(48, 16, Position));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(bitmap.Pixel(x, y), FromRaw(Position(3 * x, y)));
  }
}

TEST(Stretch, SmallPictureIsEnlargedToEqualBlocks) {
  const Bitmap bitmap = StretchOnto16(TrueColour(4, 4, Position));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(bitmap.Pixel(x, y), FromRaw(Position(x / 4, y / 4)));
  }
}

Picture OneBit(int width, int height, std::vector<Colour> palette,
               const std::function<std::uint32_t(int, int)>& index) {
  BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = 1;
  file.palette = std::move(palette);
  file.pixels = PackRows(width, height, 1, index);
  return Read(Build(file));
}

TEST(Stretch, OneBitShrinkKeepsBlackByAnd) {
  // White 32 x 32 with one black pixel: every target pixel covers 2 x 2 source pixels.
  const Picture picture = OneBit(32, 32, {colours::kBlack, colours::kWhite},
                                 [](int x, int y) { return x == 5 && y == 7 ? 0u : 1u; });
  const Bitmap bitmap = StretchOnto16(picture);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(bitmap.Pixel(x, y), x == 2 && y == 3 ? colours::kBlack : colours::kWhite);
    }
  }
}

TEST(Stretch, OneBitAndCombinesThePaletteColours) {
  const Colour zero = Rgb(0xF0, 0x0F, 0xFF);
  const Colour one = Rgb(0x3C, 0xFF, 0x0F);
  // Columns alternate between the two entries; column 31 is entry 1 throughout.
  const Picture picture =
      OneBit(32, 16, {zero, one}, [](int x, int) { return x == 30 ? 1u : x % 2; });
  const Bitmap bitmap = StretchOnto16(picture);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(bitmap.Pixel(x, y), x == 15 ? one : (zero & one));
  }
}

TEST(Stretch, OneBitEnlargeRepeatsPixels) {
  const Picture picture = OneBit(2, 2, {colours::kBlack, colours::kWhite},
                                 [](int x, int y) { return static_cast<std::uint32_t>(x ^ y); });
  const Bitmap bitmap = StretchOnto16(picture);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(bitmap.Pixel(x, y), (x / 8 ^ y / 8) ? colours::kWhite : colours::kBlack);
    }
  }
}

TEST(Stretch, EmptyPictureAndEmptyRectangleDrawNothing) {
  Bitmap bitmap(16, 16);
  bitmap.SetPixel(3, 4, Rgb(1, 2, 3));
  const Bitmap before = bitmap;
  bitmap.StretchDraw(kIcon, Picture());
  EXPECT_EQ(bitmap, before);
  const Picture red = TrueColour(1, 1, [](int, int) { return 0xFF0000u; });
  bitmap.StretchDraw({4, 4, 4, 10}, red);
  bitmap.StretchDraw({4, 4, 2, 10}, red);
  EXPECT_EQ(bitmap, before);
}

TEST(Stretch, RectangleIsClippedToTheBitmap) {
  const Picture picture = TrueColour(4, 4, Position);
  Bitmap bitmap(16, 16);
  bitmap.StretchDraw({-8, -8, 8, 8}, picture);  // the picture enlarged to 16 x 16, shifted
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Colour expected =
          x < 8 && y < 8 ? FromRaw(Position((x + 8) / 4, (y + 8) / 4)) : colours::kWhite;
      ASSERT_EQ(bitmap.Pixel(x, y), expected);
    }
  }
}

// The stretch of a picture equals its full decode sampled by the published rule: the first source
// pixel of each span, or the AND over the spans for 1-bit pictures.
Bitmap Reference(const Picture& picture, int width, int height) {
  const Bitmap full = picture.ToBitmap();
  Bitmap out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const SourceSpan columns = StretchSourceSpan(x, width, picture.Width());
      const SourceSpan rows = StretchSourceSpan(y, height, picture.Height());
      Colour colour = full.Pixel(static_cast<int>(columns.first), static_cast<int>(rows.first));
      if (picture.BitsPerPixel() == 1) {
        for (auto sy = rows.first; sy < rows.end; ++sy) {
          for (auto sx = columns.first; sx < columns.end; ++sx) {
            colour &= full.Pixel(static_cast<int>(sx), static_cast<int>(sy));
          }
        }
      }
      out.SetPixel(x, y, colour);
    }
  }
  return out;
}

std::uint32_t Scramble(int x, int y) {
  return static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u) >> 7;
}

std::vector<Picture> VariedPictures() {
  std::vector<Picture> pictures;
  pictures.push_back(TrueColour(37, 23, [](int x, int y) { return Scramble(x, y) & 0xFFFFFF; }));
  for (int depth : {4, 8}) {
    BmpFile file;
    file.width = 19;
    file.height = -50;
    file.bitsPerPixel = static_cast<std::uint16_t>(depth);
    for (int i = 0; i < (1 << depth); ++i) file.palette.push_back(Scramble(i, 1) & 0xFFFFFF);
    file.pixels = PackRows(
        19, 50, depth, [depth](int x, int y) { return Scramble(x, y) % (1u << depth); }, true);
    pictures.push_back(Read(Build(file)));
  }
  {
    // Run-length: every row a run, an absolute run and a short delta.
    BmpFile file;
    file.width = 40;
    file.height = 30;
    file.bitsPerPixel = 8;
    file.compression = 1;
    for (int i = 0; i < 256; ++i) file.palette.push_back(Scramble(i, 2) & 0xFFFFFF);
    for (int y = 0; y < 30; ++y) {
      const auto run = static_cast<std::uint8_t>(3 + y % 11);
      file.pixels.insert(file.pixels.end(), {run, static_cast<std::uint8_t>(y * 5), 0, 4});
      for (int i = 0; i < 4; ++i) file.pixels.push_back(static_cast<std::uint8_t>(y * 3 + i));
      file.pixels.insert(file.pixels.end(), {0, 2, 2, 0, 9, static_cast<std::uint8_t>(y), 0, 0});
    }
    file.imageSize = static_cast<std::uint32_t>(file.pixels.size());
    pictures.push_back(Read(Build(file)));
  }
  pictures.push_back(OneBit(45, 33, {Rgb(0xF0, 0x0F, 0xFF), Rgb(0x3C, 0xFF, 0x0F)},
                            [](int x, int y) { return Scramble(x, y) % 7 != 0 ? 1u : 0u; }));
  pictures.push_back(OneBit(5, 3, {colours::kBlack, colours::kWhite},
                            [](int x, int y) { return Scramble(x, y) % 2; }));
  // Rows longer than the 1-bit decoder reads many at a time.
  pictures.push_back(OneBit(40000, 3, {Rgb(0xF0, 0x0F, 0xFF), Rgb(0x3C, 0xFF, 0x0F)},
                            [](int x, int y) { return Scramble(x, y) % 9000 != 0 ? 0u : 1u; }));
  return pictures;
}

TEST(Stretch, EqualsTheRuleAppliedToTheFullPicture) {
  for (const Picture& picture : VariedPictures()) {
    for (auto [width, height] : {std::pair{16, 16}, {7, 40}, {45, 2}}) {
      Bitmap bitmap(width, height);
      bitmap.StretchDraw({0, 0, width, height}, picture);
      EXPECT_EQ(bitmap, Reference(picture, width, height))
          << picture.Width() << "x" << picture.Height() << " " << picture.BitsPerPixel()
          << " bits onto " << width << "x" << height;
    }
  }
}

TEST(Picture, ToBitmapOfASmallPicture) {
  const Bitmap bitmap = TrueColour(3, 2, Position).ToBitmap();
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Pixels(),
            (std::vector<Colour>{FromRaw(Position(0, 0)), FromRaw(Position(1, 0)),
                                 FromRaw(Position(2, 0)), FromRaw(Position(0, 1)),
                                 FromRaw(Position(1, 1)), FromRaw(Position(2, 1))}));
}

// A bitmap file of any declared size: the given header, then pixel data whose bytes are a
// function of their offset, made up as they are read. Counts the bytes handed out.
class GeneratedSource final : public ByteSource {
 public:
  GeneratedSource(std::vector<std::uint8_t> head, std::uint64_t size)
      : head_(std::move(head)), size_(size) {}
  static std::uint8_t Generated(std::uint64_t offset) {
    return static_cast<std::uint8_t>((offset * 2654435761u) >> 13);
  }
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
    if (offset >= size_) return 0;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - offset));
    for (std::size_t i = 0; i < count; ++i) {
      buffer[i] = offset + i < head_.size() ? head_[offset + i] : Generated(offset + i);
    }
    bytesRead_ += count;
    return count;
  }
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  std::vector<std::uint8_t> head_;
  std::uint64_t size_;
  mutable std::uint64_t bytesRead_ = 0;
};

std::vector<std::uint8_t> HeaderOnly(std::int32_t width, std::int32_t height, int depth,
                                     std::uint32_t compression = 0) {
  BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = static_cast<std::uint16_t>(depth);
  file.compression = compression;
  if (depth <= 8) file.palette = {colours::kBlack, colours::kWhite};
  file.coloursUsed = depth <= 8 ? 2 : 0;
  return Build(file);
}

TEST(Stretch, HugePlainPictureReadsOnlyTheSampledPixels) {
  // 20000 x 20000 at 24 bits: 1.2 GB of pixels that are never all read.
  const std::vector<std::uint8_t> head = HeaderOnly(20000, 20000, 24);
  const std::uint64_t rowBytes = 60000;
  const auto source = std::make_shared<GeneratedSource>(head, head.size() + rowBytes * 20000);
  const Picture picture = ReadBitmap(source);
  const Bitmap bitmap = StretchOnto16(picture);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::uint64_t stored = 20000 - 1 - StretchSourceIndex(y, 16, 20000);
      const std::uint64_t at =
          head.size() + stored * rowBytes + 3 * StretchSourceIndex(x, 16, 20000);
      ASSERT_EQ(bitmap.Pixel(x, y),
                Rgb(GeneratedSource::Generated(at + 2), GeneratedSource::Generated(at + 1),
                    GeneratedSource::Generated(at)));
    }
  }
  EXPECT_LT(source->BytesRead(), 2u * 1024 * 1024);
  EXPECT_THROW(picture.ToBitmap(), EInvalidGraphic);
}

TEST(Stretch, WidestPlainPictureReadsPixelByPixel) {
  const std::vector<std::uint8_t> head = HeaderOnly(0x7FFFFFFF, 2, 32);
  const auto source = std::make_shared<GeneratedSource>(head, head.size() + 0x7FFFFFFFull * 8);
  StretchOnto16(ReadBitmap(source));
  EXPECT_LT(source->BytesRead(), 64u * 1024);
}

TEST(Stretch, HostileSizesGiveDefinedPictures) {
  // Widths and heights near 2^31 over 64 bytes of pixel data, stored top-down: what is missing
  // is black. The top-left pixel is there (white at 24 and 32 bits; an index past the palette at
  // 4 and 8 bits); a 1-bit target pixel covers missing pixels too.
  for (int depth : {1, 4, 8, 24, 32}) {
    std::vector<std::uint8_t> bytes = HeaderOnly(0x7FFFFFFF, -0x7FFFFFFF, depth);
    bytes.insert(bytes.end(), 64, 0xFF);
    const Picture picture = Read(bytes);
    EXPECT_EQ(picture.Width(), 0x7FFFFFFF);
    EXPECT_EQ(picture.Height(), 0x7FFFFFFF);
    const Bitmap bitmap = StretchOnto16(picture);
    std::vector<Colour> expected(256, colours::kBlack);
    if (depth >= 24) expected[0] = colours::kWhite;
    EXPECT_EQ(bitmap.Pixels(), expected) << depth;
    EXPECT_THROW(picture.ToBitmap(), EInvalidGraphic);
  }
  // Run-length data that moves down a thousand rows of a huge picture, then deltas past both
  // edges.
  std::vector<std::uint8_t> bytes = HeaderOnly(0x7FFFFFFF, 0x7FFFFFFF, 8, 1);
  for (int i = 0; i < 1000; ++i) bytes.insert(bytes.end(), {5, 1, 0, 0});
  for (int i = 0; i < 1000; ++i) bytes.insert(bytes.end(), {0, 2, 255, 255});
  EXPECT_EQ(StretchOnto16(Read(bytes)).Pixels(), std::vector<Colour>(256, colours::kBlack));
}

// The bytes of a file with holes, as a sparse file keeps them: the hole ranges (which the bytes
// hold as zeros) read as zero, NextDataOffset passes over them, and reads from them are counted.
class HoledSource final : public ByteSource {
 public:
  using Range = std::pair<std::uint64_t, std::uint64_t>;  // [first, end)
  HoledSource(std::vector<std::uint8_t> bytes, std::vector<Range> holes)
      : bytes_(std::move(bytes)), holes_(std::move(holes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), bytes_.size() - offset));
    std::memcpy(buffer.data(), bytes_.data() + offset, count);
    for (const auto& [first, end] : holes_) {
      const std::uint64_t from = std::max(first, offset);
      const std::uint64_t to = std::min(end, offset + count);
      if (from < to) holeBytesRead_ += to - from;
    }
    return count;
  }
  std::uint64_t NextDataOffset(std::uint64_t offset) const override {
    for (const auto& [first, end] : holes_) {
      if (offset >= first && offset < end) return end;
    }
    return offset;
  }
  std::uint64_t HoleBytesRead() const { return holeBytesRead_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<Range> holes_;
  mutable std::uint64_t holeBytesRead_ = 0;
};

// A file of megabytes of zero pixel data, most of it a hole, and what its 16 x 16 stretch shows.
struct SparseCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::vector<HoledSource::Range> holes;
  std::function<Colour(int, int)> expected;
};

std::vector<SparseCase> SparseCases() {
  std::vector<SparseCase> cases;
  const Colour zero = Rgb(0, 255, 0);
  const Colour both = Rgb(0, 254, 0);  // zero AND one
  // Zero bits alone never settle a 1-bit AND under this palette: only the whole span decides.
  const std::vector<Colour> unsettling = {zero, Rgb(40, 254, 7)};

  // Run-length data: ten rows of colour 3, a million line ends, the top five rows of colour 7.
  // The hole starts inside a line end.
  for (const auto& [name, depth, compression, value] :
       {std::tuple{"RunLength8", 8, 1u, std::uint8_t{7}}, {"RunLength4", 4, 2u, 0x77}}) {
    constexpr std::int32_t kHeight = 1000000;
    BmpFile file;
    file.width = 20;
    file.height = kHeight;
    file.bitsPerPixel = static_cast<std::uint16_t>(depth);
    file.compression = compression;
    for (int i = 0; i < (1 << depth); ++i)
      file.palette.push_back(Rgb(0, 0, static_cast<std::uint8_t>(i * 9)));
    for (int i = 0; i < 10; ++i) file.pixels.insert(file.pixels.end(), {20, 0x33, 0, 0});
    file.pixels.resize(file.pixels.size() + 2 * (kHeight - 15), 0);
    for (int i = 0; i < 5; ++i) file.pixels.insert(file.pixels.end(), {20, value, 0, 0});
    const std::vector<std::uint8_t> bytes = Build(file);
    const std::uint64_t zeros = bytes.size() - 20 - 2 * (kHeight - 15);
    const Colour top = file.palette[7];
    cases.push_back({name, bytes, {{zeros + 1, zeros + 2 * (kHeight - 15) - 3}}, [top](int, int y) {
                       return y == 0 ? top : colours::kBlack;
                     }});
  }

  // 1-bit rows of 4 bytes, read many at a time: two million rows of zero bits but one row of
  // ones, in the span of target row 7.
  {
    constexpr std::int32_t kHeight = 2000000;
    BmpFile file;
    file.width = 16;
    file.height = kHeight;
    file.bitsPerPixel = 1;
    file.palette = unsettling;
    file.pixels.resize(4 * std::size_t{kHeight}, 0);
    file.pixels[4 * 1000000] = file.pixels[4 * 1000000 + 1] = 0xFF;  // stored row 1000000
    const std::vector<std::uint8_t> bytes = Build(file);
    const std::uint64_t start = bytes.size() - file.pixels.size();
    cases.push_back({"OneBitShortRows",
                     bytes,
                     {{start, start + 4 * 1000000}, {start + 4 * 1000001 + 1, bytes.size()}},
                     [=](int, int y) { return y == 7 ? both : zero; }});
  }

  // 1-bit rows of 8196 bytes, read column by column: zero bits but one row of ones, stored row
  // 150 of 200 (display row 49, in the span of target row 3).
  {
    constexpr int kWidth = 65541;
    constexpr std::size_t kRowBytes = 8196;
    BmpFile file;
    file.width = kWidth;
    file.height = 200;
    file.bitsPerPixel = 1;
    file.palette = unsettling;
    file.pixels.resize(kRowBytes * 200, 0);
    std::fill_n(file.pixels.begin() + kRowBytes * 150, kRowBytes, 0xFF);
    const std::vector<std::uint8_t> bytes = Build(file);
    const std::uint64_t start = bytes.size() - file.pixels.size();
    cases.push_back(
        {"OneBitLongRows",
         bytes,
         {{start + 3, start + kRowBytes * 150}, {start + kRowBytes * 151, bytes.size()}},
         [=](int, int y) { return y == 3 ? both : zero; }});
  }
  return cases;
}

TEST(Stretch, TheHolesOfASparseFileAreZerosThatAreNotRead) {
  for (const SparseCase& sparse : SparseCases()) {
    SCOPED_TRACE(sparse.name);
    const auto source = std::make_shared<HoledSource>(sparse.bytes, sparse.holes);
    const Bitmap fromHoles = StretchOnto16(ReadBitmap(source));
    EXPECT_EQ(fromHoles, StretchOnto16(Read(sparse.bytes)));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(fromHoles.Pixel(x, y), sparse.expected(x, y)) << x << "," << y;
    }
    EXPECT_LT(source->HoleBytesRead(), 256u * 1024);
  }
}

TEST(Stretch, DrawingIntoAPartOfALargerBitmapLeavesTheRest) {
  Bitmap bitmap(20, 20);
  bitmap.StretchDraw({2, 3, 4, 5}, TrueColour(1, 1, [](int, int) { return 0x0000FFu; }));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x < 4 && y >= 3 && y < 5;
      ASSERT_EQ(bitmap.Pixel(x, y), inside ? Rgb(0, 0, 0xFF) : colours::kWhite);
    }
  }
}

}  // namespace
}  // namespace tavmiro
