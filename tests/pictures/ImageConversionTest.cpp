/*
 * Checks the conversions between Qt images and the program's own bitmaps and image lists. The
 * first tests compare whole bitmap files byte by byte with headers from the shared builder,
 * followed by pixel data written out by hand. The next ones send an image through such a file and
 * back into a picture, then look at its pixels, also after shrinking. The last ones go the other
 * way, from a bitmap and from a masked image list to a Qt image.
 */
#include "pictures/ImageConversion.h"

#include <gtest/gtest.h>

#include "tests/graphics/BmpBuilder.h"

#include <QImage>
#include <vector>

#include "graphics/Bitmap.h"

namespace tavmiro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// File header and 40-byte info header as the writer lays them out (no resolution).
Bytes Headers(std::uint32_t fileSize, std::uint32_t pixelOffset, std::int32_t width,
              std::int32_t height, std::uint16_t bits, std::uint32_t imageSize,
              std::uint32_t colours) {
  bmptest::BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = bits;
  file.imageSize = imageSize;
  file.coloursUsed = colours;
  file.fileSize = fileSize;
  file.pixelOffset = pixelOffset;
  file.pixelsPerMetre = 0;
  return bmptest::Build(file);
}

TEST(BitmapFileBytes, TrueColourImagesBecome32BitRowsBottomUp) {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgb(0x10, 0x20, 0x30));
  image.setPixel(1, 0, qRgb(0x40, 0x50, 0x60));
  image.setPixel(0, 1, qRgb(0x70, 0x80, 0x90));
  image.setPixel(1, 1, qRgb(0xA0, 0xB0, 0xC0));
  // 14 + 40 bytes of headers put the pixels at 54; two rows of two four-byte pixels add 16. The
  // palette count is 0 at this depth.
  Bytes expected = Headers(14 + 40 + 16, 54, 2, 2, 32, 16, 0);
  // Each pixel is stored as blue, green, red and a zero byte, so the opaque alpha of the source is
  // not written.
  const Bytes pixels = {0x90, 0x80, 0x70, 0, 0xC0, 0xB0, 0xA0, 0,  // bottom row first
                        0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0};
  expected.insert(expected.end(), pixels.begin(), pixels.end());
  EXPECT_EQ(BitmapFileBytes(image), expected);
}

TEST(BitmapFileBytes, OneBitImagesKeepOneBitAndTheirPalette) {
  QImage image(3, 2, QImage::Format_MonoLSB);
  image.setColorTable({qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0x00, 0xFF)});
  image.fill(0);
  image.setPixel(0, 0, 1);
  image.setPixel(2, 1, 1);
  // Two palette entries of four bytes move the pixels to 62. A row of three bits takes one byte
  // and is padded to four, so two rows make 8.
  Bytes expected = Headers(14 + 40 + 8 + 8, 62, 3, 2, 1, 8, 2);
  // The source keeps its leftmost pixel in the lowest bit, the file in the highest: x = 2 becomes
  // 0x20 and x = 0 becomes 0x80.
  const Bytes tail = {0x00, 0x00, 0xFF, 0, 0xFF, 0x00, 0x00, 0,  // palette: red, blue
                      0x20, 0,    0,    0,                       // bottom row: x = 2
                      0x80, 0,    0,    0};                      // top row: x = 0
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(BitmapFileBytes(image), expected);
}

TEST(BitmapFileBytes, IndexedImagesKeepEightBitsAndTheirPalette) {
  QImage image(1, 1, QImage::Format_Indexed8);
  image.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)});
  image.setPixel(0, 0, 2);
  // Only the three colours in the table are written, not 256: 12 bytes, so the pixels start at 66.
  // The single pixel is padded to a row of four bytes.
  Bytes expected = Headers(14 + 40 + 12 + 4, 66, 1, 1, 8, 4, 3);
  const Bytes tail = {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 2, 0, 0, 0};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(BitmapFileBytes(image), expected);
}

TEST(PictureFromImageThroughBitmapFile, GivesThePixelsBackThroughTheBitmapReader) {
  QImage image(3, 2, QImage::Format_RGB32);
  // Red changes with x and green with y, so a flipped or shifted row would show.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgb(x * 40, y * 90, 200));
  const Bitmap bitmap = PictureFromImageThroughBitmapFile(image).ToBitmap();
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Pixel(x, y), Rgb(x * 40, y * 90, 200));
  // A null image gives an empty picture, not an error.
  EXPECT_TRUE(PictureFromImageThroughBitmapFile(QImage()).Empty());
}

TEST(PictureFromImageThroughBitmapFile, AOneBitImageShrinksWithTheAndRuleSoBlackLinesSurvive) {
  // Thin black columns on white: every other column black. Halving keeps them all black.
  QImage image(32, 32, QImage::Format_Mono);
  image.setColorTable({qRgb(0, 0, 0), qRgb(0xFF, 0xFF, 0xFF)});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) image.setPixel(x, y, x % 2 == 1 ? 0 : 1);
  Bitmap target(16, 16);
  // Each target pixel covers one black and one white column. Combined with AND, 0x000000 and
  // 0xFFFFFF give black; averaging would give grey.
  target.StretchDraw(Rect{0, 0, 16, 16}, PictureFromImageThroughBitmapFile(image));
  for (Colour pixel : target.Pixels()) EXPECT_EQ(pixel, colours::kBlack);
}

TEST(ImageFromBitmap, CopiesEveryPixelOpaque) {
  Bitmap bitmap(2, 1);
  bitmap.SetPixel(0, 0, Rgb(1, 2, 3));
  bitmap.SetPixel(1, 0, Rgb(250, 251, 252));
  const QImage image = ImageFromBitmap(bitmap);
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_EQ(image.pixel(1, 0), qRgb(250, 251, 252));
}

TEST(ImageFromImageList, MaskedPixelsAreFullyTransparent) {
  TImageList list;
  list.SetSize(2, 1);
  // In the mask 0 shows the pixel and 1 hides it.
  list.AddImage(Image{{Rgb(9, 8, 7), colours::kBlack}, {0, 1}});
  const QImage image = ImageFromImageList(list, 0);
  EXPECT_EQ(image.pixel(0, 0), qRgba(9, 8, 7, 255));
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
  // The list holds one image, so index 1 is past its end and gives a null image.
  EXPECT_TRUE(ImageFromImageList(list, 1).isNull());
}

}  // namespace
}  // namespace tavmiro
