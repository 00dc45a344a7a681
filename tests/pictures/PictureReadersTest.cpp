// Picture files other than bitmap files, imported through the window's desktop and the Qt
// readers: fixtures written by Qt itself (PNG, ICO, JPEG, WebP, TIFF) or by hand (SVG, a PNG
// header of a huge picture).

#include "pictures/PictureReaders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/Commands.h"
#include "commands/EditorState.h"
#include "desktop/QtDesktop.h"
#include "storage/PictureFile.h"
#include "tests/pictures/PngChunks.h"

namespace tavmiro {
namespace {

using pngtest::Gzipped;

constexpr int kSlot = 5;
// The colour of pixel (x, y) or nothing where the icon is transparent.
using ExpectedPixel = std::function<std::optional<Colour>(int x, int y)>;

QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(image)) return {};
  return bytes;
}

// A black outline around the square, red inside, on a transparent background whose hidden colour
// is black: the background must go, the outline stay.
QImage Outlined() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(qRgba(0, 0, 0, 0));
  for (int y = 1; y < 15; ++y) {
    for (int x = 1; x < 15; ++x) {
      const bool edge = x == 1 || y == 1 || x == 14 || y == 14;
      image.setPixel(x, y, edge ? qRgba(0, 0, 0, 255) : qRgba(255, 0, 0, 255));
    }
  }
  return image;
}
std::optional<Colour> OutlinedIcon(int x, int y) {
  if (x == 0 || y == 0 || x == 15 || y == 15) return std::nullopt;
  if (x == 1 || y == 1 || x == 14 || y == 14) return colours::kBlack;
  return Rgb(0xFF, 0, 0);
}

// Blue with a half-transparent edge (alpha 160) and a fully transparent corner.
QImage SoftEdged() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(qRgba(0, 0, 255, 255));
  for (int i = 0; i < 16; ++i) {
    image.setPixel(i, 0, qRgba(0, 0, 255, 160));
    image.setPixel(0, i, qRgba(0, 0, 255, 160));
  }
  image.setPixel(0, 0, qRgba(0, 0, 255, 0));
  return image;
}
std::optional<Colour> SoftEdgedIcon(int x, int y) {
  if (x == 0 && y == 0) return std::nullopt;
  if (x == 0 || y == 0) {
    // 160/255 of blue over the button face #F0F0F0.
    const auto mix = [](int c) {
      return static_cast<std::uint8_t>((c * 160 + 0xF0 * 95 + 127) / 255);
    };
    return Rgb(mix(0), mix(0), mix(255));
  }
  return Rgb(0, 0, 0xFF);
}

// A different colour in every pixel: the 16 x 16 image, taken pixel for pixel.
QRgb Gradient(int x, int y) {
  return qRgb(x * 16, y * 16, 0x80);
}
QImage GradientImage(int side, QRgb (*pixel)(int, int)) {
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) image.setPixel(x, y, pixel(x, y));
  }
  return image;
}
std::optional<Colour> GradientIcon(int x, int y) {
  return Rgb(static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 0x80);
}

// An icon file (type 1; a cursor file: type 2) holding the images in the given order, from the
// single-image files Qt writes.
QByteArray IconFile(const std::vector<QImage>& images, int type = 1) {
  QByteArray directory;
  QByteArray data;
  const auto put16 = [](QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
  };
  const auto put32 = [&](QByteArray& out, qsizetype value) {
    put16(out, static_cast<int>(value & 0xFFFF));
    put16(out, static_cast<int>(value >> 16));
  };
  const qsizetype dataStart = 6 + 16 * static_cast<qsizetype>(images.size());
  for (const QImage& image : images) {
    const QByteArray single = Encoded(image, "ico");
    // One entry (16 bytes at 6) pointing at its image after it.
    QByteArray entry = single.mid(6, 12);
    put32(entry, dataStart + data.size());
    directory.append(entry);
    data.append(single.mid(6 + 16));
  }
  QByteArray file;
  put16(file, 0);
  put16(file, type);
  put16(file, static_cast<int>(images.size()));
  return file + directory + data;
}

// A PNG that declares width x height, with a few bytes of pixel data: a file of a hundred bytes
// that would decode to gigabytes.
QByteArray PngOfHugeSize(std::uint32_t width, std::uint32_t height) {
  return pngtest::PngFile(pngtest::Header(width, height, 8, 6),  // 8 bits, RGBA
                          qCompress(QByteArray(64, '\0')).mid(4));
}

// Left half red, the rest transparent, on a 100 x 100 canvas: rendered at 16 x 16, not stretched.
const QByteArray kSvg =
    "<?xml version=\"1.0\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
    "viewBox=\"0 0 16 16\"><rect x=\"0\" y=\"0\" width=\"8\" height=\"16\" fill=\"#ff0000\"/>"
    "</svg>\n";
std::optional<Colour> SvgIcon(int x, int) {
  if (x < 8) return Rgb(0xFF, 0, 0);
  return std::nullopt;
}

// An uncompressed 32-bit TGA file, top row first, with the version 2 footer that Qt's reader asks
// for (Qt reads TGA but does not write it).
QByteArray TgaFile(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  QByteArray file(18, '\0');
  file[2] = 2;  // true colour, uncompressed
  file[12] = static_cast<char>(image.width() & 0xFF);
  file[13] = static_cast<char>(image.width() >> 8);
  file[14] = static_cast<char>(image.height() & 0xFF);
  file[15] = static_cast<char>(image.height() >> 8);
  file[16] = 32;
  file[17] = 0x28;  // 8 alpha bits, top-left origin
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      for (const int channel : {qBlue(pixel), qGreen(pixel), qRed(pixel), qAlpha(pixel)}) {
        file.append(static_cast<char>(channel));
      }
    }
  }
  file.append(QByteArray(8, '\0'));
  file.append("TRUEVISION-XFILE.", 18);
  return file;
}

// A 24-bit bitmap file of the gradient, as the bitmap reader has always read it.
QByteArray BitmapFile() {
  return Encoded(GradientImage(16, Gradient).convertToFormat(QImage::Format_RGB888), "bmp");
}

class PictureImportTest : public ::testing::Test {
 protected:
  PictureImportTest() : desktop_(nullptr, {[] { return kSlot; }, [] {}, [](int) {}}) {
    LoadStoredLayout(state_);
    CreateScratchBitmaps(state_);
    state_.OtherFormats = ReadPictureWithQt;  // as the window hands them over
  }

  std::string Save(const std::string& name, const QByteArray& bytes) {
    const QString path = directory_.filePath(QString::fromStdString(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path.toStdString();
  }

  // Imports the file as a drop does; returns the error message, "" when none.
  std::string Import(const std::string& path, int mode) {
    ChooseTransparencyMode(state_, mode);
    try {
      ImportPictureFile(state_, desktop_, path);
    } catch (const Error& error) {
      return error.Message();
    }
    return "";
  }

  static Image ExpectedImage(const ExpectedPixel& pixel) {
    Image image;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const std::optional<Colour> colour = pixel(x, y);
        image.pixels.push_back(colour.value_or(colours::kBlack));
        image.mask.push_back(colour ? 0 : 1);
      }
    }
    return image;
  }

  const Image& Slot() const { return state_.ImageList1.ImageAt(kSlot); }

  QTemporaryDir directory_;
  EditorState state_;
  QtDesktop desktop_;
};

struct FixtureCase {
  const char* name;
  std::string fileName;
  std::function<QByteArray()> bytes;
  int mode;  // 1: bottom-left, 5: none
  ExpectedPixel expected;
};

TEST_F(PictureImportTest, EachFormatImportsWithItsTransparency) {
  const std::vector<FixtureCase> cases = {
      {"PNG with a transparent background", "outline.png",
       [] { return Encoded(Outlined(), "png"); }, 1, OutlinedIcon},
      {"PNG with half-transparent edges", "soft.png", [] { return Encoded(SoftEdged(), "png"); }, 5,
       SoftEdgedIcon},
      // Fully opaque: the bottom-left pixel's colour is the transparent one, as for bitmaps.
      {"opaque PNG", "opaque.png",
       [] {
         QImage image(16, 16, QImage::Format_RGB32);
         image.fill(qRgb(0x10, 0x20, 0x30));
         image.setPixel(4, 4, qRgb(0xFF, 0xFF, 0));
         return Encoded(image, "png");
       },
       1,
       [](int x, int y) -> std::optional<Colour> {
         if (x == 4 && y == 4) return Rgb(0xFF, 0xFF, 0);
         return std::nullopt;
       }},
      {"ICO of 48, 32 and 16", "sizes.ico",
       [] {
         const auto other = [](int x, int y) { return qRgb(x, y, 0); };
         return IconFile(
             {GradientImage(48, other), GradientImage(32, other), GradientImage(16, Gradient)});
       },
       5, GradientIcon},
      {"ICO of 16 first", "first.ico",
       [] {
         return IconFile({GradientImage(16, Gradient),
                          GradientImage(32, [](int, int) { return qRgb(1, 2, 3); })});
       },
       5, GradientIcon},
      {"CUR of 32 and 16", "pointer.cur",
       [] {
         return IconFile({GradientImage(32, [](int, int) { return qRgb(1, 2, 3); }),
                          GradientImage(16, Gradient)},
                         2);
       },
       5, GradientIcon},
      {"SVG", "shape.svg", [] { return kSvg; }, 1, SvgIcon},
      {"SVGZ", "shape.svgz", [] { return Gzipped(kSvg); }, 1, SvgIcon},
      {"BMP", "gradient.bmp", BitmapFile, 5, GradientIcon},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = c.bytes();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(Import(Save(c.fileName, bytes), c.mode), "");
    EXPECT_EQ(Slot(), ExpectedImage(c.expected));
  }
}

// Lossy formats and those Qt writes only with the image-format plugins: the colours come close.
TEST_F(PictureImportTest, LossyAndPluginFormatsImport) {
  const QImage solid = [] {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(qRgb(0x30, 0x90, 0xC0));
    return image;
  }();
  for (const char* format : {"jpeg", "webp", "tiff"}) {
    SCOPED_TRACE(format);
    const QByteArray bytes = Encoded(solid, format, 100);
    if (bytes.isEmpty()) {
      ADD_FAILURE() << "Qt cannot write " << format << " (qt6-image-formats-plugins)";
      continue;
    }
    ASSERT_EQ(Import(Save(std::string("solid.") + format, bytes), 5), "");
    for (const Colour colour : Slot().pixels) {
      EXPECT_NEAR(Red(colour), 0x30, 6);
      EXPECT_NEAR(Green(colour), 0x90, 6);
      EXPECT_NEAR(Blue(colour), 0xC0, 6);
    }
  }
}

TEST_F(PictureImportTest, FormatsOutsideTheListStayRefused) {
  const QByteArray tga = TgaFile(Outlined());
  struct Refused {
    std::string fileName;
    QByteArray bytes;
  };
  std::vector<Refused> cases = {
      {"image.pbm", "P1\n16 16\n" + QByteArray(256, '1')},
      {"image.xpm", Encoded(GradientImage(16, Gradient), "xpm")},
      {"image.png", "\x89PNG\r\n\x1A\n" + QByteArray(32, 'x')},  // a damaged PNG
      {"image.svg", "<html><body>no picture</body></html>"},
      {"image.txt", "just some text, long enough"},
  };
  cases.push_back({"image.dat", tga});  // TGA is known by its name only
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.fileName);
    const Image before = Slot();
    EXPECT_EQ(Import(Save(c.fileName, c.bytes), 1), std::string(messages::kInvalidBitmap));
    EXPECT_EQ(Slot(), before);
  }
  EXPECT_EQ(Import(Save("image.TGA", tga), 1), "");
  EXPECT_EQ(Slot(), ExpectedImage(OutlinedIcon));
}

TEST_F(PictureImportTest, TooLargeAPictureIsRefusedBeforeDecoding) {
  const Image before = Slot();
  EXPECT_EQ(Import(Save("huge.png", PngOfHugeSize(30000, 20000)), 1),
            messages::Format(messages::kImageTooLarge, {"30000", "20000", "1"}));
  EXPECT_EQ(Slot(), before);
}

// Paste takes the clipboard's PNG with its alpha.
TEST_F(PictureImportTest, PasteKeepsTheClipboardImagesTransparency) {
  for (const bool asPng : {true, false}) {
    SCOPED_TRACE(asPng ? "image/png" : "image data");
    auto* data = new QMimeData;
    if (asPng) {
      data->setData(QStringLiteral("image/png"), Encoded(Outlined(), "png"));
    } else {
      data->setImageData(Outlined());
    }
    QApplication::clipboard()->setMimeData(data);
    ChooseTransparencyMode(state_, 1);
    PasteFromClipboard(state_, desktop_);
    EXPECT_EQ(Slot(), ExpectedImage(OutlinedIcon));
  }
  QApplication::clipboard()->clear();
}

// Of several images, the one closest to 16 x 16 (sizes as the file lists them).
TEST(PictureReaders, ChoosesTheImageClosestTo16) {
  const auto solid = [](int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(qRgba(side, 0, 0, 255));
    return image;
  };
  struct Case {
    std::vector<int> sides;
    int chosen;
  };
  const Case cases[] = {
      {{48, 32, 16}, 16}, {{16, 48}, 16}, {{64, 24, 32}, 24}, {{8, 12, 4}, 12}, {{8, 20}, 20},
  };
  for (const Case& c : cases) {
    std::vector<QImage> images;
    for (const int side : c.sides) images.push_back(solid(side));
    const std::optional<QImage> image = ReadAllowedImage(IconFile(images), "sizes.ico");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(c.chosen, c.chosen));
  }
}

// An icon file of 16 x 16 bitmap images of the given depths (24 or 32 bits), each filled with its
// colour.
QByteArray IconOfDepths(const std::vector<std::pair<int, QRgb>>& images) {
  const auto put = [](QByteArray& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.append(static_cast<char>(value >> (8 * i)));
  };
  QByteArray directory;
  QByteArray data;
  const auto start = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const auto& [depth, colour] : images) {
    QByteArray image;
    for (const std::uint32_t field : {40u, 16u, 32u}) put(image, field, 4);
    put(image, 1, 2);
    put(image, static_cast<std::uint32_t>(depth), 2);
    for (int i = 0; i < 6; ++i) put(image, 0, 4);
    for (int pixel = 0; pixel < 256; ++pixel) {
      image.append(static_cast<char>(qBlue(colour)));
      image.append(static_cast<char>(qGreen(colour)));
      image.append(static_cast<char>(qRed(colour)));
      if (depth == 32) image.append('\xFF');
    }
    image.append(QByteArray(4 * 16, '\0'));  // the mask: every pixel shown
    directory.append("\x10\x10\x00\x00", 4);
    put(directory, 1, 2);
    put(directory, static_cast<std::uint32_t>(depth), 2);
    put(directory, static_cast<std::uint32_t>(image.size()), 4);
    put(directory, start + static_cast<std::uint32_t>(data.size()), 4);
    data.append(image);
  }
  QByteArray file;
  put(file, 0, 2);
  put(file, 1, 2);
  put(file, static_cast<std::uint32_t>(images.size()), 2);
  return file + directory + data;
}

// Of images of one size, the deepest, wherever it stands.
TEST(PictureReaders, OfEqualSizesTakesTheDeepestColour) {
  const QRgb deep = qRgb(0xFF, 0, 0);
  const QRgb shallow = qRgb(0, 0xFF, 0);
  for (const bool deepFirst : {true, false}) {
    SCOPED_TRACE(deepFirst);
    const std::vector<std::pair<int, QRgb>> images =
        deepFirst ? std::vector<std::pair<int, QRgb>>{{32, deep}, {24, shallow}}
                  : std::vector<std::pair<int, QRgb>>{{24, shallow}, {32, deep}};
    const std::optional<QImage> image = ReadAllowedImage(IconOfDepths(images), "depths.ico");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(16, 16));
    EXPECT_EQ(image->pixel(8, 8) & 0xFFFFFF, deep & 0xFFFFFF);
  }
}

}  // namespace
}  // namespace tavmiro
