// Writes the seed corpora of the fuzz targets, made with the program's own writers: valid files
// of every kind each reader accepts, a few broken ones, and (under worst/) inputs of about 1 MB
// built to be as costly as possible for the reader, and (under sparse/) the headers of files of
// 2 GB that scripts/fuzz completes with a hole.
// Usage: tavmiro_fuzz_seeds <folder>   (makes <folder>/<target>/, <folder>/worst/<target>/ and
//        <folder>/sparse/bmp_reader/)

#include <algorithm>
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
//
#include <jpeglib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/Colour.h"
#include "iconset/ImageList.h"
#include "resources/Resources.h"
#include "resources/generator/PngWriter.h"
#include "storage/ComponentStream.h"
#include "storage/Payload.h"
#include "storage/Stream.h"
#include "tests/graphics/BmpBuilder.h"

namespace tavmiro {
namespace {

using Bytes = std::vector<std::uint8_t>;
using bmptest::BmpFile;
using bmptest::Build;
using bmptest::Header;
using bmptest::PackRows;
using bmptest::Put16;
using bmptest::Put32;

// One MiB, 1,048,576 bytes. It bounds the pixel data, text or entries put into a costly input;
// headers and tables come on top, and some inputs hold two such blocks.
constexpr std::size_t kWorstSize = 1024 * 1024;

// Set once in main before any seed function runs, and read only by Save. With an empty root the
// folders would be made relative to the working directory.
std::filesystem::path root;

// Makes missing folders on the way, so callers may name nested ones such as "worst/payload". A
// file of the same name is replaced, so a second run over the same folder does not pile up data.
void Save(const std::string& folder, const std::string& name, const Bytes& bytes) {
  const std::filesystem::path dir = root / folder;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Keeps the first bytes only. The minimum matters because resize would otherwise fill a short
// input up with zeros instead of leaving it as it is.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(std::min(bytes.size(), size));
  return bytes;
}

// The casts wrap, so larger indices stay distinct without leaving the byte range: index 1 is (40,
// 254, 7), and index 7 has 280 - 256 = 24 as its red. Index 0 is (0, 255, 0), not black, which the
// 1-bit seeds rely on.
std::vector<Colour> Palette(int count) {
  std::vector<Colour> palette;
  for (int i = 0; i < count; ++i) {
    palette.push_back(Rgb(static_cast<std::uint8_t>(i * 40), static_cast<std::uint8_t>(255 - i),
                          static_cast<std::uint8_t>(i * 7)));
  }
  return palette;
}

// ---- Bitmap files

Bytes PlainBmp(Header header, int bits, int width, int height, bool topDown = false) {
  BmpFile file;
  file.header = header;
  file.width = width;
  // The sign in the header and the row order of the pixels must agree, so topDown goes to PackRows
  // as well, while PackRows itself gets the positive height.
  file.height = topDown ? -height : height;
  file.bitsPerPixel = static_cast<std::uint16_t>(bits);
  if (bits <= 8) file.palette = Palette(1 << bits);
  file.pixels = PackRows(
      width, height, bits,
      [bits](int x, int y) {
        // Unsigned arithmetic wraps by definition, so the product scatters neighbouring pixels
        // over all bits. The result is then cut to the depth: at 4 bits the mask is 15, so every
        // index stays within the 16 colours. At 32 bits a shift by the full width would be
        // undefined, hence the separate case.
        const std::uint32_t v = static_cast<std::uint32_t>(x * 37 + y * 91 + 5) * 2654435761u;
        return bits >= 32 ? v : v & ((1u << bits) - 1);
      },
      topDown);
  return Build(file);
}

// Takes the encoded bytes as they stand and checks nothing, so the caller must keep the runs in
// step with width and height. Compression 1 is the 8-bit run-length form and 2 the 4-bit one; any
// depth other than 8 is treated as 4 bits.
Bytes RunLengthBmp(int bits, int width, int height, const Bytes& data) {
  BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = static_cast<std::uint16_t>(bits);
  file.compression = bits == 8 ? 1 : 2;
  file.palette = Palette(bits == 8 ? 256 : 16);
  file.pixels = data;
  return Build(file);
}

// Builds a header whose claimed size need not match the pixels given. Nothing is allocated for the
// claimed size, so even 2147483647 x 2147483647 costs only the bytes passed in. Compression 3
// needs colour masks, and the 5-6-5 set is used for it at any depth.
Bytes HugeBmp(int bits, std::int32_t width, std::int32_t height, std::uint32_t compression,
              Bytes pixels) {
  BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = static_cast<std::uint16_t>(bits);
  file.compression = compression;
  if (bits <= 8) file.palette = Palette(1 << bits);
  if (compression == 3) file.masks = {{0xF800, 0x07E0, 0x001F}};
  file.pixels = std::move(pixels);
  return Build(file);
}

// Adds whole units only, so a pattern is never cut in the middle of an escape or an entry, and the
// result may fall short of size: a unit of three bytes gives 1,048,575 of 1,048,576. The unit must
// not be empty, or the loop would never end.
Bytes Repeat(const Bytes& unit, std::size_t size) {
  Bytes out;
  while (out.size() + unit.size() <= size) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

void BitmapSeeds() {
  const std::string folder = "bmp_reader";
  const std::vector<std::pair<Header, std::string>> headers = {
      {Header::kCore, "core"}, {Header::kInfo, "info"}, {Header::kV4, "v4"}, {Header::kV5, "v5"}};
  for (const auto& [header, name] : headers) {
    // Four header kinds by six depths give 24 files. A width of 7 makes the row padding count: 7
    // pixels of 24 bits are 21 bytes, padded to 24, and 7 pixels of 1 bit are one byte, padded to
    // 4.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
      Save(folder, name + "-" + std::to_string(bits) + ".bmp", PlainBmp(header, bits, 7, 5));
    }
  }
  Save(folder, "top-down-8.bmp", PlainBmp(Header::kInfo, 8, 9, 4, true));
  Save(folder, "wide-1.bmp", PlainBmp(Header::kInfo, 1, 70, 3));
  Save(folder, "tall-24.bmp", PlainBmp(Header::kInfo, 24, 3, 40));

  // Run-length data with every escape: runs, absolute runs (odd and even), delta, end of line,
  // end of bitmap.
  Save(folder, "rle8.bmp", RunLengthBmp(8, 8, 4, {3, 7, 0, 3, 1, 2, 3, 0, 2, 9, 0, 0, 0,
                                                  4, 5, 6, 7, 8, 0, 2, 1, 1, 2, 9, 0, 1}));
  // Traced on 8 x 4 pixels: 5, 0x12 is a run of five pixels alternating 1 and 2; 0, 3, 0x34, 0x50
  // gives the three pixels 3, 4, 5 and fills the first line. After the line end, the delta 2, 1
  // moves two right and one line on, where 3, 0xAB draws 10, 11, 10. Then 0, 1 ends the bitmap.
  Save(folder, "rle4.bmp",
       RunLengthBmp(4, 8, 4, {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 2, 1, 3, 0xAB, 0, 1}));

  BmpFile fields;
  fields.bitsPerPixel = 16;
  fields.width = 4;
  fields.height = 2;
  fields.compression = 3;
  fields.masks = {{0xF800, 0x07E0, 0x001F}};
  fields.pixels = PackRows(4, 2, 16, [](int x, int y) { return (x * 9000u + y * 77u) & 0xFFFF; });
  Save(folder, "fields-16.bmp", Build(fields));
  // The same description is reused: size and compression 3 carry over from the 16-bit file, while
  // header, depth, masks and pixels are replaced.
  fields.header = Header::kV4;
  fields.bitsPerPixel = 32;
  // Ten bits a channel, so a reader has to scale each one down to 8 bits. The top two bits of a
  // pixel belong to no mask.
  fields.masks = {{0x3FF00000, 0x000FFC00, 0x000003FF}};
  fields.pixels = PackRows(4, 2, 32, [](int x, int y) { return x * 0x01234567u + y * 0x89u; });
  Save(folder, "fields-32-v4.bmp", Build(fields));

  BmpFile shortTable;
  shortTable.bitsPerPixel = 8;
  shortTable.width = 5;
  shortTable.height = 2;
  shortTable.coloursUsed = 3;
  shortTable.palette = Palette(3);
  // The indices run from 0 to 5 while the table has three entries, so 3, 4 and 5 point past its
  // end; pixel (3, 0) is the first of them.
  shortTable.pixels = PackRows(5, 2, 8, [](int x, int y) { return (x + y) % 6u; });
  Save(folder, "short-table.bmp", Build(shortTable));

  const Bytes good = PlainBmp(Header::kInfo, 8, 7, 5);
  Bytes upsideDown = good;
  upsideDown[0] = 'M';
  upsideDown[1] = 'B';
  Save(folder, "broken-signature.bmp", upsideDown);
  // The file header takes 14 bytes, the info header 40 more and the 256 colours 1,024 after that.
  // So 10, 30 and 100 bytes end inside the first, second and third of these parts, and leaving out
  // the last 9 bytes removes one padded row of 8 and a byte of the row before it.
  Save(folder, "broken-in-file-header.bmp", Cut(good, 10));
  Save(folder, "broken-in-info-header.bmp", Cut(good, 30));
  Save(folder, "broken-in-table.bmp", Cut(good, 100));
  Save(folder, "broken-in-pixels.bmp", Cut(good, good.size() - 9));

  // The image strip of a stored icon set, as the icon set files carry it.
  const auto payload = resources::DefaultIconsPayload();
  // The strip starts right behind the 28 bytes of the payload header, the same length that
  // PayloadHeader below produces. What follows the strip in the payload stays in the file as
  // trailing bytes.
  Save(folder, "icon-strip.bmp", Bytes(payload.begin() + 28, payload.end()));

  const std::string worst = "worst/bmp_reader";
  // The largest signed 32-bit value. Its negative is representable too, so it can also stand for a
  // top-down height.
  const std::int32_t huge = 0x7FFFFFFF;
  const Bytes zeros(kWorstSize, 0);
  Save(worst, "1bit-wide.bmp", HugeBmp(1, huge, 1, 0, zeros));
  Save(worst, "1bit-tall.bmp", HugeBmp(1, 1, huge, 0, zeros));
  Save(worst, "1bit-tall-top-down.bmp", HugeBmp(1, 1, -huge, 0, Repeat({0x55}, kWorstSize)));
  Save(worst, "1bit-huge.bmp", HugeBmp(1, huge, huge, 0, Repeat({0xFF, 0x00}, kWorstSize)));
  Save(worst, "1bit-full.bmp", HugeBmp(1, 2048, 4096, 0, Repeat({0xF0, 0x0F, 0x00}, kWorstSize)));
  // Divided by the bytes of a pixel, the width gives a row just below 2 GB: 536870911 x 4 =
  // 2147483644 bytes. The row length still fits in 31 bits, while the product with the height
  // needs far more than 32.
  Save(worst, "32bit-huge.bmp", HugeBmp(32, huge / 4, huge, 0, zeros));
  Save(worst, "16bit-fields-huge.bmp", HugeBmp(16, huge / 2, huge, 3, zeros));
  // Here the claim is met exactly: 256 x 8192 pixels of half a byte are 1,048,576 bytes, so the
  // reader gets real data for every row.
  Save(worst, "4bit-full.bmp", HugeBmp(4, 256, 8192, 0, Repeat({0x12, 0x34}, kWorstSize)));
  // Each pair is a run of 255 pixels, so 1 MiB describes about 134 million pixels, all within the
  // first line. The next input swaps this for 524,288 line ends that draw nothing.
  Save(worst, "rle8-runs.bmp", HugeBmp(8, huge, huge, 1, Repeat({0xFF, 0x01}, kWorstSize)));
  Save(worst, "rle8-lines.bmp", HugeBmp(8, huge, huge, 1, Repeat({0x00, 0x00}, kWorstSize)));
  // Every unit draws one pixel and ends the line, which makes 262,144 lines. That is fewer than
  // the claimed 400000, so the data runs out before the picture does.
  Save(worst, "rle8-small-lines.bmp",
       HugeBmp(8, 300, 400000, 1, Repeat({0x01, 0x07, 0x00, 0x00}, kWorstSize)));
  // Each delta moves 255 pixels right and one line on without drawing. With both sides at the
  // maximum, all 262,144 of them stay inside the picture.
  Save(worst, "rle4-deltas.bmp",
       HugeBmp(4, huge, huge, 2, Repeat({0x00, 0x02, 0xFF, 0x01}, kWorstSize)));
  // An absolute run of 254 pixels. At 8 bits it is followed by 254 bytes, an even number that
  // needs no padding, so the unit is 256 bytes and repeats 4,096 times.
  Bytes absolute = {0x00, 0xFE};
  absolute.resize(2 + 0xFE, 0x21);
  Save(worst, "rle8-absolute.bmp", HugeBmp(8, huge, 3, 1, Repeat(absolute, kWorstSize)));
  // At 4 bits the same unit reads differently: 254 pixels take 127 bytes, padded to 128, and the
  // remaining 126 bytes are taken as 63 runs of 0x21 = 33 pixels.
  Save(worst, "rle4-absolute.bmp", HugeBmp(4, 1000, 1000, 2, Repeat(absolute, kWorstSize)));

  // The headers of bitmap files of 2 GB: scripts/fuzz extends each with a hole (zero pixels, no
  // disk) and times the import of the whole file. Every depth and compression, at the tallest
  // and the widest shape; index 0 of the palettes is not black, so zero bits never settle a 1-bit
  // AND. Kept apart from the fuzzers' inputs, which are held in memory.
  const std::string sparse = "sparse/bmp_reader";
  // The name carries the size for the timing output; it is written by hand and must be kept in
  // step with width and height.
  struct Shape {
    const char* name;
    int bits;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t compression;
  };
  // The widest shapes divide the maximum by the bytes of a pixel, so a row stays below 2 GB. For
  // the run-length shapes a hole of zeros is not pixel data but an endless row of line ends (0,
  // 0). The last shape joins run lengths with a negative height, which the bitmap format does not
  // allow.
  for (const Shape& shape : std::initializer_list<Shape>{
           {"1bit-16x2147483647", 1, 16, huge, 0},
           {"1bit-2147483647x8", 1, huge, 8, 0},
           {"4bit-16x2147483647", 4, 16, huge, 0},
           {"4bit-2147483647x2", 4, huge, 2, 0},
           {"8bit-16x2147483647", 8, 16, huge, 0},
           {"8bit-2147483647x1", 8, huge, 1, 0},
           {"16bit-16x2147483647", 16, 16, huge, 0},
           {"16bit-fields-1073741823x1", 16, huge / 2, 1, 3},
           {"24bit-16x2147483647", 24, 16, huge, 0},
           {"24bit-715827882x1", 24, huge / 3, 1, 0},
           {"32bit-16x2147483647", 32, 16, huge, 0},
           {"32bit-fields-536870911x1", 32, huge / 4, 1, 3},
           {"rle8-2147483647x2147483647", 8, huge, huge, 1},
           {"rle4-2147483647x2147483647", 4, huge, huge, 2},
           {"rle8-top-down-16x2147483647", 8, 16, -huge, 1},
       }) {
    Save(sparse, std::string(shape.name) + ".bmp",
         HugeBmp(shape.bits, shape.width, shape.height, shape.compression, {}));
  }
}

// ---- Payloads

TImageList SetOf(int count, int width, int height) {
  TImageList set;
  set.SetSize(width, height);
  for (int i = 0; i < count; ++i) {
    Image image;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Every fifth diagonal is clear, and the image number shifts it: pixel (0, 0) is clear in
        // image 0 and drawn in image 1. Clear pixels are black with mask 1, so image and mask
        // always agree.
        const bool clear = (x + y + i) % 5 == 0;
        image.pixels.push_back(clear ? colours::kBlack
                                     : Rgb(static_cast<std::uint8_t>(x * 16),
                                           static_cast<std::uint8_t>(y * 16),
                                           static_cast<std::uint8_t>(i * 30)));
        image.mask.push_back(clear ? 1 : 0);
      }
    }
    set.AddImage(std::move(image));
  }
  return set;
}

// The older layout: strip length, image count, image strip, mask strip (bitmap files).
Bytes OlderPayload(const Bytes& strip, std::int32_t count, const Bytes& mask) {
  Bytes out;
  Put32(out, static_cast<std::uint32_t>(strip.size()));
  // The count is signed so that -1 can be passed; the cast keeps its bits and stores FF FF FF FF.
  // The seeds use it for a strip whose every cell counts.
  Put32(out, static_cast<std::uint32_t>(count));
  out.insert(out.end(), strip.begin(), strip.end());
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

// A current-layout header for n images of w x h with the given capacity; strips to follow.
Bytes PayloadHeader(int count, int capacity, int width, int height) {
  Bytes out = {'I', 'L'};
  // Each value is stored in 16 bits, so larger ones would lose their upper part. The count is
  // written as given, even above the capacity.
  for (int value : {0x0101, count, capacity, 4, width, height}) {
    Put16(out, static_cast<std::uint32_t>(value));
  }
  Put32(out, 0xFFFFFFFF);
  Put16(out, 0x10FF);
  // With these the header is 2 + 6 x 2 + 4 + 2 + 4 x 2 = 28 bytes long, and the image strip has to
  // follow directly.
  for (int i = 0; i < 4; ++i) Put16(out, 0xFFFF);
  return out;
}

// The first argument is taken by value, so the caller's bytes stay unchanged and calls can be
// nested.
Bytes Joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void PayloadSeeds() {
  const std::string folder = "payload";
  const auto icons = resources::DefaultIconsPayload();
  const auto buttons = resources::ButtonPicturesPayload();
  Save(folder, "default-icons.il", Bytes(icons.begin(), icons.end()));
  Save(folder, "buttons.il", Bytes(buttons.begin(), buttons.end()));
  Save(folder, "empty.il", WritePayload(TImageList()));
  Save(folder, "one.il", WritePayload(SetOf(1, 16, 16)));
  Save(folder, "odd-size.il", WritePayload(SetOf(6, 5, 3)));
  Save(folder, "broken-cut.il", Cut(Bytes(icons.begin(), icons.end()), 700));
  // No images and no capacity, but cells of 4096 x 4096: written again, it gets a row of them.
  // Its strips are one row of one bit, their pixel data at offset 62 (after two colours).
  Bytes row = PlainBmp(Header::kInfo, 1, 4096, 1);
  // Byte 10 is the low byte of the pixel data offset in the file header: 14 + 40 + 2 x 4 = 62. The
  // higher bytes of the offset are left as they were built.
  row[10] = 62;
  Save(folder, "empty-set-of-largest-cells.il",
       Joined(Joined(PayloadHeader(0, 0, 4096, 4096), row), Joined(row, Bytes(22, 0))));
  Bytes badVersion(buttons.begin(), buttons.end());
  // Byte 2 is the low byte of the version, right behind "IL", so 0x0101 becomes 0x0102 and
  // everything else stays valid.
  badVersion[2] = 0x02;
  Save(folder, "broken-version.il", badVersion);

  const Bytes strip = PlainBmp(Header::kInfo, 24, 64, 32);
  const Bytes mask = PlainBmp(Header::kInfo, 1, 64, 32);
  // At 16 x 16 a cell, the 64 x 32 strip holds 4 x 2 = 8 cells. The count of 7 leaves the last one
  // unused, and the next file takes all of them.
  Save(folder, "older.il", OlderPayload(strip, 7, mask));
  Save(folder, "older-every-cell.il", OlderPayload(strip, -1, mask));
  Save(folder, "older-core.il",
       OlderPayload(PlainBmp(Header::kCore, 8, 32, 16), 2, PlainBmp(Header::kCore, 1, 32, 16)));
  // The run-length data covers only two of the 16 lines, 32 pixels each, before the end marker.
  // The mask is left out altogether, so the payload ends with its image strip.
  Save(folder, "older-rle.il",
       OlderPayload(RunLengthBmp(8, 32, 16, {32, 3, 0, 0, 32, 4, 0, 1}), -1, Bytes()));

  const std::string worst = "worst/payload";
  const Bytes zeros(kWorstSize, 0);
  // Cells of the largest size, the pixel data mostly missing.
  Save(worst, "largest-cells.il",
       Joined(PayloadHeader(1, 2, 4096, 4096), HugeBmp(16, 16384, 4096, 0, zeros)));
  Save(worst, "many-cells.il",
       Joined(PayloadHeader(32766, 32766, 16, 16), HugeBmp(16, 64, 131064, 0, zeros)));
  // Older layout: strips that claim every cell of a huge picture.
  const Bytes hugeStrip = HugeBmp(1, 0x7FFFFFFF, 0x7FFFFFFF, 0, Bytes(kWorstSize / 2, 0xAA));
  Save(worst, "older-huge.il", OlderPayload(hugeStrip, -1, hugeStrip));
  // 4096 x 4096 pixels of one bit need 2 MiB, so the 512 KiB here cover a quarter of the rows. The
  // strip claims 256 x 256 = 65,536 cells. Image and mask each take half of kWorstSize, which
  // keeps the payload near 1 MiB.
  const Bytes bigStrip = HugeBmp(1, 4096, 4096, 0, Bytes(kWorstSize / 2, 0x0F));
  Save(worst, "older-big.il", OlderPayload(bigStrip, -1, bigStrip));
  // The same with their count field set to 1,024 cells of 16 x 16.
  Save(worst, "older-huge-at-limit.il", OlderPayload(hugeStrip, 1024, hugeStrip));
  Save(worst, "older-big-at-limit.il", OlderPayload(bigStrip, 1024, bigStrip));
  // One row of cells as wide as the format allows. Each pair is a run of 255 pixels of index 2,
  // and the strip goes in twice, so these two payloads are about 2 MiB each.
  const Bytes wideStrip = HugeBmp(8, 0x7FFFFFFF, 16, 1, Repeat({0xFF, 0x02}, kWorstSize));
  Save(worst, "older-wide-rle.il", OlderPayload(wideStrip, -1, wideStrip));
  Save(worst, "older-wide-rle-at-limit.il", OlderPayload(wideStrip, 1024, wideStrip));
}

// ---- Component streams and definition files

Bytes Record(const TImageList& set) {
  MemoryStream stream;
  WriteComponentStream(stream, set);
  return stream.Bytes();
}

// The common starting point of the ordinary, the cut and the definition file seeds: the program's
// own icons with a name and a position on top.
TImageList DefaultSet() {
  TImageList set;
  const auto icons = resources::DefaultIconsPayload();
  ReadPayload(set, icons);
  set.SetName("ImageList1");
  set.SetLeft(8);
  set.SetTop(264);
  return set;
}

// The length is a single byte, so the text may have at most 255 characters; a longer one would
// store its size modulo 256 and still append everything. "Tag" becomes 3, 'T', 'a', 'g'.
Bytes ShortString(const std::string& text) {
  Bytes out = {static_cast<std::uint8_t>(text.size())};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// "TPF0", the class, the name, the given entries, then the two end markers.
Bytes HandRecord(const Bytes& entries) {
  Bytes out = {'T', 'P', 'F', '0'};
  out = Joined(out, ShortString("TImageList"));
  out = Joined(out, ShortString("ImageList1"));
  out = Joined(out, entries);
  // The first zero stands where the name length of a further entry would be and so ends the
  // entries; the second ends the list of child components, which is empty.
  out.push_back(0);
  out.push_back(0);
  return out;
}

void ComponentStreamSeeds() {
  const std::string folder = "component_stream";
  const TImageList defaults = DefaultSet();
  Save(folder, "default.cmp", Record(defaults));
  TImageList empty;
  empty.SetName("ImageList1");
  Save(folder, "empty.cmp", Record(empty));
  TImageList attributes = SetOf(3, 8, 8);
  attributes.SetName("Icons");
  attributes.SetMasked(false);
  attributes.SetBkColor(0x000000FF);
  attributes.SetBlendColor(0x8000000D);
  attributes.SetDrawingStyle(DrawingStyle::dsSelected);
  attributes.SetImageType(ImageType::itMask);
  attributes.SetShareImages(true);
  // Below -32768, so the value does not fit in 16 bits and has to be stored in a wider form than a
  // small tag.
  attributes.SetTag(-70000);
  attributes.SetAllocBy(9);
  attributes.SetLeft(300);
  attributes.SetTop(2);
  Save(folder, "attributes.cmp", Record(attributes));
  Save(folder, "broken-cut.cmp", Cut(Record(defaults), 900));
  // Values in forms written by hand: kind 3 is a 16-bit integer, low byte first, so 0x34, 0x12 is
  // 0x1234 = 4660. Kind 7 is an identifier, which gives the colour by name instead of by number.
  Save(folder, "hand-values.cmp",
       HandRecord(Joined(Joined(ShortString("Tag"), {3, 0x34, 0x12}),
                         Joined(ShortString("BkColor"), Joined({7}, ShortString("clRed"))))));

  const std::string definitions = "definition_file";
  std::string captions;
  for (const std::string& caption : resources::DefaultCaptions()) captions += caption + "\r\n";
  Save(definitions, "default.def",
       Joined(Record(defaults), Bytes(captions.begin(), captions.end())));
  // The line ends are, in turn, LF, CR, LF CR and CR LF, and the last line has none.
  const std::string mixed = "one\ntwo\rthree\n\rfour\r\nfive";
  Save(definitions, "mixed-lines.def", Joined(Record(empty), Bytes(mixed.begin(), mixed.end())));
  Save(definitions, "no-captions.def", Record(attributes));
  Save(definitions, "broken-cut.def", Cut(Record(defaults), 2000));

  const std::string worst = "worst/component_stream";
  // A binary value that claims 0xFFFFFFF0 bytes, nearly 4 GiB, and is backed by about 1 MiB. Read
  // as a signed number the length is -16, so both a size check and a sign check are exercised.
  Bytes huge = Joined(ShortString("Bitmap"), {10});
  Put32(huge, 0xFFFFFFF0);
  huge.resize(kWorstSize, 0);
  Save(worst, "bitmap-past-end.cmp", HandRecord(huge));
  // An entry is 4 bytes of name, one of kind and four of value, so 9 bytes repeat 116,508 times.
  // They all set the same property again.
  Save(worst, "many-entries.cmp",
       HandRecord(Repeat(Joined(ShortString("Tag"), {4, 1, 2, 3, 4}), kWorstSize)));
  Bytes longString = Joined(ShortString("Name"), {12});
  // The largest length that is still positive as a signed 32-bit number, so a test for a negative
  // length alone would not stop it.
  Put32(longString, 0x7FFFFFFF);
  longString.resize(kWorstSize, 'A');
  Save(worst, "long-string-past-end.cmp", HandRecord(longString));

  const std::string worstDefinitions = "worst/definition_file";
  const Bytes record = Record(empty);
  // The three plain texts stress different costs: 1,048,576 empty lines, a single line of the same
  // size, and 524,288 lines of one letter.
  Save(worstDefinitions, "line-ends.def", Joined(record, Bytes(kWorstSize, '\n')));
  Save(worstDefinitions, "one-line.def", Joined(record, Bytes(kWorstSize, 'a')));
  Save(worstDefinitions, "short-lines.def", Joined(record, Repeat({'a', '\r'}, kWorstSize)));
  Save(worstDefinitions, "big-record.def",
       Joined(Record(defaults), Repeat({'x', '\r', '\n'}, kWorstSize)));
}

// ---- Icon themes' index.theme

Bytes TextBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

void IndexThemeSeeds() {
  const std::string folder = "index_theme";
  Save(folder, "fixed-scalable-threshold.theme",
       TextBytes("[Icon Theme]\nName=Seed\nInherits=parent,hicolor\n"
                 "Directories=16x16/actions,scalable/actions,22x22/panel\n"
                 "ScaledDirectories=16x16@2x/actions\n"
                 "[16x16/actions]\nSize=16\nType=Fixed\n"
                 "[scalable/actions]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=512\n"
                 "[22x22/panel]\nSize=22\nType=Threshold\nThreshold=6\n"
                 "[16x16@2x/actions]\nSize=16\nScale=2\n"));
  // Gathers what a lenient reader must get over: an entry before any group, a line without an
  // equals sign, empty and padded names in the list, sizes that are no number or zero, an unknown
  // type, a negative scale and a group head that is never closed. The fuzz target demands a
  // positive size and scale of every folder that is kept.
  Save(folder, "errors.theme",
       TextBytes("Size=1\n[Icon Theme]\nno equals\nDirectories=a,,b, c \n[a]\nSize=x\n"
                 "[b]\nSize=0\n[ c ]\nSize=16\nType=Odd\nScale=-1\n[unclosed\n"));

  const std::string worst = "worst/index_theme";
  Bytes list = TextBytes("[Icon Theme]\nDirectories=");
  // Names the folder "a" 262,144 times while only one group describes it, so a search through the
  // earlier entries for each name would grow with the square of the list.
  const Bytes folders = Repeat(TextBytes("a,"), kWorstSize / 2);
  list.insert(list.end(), folders.begin(), folders.end());
  const Bytes group = TextBytes("\n[a]\nSize=16\n");
  list.insert(list.end(), group.begin(), group.end());
  Save(worst, "one-folder-listed-often.theme", list);
  Bytes groups = TextBytes("[Icon Theme]\nDirectories=x\n");
  // A unit is 16 bytes, which makes 65,536 groups of the same name. The list names only "x", so
  // none of them is wanted, yet all have to be read.
  const Bytes many = Repeat(TextBytes("[g]\nSize=16\nk=v\n"), kWorstSize);
  groups.insert(groups.end(), many.begin(), many.end());
  Save(worst, "many-groups.theme", groups);
  Save(worst, "one-long-line.theme",
       Joined(TextBytes("[Icon Theme]\nName="), Bytes(kWorstSize, 'n')));
}

// ---- Clipboard pictures (raster descriptions, see ClipboardPictureFuzzer.cpp)

void ClipboardSeeds() {
  const std::string folder = "clipboard_picture";
  // Form 0 is 1 bit; the size words hold 16 and 4, so the raster is 17 x 5. Six bytes give a black
  // and a white entry, and the last four bytes are the pixel bits, repeated. A width of 17 leaves
  // one pixel in the third byte of a row.
  Save(folder, "mono.raw", {0, 16, 0, 4, 0, 0, 0, 0, 255, 255, 255, 0xA5, 0x3C, 0xFF, 0x00});
  // A 40 x 10 raster of 8 bits with three colours. The indices 0, 1, 2, 3, 1 repeat, and 3 lies
  // past the table, where the raster's own rule gives black.
  Save(folder, "indexed.raw", {1, 39, 0, 9, 0, 3, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 1, 2, 3, 1});
  // A 3 x 70 raster. The nine colour bytes are exactly one row of three pixels, so every row comes
  // out the same.
  Save(folder, "true-colour.raw", {2, 2, 0, 69, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
  // The size words are 255, and 255 mod 96 + 1 = 64, so the raster is 64 x 64. A colour count of 0
  // means 256 entries, which use up 768 bytes; the 64 left over are the indices of every row.
  Save(folder, "indexed-full.raw", Joined({1, 255, 0, 255, 0, 0}, Bytes(768 + 64, 0x5A)));
  Save("worst/clipboard_picture", "largest.raw",
       Joined({2, 0xFF, 0xFF, 0xFF, 0xFF}, Repeat({1, 2, 3, 4, 5, 6, 7}, kWorstSize)));
  Save("worst/clipboard_picture", "largest-mono.raw",
       Joined({0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 255, 255, 255},
              Repeat({0xFE, 0xFF, 0x7F}, kWorstSize)));
}

// ---- Picture files for the platform's readers (PNG, ICO, SVG; the rest grow from mutation)

// side x side RGBA: a colour gradient, transparent at the left, half-transparent in the middle.
std::vector<art::Rgba> Gradient(int side) {
  std::vector<art::Rgba> pixels;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // With side 16 the integer divisions put the limits at 5 and 10: columns 0 to 4 are clear, 5
      // to 9 half-transparent and 10 to 15 opaque.
      const auto alpha = static_cast<std::uint8_t>(x < side / 3 ? 0 : x < 2 * side / 3 ? 128 : 255);
      pixels.push_back({static_cast<std::uint8_t>(x * 255 / side),
                        static_cast<std::uint8_t>(y * 255 / side), 0x80, alpha});
    }
  }
  return pixels;
}

// An icon file with one 32-bit bitmap image of each side.
Bytes IconFile(std::initializer_list<int> sides) {
  Bytes directory;
  Bytes images;
  // The images begin after the 6-byte file head and 16 bytes for each entry, so at 54 for three
  // sides. The loop fills directory and images side by side, and the offsets must be known before
  // the directory is complete.
  const std::size_t start = 6 + 16 * sides.size();
  for (const int side : sides) {
    Bytes image;
    // Mask rows have one bit a pixel and are padded to 32 bits: side 48 gives 79 / 32 = 2 words,
    // or 8 bytes.
    const std::uint32_t maskRow = static_cast<std::uint32_t>((side + 31) / 32 * 4);
    Put32(image, 40);
    Put32(image, static_cast<std::uint32_t>(side));
    // In an icon the height counts the colour rows and the mask rows together, hence twice the
    // side.
    Put32(image, static_cast<std::uint32_t>(2 * side));
    Put16(image, 1);
    Put16(image, 32);
    for (int i = 0; i < 6; ++i) Put32(image, 0);
    const std::vector<art::Rgba> pixels = Gradient(side);
    // Rows are stored from the bottom up, as in a bitmap with a positive height, and each pixel as
    // blue, green, red, alpha.
    for (int y = side - 1; y >= 0; --y) {
      for (int x = 0; x < side; ++x) {
        const art::Rgba& p = pixels[static_cast<std::size_t>(y * side + x)];
        image.insert(image.end(), {p.blue, p.green, p.red, p.alpha});
      }
    }
    // An all-zero mask hides nothing, so the transparency comes from the alpha bytes alone.
    image.insert(image.end(), maskRow * static_cast<std::uint32_t>(side), 0);
    // The sides are single bytes. A side of 256 would be stored as 0, which is how the format
    // writes 256; larger sides cannot be expressed.
    directory.insert(directory.end(),
                     {static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side), 0, 0});
    Put16(directory, 1);
    Put16(directory, 32);
    Put32(directory, static_cast<std::uint32_t>(image.size()));
    // Has to be taken before the image is appended, as the current length is where it will start.
    // For 48, 32 and 16 the first image is 40 + 9216 + 384 = 9640 bytes, so the second starts at
    // 54 + 9640 = 9694.
    Put32(directory, static_cast<std::uint32_t>(start + images.size()));
    images.insert(images.end(), image.begin(), image.end());
  }
  Bytes file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<std::uint16_t>(sides.size()));
  file.insert(file.end(), directory.begin(), directory.end());
  file.insert(file.end(), images.begin(), images.end());
  return file;
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

std::string Base64(const Bytes& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      group = (group << 8) | (i < count ? bytes[at + i] : 0);
    }
    // A group of count bytes yields count + 1 digits, and '=' fills the rest. The single byte 'M'
    // (0x4D) makes the group 0x4D0000 with digits 19 and 16, so "TQ==".
    for (std::size_t i = 0; i < 4; ++i) {
      text += i <= count ? kDigits[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
  }
  return text;
}

// An SVG document of 16 x 16 around body.
Bytes SvgOf(const std::string& body) {
  return Text(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"16\" height=\"16\">" +
      body + "</svg>\n");
}

// Documents the check before the renderer looks at: text (the fonts), an embedded picture,
// gradients that link, and links to files that are refused.
void HostileSvgSeeds(const std::string& folder) {
  // A Latin and a Japanese letter in one text, so that a font may have to be found for more than
  // one script.
  Save(folder, "text.svg",
       SvgOf("<text x=\"1\" y=\"13\" font-family=\"sans-serif\" font-size=\"12\">Aあ</text>"));
  Save(folder, "embedded-png.svg",
       SvgOf(
           "<image x=\"2\" y=\"2\" width=\"12\" height=\"12\" xlink:href=\"data:image/png;base64," +
           Base64(art::EncodePng(4, 4, Gradient(4))) + "\"/>"));
  Save(folder, "gradients.svg",
       SvgOf("<linearGradient id=\"a\"><stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\"1\" "
             "stop-color=\"#00f\" stop-opacity=\"0.5\"/></linearGradient><radialGradient id=\"b\" "
             "xlink:href=\"#a\"/><rect width=\"16\" height=\"8\" fill=\"url(#a)\"/><rect y=\"8\" "
             "width=\"16\" height=\"8\" fill=\"url(#b)\"/>"));
  Save(folder, "linked-image.svg",
       SvgOf("<image width=\"16\" height=\"16\" xlink:href=\"/nonexistent/picture.png\"/>"));
  Save(folder, "stylesheet.svg",
       Joined(Text("<?xml-stylesheet type=\"text/css\" href=\"/nonexistent/style.css\"?>\n"),
              SvgOf("<rect width=\"8\" height=\"8\"/>")));
}

// PNG files put together chunk by chunk (the program's writer makes RGBA only).
void PutBig32(Bytes& out, std::uint32_t value) {
  // PNG numbers are stored with the high byte first, unlike those of Put32: 13 becomes 0, 0, 0,
  // 13.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes PngChunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  // The length counts the data alone, while the checksum covers type and data. That is why both
  // are joined in body first and the length is written outside it.
  PutBig32(chunk, static_cast<std::uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  chunk.insert(chunk.end(), body.begin(), body.end());
  PutBig32(chunk,
           static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return chunk;
}

Bytes Deflated(const Bytes& raw) {
  // compressBound gives the most that the packed data can take, so the buffer is large enough for
  // any input. size goes in as the room available and comes back as the bytes used, to which the
  // buffer is then cut.
  Bytes packed(compressBound(static_cast<uLong>(raw.size())));
  uLongf size = static_cast<uLongf>(packed.size());
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  return packed;
}

// A side x side PNG of the colour type and depth (8 or 16), its rows a pattern, with the chunks
// given before its pixel data (after PLTE for a palette of 16, with tRNS for half of it).
Bytes PngOf(int side, int colourType, int depth, const Bytes& before = {},
            const Bytes& surplus = {}) {
  // Indexed by the PNG colour type, which must be 0 to 6: grey, RGB, palette, grey with alpha and
  // RGBA have 1, 3, 1, 2 and 4 channels. Types 1 and 5 do not exist and get 0.
  static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  Bytes header;
  PutBig32(header, static_cast<std::uint32_t>(side));
  PutBig32(header, static_cast<std::uint32_t>(side));
  header.insert(header.end(),
                {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
  Bytes raw;
  const int rowBytes = side * kChannels[colourType] * depth / 8;
  for (int y = 0; y < side; ++y) {
    // The filter number is only written in front of the row; the bytes behind it are not filtered.
    // Filters add modulo 256, so any byte is allowed, but what a decoder rebuilds differs from the
    // pattern wherever the number is not 0.
    raw.push_back(static_cast<std::uint8_t>(y % 5));  // every filter
    for (int i = 0; i < rowBytes; ++i)
      raw.push_back(static_cast<std::uint8_t>((i * 29 + y * 7) % 16));
  }
  // Packed into the same stream as the rows, so the data unpacks to more than the header's size
  // calls for, though the chunk itself is well formed.
  raw.insert(raw.end(), surplus.begin(), surplus.end());
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto append = [&file](const Bytes& more) {
    file.insert(file.end(), more.begin(), more.end());
  };
  append(PngChunk("IHDR", header));
  if (colourType == 3) {
    Bytes palette;
    for (int i = 0; i < 16 * 3; ++i) palette.push_back(static_cast<std::uint8_t>(i * 5));
    append(PngChunk("PLTE", palette));
    // The order is fixed by the format: PLTE, then tRNS, then the pixel data. The eight alphas
    // belong to the first eight colours, and entries without one are opaque.
    append(PngChunk("tRNS", Bytes{0, 64, 128, 192, 255, 10, 20, 30}));
  }
  append(before);
  append(PngChunk("IDAT", Deflated(raw)));
  append(PngChunk("IEND", {}));
  return file;
}

// A gradient JPEG written by libjpeg.
Bytes JpegOf(int side, J_COLOR_SPACE space, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error manager must be in place before jpeg_create_compress, which may already report
  // through it. The standard one ends the process on an error, so no call below returns a failure.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates and enlarges the memory itself. bytes and
  // size hold their final values only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = static_cast<JDIMENSION>(side);
  info.image_height = static_cast<JDIMENSION>(side);
  info.in_color_space = space;
  info.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
  // Picks its settings from the input colour space, so that must be set before; the progressive
  // scan script comes after, as it builds on these defaults.
  jpeg_set_defaults(&info);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(side * info.input_components));
  // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own and the row
  // pattern shifts by 3 a line.
  while (info.next_scanline < info.image_height) {
    for (std::size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<JSAMPLE>(i * 7 + info.next_scanline * 3);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes file(bytes, bytes + size);
  // The buffer came from the library's malloc and is left to the caller, so it is released here,
  // after its bytes were copied.
  std::free(bytes);
  return file;
}

// The progressive JPEG with its last scan repeated up to the given number of scans.
Bytes WithScans(const Bytes& jpeg, int scans) {
  std::size_t last = 0;
  int has = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
    // FF DA starts a scan. Inside the packed data an FF byte is always followed by a stuffed 0 or
    // a restart marker, so this pair does not turn up there by chance.
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
      last = i;
      ++has;
    }
  }
  // Relies on the file ending exactly with the marker FF D9, which is taken off here and put back
  // once after the copies.
  const std::size_t end = jpeg.size() - 2;  // before the end marker
  Bytes file(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  // Adds scans - has copies, each from the last scan's marker to the end of its data; a file that
  // already has enough scans gets none. The tables sent before that scan stay in force, so the
  // copies need none of their own.
  for (int i = has; i < scans; ++i)
    file.insert(file.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last),
                jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  file.insert(file.end(), {0xFF, 0xD9});
  return file;
}

// A TGA of the type (2, 3, 10, 11) and bits, with the descriptor's alpha bits and origin; the
// run-length types in runs of four pixels.
Bytes TgaOf(int side, int type, int bits, int descriptor, bool footer) {
  // The header is 18 bytes. What is left at 0 means no identification text, no colour map and an
  // origin of 0, 0.
  Bytes file(18, 0);
  file[2] = static_cast<std::uint8_t>(type);
  file[12] = static_cast<std::uint8_t>(side & 0xFF);
  file[13] = static_cast<std::uint8_t>(side >> 8);
  file[14] = static_cast<std::uint8_t>(side & 0xFF);
  file[15] = static_cast<std::uint8_t>(side >> 8);
  file[16] = static_cast<std::uint8_t>(bits);
  file[17] = static_cast<std::uint8_t>(descriptor);
  const int bytesPerPixel = (bits + 7) / 8;
  for (int pixel = 0; pixel < side * side;) {
    const int count = std::min(4, side * side - pixel);
    // Packets alternate between raw and run. The low seven bits hold the count less one and the
    // top bit marks a run: pixels 0 to 3 get 0x03 and four stored pixels, pixels 4 to 7 get 0x83
    // and a single one.
    if (type >= 8)
      file.push_back(static_cast<std::uint8_t>((pixel / 4 % 2 != 0 ? 0x80 : 0) | (count - 1)));
    const int stored = type >= 8 && pixel / 4 % 2 != 0 ? 1 : count;
    for (int i = 0; i < stored * bytesPerPixel; ++i)
      file.push_back(static_cast<std::uint8_t>((pixel + i) * 37));
    // Advances by the pixels described, not by those stored, as a run stores one pixel for all of
    // its count.
    pixel += count;
  }
  if (footer) {
    // The footer is 26 bytes: two offsets of four bytes, both 0 for areas that are absent, then
    // the signature with its dot and the closing zero.
    file.insert(file.end(), 8, 0);
    const std::string signature = "TRUEVISION-XFILE.";
    file.insert(file.end(), signature.begin(), signature.end());
    file.push_back(0);
  }
  return file;
}

void PictureSeeds() {
  const std::string folder = "picture_readers";
  Save(folder, "gradient.png", art::EncodePng(16, 16, Gradient(16)));
  Save(folder, "gradient-40.png", art::EncodePng(40, 40, Gradient(40)));
  Save(folder, "sizes.ico", IconFile({48, 32, 16}));
  Save(folder, "shape.svg",
       Text("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "viewBox=\"0 0 16 16\"><rect width=\"8\" height=\"16\" fill=\"#f00\" "
            "opacity=\"0.5\"/><circle cx=\"12\" cy=\"8\" r=\"3\"/></svg>\n"));
  Save(folder, "gif-header.gif", Text("GIF89a\x10\0\x10\0\x80\0\0\0\0\0\xff\xff\xff,"));
  Save(folder, "jpeg-start.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0});
  // The offset 8 leads to a directory with no entries, so the signature is right but there is no
  // picture behind it.
  Save(folder, "tiff-start.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0});
  Save(folder, "webp-start.webp", Text("RIFF\x20\0\0\0WEBPVP8L"));
  HostileSvgSeeds(folder);

  Save(folder, "palette-trns.png", PngOf(16, 3, 8));
  Save(folder, "grey-alpha-16.png", PngOf(16, 4, 16));
  Save(folder, "rgb-16.png", PngOf(16, 2, 16));
  Save(folder, "own-text.png",
       PngOf(16, 6, 8, PngChunk("tEXt", Text(std::string("Tavmiro-Columns\0") + "3"))));
  Save(folder, "baseline.jpg", JpegOf(24, JCS_RGB, false));
  Save(folder, "progressive.jpg", JpegOf(24, JCS_RGB, true));
  Save(folder, "grey.jpg", JpegOf(16, JCS_GRAYSCALE, false));
  Save(folder, "cmyk.jpg", JpegOf(16, JCS_CMYK, false));
  // The descriptor's low four bits count the alpha bits, 0x10 means right to left and 0x20 top to
  // bottom. So 0x28 is eight alpha bits from the top, 0x01 one alpha bit from the bottom, and 0x30
  // is mirrored both ways.
  Save(folder, "true-colour.tga", TgaOf(16, 2, 32, 0x28, true));
  Save(folder, "true-colour-16.tga", TgaOf(16, 2, 16, 0x01, false));
  Save(folder, "run-length.tga", TgaOf(16, 10, 24, 0x10, false));
  Save(folder, "grey.tga", TgaOf(16, 3, 8, 0x20, false));
  Save(folder, "grey-run-length.tga", TgaOf(16, 11, 8, 0x30, true));

  // The largest picture a fuzzing build decodes, and a picture of a thousand elements.
  const std::string worst = "worst/picture_readers";
  Save(worst, "largest.png", art::EncodePng(1024, 1024, Gradient(1024)));
  std::string shapes = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">";
  for (int i = 0; i < 1000; ++i) {
    // Row i / 64 and column i % 16 put four squares on each spot, over rows 0 to 15. The colours
    // run from 100 to 999, so each is a valid three-digit one.
    shapes += "<rect x=\"" + std::to_string(i % 16) + "\" y=\"" + std::to_string(i / 64) +
              "\" width=\"1\" height=\"1\" fill=\"#" + std::to_string(100 + i % 900) + "\"/>";
  }
  Save(worst, "many-shapes.svg", Text(shapes + "</svg>"));
  // Text chunks of 8 MB unpacked each (about 1 MB in all), 64 MB of surplus zeros after the rows,
  // the most scans a JPEG may have, and a run-length TGA of 512 x 512.
  Bytes texts;
  const Bytes text = PngChunk("zTXt", [] {
    // The explicit length of 9 keeps both zeros: the seven letters, the zero that ends the
    // keyword, and the method byte 0 for deflate.
    Bytes body = Text(std::string("Comment\0\0", 9));
    const Bytes packed = Deflated(Bytes(7'900'000, 'a'));
    body.insert(body.end(), packed.begin(), packed.end());
    return body;
  }());
  // Packs the text once and repeats the finished chunk. The test comes before the append, so the
  // total stays below kWorstSize.
  while (texts.size() + text.size() < kWorstSize)
    texts.insert(texts.end(), text.begin(), text.end());
  Save(worst, "text-chunks.png", PngOf(16, 6, 8, texts));
  Save(worst, "surplus-rows.png", PngOf(16, 6, 8, {}, Bytes(std::size_t{64} << 20, 0)));
  Save(worst, "scans.jpg", WithScans(JpegOf(64, JCS_RGB, true), 1000));
  Save(worst, "run-length.tga", TgaOf(512, 10, 32, 0x28, false));
}

}  // namespace
}  // namespace tavmiro

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  // Must come before the seed functions, which all write below it. They do not depend on one
  // another, so their order is free.
  tavmiro::root = argv[1];
  tavmiro::BitmapSeeds();
  tavmiro::PayloadSeeds();
  tavmiro::ComponentStreamSeeds();
  tavmiro::ClipboardSeeds();
  tavmiro::IndexThemeSeeds();
  tavmiro::PictureSeeds();
  return 0;
}
