/*
 * Checks the built-in resources: two image payloads, the default captions and the application
 * icon. Payloads are read into an image list, examined picture by picture and written out again to
 * compare the bytes. Captions are compared as raw code page 932 bytes, and icons as PNG bytes at
 * fixed offsets. The tests share no state; each one fetches the resource it needs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "iconset/ImageList.h"
#include "resources/Resources.h"
#include "storage/Payload.h"

namespace tavmiro {
namespace {

TImageList ReadSet(std::span<const std::uint8_t> payload) {
  TImageList set;
  ReadPayload(set, payload);
  return set;
}

// The mask is stored row by row, and the factor 16 ties this helper to pictures 16 pixels wide. A
// mask value of 1 means that the pixel is not drawn.
bool Transparent(const Image& image, int x, int y) {
  return image.mask[y * 16 + x] == 1;
}

// What one payload must contain, for the round-trip test below.
struct StoredPayload {
  const char* name;
  // A function rather than the bytes themselves, so the payload is fetched when the test runs and
  // not while the parameters are being set up.
  std::span<const std::uint8_t> (*bytes)();
  std::size_t size;
  int count;
  int capacity;
};

void PrintTo(const StoredPayload& row, std::ostream* out) {
  *out << row.name;
}

class StoredPayloadTest : public testing::TestWithParam<StoredPayload> {};

TEST_P(StoredPayloadTest, ReadsBackAndWritesTheSameBytes) {
  const StoredPayload& stored = GetParam();
  std::span<const std::uint8_t> bytes = stored.bytes();
  ASSERT_EQ(bytes.size(), stored.size);

  TImageList set = ReadSet(bytes);
  EXPECT_EQ(set.ImageCount(), stored.count);
  EXPECT_EQ(set.Width(), 16);
  EXPECT_EQ(set.Height(), 16);
  // Stops the test before the optional is dereferenced below.
  ASSERT_TRUE(set.KeptPayloadHeader().has_value());
  EXPECT_EQ(set.KeptPayloadHeader()->capacity, stored.capacity);
  EXPECT_EQ(set.KeptPayloadHeader()->growthStep, 4);
  EXPECT_EQ(set.KeptPayloadHeader()->flags, 0x10FF);

  // The same bytes can come back only if the header values, such as a capacity larger than the
  // image count, survive the reading.
  std::vector<std::uint8_t> written = WritePayload(set);
  EXPECT_EQ(written, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Both capacities exceed their counts, 89 for 87 images and 10 for 7, so a writer that used the
// count in place of the kept capacity would be noticed.
INSTANTIATE_TEST_SUITE_P(
    Resources, StoredPayloadTest,
    testing::Values(StoredPayload{"DefaultIcons", resources::DefaultIconsPayload, 50214, 87, 89},
                    StoredPayload{"ButtonPictures", resources::ButtonPicturesPayload, 6694, 7, 10}),
    [](const testing::TestParamInfo<StoredPayload>& info) { return info.param.name; });

TEST(DefaultIcons, EachHasVisiblePixelsAndTransparentCorners) {
  TImageList icons = ReadSet(resources::DefaultIconsPayload());
  for (int i = 0; i < icons.ImageCount(); ++i) {
    const Image& image = icons.ImageAt(i);
    SCOPED_TRACE("icon " + std::to_string(i));
    int opaque = 0;
    // Mask value 0 marks a visible pixel, so each such comparison adds one.
    for (std::uint8_t bit : image.mask) opaque += bit == 0;
    EXPECT_GE(opaque, 16);
    EXPECT_TRUE(Transparent(image, 0, 0));
    EXPECT_TRUE(Transparent(image, 15, 0));
    EXPECT_TRUE(Transparent(image, 0, 15));
    EXPECT_TRUE(Transparent(image, 15, 15));
  }
}

TEST(DefaultIcons, AreAllDifferent) {
  TImageList icons = ReadSet(resources::DefaultIconsPayload());
  for (int i = 0; i < icons.ImageCount(); ++i) {
    // Starting at i + 1 compares each pair once and no icon with itself: 87 * 86 / 2 = 3,741
    // pairs.
    for (int j = i + 1; j < icons.ImageCount(); ++j) {
      EXPECT_NE(icons.ImageAt(i), icons.ImageAt(j)) << "icons " << i << " and " << j;
    }
  }
}

TEST(ButtonPictures, OnlyTheFirstIsBlank) {
  TImageList buttons = ReadSet(resources::ButtonPicturesPayload());
  ASSERT_EQ(buttons.ImageCount(), 7);
  const Image& blank = buttons.ImageAt(0);
  // All 16 * 16 mask entries are 1. The hidden pixels must be black as well, because they are part
  // of the picture even though they are not seen.
  EXPECT_EQ(blank.mask, std::vector<std::uint8_t>(256, 1));
  EXPECT_EQ(blank.pixels, std::vector<Colour>(256, colours::kBlack));
  for (int i = 1; i < buttons.ImageCount(); ++i) {
    // Differing from the blank mask means at least one visible pixel, since the blank mask is all
    // ones.
    EXPECT_NE(buttons.ImageAt(i).mask, blank.mask) << "button picture " << i;
    for (int j = i + 1; j < buttons.ImageCount(); ++j) {
      EXPECT_NE(buttons.ImageAt(i), buttons.ImageAt(j)) << "button pictures " << i << " and " << j;
    }
  }
}

TEST(DefaultCaptions, AreTheCodePage932Bytes) {
  const std::vector<std::string>& captions = resources::DefaultCaptions();
  // Must stop the test on failure, because the slots below index the list directly.
  ASSERT_EQ(captions.size(), 87u);
  struct Known {
    std::size_t slot;
    std::string bytes;
  };
  // The expected text is spelled out as byte values, so the encoding of this source file cannot
  // change it.
  const std::array<Known, 6> known = {{
      {0, "\x90\x56\x8B\x4B\x8D\xEC\x90\xAC"},  // 新規作成
      {4, "\x93\x5C\x95\x74\x82\xAF"},          // 貼付け, a 0x5C trail byte
      {28,
       "\x90\x56\x8B\x4B"
       "Web\x83\x5E\x83\x4F"},                                    // 新規Webタグ
      {35, "Quenlar\x82\xCC\x8F\x49\x97\xB9"},                    // Quenlarの終了
      {46, "\x90\xAE\x97\xF1_\x89\x45\x92\x5B\x91\xB5\x82\xA6"},  // 整列_右端揃え
      {82, "\x83\x8F\x81\x5B\x83\x4E\x83\x4F\x83\x8B\x81\x5B\x83\x76\x81\x69OPEN\x81\x6A"},
  }};
  for (const Known& k : known) EXPECT_EQ(captions[k.slot], k.bytes) << "caption " << k.slot;

  std::size_t total = 0;
  for (const std::string& caption : captions) {
    total += caption.size() + 2;  // each line ends in CR LF in a definition file
    // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
    // A line break inside a caption would split its line in two.
    EXPECT_EQ(caption.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
  }
  // The line ends take 87 * 2 = 174 bytes, which leaves 1,034 bytes of caption text.
  EXPECT_EQ(total, 1208u);
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
         (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

TEST(AppIcon, IsAPngOfEachSize) {
  const std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int size : {16, 32, 48}) {
    std::span<const std::uint8_t> png = resources::AppIconPng(size);
    // The signature and the header chunk take 8 + 25 = 33 bytes, so every offset read below lies
    // inside the data.
    ASSERT_GT(png.size(), 33u) << size;
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin())) << size;
    // The header chunk's type follows the signature and a four-byte length, at 8 + 4 = 12. Width
    // and height come next, at 16 and 20.
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), static_cast<std::uint32_t>(size));
    EXPECT_EQ(BigEndian32(png, 20), static_cast<std::uint32_t>(size));
    // The closing chunk has no data, so its type sits just before the final four checksum bytes.
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
  }
  // A size that is not provided gives an empty span, not an error or the nearest size.
  EXPECT_TRUE(resources::AppIconPng(24).empty());
}

}  // namespace
}  // namespace tavmiro
