// The readers of PNG, JPEG and TGA: small pictures built to cost as much time or memory as they
// can, each refused or read within a stated bound, and ordinary pictures of every kind compared
// pixel for pixel with what Qt's own readers give for the same bytes.

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
//
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "graphics/Stretch.h"
#include "pictures/JpegReader.h"
#include "pictures/PictureReaders.h"
#include "tests/pictures/PngChunks.h"

namespace tavmiro {
namespace {

using pngtest::PngChunk;
using pngtest::PngFile;

// ---- Building pictures

// A zlib stream of prefix and then count copies of unit, made without compressing every copy:
// after a full flush deflate starts afresh, so each copy compresses to the same bytes.
QByteArray DeflateRepeated(const QByteArray& prefix, const QByteArray& unit, int count) {
  // Zeroing the struct leaves zlib's allocator pointers null, which selects its default
  // allocators.
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  // One stream serves all the calls, so their order is the order of the data. The output buffer
  // has to hold the whole result, as deflate is called once for each piece. deflateBound does not
  // count the markers of a flush, hence the 64 spare bytes.
  const auto deflateSome = [&stream](const QByteArray& in, int flush) {
    QByteArray out(
        static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(in.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    // avail_out is now the room left over, so the difference is what deflate wrote.
    out.resize(out.size() - stream.avail_out);
    return out;
  };
  // The zlib header goes out with this first call even when prefix is empty, so it can't end up
  // inside the copy that is repeated. The full flush also ends on a byte boundary, which lets
  // whole copies be joined by plain appending.
  QByteArray packed = deflateSome(prefix, Z_FULL_FLUSH);
  const QByteArray copy = deflateSome(unit, Z_FULL_FLUSH);
  // Packing the unit a second time shows that a copy refers to nothing before it. If the two
  // differed, repeating the bytes would not unpack to repeated units.
  EXPECT_EQ(deflateSome(unit, Z_FULL_FLUSH), copy);
  for (int i = 0; i < count; ++i) packed += copy;
  packed += deflateSome({}, Z_FINISH);
  deflateEnd(&stream);
  // The checksum of everything the stream holds, in place of the one of what deflate saw.
  const auto adler = [](const QByteArray& bytes) {
    return adler32(1, reinterpret_cast<const Bytef*>(bytes.constData()),
                   static_cast<uInt>(bytes.size()));
  };
  // Adler-32 can be combined from the checksums of two parts and the length of the second. The sum
  // over 2,048 copies of 1 MB is therefore found without ever holding 2 GB.
  uLong checksum = adler(prefix);
  const uLong unitChecksum = adler(unit);
  for (int i = 0; i < count; ++i) checksum = adler32_combine(checksum, unitChecksum, unit.size());
  // Z_FINISH ended the stream with a four-byte checksum of prefix and two units, whatever count
  // is. It is replaced by the combined one, which an inflating reader compares with what it
  // unpacked.
  packed.chop(4);
  pngtest::PutBigEndian(packed, static_cast<std::uint32_t>(checksum));
  return packed;
}

// An icon file whose one entry is the given PNG file.
QByteArray IconHolding(const QByteArray& png) {
  QByteArray file("\0\0\1\0\1\0", 6);
  // The entry says 16 x 16 even when the PNG inside is 37 x 29; PngLikeQt expects the PNG's own
  // size to come back.
  file.append("\x10\x10\0\0\1\0\x20\0", 8);  // 16 x 16, 32 bits
  const auto put32 = [&file](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file.append(static_cast<char>(value >> (8 * i)));
  };
  put32(static_cast<std::uint32_t>(png.size()));
  // The offset of the PNG: 6 bytes of file header and 16 of the single entry.
  put32(22);
  return file + png;
}

// A sample of depth bits, different from its neighbours.
unsigned Sample(int x, int y, int channel, int depth) {
  // The multiplication is unsigned, so it wraps instead of overflowing and gives the same value on
  // every run. Pictures written twice from the same kind thus hold the same samples.
  const std::uint32_t mixed =
      static_cast<std::uint32_t>(x * 37 + y * 91 + channel * 53 + 7) * 2654435761u;
  // Takes bits from 8 upwards, as the lowest bits of such a product are mixed least. A depth of 2
  // gives 0 to 3, one of 16 gives 0 to 65,535.
  return (mixed >> 8) & ((1u << depth) - 1);
}

// One row of the table that drives PngLikeQt. The flags default to false, so a plain kind needs
// only its name, colour type and depth.
struct PngKind {
  const char* name;
  int colourType;  // PNG_COLOR_TYPE_...
  int depth;
  bool interlaced = false;
  bool transparency = false;  // tRNS: alpha for half the palette, or one transparent colour
  // Qt's reader takes 16-bit RGB with a transparent colour for RGBA, its pixels out of step: the
  // expected pixels are its reading without tRNS, transparent where the colour stands.
  bool qtMisreads = false;
};

// Where the transparent colour stands in a picture of a kind without a palette.
bool TransparentColourAt(int x, int y) {
  // WritePng plants the colour by this rule and PngLikeQt clears alpha by it, so the two must keep
  // sharing it.
  return (x + y) % 3 == 0;
}

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the struct's bytes.
void PrintTo(const PngKind& kind, std::ostream* out) {
  *out << kind.name;
}

// A 37 x 29 picture of the kind, written by libpng.
QByteArray WritePng(const PngKind& kind) {
  // An odd width makes rows of low depth end inside a byte: 37 pixels of 1 bit take 5 bytes and
  // leave 3 bits over. Interlacing gets passes of uneven size as well.
  constexpr int kWidth = 37;
  constexpr int kHeight = 29;
  QByteArray file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng hands over the file in pieces; each is appended to the array passed as its I/O pointer.
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, std::size_t length) {
        static_cast<QByteArray*>(png_get_io_ptr(p))
            ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
      },
      nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colourType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const bool palette = kind.colourType == PNG_COLOR_TYPE_PALETTE;
  const int entries = 1 << kind.depth;
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  for (int i = 0; i < entries; ++i) {
    colours.push_back({static_cast<png_byte>(Sample(i, 0, 0, 8)),
                       static_cast<png_byte>(Sample(i, 0, 1, 8)),
                       static_cast<png_byte>(Sample(i, 0, 2, 8))});
    // At 8 bits the first 129 of 256 entries get an alpha, at 2 bits the first 3 of 4. PNG treats
    // palette entries beyond the end of tRNS as opaque, so both sorts occur.
    if (i < entries / 2 + 1) alphas.push_back(static_cast<png_byte>(Sample(i, 1, 3, 8)));
  }
  if (palette) png_set_PLTE(png, info, colours.data(), entries);
  const int channels = png_get_channels(png, info);
  png_color_16 transparent{};
  // A colour of no pixel outside the picture.
  transparent.gray = static_cast<png_uint_16>(Sample(1000, 1000, 0, kind.depth));
  // Grey and red share one value, so channel 0 below needs no separate case for grey pictures.
  transparent.red = transparent.gray;
  transparent.green = static_cast<png_uint_16>(Sample(1000, 1000, 1, kind.depth));
  transparent.blue = static_cast<png_uint_16>(Sample(1000, 1000, 2, kind.depth));
  if (kind.transparency) {
    // A palette takes the list of alphas, the other colour types the single colour; a count of 0
    // says that there is no list.
    png_set_tRNS(png, info, alphas.data(), palette ? static_cast<int>(alphas.size()) : 0,
                 &transparent);
  }
  png_write_info(png, info);
  // The rows must start as zeros, because depths below 16 are put in with |=.
  std::vector<std::vector<png_byte>> rows(kHeight,
                                          std::vector<png_byte>(png_get_rowbytes(png, info)));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        // The colour is planted whether or not tRNS is written. The opaque twin that PngLikeQt
        // makes for qtMisreads depends on this: its samples are the same and only the chunk is
        // absent.
        const unsigned value = !palette && TransparentColourAt(x, y) ? (c == 0   ? transparent.red
                                                                        : c == 1 ? transparent.green
                                                                                 : transparent.blue)
                                                                     : Sample(x, y, c, kind.depth);
        // The sample's place in bits from the start of the row, the leftmost pixel in the highest
        // bits of a byte. At 2 bits and one channel, x = 5 gives bit 10: byte 1, shifted left by 8
        // - 2 - 2 = 4.
        const int bit = (x * channels + c) * kind.depth;
        if (kind.depth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          rows[y][bit / 8] = static_cast<png_byte>(value >> 8);
          rows[y][bit / 8 + 1] = static_cast<png_byte>(value);
        } else {
          rows[y][bit / 8] |= static_cast<png_byte>(value << (8 - kind.depth - bit % 8));
        }
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // png_write_image goes over the rows once for each Adam7 pass when the picture is interlaced,
  // which is why the whole picture is laid out in memory beforehand.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

// A picture written by libjpeg: a gradient in the given colour space.
QByteArray WriteJpeg(int width, int height, J_COLOR_SPACE input, J_COLOR_SPACE stored,
                     bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error manager has to be in place before jpeg_create_compress, which already reports
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and may move it as it grows. bytes and size are final only after
  // jpeg_finish_compress, and the caller must free the memory.
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.in_color_space = input;
  info.input_components = input == JCS_GRAYSCALE ? 1 : input == JCS_CMYK ? 4 : 3;
  // The order matters: the defaults are derived from the input colour space, and the stored one
  // then overrides their choice. That is how CMYK input can be stored as YCCK.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, stored);
  jpeg_set_quality(&info, 90, TRUE);
  // The scan script depends on the components and the stored colour space, so it is made after
  // both are settled.
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width * info.input_components));
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < info.input_components; ++c) {
        row[static_cast<std::size_t>(x * info.input_components + c)] =
            static_cast<JSAMPLE>((x * 255 / width + y * 97 / height + c * 60) & 0xFF);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray file(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  std::free(bytes);
  return file;
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(90);
  // A failed write gives an empty array, leaving it to the calling test to fail on it.
  if (!writer.write(image)) return {};
  return bytes;
}

// The JPEG with an EXIF segment that gives the orientation (1 to 8) after its start marker.
QByteArray WithOrientation(const QByteArray& jpeg, int orientation) {
  QByteArray tiff("MM\0*\0\0\0\x08", 8);              // big-endian, the first directory at 8
  tiff += QByteArray("\0\x01", 2);                    // one entry:
  tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // orientation, one short,
  // The value field is four bytes wide and a short stands at its left: orientation 6 becomes 00 06
  // 00 00.
  tiff += QByteArray("\0", 1) + static_cast<char>(orientation) + QByteArray(2, '\0');
  tiff += QByteArray(4, '\0');  // no next directory
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray segment("\xFF\xE1", 2);
  // The length counts its own two bytes but not the marker. Here the TIFF part is 26 bytes and the
  // body 32, so 34 is stored, as 00 22.
  segment += static_cast<char>((body.size() + 2) >> 8);
  segment += static_cast<char>((body.size() + 2) & 0xFF);
  // The first two bytes are the start marker, which must stay in front of the new segment.
  return jpeg.left(2) + segment + body + jpeg.mid(2);
}

QImage Gradient(int width, int height, QImage::Format format) {
  // Drawn in ARGB32 and converted at the end, so that one loop serves colour and grey alike.
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) * 3 & 0xFF));
    }
  }
  return image.convertToFormat(format);
}

// The progressive picture with its last scan repeated until it has the given number of scans.
QByteArray WithScans(const QByteArray& progressive, int scans) {
  // Inside compressed JPEG data an FF byte is followed by 00 or a restart marker, so this search
  // can't stop at picture data.
  const qsizetype lastScan = progressive.lastIndexOf("\xFF\xDA");
  const qsizetype end = progressive.lastIndexOf("\xFF\xD9");
  const int has = static_cast<int>(progressive.count("\xFF\xDA"));
  QByteArray file = progressive.left(end);
  // The scan runs from its marker up to the end marker. The tables defined ahead of it stay in
  // force, so the copies need none of their own.
  const QByteArray scan = progressive.mid(lastScan, end - lastScan);
  // Counting starts at the scans already there, so the file ends up with exactly the number asked
  // for; a smaller number adds nothing.
  for (int i = has; i < scans; ++i) file += scan;
  return file + "\xFF\xD9";
}

// ---- TGA files

struct TgaKind {
  const char* name;
  // 2 is true colour and 3 is grey; adding 8 makes the same kind run-length coded, 10 and 11.
  int type;
  int bits;
  int descriptor;  // alpha bits, right-to-left (0x10), top-to-bottom (0x20)
  bool footer;
};

void PrintTo(const TgaKind& kind, std::ostream* out) {
  *out << kind.name;
}

// A colour the kind stores exactly: 5 bits a channel in 15 and 16 bits, one alpha bit in 16.
QRgb TgaPixel(const TgaKind& kind, int x, int y) {
  // Red and green stay fixed in the first three rows while blue moves on by 5 a pixel. Grey kinds
  // store red alone, so there these rows are 60 equal pixels in succession.
  const int red = y < 3 ? 200 : x * 12;  // the first rows a run
  const int green = y < 3 ? 40 : y * 20;
  const int blue = (x + y) * 5 & 0xFF;
  // The low four bits of the descriptor count the alpha bits: 0x28 has 8, 0x31 has 1, 0x20 none.
  const bool alpha = (kind.descriptor & 0x0F) != 0;
  // The remainder is 3 for both 3 and 11, so plain and run-length grey share the branch.
  if (kind.type % 8 == 3) return qRgb(red, red, red);
  if (kind.bits <= 16) {
    // Keeps the top 5 bits and fills the low 3 from the top again, as widening 5 bits to 8 does.
    // 200 becomes 25 in 5 bits and 206 here, and 206 packs to 25 again, so nothing is lost on the
    // way through the file.
    const auto exact = [](int c) { return (c >> 3 << 3) | (c >> 5); };
    return qRgba(exact(red), exact(green), exact(blue), !alpha || (x + y) % 3 != 0 ? 255 : 0);
  }
  return qRgba(red, green, blue, kind.bits == 32 && alpha ? (x * 31 + y) & 0xFF : 255);
}

QByteArray TgaBytes(const TgaKind& kind, QRgb pixel) {
  QByteArray bytes;
  if (kind.type % 8 == 3) {
    bytes.append(static_cast<char>(qRed(pixel)));
  } else if (kind.bits <= 16) {
    // Five bits each of red, green and blue below the alpha bit, low byte first. Pixel (0, 0) of
    // the 15-bit kind has red 206, green 41 and blue 0: 25, 5 and 0 give 0x64A0, the top bit makes
    // it 0xE4A0, and the file holds A0 E4.
    const int value = (qRed(pixel) >> 3 << 10) | (qGreen(pixel) >> 3 << 5) | (qBlue(pixel) >> 3) |
                      (qAlpha(pixel) != 0 ? 0x8000 : 0);
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
  } else {
    // TGA stores true colour as blue, green, red and then alpha.
    bytes.append(static_cast<char>(qBlue(pixel)));
    bytes.append(static_cast<char>(qGreen(pixel)));
    bytes.append(static_cast<char>(qRed(pixel)));
    if (kind.bits == 32) bytes.append(static_cast<char>(qAlpha(pixel)));
  }
  return bytes;
}

// The picture's pixels as the kind stores them, in the order its origin gives, run-length
// packets running on across rows; and the picture itself.
QByteArray TgaFile(const TgaKind& kind, const QImage& image) {
  QByteArray file(18, '\0');
  file[2] = static_cast<char>(kind.type);
  file[12] = static_cast<char>(image.width());
  file[14] = static_cast<char>(image.height());
  file[16] = static_cast<char>(kind.bits);
  file[17] = static_cast<char>(kind.descriptor);
  std::vector<QByteArray> pixels;
  for (int row = 0; row < image.height(); ++row) {
    for (int column = 0; column < image.width(); ++column) {
      // Without the 0x20 bit the file begins with the bottom row: in a picture 12 high, row 0 of
      // the file is y = 11.
      const int y = kind.descriptor & 0x20 ? row : image.height() - 1 - row;
      const int x = kind.descriptor & 0x10 ? image.width() - 1 - column : column;
      pixels.push_back(TgaBytes(kind, image.pixel(x, y)));
    }
  }
  // The step is left out because each branch moves i on by the number of pixels it wrote.
  for (std::size_t i = 0; i < pixels.size();) {
    if (kind.type < 8) {
      file += pixels[i++];
      continue;
    }
    // A packet keeps its length less one in seven bits, so 128 pixels are the most it can hold.
    std::size_t run = 1;
    while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
    if (run > 1) {
      // The high bit marks a run, followed by its pixel once. The 60 equal pixels of a grey kind
      // become 0xBB and 0xC8, one packet across three rows of 20.
      file.append(static_cast<char>(0x80 | (run - 1)));
      file += pixels[i];
      i += run;
      continue;
    }
    // Pixels are gathered until the next two are equal, leaving that pair to open a run. A B C C
    // becomes a raw packet of 2 (0x01, A, B) and then a run of 2 (0x81, C). The last pixel has no
    // successor and joins the raw packet if there is room.
    std::size_t raw = 1;
    while (i + raw < pixels.size() && raw < 128 &&
           (i + raw + 1 >= pixels.size() || pixels[i + raw] != pixels[i + raw + 1])) {
      ++raw;
    }
    file.append(static_cast<char>(raw - 1));
    for (std::size_t k = 0; k < raw; ++k) file += pixels[i + k];
    i += raw;
  }
  // The 26-byte footer: two zero offsets of four bytes each, then the 17-character signature with
  // its closing NUL, which the length 18 takes in.
  if (kind.footer) file += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
  return file;
}

// ---- Reading

// What the program makes of the bytes, read whole (sampleSide 0) or sampled for a stretch onto
// sampleSide x sampleSide as an import reads them: the image's size, "refused", or the error's
// message.
std::string Outcome(const QByteArray& bytes, const char* fileName, int sampleSide) {
  try {
    const std::optional<QImage> image = sampleSide > 0
                                            ? ReadSampledImage(bytes, fileName, sampleSide)
                                            : ReadAllowedImage(bytes, fileName);
    if (!image) return "refused";
    return std::to_string(image->width()) + "x" + std::to_string(image->height());
  } catch (const Error& error) {
    return error.Message();
  }
}

QImage ReadByQt(const QByteArray& bytes, const char* format) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // A failed read yields a null image of size 0 x 0, which SamePixels then reports as a difference
  // in size.
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Equal pixels, or the first that differs.
::testing::AssertionResult SamePixels(const QImage& ours, const QImage& expected) {
  // Sizes are compared first, so the loop below never asks for a pixel outside the second image.
  if (ours.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "size " << ours.width() << "x" << ours.height() << ", expected " << expected.width()
           << "x" << expected.height();
  }
  // The readers may choose different formats for the same picture; one common format makes the
  // pixel values comparable.
  const QImage a = ours.convertToFormat(QImage::Format_ARGB32);
  const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << a.pixel(x, y) << ", expected " << b.pixel(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The pixels of the image that a stretch onto side x side samples, by the stretch's own rule.
QImage Sampled(const QImage& image, int side) {
  const std::vector<std::int64_t> columns = SampledSourceIndices(image.width(), side);
  const std::vector<std::int64_t> rows = SampledSourceIndices(image.height(), side);
  QImage sampled(static_cast<int>(columns.size()), static_cast<int>(rows.size()),
                 QImage::Format_ARGB32);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < columns.size(); ++x) {
      sampled.setPixel(static_cast<int>(x), static_cast<int>(y),
                       image.pixel(static_cast<int>(columns[x]), static_cast<int>(rows[y])));
    }
  }
  return sampled;
}

// ---- Hostile pictures

struct Hostile {
  const char* name;
  const char* fileName;
  // A function and not the bytes themselves, so each large picture is built only when its turn
  // comes.
  std::function<QByteArray()> bytes;
  std::string outcome;
};

QByteArray ZtxtChunk(const QByteArray& text) {
  QByteArray packed(static_cast<qsizetype>(compressBound(static_cast<uLong>(text.size()))), '\0');
  uLongf size = static_cast<uLongf>(packed.size());
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(text.constData()), static_cast<uLong>(text.size()), 9);
  packed.resize(static_cast<qsizetype>(size));
  // Nine bytes: the keyword of seven, the NUL that ends it and a compression method of 0, which is
  // deflate.
  return PngChunk("zTXt", QByteArray("Comment\0\0", 9) + packed);
}

// The rows of a 16 x 16 RGBA picture, half-transparent grey, unfiltered.
QByteArray GreyRows() {
  QByteArray rows;
  // The leading zero byte is the row's filter type, none. Each row has 65 bytes, so the whole
  // picture unpacks to 1,040.
  for (int y = 0; y < 16; ++y) rows += '\0' + QByteArray(16 * 4, '\x40');
  return rows;
}

// 16 x 16 RGBA, 50 zTXt chunks of 7.9 MB text each before the pixels (a file of some 400 KB).
QByteArray PngWithTextBomb() {
  // Packed once and repeated. Unpacking and keeping all 50 texts would take 395 MB, more than
  // kMaxGrownKilobytes allows.
  const QByteArray chunk = ZtxtChunk(QByteArray(7'900'000, 'a'));
  QByteArray chunks;
  for (int i = 0; i < 50; ++i) chunks += chunk;
  return PngFile(pngtest::Header(16, 16, 8, 6), DeflateRepeated(GreyRows(), {}, 0), chunks);
}

// 16 x 16 RGBA whose compressed rows go on with 2 GB of zeros (a file of some 2 MB).
QByteArray PngWithSurplusRows() {
  return PngFile(pngtest::Header(16, 16, 8, 6),
                 DeflateRepeated(GreyRows(), QByteArray(1 << 20, '\0'), 2048));
}

// 4,096 x 4,096 RGBA of 16 bits a channel: 128 MB at 16 bits, 64 MB at 8.
QByteArray Png16BitsOf4096() {
  // The repeated unit is one full row: a filter byte and 4,096 pixels of 8 bytes, 32,769 bytes in
  // all.
  return PngFile(pngtest::Header(4096, 4096, 16, 6),
                 DeflateRepeated({}, QByteArray(1 + 4096 * 8, '\0'), 4096));
}

QByteArray ProgressiveJpeg() {
  return WriteJpeg(64, 64, JCS_RGB, JCS_YCbCr, true);
}

long ResidentKilobytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  // statm counts in pages. If it can't be read the result is 0, which makes the growth look
  // larger, so the memory bound can't be passed by mistake.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Measured {
  std::string outcome;
  double seconds = 0;           // on the clock
  double processorSeconds = 0;  // of the processor's time, which a busy machine does not stretch
  long grownKilobytes = 0;
};

// Reads the bytes in a child process, whose peak memory is then the reader's alone.
Measured ReadInChild(const QByteArray& bytes, const char* fileName, int sampleSide) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {"no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const long before = ResidentKilobytes();
    rusage started{};
    getrusage(RUSAGE_SELF, &started);
    const double cpuBefore = started.ru_utime.tv_sec + started.ru_utime.tv_usec / 1e6 +
                             started.ru_stime.tv_sec + started.ru_stime.tv_usec / 1e6;
    const auto start = std::chrono::steady_clock::now();
    const std::string outcome = Outcome(bytes, fileName, sampleSide);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    const double cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime) - cpuBefore;
    const std::string report = std::to_string(took.count()) + " " + std::to_string(cpu) + " " +
                               std::to_string(usage.ru_maxrss - before) + " " + outcome;
    const bool written =
        write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Measured measured;
  std::size_t at = 0;
  try {
    measured.seconds = std::stod(report, &at);
    report = report.substr(at + 1);
    measured.processorSeconds = std::stod(report, &at);
    report = report.substr(at + 1);
    measured.grownKilobytes = std::stol(report, &at);
    measured.outcome = report.substr(at + 1);
  } catch (const std::exception&) {
    measured.outcome = "the child process failed: " + report;
  }
  return measured;
}

// An SVG document of 16 x 16 that draws the picture from a data: URI.
QByteArray SvgEmbedding(const QByteArray& picture, const char* type) {
  return QByteArray(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"16\" height=\"16\">"
             "<image width=\"16\" height=\"16\" xlink:href=\"data:") +
         type + ";base64," + picture.toBase64() + "\"/></svg>";
}

std::string TooLarge(const char* width, const char* height) {
  return messages::Format(messages::kImageTooLarge, {width, height, "1"});
}

// The outcome of a read sampled for the import's 16 x 16: the same, a size cut down to the pixels
// the stretch samples.
std::string SampledOutcome(const std::string& whole) {
  int width = 0;
  int height = 0;
  char by = 0;
  if (std::sscanf(whole.c_str(), "%d%c%d", &width, &by, &height) != 3 || by != 'x') return whole;
  return std::to_string(std::min(width, 16)) + "x" + std::to_string(std::min(height, 16));
}

// Each refused or read in well under the bound (a guard, counted in processor time, as the tests
// may share the machine), and in well under the memory bound.
constexpr double kMaxSeconds = 2.0;
// 307,200 KB, the unit in which ReadInChild reports growth.
constexpr long kMaxGrownKilobytes = 300 * 1024;

TEST(HostilePictures, EachIsRefusedOrReadWithinBounds) {
  const Hostile cases[] = {
      {"PNG: 50 zTXt chunks of 7.9 MB text", "text.png", PngWithTextBomb, "16x16"},
      {"PNG: 2 GB of surplus zeros after the rows", "surplus.png", PngWithSurplusRows, "16x16"},
      {"ICO: the text chunks in an icon's PNG", "text.ico",
       [] { return IconHolding(PngWithTextBomb()); }, "16x16"},
      {"ICO: the surplus zeros in an icon's PNG", "surplus.ico",
       [] { return IconHolding(PngWithSurplusRows()); }, "16x16"},
      {"PNG: 16 bits, 4096 x 4096, read at 8 bits", "deep.png", Png16BitsOf4096, "4096x4096"},
      {"JPEG: 30,000 scans", "scans.jpg", [] { return WithScans(ProgressiveJpeg(), 30000); },
       "refused"},
      {"JPEG: one scan past the limit", "scans.jpg",
       [] { return WithScans(ProgressiveJpeg(), kMaxJpegScans + 1); }, "refused"},
      {"JPEG: scans up to the limit", "scans.jpg",
       [] { return WithScans(ProgressiveJpeg(), kMaxJpegScans); }, "64x64"},
      // Qt's own readers decode what an SVG document embeds: refused before they see it.
      {"SVG: embeds the PNG with the text chunks", "text.svg",
       [] { return SvgEmbedding(PngWithTextBomb(), "image/png"); }, "refused"},
      {"SVG: embeds the PNG with the surplus zeros", "surplus.svg",
       [] { return SvgEmbedding(PngWithSurplusRows(), "image/png"); }, "refused"},
      {"SVG: embeds a JPEG of one scan past the limit", "scans.svg",
       [] { return SvgEmbedding(WithScans(ProgressiveJpeg(), kMaxJpegScans + 1), "image/jpeg"); },
       "refused"},
      {"TGA: 44 bytes claiming 4096 x 4096", "short.tga",
       [] {
         QByteArray file(18, '\0');
         file[2] = 2;
         file[13] = 0x10;  // 4,096 wide
         file[15] = 0x10;  // and high
         file[16] = 32;
         file[17] = 0x28;
         return file + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
       },
       "refused"},
      {"TGA: run-length pixels cut short", "cut.tga",
       [] {
         const TgaKind kind{"", 10, 24, 0, false};
         return TgaFile(kind, Gradient(300, 300, QImage::Format_RGB32)).left(5000);
       },
       "refused"},
      {"GIF: a logical screen of 65535 x 65535", "screen.gif",
       [] { return QByteArray("GIF89a\xFF\xFF\xFF\xFF\0\0\0;", 14); }, TooLarge("65535", "65535")},
  };
  for (const Hostile& c : cases) {
    const QByteArray bytes = c.bytes();
    // Whole, as a sheet is read, and sampled, as an import reads it.
    for (const int sampleSide : {0, 16}) {
      const char* how = sampleSide == 0 ? "whole" : "sampled";
      SCOPED_TRACE(std::string(c.name) + ", " + how);
      const Measured measured = ReadInChild(bytes, c.fileName, sampleSide);
      std::printf(
          "  %-45s %-7s %8lld bytes: %s in %.3f s (%.3f s of processor time), %ld KB "
          "more\n",
          c.name, how, static_cast<long long>(bytes.size()), measured.outcome.c_str(),
          measured.seconds, measured.processorSeconds, measured.grownKilobytes);
      EXPECT_EQ(measured.outcome, sampleSide == 0 ? c.outcome : SampledOutcome(c.outcome));
      EXPECT_LT(measured.processorSeconds, kMaxSeconds);
      EXPECT_LT(measured.grownKilobytes, kMaxGrownKilobytes);
    }
  }
}

// ---- The same pixels as Qt's readers

class PngLikeQt : public ::testing::TestWithParam<PngKind> {};

TEST_P(PngLikeQt, ReadsThePixelsQtReads) {
  const PngKind& kind = GetParam();
  const QByteArray png = WritePng(kind);
  const std::optional<QImage> ours = ReadAllowedImage(png, "picture.png");
  ASSERT_TRUE(ours);
  QImage expected = ReadByQt(png, "png");
  if (kind.qtMisreads) {
    PngKind opaque = kind;
    opaque.transparency = false;
    expected = ReadByQt(WritePng(opaque), "png");
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        if (TransparentColourAt(x, y)) expected.setPixel(x, y, expected.pixel(x, y) & 0xFFFFFF);
      }
    }
  }
  EXPECT_TRUE(SamePixels(*ours, expected));
  // The same file as an icon's image.
  const std::optional<QImage> inIcon = ReadAllowedImage(IconHolding(png), "picture.ico");
  ASSERT_TRUE(inIcon);
  EXPECT_TRUE(SamePixels(*inIcon, *ours));
  // Read for an import, row by row: only the pixels the stretch samples, the same pixels.
  const std::optional<QImage> sampled = ReadSampledImage(png, "picture.png", 16);
  ASSERT_TRUE(sampled);
  EXPECT_TRUE(SamePixels(*sampled, Sampled(*ours, 16)));
  const std::optional<QImage> sampledInIcon = ReadSampledImage(IconHolding(png), "picture.ico", 16);
  ASSERT_TRUE(sampledInIcon);
  EXPECT_TRUE(SamePixels(*sampledInIcon, *sampled));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngLikeQt,
    ::testing::Values(
        PngKind{"palette 8 bits", PNG_COLOR_TYPE_PALETTE, 8},
        PngKind{"palette 8 bits, tRNS", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        PngKind{"palette 2 bits, tRNS, interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, true},
        PngKind{"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1},
        PngKind{"grey 1 bit, tRNS", PNG_COLOR_TYPE_GRAY, 1, false, true},
        PngKind{"grey 4 bits, tRNS", PNG_COLOR_TYPE_GRAY, 4, false, true},
        PngKind{"grey 8 bits, tRNS", PNG_COLOR_TYPE_GRAY, 8, false, true},
        PngKind{"grey 16 bits", PNG_COLOR_TYPE_GRAY, 16},
        PngKind{"grey 16 bits, tRNS", PNG_COLOR_TYPE_GRAY, 16, false, true},
        PngKind{"grey and alpha 8 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        PngKind{"grey and alpha 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        PngKind{"RGB 8 bits, tRNS", PNG_COLOR_TYPE_RGB, 8, false, true},
        PngKind{"RGB 16 bits", PNG_COLOR_TYPE_RGB, 16},
        PngKind{"RGB 16 bits, tRNS, interlaced", PNG_COLOR_TYPE_RGB, 16, true, true, true},
        PngKind{"RGBA 8 bits, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        PngKind{"RGBA 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        PngKind{"RGBA 16 bits, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true}),
    [](const ::testing::TestParamInfo<PngKind>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, while the kinds'
      // own names contain spaces and commas. The index stands in for them.
      return "kind" + std::to_string(info.index);
    });

// Only the program's own short tEXt entries come through; compressed text is never unpacked.
TEST(PngTexts, KeepsOnlyTheProgramsOwnShortTexts) {
  // One RGBA pixel: a filter byte and four zero bytes. The first text is split into two literals
  // so that the 3 isn't read as part of the octal escape before it; 15 + 1 + 1 characters make 17.
  const QByteArray png =
      PngFile(pngtest::Header(1, 1, 8, 6), DeflateRepeated(QByteArray(5, '\0'), {}, 0),
              PngChunk("tEXt", QByteArray("Tavmiro-Columns\0"
                                          "3",
                                          17)) +
                  PngChunk("tEXt", QByteArray("Comment\0hello", 13)) +
                  PngChunk("tEXt", QByteArray("Tavmiro-Long\0", 13) + QByteArray(2000, 'x')) +
                  ZtxtChunk("Tavmiro-Packed"));
  const std::optional<QImage> image = ReadAllowedImage(png, "sheet.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->textKeys(), QStringList{"Tavmiro-Columns"});
  EXPECT_EQ(image->text("Tavmiro-Columns"), "3");
}

struct JpegCase {
  const char* name;
  std::function<QByteArray()> bytes;
};

TEST(JpegLikeQt, ReadsThePixelsQtReads) {
  // Each picture must be read, even the one cut short at 1,200 bytes: what arrived has to give the
  // same pixels as Qt's reader.
  const JpegCase cases[] = {
      {"RGB by Qt", [] { return Encoded(Gradient(40, 24, QImage::Format_RGB32), "jpeg"); }},
      {"grey by Qt", [] { return Encoded(Gradient(40, 24, QImage::Format_Grayscale8), "jpeg"); }},
      {"progressive", [] { return WriteJpeg(33, 17, JCS_RGB, JCS_YCbCr, true); }},
      {"grey, progressive", [] { return WriteJpeg(33, 17, JCS_GRAYSCALE, JCS_GRAYSCALE, true); }},
      {"CMYK", [] { return WriteJpeg(20, 12, JCS_CMYK, JCS_CMYK, false); }},
      {"YCCK", [] { return WriteJpeg(20, 12, JCS_CMYK, JCS_YCCK, false); }},
      {"cut short", [] { return ProgressiveJpeg().left(1200); }},
      // EXIF orientation is not applied, as Qt's reader does not by default.
      {"turned by EXIF",
       [] {
         const QByteArray file = WithOrientation(
             Encoded(Gradient(40, 24, QImage::Format_RGB32), "jpeg"), 6);  // turned 90 degrees
         QBuffer buffer;
         buffer.setData(file);
         buffer.open(QIODevice::ReadOnly);
         // Proves that Qt recognises the inserted segment. Without this check, a malformed segment
         // that both readers ignored would pass as well.
         EXPECT_EQ(QImageReader(&buffer, "jpeg").transformation(),
                   QImageIOHandler::TransformationRotate90);
         return file;
       }},
  };
  for (const JpegCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray jpeg = c.bytes();
    const std::optional<QImage> ours = ReadAllowedImage(jpeg, "picture.jpg");
    ASSERT_TRUE(ours);
    EXPECT_TRUE(SamePixels(*ours, ReadByQt(jpeg, "jpeg")));
  }
}

// ---- JPEG decoded at a reduced scale for an import

TEST(JpegScale, IsTheSmallestWithAsManyPixelsAsTheStretchSamples) {
  struct Case {
    const char* name;
    std::int64_t width, height;
    int eighths;
  };
  const Case cases[] = {
      {"4096 x 4096: 512 x 512", 4096, 4096, 1},
      {"128 x 128: 16 x 16", 128, 128, 1},
      {"121 x 121: 16 x 16, rounded up", 121, 121, 1},
      {"120 x 120: 15 at an eighth, 30 at a quarter", 120, 120, 2},
      {"4096 x 20: the rows decide (18 of 20)", 4096, 20, 7},
      {"16 x 16: whole", 16, 16, 8},
      {"10 x 10, smaller than the icon: whole", 10, 10, 8},
      {"1 x 1: any scale keeps its pixel", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JpegScaleEighths(c.width, c.height, 16), c.eighths);
  }
  EXPECT_EQ(JpegScaledSide(4096, 1), 512u);
  EXPECT_EQ(JpegScaledSide(121, 1), 16u);
  EXPECT_EQ(JpegScaledSide(20, 7), 18u);
}

// Each 8 x 8 block of the picture is black in its left half and white in its right: a stretch of
// the whole picture would take black (the first column of a block) everywhere; decoded at an
// eighth, every sample is the block's average, a middle grey. The import's deliberate change.
TEST(JpegSampled, SamplesAreTheAveragesOfTheReducedDecode) {
  QImage halves(256, 128, QImage::Format_Grayscale8);
  for (int y = 0; y < halves.height(); ++y) {
    for (int x = 0; x < halves.width(); ++x) {
      halves.setPixel(x, y, x % 8 < 4 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
  }
  const QByteArray jpeg = Encoded(halves, "jpeg");
  const std::optional<QImage> whole = ReadAllowedImage(jpeg, "halves.jpg");
  ASSERT_TRUE(whole);
  EXPECT_LT(qGray(whole->pixel(0, 0)), 32);
  const std::optional<QImage> sampled = ReadSampledImage(jpeg, "halves.jpg", 16);
  ASSERT_TRUE(sampled);
  ASSERT_EQ(sampled->size(), QSize(16, 16));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb pixel = sampled->pixel(x, y);
      ASSERT_TRUE(qGray(pixel) > 112 && qGray(pixel) < 144 && qAlpha(pixel) == 255)
          << "(" << x << ", " << y << ") is " << std::hex << pixel;
    }
  }
}

// A picture no larger than the icon, or one that needs its full scale, is decoded whole; what the
// stretch samples of it are its own pixels.
TEST(JpegSampled, SmallPicturesAreSampledFromTheWholeDecode) {
  const JpegCase cases[] = {
      {"12 x 16 RGB", [] { return Encoded(Gradient(12, 16, QImage::Format_RGB32), "jpeg"); }},
      {"20 x 16 grey, progressive",
       [] { return WriteJpeg(20, 16, JCS_GRAYSCALE, JCS_GRAYSCALE, true); }},
      {"20 x 12 CMYK", [] { return WriteJpeg(20, 12, JCS_CMYK, JCS_CMYK, false); }},
  };
  for (const JpegCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray jpeg = c.bytes();
    const std::optional<QImage> whole = ReadAllowedImage(jpeg, "picture.jpg");
    const std::optional<QImage> sampled = ReadSampledImage(jpeg, "picture.jpg", 16);
    ASSERT_TRUE(whole && sampled);
    EXPECT_TRUE(SamePixels(*sampled, Sampled(*whole, 16)));
  }
}

class TgaPixels : public ::testing::TestWithParam<TgaKind> {};

TEST_P(TgaPixels, ReadEveryTypeAndOrigin) {
  const TgaKind& kind = GetParam();
  QImage expected(20, 12, QImage::Format_ARGB32);
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) expected.setPixel(x, y, TgaPixel(kind, x, y));
  }
  const QByteArray file = TgaFile(kind, expected);
  const std::optional<QImage> ours = ReadAllowedImage(file, "picture.tga");
  ASSERT_TRUE(ours);
  EXPECT_TRUE(SamePixels(*ours, expected));
  // Decoded whole, then only its sampled rows converted for an import.
  const std::optional<QImage> sampled = ReadSampledImage(file, "picture.tga", 16);
  ASSERT_TRUE(sampled);
  EXPECT_TRUE(SamePixels(*sampled, Sampled(expected, 16)));
  // Qt's reader takes the uncompressed 24 and 32 bit files that carry the footer.
  if (kind.type == 2 && kind.bits >= 24 && kind.footer) {
    EXPECT_TRUE(SamePixels(*ours, ReadByQt(file, "tga")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TgaPixels,
    ::testing::Values(TgaKind{"type 2, 32 bits, bottom left, footer", 2, 32, 0x08, true},
                      TgaKind{"type 2, 32 bits, top left, footer", 2, 32, 0x28, true},
                      TgaKind{"type 2, 24 bits, top left", 2, 24, 0x20, false},
                      TgaKind{"type 2, 16 bits, top right", 2, 16, 0x31, false},
                      TgaKind{"type 2, 15 bits, bottom right", 2, 15, 0x10, true},
                      TgaKind{"type 10, 32 bits, top left, footer", 10, 32, 0x28, true},
                      TgaKind{"type 10, 24 bits, bottom left", 10, 24, 0x00, false},
                      TgaKind{"type 10, 16 bits, bottom right", 10, 16, 0x11, false},
                      TgaKind{"type 3, 8 bits, top left", 3, 8, 0x20, false},
                      TgaKind{"type 11, 8 bits, bottom left, footer", 11, 8, 0x00, true},
                      TgaKind{"type 11, 8 bits, top right", 11, 8, 0x30, false}),
    [](const ::testing::TestParamInfo<TgaKind>& info) {
      return "kind" + std::to_string(info.index);
    });

TEST(TgaPixels, ColourMappedFilesAreRefused) {
  QByteArray file(18, '\0');
  file[1] = 1;  // a colour map
  file[2] = 1;  // colour-mapped
  file[5] = 2;  // of two entries
  file[7] = 24;
  file[12] = 2;
  file[14] = 1;
  file[16] = 8;
  file += QByteArray(6, '\x7F') + QByteArray("\0\1", 2);
  EXPECT_EQ(Outcome(file, "mapped.tga", 0), "refused");
}

}  // namespace
}  // namespace tavmiro
