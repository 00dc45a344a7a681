#include "storage/Payload.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "base/Messages.h"
#include "graphics/BmpFormat.h"
#include "graphics/BmpReader.h"
#include "graphics/BmpWriter.h"
#include "graphics/ByteSource.h"
#include "iconset/ColourPacking.h"
#include "storage/PayloadOlderLayout.h"

namespace tavmiro {

// Image-list payload, current layout (little-endian; 16-bit header fields are signed).
// n images of w x h, capacity c, R = ceil(c / 4) cell rows, H = R * h strip rows,
// image row length Li = 8w bytes, mask row length Lm = ((4w + 31) div 32) * 4 bytes.
//
//   offset               size     field
//   0                    2        "IL"
//   2                    2        version 0x0101
//   4                    2        image count n
//   6                    2        capacity c (> n)
//   8                    2        growth step
//   10                   2        image width w
//   12                   2        image height h
//   14                   4        background: 0xFFFFFFFF none, 0xFF000000 default, else 0x00BBGGRR
//   18                   2        flags: 0x0001 masked, 0x00FE colour depth, 0x1000 always set
//   20                   8        four overlay indices, each -1
//   28                   14       image strip file header: "BM", size field 54, 0, 0, offset 54
//   42                   40       info header: 40, width 4w, height H, planes 1, 16 bits,
//                                 compression 0, pixel data size Li * H, 0, 0, 0, 0
//   82                   Li * H   image pixels, bottom row first, 0rrrrrgg gggbbbbb per pixel
//   82 + Li*H            14       mask strip file header: "BM", size field 62, 0, 0, offset 62
//   96 + Li*H            40       info header: 40, width 4w, height H, planes 1, 1 bit,
//                                 compression 0, pixel data size Lm * H, 0, 0, 0, 0
//   136 + Li*H           8        colour table: black, white
//   144 + Li*H           Lm * H   mask bits, bottom row first, leftmost pixel in the top bit;
//                                 1 = transparent
//   144 + (Li+Lm)*H      22       trailer, all 0
//
// Image i sits in cell column i mod 4, cell row i div 4, counted from the top-left of the picture
// as displayed; pixel (x, y) of it is column w * (i mod 4) + x of stored row
// H - 1 - (h * (i div 4) + y). Transparent pixels and every cell from n on are 0 in both strips.
// The reader takes the cell size from the header, the cells per row from the strip width, the
// pixels from each strip's pixel data offset, and image strips of 1, 4, 8, 16, 24 or 32 bits.
// It refuses another version, flags without the mask bit, a count above the capacity or 32766,
// strips without room for the capacity's cells and a mask strip of other than 1 bit; bytes after
// the mask strip are never looked at. Images past the decoded-image budget (size x count) are
// refused before they are made, in both layouts; so is a written payload larger than the budget.
//
// The older layout, read only, has a file of its own: storage/PayloadOlderLayout.h.

namespace {

// Payload header
constexpr std::size_t kSignatureOffset = 0;
constexpr std::size_t kVersionOffset = 2;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kCapacityOffset = 6;
constexpr std::size_t kGrowthStepOffset = 8;
constexpr std::size_t kImageWidthOffset = 10;
constexpr std::size_t kImageHeightOffset = 12;
constexpr std::size_t kBackgroundOffset = 14;
constexpr std::size_t kFlagsOffset = 18;
constexpr std::size_t kOverlayOffset = 20;
constexpr std::size_t kOverlayCount = 4;
constexpr std::size_t kHeaderSize = 28;

constexpr std::uint16_t kVersion = 0x0101;
constexpr std::uint16_t kNewSetFlags = 0x10FF;
constexpr std::uint16_t kMaskedFlag = 0x0001;
constexpr std::uint32_t kNoBackground = 0xFFFFFFFF;
constexpr std::uint32_t kDefaultBackground = 0xFF000000;
constexpr int kCellsPerRow = 4;

// Strips: bitmap files (graphics/BmpFormat.h) with a 40-byte info header
constexpr std::size_t kStripHeadersSize = bmp::kHeadersSize;       // 54
constexpr std::size_t kMaskColourTableSize = 2 * bmp::kEntrySize;  // black, white
constexpr std::size_t kStripDepthOffset = kHeaderSize + bmp::InFile(bmp::kBitsPerPixel);
constexpr std::size_t kTrailerSize = 22;

using Bytes = std::span<const std::uint8_t>;

std::uint32_t BackgroundField(Colour background) {
  if (background == colours::kNone) return kNoBackground;
  if (background == colours::kDefault) return kDefaultBackground;
  return ResolveColour(background) & 0x00FFFFFF;
}

Colour BackgroundFromField(std::uint32_t field) {
  if (field == kNoBackground) return colours::kNone;
  if (field == kDefaultBackground) return colours::kDefault;
  return field & 0x00FFFFFF;
}

[[noreturn]] void FailWrite() {
  throw EWriteError(std::string(messages::kImageListWriteError));
}

// Writes one strip's file header and info header at the given offset. The strips' file size field
// repeats the pixel data offset.
void PutStripHeaders(std::span<std::uint8_t> out, std::size_t at, std::uint32_t pixelOffset,
                     std::uint32_t width, std::uint32_t height, std::uint16_t bits,
                     std::uint32_t pixelDataSize) {
  PutBitmapHeaders(std::span(out).subspan(at),
                   {pixelOffset, pixelOffset, width, height, bits, pixelDataSize, 0});
}

// The capacity a written payload gives the set: the one it was read with while that is above the
// count, else one more than the count.
int WrittenCapacity(const TImageList& set) {
  const int count = set.ImageCount();
  const std::optional<PayloadHeaderState>& kept = set.KeptPayloadHeader();
  return kept && kept->capacity > count ? kept->capacity : count + 1;
}

std::uint64_t CellsOf(int capacity) {
  return (static_cast<std::uint64_t>(capacity) + kCellsPerRow - 1) / kCellsPerRow * kCellsPerRow;
}

// The header fields and the strips' sizes of the set's current-layout payload.
struct CurrentLayoutPlan {
  int count = 0;
  int capacity = 0;
  int growthStep = 0;
  std::uint16_t flags = 0;
  int w = 0;
  int h = 0;
  std::uint64_t stripWidth = 0;
  std::uint64_t stripHeight = 0;
  std::uint64_t imageRow = 0;
  std::uint64_t maskRow = 0;
  std::uint64_t total = 0;
};

// Every check of the write, before a byte is written.
CurrentLayoutPlan PlanCurrentLayout(const TImageList& set) {
  CurrentLayoutPlan plan;
  plan.count = set.ImageCount();
  if (plan.count > kMaxPayloadImages) FailWrite();
  const std::optional<PayloadHeaderState>& kept = set.KeptPayloadHeader();
  plan.capacity = WrittenCapacity(set);
  if (plan.capacity > std::numeric_limits<std::int16_t>::max()) FailWrite();
  plan.growthStep = kept ? kept->growthStep : set.AllocBy();
  plan.flags = kept ? kept->flags : kNewSetFlags;

  plan.w = set.Width();
  plan.h = set.Height();
  const std::uint64_t cellRows =
      (static_cast<std::uint64_t>(plan.capacity) + kCellsPerRow - 1) / kCellsPerRow;
  plan.stripHeight = cellRows * static_cast<std::uint64_t>(plan.h);
  plan.stripWidth = static_cast<std::uint64_t>(kCellsPerRow) * static_cast<std::uint64_t>(plan.w);
  plan.imageRow = plan.stripWidth * 2;
  plan.maskRow = (plan.stripWidth + 31) / 32 * 4;
  plan.total = kHeaderSize + kStripHeadersSize + plan.imageRow * plan.stripHeight +
               kStripHeadersSize + kMaskColourTableSize + plan.maskRow * plan.stripHeight +
               kTrailerSize;
  // The component stream gives the payload a 32-bit length.
  if (plan.total > std::numeric_limits<std::uint32_t>::max()) FailWrite();
  // Every cell of the strips is written, images or not: a set without images but of large cells
  // (a few bytes of a file make one) costs as much as the images it has room for. The payload is
  // held to the decoded-image budget, and refused with its message, naming the cells it holds.
  if (plan.total > kDecodedImageBudget) {
    throw EImageTooLarge(messages::Format(
        messages::kImageTooLarge,
        {std::to_string(plan.w), std::to_string(plan.h), std::to_string(CellsOf(plan.capacity))}));
  }
  return plan;
}

// The pieces of a payload gathered into blocks of about kGatheredBytes for the writer: a large
// set goes out in a few dozen writes, not one for each row of each strip.
class PieceGatherer {
 public:
  static constexpr std::size_t kGatheredBytes = 256 * 1024;

  explicit PieceGatherer(const PayloadWriter& write) : write_(write) {}
  void operator()(std::span<const std::uint8_t> bytes) {
    if (gathered_.size() + bytes.size() > kGatheredBytes) Flush();
    if (bytes.size() >= kGatheredBytes) {
      write_(bytes);
      return;
    }
    if (gathered_.capacity() == 0) gathered_.reserve(kGatheredBytes);
    gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
  }
  void Flush() {
    if (gathered_.empty()) return;
    write_(gathered_);
    gathered_.clear();
  }

 private:
  const PayloadWriter& write_;
  std::vector<std::uint8_t> gathered_;
};

// The payload in pieces, in the order of the layout: the header with the image strip's headers,
// each stored row of the image strip, the mask strip's headers and colour table, each stored row
// of the mask strip, the trailer. One row is made at a time, and the rows are handed over in
// blocks of PieceGatherer::kGatheredBytes.
void WriteCurrentLayout(const TImageList& set, const CurrentLayoutPlan& plan,
                        const PayloadWriter& writer) {
  PieceGatherer write(writer);
  std::vector<std::uint8_t> head(kHeaderSize + kStripHeadersSize, 0);
  head[kSignatureOffset] = 'I';
  head[kSignatureOffset + 1] = 'L';
  PutLittle16(head, kVersionOffset, kVersion);
  PutLittle16(head, kCountOffset, static_cast<std::uint16_t>(plan.count));
  PutLittle16(head, kCapacityOffset, static_cast<std::uint16_t>(plan.capacity));
  PutLittle16(head, kGrowthStepOffset, static_cast<std::uint16_t>(plan.growthStep));
  PutLittle16(head, kImageWidthOffset, static_cast<std::uint16_t>(plan.w));
  PutLittle16(head, kImageHeightOffset, static_cast<std::uint16_t>(plan.h));
  PutLittle32(head, kBackgroundOffset, BackgroundField(set.BkColor()));
  PutLittle16(head, kFlagsOffset, plan.flags);
  for (std::size_t i = 0; i < kOverlayCount; ++i) {
    PutLittle16(head, kOverlayOffset + 2 * i, 0xFFFF);
  }
  PutStripHeaders(head, kHeaderSize, kStripHeadersSize, static_cast<std::uint32_t>(plan.stripWidth),
                  static_cast<std::uint32_t>(plan.stripHeight), 16,
                  static_cast<std::uint32_t>(plan.imageRow * plan.stripHeight));
  write(head);

  const auto w = static_cast<std::size_t>(plan.w);
  const auto h = static_cast<std::uint64_t>(plan.h);
  // Each image once, in the form the set holds it: a stored one is copied as it is, never
  // expanded.
  std::vector<std::shared_ptr<const StoredImage>> stored(static_cast<std::size_t>(plan.count));
  std::vector<const Image*> expanded(static_cast<std::size_t>(plan.count), nullptr);
  for (int i = 0; i < plan.count; ++i) {
    stored[static_cast<std::size_t>(i)] = set.StoredImageAt(i);
    if (stored[static_cast<std::size_t>(i)] == nullptr) {
      expanded[static_cast<std::size_t>(i)] = &set.ImageAt(i);
    }
  }
  // Stored row r holds row y of the cells in cell row (H - 1 - r) div h: the strip's bottom row
  // comes first. A cell from the count on stays 0.
  const auto eachStoredRow = [&](std::vector<std::uint8_t>& row, const auto& putCell) {
    for (std::uint64_t storedRow = 0; storedRow < plan.stripHeight; ++storedRow) {
      std::fill(row.begin(), row.end(), std::uint8_t{0});
      const std::uint64_t stripY = plan.stripHeight - 1 - storedRow;
      const std::size_t y = static_cast<std::size_t>(stripY % h);
      for (int column = 0; column < kCellsPerRow; ++column) {
        const std::uint64_t i = stripY / h * kCellsPerRow + static_cast<std::uint64_t>(column);
        if (i >= static_cast<std::uint64_t>(plan.count)) break;
        putCell(static_cast<std::size_t>(i), y * w, static_cast<std::size_t>(column) * w);
      }
      write(row);
    }
  };

  // A transparent pixel is written 0 whatever colour the set holds for it: the mask clears it.
  // The cell width is copied into the loops below: their byte stores could otherwise change it,
  // as far as the compiler knows, and it would be read again on every pixel.
  std::vector<std::uint8_t> imageRow(static_cast<std::size_t>(plan.imageRow));
  eachStoredRow(imageRow, [&, w](std::size_t i, std::size_t from, std::size_t left) {
    std::uint8_t* out = imageRow.data() + left * 2;
    if (const StoredImage* kept = stored[i].get()) {
      const std::uint16_t* words = kept->colours.data() + from;
      for (std::size_t x = 0; x < w; ++x) {
        out[2 * x] = static_cast<std::uint8_t>(words[x]);
        out[2 * x + 1] = static_cast<std::uint8_t>(words[x] >> 8);
      }
      return;
    }
    const Colour* colours = expanded[i]->pixels.data() + from;
    const std::uint8_t* transparent = expanded[i]->mask.data() + from;
    for (std::size_t x = 0; x < w; ++x) {
      const auto keep = static_cast<std::uint16_t>(transparent[x] != 0 ? 0 : 0xFFFF);
      const auto packed = static_cast<std::uint16_t>(PackPixel(colours[x]) & keep);
      out[2 * x] = static_cast<std::uint8_t>(packed);
      out[2 * x + 1] = static_cast<std::uint8_t>(packed >> 8);
    }
  });

  std::vector<std::uint8_t> maskHead(kStripHeadersSize + kMaskColourTableSize, 0);
  PutStripHeaders(maskHead, 0, kStripHeadersSize + kMaskColourTableSize,
                  static_cast<std::uint32_t>(plan.stripWidth),
                  static_cast<std::uint32_t>(plan.stripHeight), 1,
                  static_cast<std::uint32_t>(plan.maskRow * plan.stripHeight));
  const std::size_t white = kStripHeadersSize + bmp::kEntrySize;
  maskHead[white] = maskHead[white + 1] = maskHead[white + 2] = 0xFF;
  write(maskHead);

  std::vector<std::uint8_t> maskRow(static_cast<std::size_t>(plan.maskRow));
  eachStoredRow(maskRow, [&, w](std::size_t i, std::size_t from, std::size_t left) {
    // A stored image's rows are whole bytes of bits already, and so are its cells' places.
    if (const StoredImage* kept = stored[i].get()) {
      std::copy_n(kept->maskBits.data() + from / 8, w / 8, maskRow.data() + left / 8);
      return;
    }
    // A byte of the row at a time: the pixels that fall into it, leftmost in the top bit.
    const std::uint8_t* transparent = expanded[i]->mask.data() + from;
    for (std::size_t x = 0; x < w;) {
      const std::size_t column = left + x;
      const std::size_t inByte = column % 8;
      const std::size_t count = std::min(8 - inByte, w - x);
      unsigned bits = 0;
      if (count == 8) {
        bits = PackMaskByte(transparent + x);
      } else {
        for (std::size_t k = 0; k < count; ++k) {
          bits |= static_cast<unsigned>(transparent[x + k] != 0) << (7 - inByte - k);
        }
      }
      maskRow[column / 8] = static_cast<std::uint8_t>(maskRow[column / 8] | bits);
      x += count;
    }
  });

  const std::array<std::uint8_t, kTrailerSize> trailer{};
  write(trailer);
  write.Flush();
}

// Thrown inside the current-layout reader; becomes its one read error.
struct Malformed {};

void Need(Bytes bytes, std::uint64_t end) {
  if (end > bytes.size()) throw Malformed{};
}

// One strip of the current layout, located and checked.
struct Strip {
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, always positive
  bool topDown = false;
  int bits = 0;
  std::uint64_t rowBytes = 0;
  std::uint64_t pixelsAt = 0;
  std::uint64_t end = 0;  // just after the pixel data
  std::vector<Colour> palette;
};

// A strip's headers pass the bitmap reader's own checks, and then the stricter rules of a strip: a
// Windows info header, no compression, at most 256 colour entries, and pixels that start at the
// file header's pixel-data offset, after the colour table. The bitmap reader takes any table
// length and reads the pixels right after the whole table, as bitmap files in the wild need; a
// strip is the image list's own, whose offset points at its pixels and whose table never holds
// more than 256 entries, and the payload has always been read that way.
Strip ReadStrip(Bytes bytes, std::uint64_t at) {
  Need(bytes, at + bmp::InFile(bmp::kHeaderSize) + 4);
  if (bytes[at + bmp::kSignature] != 'B' || bytes[at + bmp::kSignature + 1] != 'M') {
    throw Malformed{};
  }
  const std::uint64_t pixelOffset = GetLittle32(bytes, at + bmp::kPixelOffset);
  BitmapHeader header;
  try {
    // The strip's bytes are read in place: nothing read from them outlives the payload's read.
    header = ReadBitmapHeader(BorrowedByteSource(bytes.subspan(at)));
  } catch (const Error&) {
    throw Malformed{};
  }
  if (header.headerSize == bmp::kCoreHeaderSize || header.compression != bmp::kCompressionNone) {
    throw Malformed{};
  }
  const std::uint64_t infoSize = header.headerSize;

  Strip strip;
  strip.width = header.width;
  strip.height = header.height < 0 ? -header.height : header.height;
  strip.topDown = header.height < 0;
  strip.bits = header.bitsPerPixel;
  const int bits = strip.bits;

  std::uint64_t headersEnd = bmp::kInfoHeaderAt + infoSize;
  if (bits <= 8) {
    std::uint64_t entries = header.coloursUsed;
    if (entries == 0) entries = std::uint64_t{1} << bits;
    if (entries > 256) throw Malformed{};
    const std::uint64_t tableAt = at + headersEnd;
    Need(bytes, tableAt + bmp::kEntrySize * entries);
    for (std::uint64_t e = 0; e < entries; ++e) {
      const std::uint64_t entry = tableAt + bmp::kEntrySize * e;
      strip.palette.push_back(Rgb(bytes[entry + 2], bytes[entry + 1], bytes[entry]));
    }
    headersEnd += bmp::kEntrySize * entries;
  }
  if (pixelOffset < headersEnd) throw Malformed{};

  strip.rowBytes =
      bmp::RowBytes(static_cast<std::uint64_t>(strip.width), static_cast<std::uint64_t>(bits));
  strip.pixelsAt = at + pixelOffset;
  Need(bytes, strip.pixelsAt);
  const std::uint64_t available = bytes.size() - strip.pixelsAt;
  if (strip.rowBytes > available / static_cast<std::uint64_t>(strip.height)) throw Malformed{};
  strip.end = strip.pixelsAt + strip.rowBytes * static_cast<std::uint64_t>(strip.height);
  return strip;
}

std::uint64_t RowStart(const Strip& strip, std::int64_t y) {
  const std::int64_t stored = strip.topDown ? y : strip.height - 1 - y;
  return strip.pixelsAt + static_cast<std::uint64_t>(stored) * strip.rowBytes;
}

// Row y of a cell of the image strip, from its column `left`, into `out` (width pixels). The strip
// was checked to hold every row and the cell's columns, so the loops read the bytes unchecked;
// one loop for each depth, none with a call or a test the compiler must keep per pixel.
void ReadImageRow(Bytes bytes, const Strip& strip, std::int64_t left, std::int64_t y,
                  std::size_t width, Colour* out) {
  const std::uint8_t* row = bytes.data() + RowStart(strip, y);
  const auto first = static_cast<std::size_t>(left);
  switch (strip.bits) {
    case 16: {
      const std::uint8_t* in = row + first * 2;
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = UnpackPixel(static_cast<std::uint16_t>(in[2 * x] | in[2 * x + 1] << 8));
      }
      return;
    }
    case 24:
    case 32: {
      const std::size_t step = static_cast<std::size_t>(strip.bits) / 8;
      const std::uint8_t* in = row + first * step;
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* pixel = in + x * step;
        out[x] = Rgb(pixel[2], pixel[1], pixel[0]);
      }
      return;
    }
    default: {  // 1, 4 or 8 bits through the colour table; an index past it is black
      const auto bits = static_cast<std::size_t>(strip.bits);
      const std::size_t entries = strip.palette.size();
      for (std::size_t x = 0; x < width; ++x) {
        const std::size_t bitAt = (first + x) * bits;
        const std::size_t index = (row[bitAt / 8] >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
        out[x] = index < entries ? strip.palette[index] : colours::kBlack;
      }
      return;
    }
  }
}

// Row y of a cell of the one-bit mask strip as mask bytes (1 = transparent).
void ReadMaskRow(Bytes bytes, const Strip& mask, std::int64_t left, std::int64_t y,
                 std::size_t width, std::uint8_t* out) {
  const std::uint8_t* row = bytes.data() + RowStart(mask, y);
  // A byte of the row at a time: the pixels it holds, leftmost in the top bit.
  for (std::size_t x = 0; x < width;) {
    const std::size_t column = static_cast<std::size_t>(left) + x;
    const std::size_t inByte = column % 8;
    const std::size_t count = std::min(8 - inByte, width - x);
    const unsigned bits = row[column / 8];
    if (count == 8) {
      SpreadMaskByte(static_cast<std::uint8_t>(bits), out + x);
    } else {
      for (std::size_t k = 0; k < count; ++k) {
        out[x + k] = static_cast<std::uint8_t>((bits >> (7 - inByte - k)) & 1);
      }
    }
    x += count;
  }
}

// The current layout's header fields as stored (the reader takes the 16-bit numbers as signed).
struct CurrentHeader {
  std::uint16_t version = 0;
  std::uint16_t count = 0;
  std::uint16_t capacity = 0;
  std::uint16_t growthStep = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t background = 0;
  std::uint16_t flags = 0;
};

// The bytes hold the whole header.
CurrentHeader CurrentHeaderOf(Bytes bytes) {
  CurrentHeader header;
  header.version = GetLittle16(bytes, kVersionOffset);
  header.count = GetLittle16(bytes, kCountOffset);
  header.capacity = GetLittle16(bytes, kCapacityOffset);
  header.growthStep = GetLittle16(bytes, kGrowthStepOffset);
  header.width = GetLittle16(bytes, kImageWidthOffset);
  header.height = GetLittle16(bytes, kImageHeightOffset);
  header.background = GetLittle32(bytes, kBackgroundOffset);
  header.flags = GetLittle16(bytes, kFlagsOffset);
  return header;
}

// The cells as 32-bit colours and mask bytes, whatever the strip's depth.
std::vector<Image> ReadExpandedImages(Bytes bytes, const Strip& image, const Strip& mask, int count,
                                      std::int64_t columns, int w, int h) {
  std::vector<Image> images(static_cast<std::size_t>(count));
  const std::size_t pixelCount = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (int i = 0; i < count; ++i) {
    Image& cell = images[static_cast<std::size_t>(i)];
    cell.pixels.resize(pixelCount);
    cell.mask.resize(pixelCount);
    const std::int64_t left = (i % columns) * w;
    const std::int64_t top = (i / columns) * h;
    const auto width = static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * width;
      ReadImageRow(bytes, image, left, top + y, width, cell.pixels.data() + at);
      ReadMaskRow(bytes, mask, left, top + y, width, cell.mask.data() + at);
    }
  }
  return images;
}

// The cells of a 16-bit strip whose cells start on whole bytes of the mask (a width that is a
// multiple of 8), kept as the file stores them.
std::vector<StoredImage> ReadStoredImages(Bytes bytes, const Strip& image, const Strip& mask,
                                          int count, std::int64_t columns, int w, int h) {
  const auto width = static_cast<std::size_t>(w);
  std::vector<StoredImage> images(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    StoredImage& cell = images[static_cast<std::size_t>(i)];
    cell.colours.resize(width * static_cast<std::size_t>(h));
    cell.maskBits.resize(width / 8 * static_cast<std::size_t>(h));
    const auto left = static_cast<std::size_t>((i % columns) * static_cast<std::int64_t>(width));
    const std::int64_t top = (i / columns) * h;
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* in = bytes.data() + RowStart(image, top + y) + left * 2;
      std::uint16_t* out = cell.colours.data() + static_cast<std::size_t>(y) * width;
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = static_cast<std::uint16_t>(in[2 * x] | in[2 * x + 1] << 8);
      }
      std::copy_n(bytes.data() + RowStart(mask, top + y) + left / 8, width / 8,
                  cell.maskBits.data() + static_cast<std::size_t>(y) * (width / 8));
    }
  }
  return images;
}

void ReadCurrentLayout(TImageList& set, Bytes bytes) {
  Need(bytes, kHeaderSize);
  const CurrentHeader header = CurrentHeaderOf(bytes);
  const auto count = static_cast<std::int16_t>(header.count);
  const auto capacity = static_cast<std::int16_t>(header.capacity);
  const auto growthStep = static_cast<std::int16_t>(header.growthStep);
  const auto w = static_cast<std::int16_t>(header.width);
  const auto h = static_cast<std::int16_t>(header.height);
  const std::uint32_t background = header.background;
  const std::uint16_t flags = header.flags;
  if (header.version != kVersion || (flags & kMaskedFlag) == 0) throw Malformed{};
  if (count < 0 || count > kMaxPayloadImages || capacity < count) throw Malformed{};
  if (w < 1 || h < 1 || w > TImageList::kMaxImageSide || h > TImageList::kMaxImageSide) {
    throw Malformed{};
  }

  const Strip image = ReadStrip(bytes, kHeaderSize);
  const std::int64_t columns = image.width / w;
  if (columns < 1) throw Malformed{};
  // Both strips must have room for every cell the capacity promises.
  const std::int64_t cellRows = (capacity + columns - 1) / columns;
  if (image.height < cellRows * h) throw Malformed{};
  const Strip mask = ReadStrip(bytes, image.end);
  if (mask.bits != 1 || mask.width < columns * w || mask.height < cellRows * h) throw Malformed{};

  // A few megabytes of one-bit strips can hold gigabytes of images.
  CheckDecodedImageBudget(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h),
                          static_cast<std::uint64_t>(count));
  // Read aside first: a failure leaves the set as it was.
  if (image.bits == 16 && w % 8 == 0) {
    std::vector<StoredImage> images = ReadStoredImages(bytes, image, mask, count, columns, w, h);
    set.SetSize(w, h);
    for (StoredImage& cell : images) set.AddStoredImage(std::move(cell));
  } else {
    std::vector<Image> images = ReadExpandedImages(bytes, image, mask, count, columns, w, h);
    set.SetSize(w, h);
    for (Image& cell : images) set.AddImage(std::move(cell));
  }
  set.SetBkColor(BackgroundFromField(background));
  set.SetKeptPayloadHeader(PayloadHeaderState{capacity, growthStep, flags});
}

// The current layout's first word is "IL" and its version (0x01014C49); its second word holds the
// count and the capacity, which would equal the first only for a count of 0x4C49 above a capacity
// of 0x0101, and no current payload has a count above its capacity. The older layout's first two
// words are its strip length and image count: an older payload is taken for the current layout
// only when its strip length's low bytes spell "IL" and its image count is another number.
bool IsCurrentLayout(Bytes bytes) {
  return bytes.size() >= kOlderImageStripOffset && bytes[kSignatureOffset] == 'I' &&
         bytes[kSignatureOffset + 1] == 'L' &&
         GetLittle32(bytes, kOlderStripLengthOffset) != GetLittle32(bytes, kOlderCountOffset);
}

}  // namespace

PayloadDescription DescribePayload(std::span<const std::uint8_t> payload) {
  PayloadDescription description;
  if (IsCurrentLayout(payload)) {
    description.layout = PayloadLayout::kCurrent;
    if (payload.size() >= kHeaderSize) {
      const CurrentHeader header = CurrentHeaderOf(payload);
      description.version = header.version;
      description.count = static_cast<std::int16_t>(header.count);
      description.capacity = header.capacity;
      description.growthStep = header.growthStep;
      description.background = header.background;
      description.flags = header.flags;
    }
    if (payload.size() >= kStripDepthOffset + 2) {
      description.stripDepth = GetLittle16(payload, kStripDepthOffset);
    }
    return description;
  }
  description.layout = PayloadLayout::kOlder;
  DescribeOlderLayout(payload, description);
  return description;
}

std::uint64_t WrittenPayloadCells(const TImageList& set) {
  return CellsOf(WrittenCapacity(set));
}

std::uint64_t WrittenPayloadSize(const TImageList& set) {
  return PlanCurrentLayout(set).total;
}

void WritePayload(const TImageList& set, const PayloadWriter& write) {
  WriteCurrentLayout(set, PlanCurrentLayout(set), write);
}

std::vector<std::uint8_t> WritePayload(const TImageList& set) {
  try {
    const CurrentLayoutPlan plan = PlanCurrentLayout(set);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(plan.total));
    WriteCurrentLayout(set, plan, [&out](std::span<const std::uint8_t> bytes) {
      out.insert(out.end(), bytes.begin(), bytes.end());
    });
    return out;
  } catch (const std::bad_alloc&) {
    FailWrite();
  }
}

void ReadPayload(TImageList& set, std::span<const std::uint8_t> payload) {
  set.Clear();
  set.SetKeptPayloadHeader(std::nullopt);
  try {
    if (IsCurrentLayout(payload)) {
      try {
        ReadCurrentLayout(set, payload);
      } catch (const Malformed&) {
        throw EReadError(std::string(messages::kImageListReadError));
      } catch (const std::bad_alloc&) {
        throw EReadError(std::string(messages::kImageListReadError));
      }
    } else {
      ReadOlderLayout(set, payload);
    }
  } catch (...) {
    set.Clear();  // a failed read leaves no images at all
    set.SetKeptPayloadHeader(std::nullopt);
    throw;
  }
}

}  // namespace tavmiro
