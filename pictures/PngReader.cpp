#include "pictures/PngReader.h"

#include <png.h>
#include <zlib.h>

#include <QIODevice>
#include <QString>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/Stretch.h"

namespace tavmiro {
namespace {

// The program's own sprite sheets carry a few short tEXt entries (Tavmiro-ImageCount ...); no
// other text is kept, and no compressed one is ever unpacked.
constexpr std::string_view kOwnTextPrefix = "Tavmiro-";
constexpr std::size_t kMaxOwnTextBytes = 1024;
constexpr std::size_t kMaxOwnTexts = 16;
// Ancillary chunks libpng keeps at most (its own default is 1,000), each no larger than libpng's
// default of 8,000,000 bytes; text, profiles and palettes of suggestions are skipped unread.
constexpr png_uint_32 kMaxAncillaryChunks = 64;
constexpr png_alloc_size_t kMaxChunkBytes = 8'000'000;
constexpr png_byte kSkippedChunks[] = "zTXt\0iTXt\0tEXt\0iCCP\0sPLT\0eXIf";
constexpr int kSkippedChunkCount = 6;

struct Input {
  QIODevice* device = nullptr;
  png_uint_32 height = std::numeric_limits<png_uint_32>::max();
  bool finished = false;  // the read stopped on purpose after the last row
  std::vector<std::pair<QString, QString>> texts;
};

[[noreturn]] void Fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

// Once it has the last row, libpng's reader would go on inflating whatever compressed data
// follows, to see it end (a few kilobytes of a file can hold gigabytes of it): the read stops
// there instead, as nothing after the rows is needed.
void ReadBytes(png_structp png, png_bytep data, std::size_t length) {
  auto& input = *static_cast<Input*>(png_get_io_ptr(png));
  if (png_get_current_pass_number(png) >= 7 || png_get_current_row_number(png) >= input.height) {
    input.finished = true;
    png_error(png, "every row read");
  }
  const auto wanted = static_cast<qint64>(length);
  if (input.device->read(reinterpret_cast<char*>(data), wanted) != wanted) {
    png_error(png, "cut short");
  }
}

// Every skipped chunk (and any unknown one) passes here with its stored bytes; only the tEXt
// entries the program wrote itself are kept. Returns 0 to let the chunk's keep setting decide.
int ReadChunk(png_structp png, png_unknown_chunkp chunk) {
  if (std::memcmp(chunk->name, "tEXt", 4) != 0) return 0;
  auto& input = *static_cast<Input*>(png_get_user_chunk_ptr(png));
  const std::string_view text(reinterpret_cast<const char*>(chunk->data), chunk->size);
  const std::size_t keyEnd = text.find('\0');
  if (keyEnd != std::string_view::npos && text.size() <= kMaxOwnTextBytes &&
      text.starts_with(kOwnTextPrefix) && input.texts.size() < kMaxOwnTexts) {
    const auto latin1 = [](std::string_view part) {
      return QString::fromLatin1(part.data(), static_cast<qsizetype>(part.size()));
    };
    input.texts.emplace_back(latin1(text.substr(0, keyEnd)), latin1(text.substr(keyEnd + 1)));
  }
  return 1;
}

// Qt reads grey of 2 to 8 bits with a transparent grey as a palette whose transparent entry is
// transparent black.
void ClearTransparentGrey(int colourType, int depth, bool transparentColour, QImage& image) {
  if (colourType != PNG_COLOR_TYPE_GRAY || depth < 2 || depth > 8 || !transparentColour) return;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) == 0) line[x] = 0;
    }
  }
}

struct ReadStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStruct() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// The calls that may end in libpng's error (a long jump back here) stay in these two functions,
// with nothing that needs a destructor.
bool ReadHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // the size check says too large
  png_set_chunk_cache_max(png, kMaxAncillaryChunks);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
  // The stream's checksum comes after the rows, where the read never goes.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  return true;
}

// Palettes, grey below 8 bits and tRNS expanded, grey widened to RGB, an opaque alpha added where
// there is none: rows of 8-bit red, green, blue and alpha. Qt keeps 16 bits and rounds them to
// the nearest 8-bit value when it converts to ARGB32, as libpng's scaling does (not its stripping,
// which keeps the high byte).
void ExpandToRgba(png_structp png) {
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
}

bool ReadRows(png_structp png, png_infop info, const Input& input, QImage& image) {
  if (setjmp(png_jmpbuf(png)) != 0) return input.finished;
  ExpandToRgba(png);
  png_set_bgr(png);  // ARGB32's bytes
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{4} * static_cast<std::size_t>(image.width())) {
    return false;
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < image.height(); ++y) png_read_row(png, image.scanLine(y), nullptr);
  }
  return true;
}

// The sampled rows, whole and in RGBA order, each kept in its own part of `kept` (an interlaced
// picture fills a row pass by pass); every other row goes through `scratch`.
bool ReadSampledRows(png_structp png, png_infop info, const Input& input,
                     const std::vector<std::int64_t>& rows, std::vector<png_byte>& kept,
                     std::vector<png_byte>& scratch) {
  if (setjmp(png_jmpbuf(png)) != 0) return input.finished;
  ExpandToRgba(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = scratch.size();
  if (png_get_rowbytes(png, info) != rowBytes) return false;
  for (int pass = 0; pass < passes; ++pass) {
    std::size_t next = 0;  // the next sampled row
    for (png_uint_32 y = 0; y < input.height; ++y) {
      png_bytep target = scratch.data();
      if (next < rows.size() && rows[next] == static_cast<std::int64_t>(y)) {
        target = kept.data() + next * rowBytes;
        ++next;
      }
      png_read_row(png, target, nullptr);
    }
  }
  return true;
}

}  // namespace

namespace {

// libpng's structures, set up to read the device, with the header read.
struct Reader {
  Input input;
  ReadStruct read;
  int colourType = 0;  // before any transformation
  int depth = 0;
  bool transparentColour = false;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
};

bool StartReading(QIODevice& device, const SizeCheck& checkSize, Reader& reader) {
  reader.input.device = &device;
  ReadStruct& read = reader.read;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
  if (read.png == nullptr) return false;
  read.info = png_create_info_struct(read.png);
  if (read.info == nullptr) return false;
  png_set_read_fn(read.png, &reader.input, ReadBytes);
  png_set_read_user_chunk_fn(read.png, &reader.input, ReadChunk);
  if (!ReadHeader(read.png, read.info)) return false;
  reader.colourType = png_get_color_type(read.png, read.info);
  reader.depth = png_get_bit_depth(read.png, read.info);
  reader.transparentColour = png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0;
  reader.width = png_get_image_width(read.png, read.info);
  reader.height = png_get_image_height(read.png, read.info);
  checkSize(static_cast<int>(reader.width), static_cast<int>(reader.height));  // both < 2^31
  reader.input.height = reader.height;
  return true;
}

void Finish(const Reader& reader, QImage& image) {
  ClearTransparentGrey(reader.colourType, reader.depth, reader.transparentColour, image);
  for (const auto& [key, text] : reader.input.texts) image.setText(key, text);
}

}  // namespace

std::optional<QImage> ReadPng(QIODevice& device, const SizeCheck& checkSize) {
  Reader reader;
  if (!StartReading(device, checkSize, reader)) return std::nullopt;
  QImage image(static_cast<int>(reader.width), static_cast<int>(reader.height),
               QImage::Format_ARGB32);
  if (image.isNull()) return std::nullopt;
  if (!ReadRows(reader.read.png, reader.read.info, reader.input, image)) return std::nullopt;
  Finish(reader, image);
  return image;
}

std::optional<QImage> ReadSampledPng(QIODevice& device, const SizeCheck& checkSize, int side) {
  Reader reader;
  if (!StartReading(device, checkSize, reader)) return std::nullopt;
  const std::vector<std::int64_t> columns = SampledSourceIndices(reader.width, side);
  const std::vector<std::int64_t> rows = SampledSourceIndices(reader.height, side);
  std::vector<png_byte> scratch(std::size_t{4} * reader.width);
  std::vector<png_byte> kept(scratch.size() * rows.size());
  if (!ReadSampledRows(reader.read.png, reader.read.info, reader.input, rows, kept, scratch)) {
    return std::nullopt;
  }
  QImage image(static_cast<int>(columns.size()), static_cast<int>(rows.size()),
               QImage::Format_ARGB32);
  if (image.isNull()) return std::nullopt;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const png_byte* row = kept.data() + y * scratch.size();
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::size_t x = 0; x < columns.size(); ++x) {
      const png_byte* pixel = row + 4 * static_cast<std::size_t>(columns[x]);
      out[x] = qRgba(pixel[0], pixel[1], pixel[2], pixel[3]);
    }
  }
  Finish(reader, image);
  return image;
}

namespace {

// What the rows of a PNG inflate to: each row's filter byte and pixels, pass by pass when
// interlaced.
std::uint64_t RowDataBytes(png_uint_32 width, png_uint_32 height, int bitsPerPixel,
                           bool interlaced) {
  const auto rows = [&](std::uint64_t columns, std::uint64_t count) {
    if (columns == 0 || count == 0) return std::uint64_t{0};
    return count * (1 + (columns * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8);
  };
  if (!interlaced) return rows(width, height);
  std::uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    total += rows(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass));
  }
  return total;
}

int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;  // grey, palette
  }
}

}  // namespace

bool PngWorkIsBounded(const QByteArray& bytes) {
  constexpr std::size_t kSignatureBytes = 8;
  constexpr std::size_t kChunkFrame = 12;  // length, type, CRC
  // A little more than the rows may come out of a sound file's data; far less than a bomb's.
  constexpr std::uint64_t kSlackBytes = 64 * 1024;
  const auto* data = reinterpret_cast<const png_byte*>(bytes.constData());
  const auto size = static_cast<std::size_t>(bytes.size());
  if (size < kSignatureBytes || png_sig_cmp(data, 0, kSignatureBytes) != 0) return false;

  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  std::array<Bytef, 16 * 1024> sink{};
  std::optional<std::uint64_t> allowed;  // from the header
  std::uint64_t produced = 0;
  bool bounded = true;
  bool streamEnded = false;
  for (std::size_t at = kSignatureBytes; bounded && size - at >= kChunkFrame;) {
    const png_uint_32 length = png_get_uint_32(data + at);
    if (length > size - at - kChunkFrame) break;  // cut short: the readers stop there too
    const std::string_view type(reinterpret_cast<const char*>(data + at + 4), 4);
    const png_byte* body = data + at + 8;
    if (type == "IHDR" && length >= 13) {
      const int bits = body[8] * ChannelsOf(body[9]);
      allowed =
          RowDataBytes(png_get_uint_32(body), png_get_uint_32(body + 4), bits, body[12] != 0) +
          kSlackBytes;
    } else if (type == "zTXt" || type == "iTXt") {
      bounded = false;
    } else if (type == "IDAT") {
      if (!allowed) {
        bounded = false;
        break;
      }
      stream.next_in = const_cast<Bytef*>(body);
      stream.avail_in = length;
      while (!streamEnded && stream.avail_in > 0) {
        stream.next_out = sink.data();
        stream.avail_out = static_cast<uInt>(sink.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced += sink.size() - stream.avail_out;
        if (produced > *allowed) {
          bounded = false;
          break;
        }
        if (result == Z_STREAM_END) streamEnded = true;
        if (result != Z_OK && result != Z_STREAM_END) break;  // damaged: the reader says so
      }
    } else if (type == "IEND") {
      break;
    }
    at += kChunkFrame + length;
  }
  inflateEnd(&stream);
  return bounded && allowed.has_value();
}

}  // namespace tavmiro
