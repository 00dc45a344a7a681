// Small hostile SVG pictures, each made here: a document that names a file or a pipe, embeds a
// picture of a format we do not take or more pictures than the budget holds, or asks the renderer
// for unbounded work (gradient stops, elements, 17 MB of text). Each is refused or decoded within
// two seconds, with the message it is refused with.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "pictures/PictureReaders.h"
#include "pictures/SvgCheck.h"
#include "tests/pictures/PngChunks.h"

namespace tavmiro {
namespace {

using pngtest::Gzipped;
using pngtest::PngChunk;
using pngtest::PutBigEndian;

// Covers the reading alone; the clock starts after the case has built its document.
constexpr auto kTimeBound = std::chrono::seconds(2);

// Gives an empty array when Qt cannot write the format.
QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) return {};
  return bytes;
}

QImage Filled(int side, QRgb colour) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// A PNG of a hundred bytes whose header declares side x side pixels.
QByteArray PngDeclaring(std::uint32_t side) {
  // IHDR takes 13 bytes: two sizes of four bytes and the five below, whose length is passed
  // because they hold zeros.
  QByteArray header;
  PutBigEndian(header, side);
  PutBigEndian(header, side);
  header.append("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
  // qCompress puts a four-byte length before its zlib stream, and mid(4) drops it, since IDAT
  // holds the bare stream. The 64 bytes packed here are far fewer than the declared pixels need,
  // so only the header makes the picture large.
  return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) +
         PngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + PngChunk("IEND", {});
}

// A document of 16 x 16 holding body.
QByteArray Svg(const QByteArray& body, const QByteArray& rootAttributes =
                                           "width=\"16\" "
                                           "height=\"16\"") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
         rootAttributes + ">" + body + "</svg>";
}

QByteArray ImageLinking(const QByteArray& link, const QByteArray& attribute = "xlink:href") {
  return "<image x=\"0\" y=\"0\" width=\"16\" height=\"16\" " + attribute + "=\"" + link + "\"/>";
}

// The type is only a label and need not match the bytes; several cases below make the two disagree
// on purpose.
QByteArray DataUri(const QByteArray& type, const QByteArray& bytes) {
  return "data:" + type + ";base64," + bytes.toBase64();
}

QByteArray Repeated(const QByteArray& part, int count) {
  QByteArray text;
  text.reserve(part.size() * count);
  for (int i = 0; i < count; ++i) text.append(part);
  return text;
}

// The refusal expected for too large a picture. A document refused for its own content is reported
// by its own size with a count of 1, halves rounded up: a view box of 48 x 24.5 gives 48, 25, 1.
// For embedded pictures, the size is that of the embedded picture and the count is how many were
// reached.
std::string TooLarge(int width, int height, int count) {
  return messages::Format(messages::kImageTooLarge,
                          {std::to_string(width), std::to_string(height), std::to_string(count)});
}

// The bytes are made by a function because the links need the path of a folder that exists only
// while the test runs. The default check does nothing, so a case that is refused can leave it out.
struct HostileCase {
  std::string name;
  std::string fileName;
  std::function<QByteArray(const QTemporaryDir& folder)> bytes;
  std::string refusal;  // "" when the picture is taken
  std::function<void(const QImage&)> check = [](const QImage&) {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HostileCase. Failures then show the name of the case.
void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.name;
}

class HostileSvg : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileSvg, IsRefusedOrDecodedWithinTheBound) {
  const HostileCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A red picture and a named pipe beside the document, for the documents that name them.
  ASSERT_TRUE(Filled(16, qRgb(255, 0, 0)).save(folder.filePath(QStringLiteral("red.png"))));
  // Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here. A
  // reader that followed the link would hang in the call below and never get to the time check.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe"))).constData(), 0600),
            0);
  const QByteArray bytes = c.bytes(folder);

  // Taken after the bytes are built, so that making 17 MB of text or packing it does not count
  // against the bound.
  const auto start = std::chrono::steady_clock::now();
  std::string refusal;
  std::optional<QImage> image;
  // A refusal comes in two ways: an Error with its own message, or an empty result, which counts
  // here as the invalid bitmap message. A picture that is taken leaves refusal empty and so
  // matches a case whose refusal is "".
  try {
    image = ReadAllowedImage(bytes, c.fileName);
    if (!image) refusal = messages::kInvalidBitmap;
  } catch (const Error& error) {
    refusal = error.Message();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeBound);
  EXPECT_EQ(refusal, c.refusal);
  if (image) c.check(*image);
}

// These two strings must stand above kCases, which copies them: objects in one source file are
// initialised in the order they are defined.
const std::string kInvalid(messages::kInvalidBitmap);
const std::string kUnsized(messages::kImageTooLargeUnsized);

std::function<QByteArray(const QTemporaryDir&)> Linking(
    const QString& name, const QByteArray& prefix = "",
    const QByteArray& attribute = "xlink:href") {
  return [=](const QTemporaryDir& folder) {
    return Svg(ImageLinking(prefix + QFile::encodeName(folder.filePath(name)), attribute));
  };
}

// 17 MB of comment inside a document whose root has the given attributes.
QByteArray SeventeenMegabytes(const QByteArray& rootAttributes) {
  // 17 << 20 is 17,825,792 bytes. They form a single comment, which adds no element, so the length
  // of the text is tested apart from the number of elements.
  return Svg("<!--" + QByteArray(17 << 20, 'x') + "-->", rootAttributes);
}

// Each row gives the name, the file name, the maker of the bytes, the expected refusal and, for
// some pictures that are taken, a check. The large documents are built only when their case runs.
// In the cases of 100,001 elements, the root is counted with its 100,000 children.
const std::vector<HostileCase> kCases = {
    {"a local picture by absolute path", "a.svg", Linking(QStringLiteral("red.png")), kInvalid},
    {"a local picture by file: URL", "a.svg", Linking(QStringLiteral("red.png"), "file://"),
     kInvalid},
    {"a local picture by relative path", "a.svg",
     [](const QTemporaryDir&) { return Svg(ImageLinking("red.png")); }, kInvalid},
    {"a local picture through href without a prefix", "a.svg",
     Linking(QStringLiteral("red.png"), "", "href"), kInvalid},
    {"a named pipe as the picture", "a.svg", Linking(QStringLiteral("pipe")), kInvalid},
    {"a named pipe as the style sheet", "a.svg",
     [](const QTemporaryDir& folder) {
       // The processing instruction alone names the pipe; the drawing after it is a plain
       // rectangle.
       return "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/css\" href=\"" +
              QFile::encodeName(folder.filePath(QStringLiteral("pipe"))) + "\"?>\n" +
              Svg("<rect width=\"8\" height=\"8\"/>");
     },
     kInvalid},
    {"an embedded XPM", "a.svg",
     [](const QTemporaryDir&) {
       return Svg(
           ImageLinking(DataUri("image/x-xpixmap", Encoded(Filled(16, qRgb(0, 0, 255)), "xpm"))));
     },
     kInvalid},
    {"an embedded PBM labelled PNG", "a.svg",
     [](const QTemporaryDir&) {
       // The bytes are a plain-text PBM of 2 x 2. Together with the PNG labelled XPM below, which
       // is taken, this pins that the content decides and not the label.
       return Svg(ImageLinking(DataUri("image/png", "P1\n2 2\n1 0 0 1\n")));
     },
     kInvalid},
    {"an embedded SVG", "a.svg",
     [](const QTemporaryDir&) {
       // The inner document is harmless in itself, a single rectangle; it is refused for being an
       // SVG inside an SVG.
       return Svg(ImageLinking(DataUri("image/svg+xml", Svg("<rect width=\"8\" height=\"8\"/>"))));
     },
     kInvalid},
    {"17 embedded pictures of 1024 x 1024, one past the budget", "a.svg",
     [](const QTemporaryDir&) {
       // Sixteen pictures of 1024 x 1024 make 16,777,216 pixels and still fit; the seventeenth
       // does not. The document holds 40, yet the message says 17, because the count stops at the
       // picture that passes the budget.
       return Svg(Repeated(ImageLinking(DataUri("image/png", PngDeclaring(1024))), 40));
     },
     TooLarge(1024, 1024, 17)},
    {"one embedded picture past the budget", "a.svg",
     [](const QTemporaryDir&) {
       return Svg(ImageLinking(DataUri("image/png", PngDeclaring(30000))));
     },
     TooLarge(30000, 30000, 1)},
    {"an embedded PNG labelled XPM", "a.svg",
     [](const QTemporaryDir&) {
       // The reverse of the PBM case: a real PNG under the label of a refused format is drawn, and
       // its blue shows in the middle.
       return Svg(
           ImageLinking(DataUri("image/x-xpixmap", Encoded(Filled(16, qRgb(0, 0, 255)), "png"))));
     },
     "", [](const QImage& image) { EXPECT_EQ(image.pixel(8, 8), qRgb(0, 0, 255)); }},
    {"text", "a.svg",
     [](const QTemporaryDir&) {
       // Only asks for a picture, since the pixels of the letters depend on the fonts installed.
       return Svg("<text x=\"0\" y=\"14\" font-size=\"16\" fill=\"#00f\">MW</text>");
     },
     "", [](const QImage& image) { EXPECT_FALSE(image.isNull()); }},
    {"1,001 stops in one gradient", "a.svg",
     [](const QTemporaryDir&) {
       return Svg("<linearGradient id=\"g\">" +
                  Repeated("<stop offset=\"0.5\" stop-color=\"#f00\"/>", 1001) +
                  "</linearGradient><rect width=\"16\" height=\"16\" fill=\"url(#g)\"/>");
     },
     TooLarge(16, 16, 1)},
    {"100,000 stops in one gradient", "a.svg",
     [](const QTemporaryDir&) {
       // No shape uses this gradient, so the refusal may not depend on its being drawn.
       return Svg("<linearGradient id=\"g\">" +
                  Repeated("<stop offset=\"0.5\" stop-color=\"#f00\"/>", 100'000) +
                  "</linearGradient>");
     },
     TooLarge(16, 16, 1)},
    {"11 gradients of 1,000 stops", "a.svg",
     [](const QTemporaryDir&) {
       // No gradient here has more than 1,000 stops, one fewer than the case refused above, but
       // together they hold 11,000.
       return Svg(Repeated("<radialGradient>" +
                               Repeated("<stop offset=\"0.5\" stop-color=\"#f00\"/>", 1000) +
                               "</radialGradient>",
                           11));
     },
     TooLarge(16, 16, 1)},
    {"20 gradients linking to one of 900 stops", "a.svg",
     [](const QTemporaryDir&) {
       // The text holds only 900 stops, but each of the 20 links takes them over, which makes
       // 18,000 more. Counting the stop elements alone would miss this.
       return Svg("<linearGradient id=\"g\">" +
                  Repeated("<stop offset=\"0.5\" stop-color=\"#f00\"/>", 900) +
                  "</linearGradient>" + Repeated("<linearGradient xlink:href=\"#g\"/>", 20));
     },
     TooLarge(16, 16, 1)},
    // The renderer leaves such a gradient without stops: nothing is drawn, and nothing hangs.
    {"gradients linking in a loop", "a.svg",
     [](const QTemporaryDir&) {
       // The gradient a links to b and b links back to a, so a walk along the links needs an end
       // of its own.
       return Svg(
           "<linearGradient id=\"a\" xlink:href=\"#b\"><stop offset=\"0\" stop-color=\"#f00\"/>"
           "<stop offset=\"1\" stop-color=\"#f00\"/></linearGradient>"
           "<linearGradient id=\"b\" xlink:href=\"#a\"/>"
           "<rect width=\"16\" height=\"16\" fill=\"url(#a)\"/>");
     },
     ""},
    {"100,001 elements", "a.svg",
     [](const QTemporaryDir&) { return Svg(Repeated("<g/>", 100'000)); }, TooLarge(16, 16, 1)},
    {"100,001 elements, sized by the view box", "a.svg",
     [](const QTemporaryDir&) { return Svg(Repeated("<g/>", 100'000), "viewBox=\"0 0 48 24.5\""); },
     TooLarge(48, 25, 1)},
    {"100,001 elements, no size", "a.svg",
     [](const QTemporaryDir&) { return Svg(Repeated("<g/>", 100'000), ""); }, kUnsized},
    {"17 MB SVG", "a.svg",
     [](const QTemporaryDir&) { return SeventeenMegabytes("width=\"100px\" height=\"50\""); },
     TooLarge(100, 50, 1)},
    {"17 MB SVG of no size", "a.svg", [](const QTemporaryDir&) { return SeventeenMegabytes(""); },
     kUnsized},
    {"17 MB SVGZ", "a.svgz",
     [](const QTemporaryDir&) {
       // A run of one letter packs to a small file, so the length has to be bounded while
       // unpacking. The percentages give no size, which leaves the 64 x 32 of the view box.
       return Gzipped(SeventeenMegabytes("width=\"100%\" height=\"100%\" viewBox=\"0,0,64,32\""));
     },
     TooLarge(64, 32, 1)},
    {"SVGZ of 17 MB packed", "a.svgz",
     [](const QTemporaryDir&) {
       // Stored, not packed: the file itself passes the bound.
       return Gzipped(SeventeenMegabytes("width=\"20\" height=\"10\""), Z_NO_COMPRESSION);
     },
     TooLarge(20, 10, 1)},
};

// Test names may hold only letters, digits and underscores and must differ from one another.
// "file: URL" becomes "file__URL", so two cases may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Pictures, HostileSvg, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                           std::string name;
                           for (const char c : info.param.name) {
                             // The cast is needed because std::isalnum is undefined for negative
                             // values, which a plain char can have.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

// An embedded picture of ours is drawn where the document puts it.
TEST(HostileSvgPictures, AnEmbeddedPngIsDrawn) {
  const QByteArray png = Encoded(Filled(8, qRgb(0, 255, 0)), "png");
  // The 8 x 8 picture is stretched to 8 x 16 and fills the left half of the document.
  const QByteArray svg = Svg("<image x=\"0\" y=\"0\" width=\"8\" height=\"16\" xlink:href=\"" +
                             DataUri("image/png", png) + "\" preserveAspectRatio=\"none\"/>");
  const std::optional<QImage> image = ReadAllowedImage(svg, "a.svg");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixel(2, 8), qRgb(0, 255, 0));
  // The right half, which nothing covers, stays transparent.
  EXPECT_EQ(qAlpha(image->pixel(12, 8)), 0);
}

TEST(HostileSvgPictures, DeclaredSizeComesFromTheRoot) {
  struct Case {
    QByteArray attributes;
    std::uint64_t width;
    std::uint64_t height;
  };
  // Units are dropped and not converted: 2.5cm gives 3 and 10mm gives 10. A percentage counts as
  // no size, and the last two numbers of the view box step in. One negative side makes both 0, the
  // same answer as for a root without any size.
  const Case cases[] = {
      {"width=\"16\" height=\"8\"", 16, 8},
      {"width=\"2.5cm\" height=\"10mm\"", 3, 10},
      {"width=\"100%\" viewBox=\"0 0 30 20\"", 30, 20},
      {"viewBox=\" 1, 2,  7 9 \"", 7, 9},
      {"width=\"-3\" height=\"5\"", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes.toStdString());
    const SvgSize size = DeclaredSvgSize(Svg("", c.attributes));
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

}  // namespace
}  // namespace tavmiro
