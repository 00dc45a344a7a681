#include "storage/PayloadOlderLayout.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "base/Messages.h"
#include "graphics/Bitmap.h"
#include "graphics/BmpFormat.h"
#include "graphics/BmpReader.h"
#include "graphics/ByteSource.h"

namespace tavmiro {
namespace {

// The cells are bounded by the decoded-image budget. Fuzzing builds hold far fewer (128 cells of
// 16 x 16), so that the fuzzers spend their time on the ways into the reader rather than on
// decoding the same large strips again; the budget itself is tested by the unit tests and by the
// timed reads of the worst cases, which use the normal build.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr std::uint64_t kOlderLayoutBudget = std::uint64_t{1} << 17;
#else
constexpr std::uint64_t kOlderLayoutBudget = kDecodedImageBudget;
#endif
// The strips are decoded a block of at most this many pixels at a time (never less than one row of
// one cell), so that besides the images the reader holds little: larger blocks mean fewer passes
// over run-length data, which is decoded from its start for every block.
constexpr std::int64_t kOlderBlockPixels = std::int64_t{1} << 22;

// One strip decoded a block at a time into the same bitmap, as ToBitmap() would give its pixels;
// a pixel outside the picture reads as colours::kOutside.
class StripBlocks {
 public:
  StripBlocks(const Picture& picture, std::int64_t blockWidth, std::int64_t blockHeight)
      : picture_(picture),
        block_(static_cast<int>(std::min<std::int64_t>(blockWidth, picture.Width())),
               static_cast<int>(std::min<std::int64_t>(blockHeight, picture.Height()))) {}

  // Decodes the block whose top-left pixel is (left, top).
  void Decode(std::int64_t left, std::int64_t top) {
    left_ = left;
    top_ = top;
    if (picture_.Empty() || left >= picture_.Width() || top >= picture_.Height()) return;
    block_.StretchDraw(
        {static_cast<int>(-left), static_cast<int>(-top), static_cast<int>(picture_.Width() - left),
         static_cast<int>(picture_.Height() - top)},
        picture_);
  }

  // The decoded pixels of row y of the block from column x on, or none when that row lies
  // outside the picture; columns past the picture's right edge are cut off.
  std::span<const Colour> Row(std::int64_t x, std::int64_t y) const {
    if (picture_.Empty() || top_ + y >= picture_.Height() || left_ + x >= picture_.Width()) {
      return {};
    }
    const std::size_t width = static_cast<std::size_t>(block_.Width());
    const std::size_t rowWidth =
        static_cast<std::size_t>(std::min<std::int64_t>(block_.Width(), picture_.Width() - left_));
    const std::span<const Colour> row(block_.Pixels().data() + static_cast<std::size_t>(y) * width,
                                      rowWidth);
    return row.subspan(static_cast<std::size_t>(x));
  }

 private:
  const Picture& picture_;
  Bitmap block_;
  std::int64_t left_ = 0;
  std::int64_t top_ = 0;
};

}  // namespace

void ReadOlderLayout(TImageList& set, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kOlderImageStripOffset) throw EReadError(std::string(messages::kReadError));
  const auto stripLength = static_cast<std::int32_t>(GetLittle32(bytes, kOlderStripLengthOffset));
  const auto count = static_cast<std::int32_t>(GetLittle32(bytes, kOlderCountOffset));

  // The image strip is read from p on; the mask strip starts at p + strip length, however much of
  // the payload the bitmap reader looked at.
  const std::uint64_t p = kOlderImageStripOffset;
  const Picture strip = ReadBitmap(std::make_shared<BorrowedByteSource>(bytes.subspan(p)));
  if (stripLength < 0 || p + static_cast<std::uint64_t>(stripLength) > bytes.size()) {
    throw EReadError(std::string(messages::kReadError));
  }
  const Picture maskStrip = ReadBitmap(std::make_shared<BorrowedByteSource>(
      bytes.subspan(p + static_cast<std::uint64_t>(stripLength))));

  const int w = set.Width();
  const int h = set.Height();
  std::int64_t columns = 0;
  std::int64_t cells = 0;
  if (!strip.Empty()) {
    columns = strip.Width() / w;
    cells = columns * (strip.Height() / h);
  }
  if (count >= 0) cells = std::min<std::int64_t>(cells, count);
  cells = std::min<std::int64_t>(cells, kMaxPayloadImages);  // what a payload can hold again
  if (cells <= 0) {
    set.SetBkColor(colours::kNone);
    return;
  }

  // A strip of few bytes can promise any number of large cells (1 bit a pixel, run-length data):
  // the images it makes are held to the budget.
  CheckDecodedImageBudget(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h),
                          static_cast<std::uint64_t>(cells), kOlderLayoutBudget);
  const std::size_t pixelCount = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<Image> images(static_cast<std::size_t>(cells));
  for (Image& cell : images) {
    cell.pixels.reserve(pixelCount);
    cell.mask.reserve(pixelCount);
  }

  // Only the cells' part of each strip is decoded, a block of whole cell columns and some rows at
  // a time; each cell takes its rows in order, top row first.
  const std::int64_t usedColumns = std::min(columns, cells);
  const std::int64_t usedHeight = (cells + columns - 1) / columns * h;
  const std::int64_t blockColumns = std::clamp<std::int64_t>(kOlderBlockPixels / w, 1, usedColumns);
  const std::int64_t blockHeight =
      std::clamp<std::int64_t>(kOlderBlockPixels / (blockColumns * w), 1, usedHeight);
  StripBlocks picture(strip, blockColumns * w, blockHeight);
  StripBlocks mask(maskStrip, blockColumns * w, blockHeight);
  const auto width = static_cast<std::size_t>(w);
  for (std::int64_t top = 0; top < usedHeight; top += blockHeight) {
    for (std::int64_t first = 0; first < usedColumns; first += blockColumns) {
      picture.Decode(first * w, top);
      mask.Decode(first * w, top);
      for (std::int64_t y = 0; y < std::min(blockHeight, usedHeight - top); ++y) {
        const std::int64_t cellRow = (top + y) / h;
        for (std::int64_t column = first; column < std::min(first + blockColumns, usedColumns);
             ++column) {
          const std::int64_t k = cellRow * columns + column;
          if (k >= cells) break;
          Image& cell = images[static_cast<std::size_t>(k)];
          const std::span<const Colour> pixels = picture.Row((column - first) * w, y);
          const std::span<const Colour> maskPixels = mask.Row((column - first) * w, y);
          const std::size_t present = std::min(pixels.size(), width);
          cell.pixels.insert(cell.pixels.end(), pixels.begin(),
                             pixels.begin() + static_cast<std::ptrdiff_t>(present));
          cell.pixels.resize(cell.pixels.size() + width - present, colours::kOutside);
          for (std::size_t x = 0; x < width; ++x) {
            cell.mask.push_back(x < maskPixels.size() && maskPixels[x] == colours::kWhite ? 1 : 0);
          }
        }
      }
    }
  }

  for (Image& cell : images) set.AddImage(std::move(cell));
  set.SetBkColor(colours::kNone);
}

void DescribeOlderLayout(std::span<const std::uint8_t> payload, PayloadDescription& description) {
  if (payload.size() >= kOlderImageStripOffset) {
    description.count = static_cast<std::int32_t>(GetLittle32(payload, kOlderCountOffset));
  }
  // The image strip is a bitmap file with a core or a Windows info header.
  const std::size_t strip = kOlderImageStripOffset;
  const std::size_t headerSizeAt = strip + bmp::InFile(bmp::kHeaderSize);
  if (payload.size() >= headerSizeAt + 4) {
    const std::uint32_t headerSize = GetLittle32(payload, headerSizeAt);
    const std::size_t depthAt =
        strip + bmp::InFile(headerSize == bmp::kCoreHeaderSize ? bmp::kCoreBitsPerPixel
                                                               : bmp::kBitsPerPixel);
    if (payload.size() >= depthAt + 2) description.stripDepth = GetLittle16(payload, depthAt);
  }
}

}  // namespace tavmiro
