#include "pictures/JpegReader.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
//
#include <jpeglib.h>

#include <QByteArray>
#include <QIODevice>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "base/ByteOrder.h"
#include "graphics/Stretch.h"

namespace tavmiro {
namespace {

constexpr qint64 kBufferBytes = 64 * 1024;
// Beyond the decoded picture, a progressive file holds its coefficients (2 bytes a sample) while
// its scans arrive.
constexpr long kMaxLibraryMemory = 256L << 20;

// Marker codes (the byte after 0xFF).
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kFirstRestart = 0xD0;
constexpr std::uint8_t kLastRestart = 0xD7;
constexpr std::uint8_t kTemporary = 0x01;

// The device's bytes from its current position on, a buffer at a time.
class ByteWalker {
 public:
  explicit ByteWalker(QIODevice& device) : device_(device) {}

  bool Next(std::uint8_t& byte) {
    if (at_ == buffer_.size() && !Fill()) return false;
    byte = static_cast<std::uint8_t>(buffer_[at_++]);
    return true;
  }
  // Moves to the next 0xFF; false at the end.
  bool FindMarkerByte() {
    for (;;) {
      if (at_ == buffer_.size() && !Fill()) return false;
      const void* found = std::memchr(buffer_.constData() + at_, 0xFF,
                                      static_cast<std::size_t>(buffer_.size() - at_));
      if (found != nullptr) {
        at_ = static_cast<const char*>(found) - buffer_.constData() + 1;
        return true;
      }
      at_ = buffer_.size();
    }
  }
  bool Skip(qint64 count) {
    const qint64 inBuffer = std::min<qint64>(count, buffer_.size() - at_);
    at_ += inBuffer;
    count -= inBuffer;
    if (count == 0) return true;
    return device_.seek(device_.pos() + count) && device_.pos() <= device_.size();
  }

 private:
  bool Fill() {
    buffer_ = device_.read(kBufferBytes);
    at_ = 0;
    return !buffer_.isEmpty();
  }

  QIODevice& device_;
  QByteArray buffer_;
  qsizetype at_ = 0;
};

// The scans of the file, counted from its start-of-scan markers up to one past the limit. In
// entropy-coded data a 0xFF is followed only by 0x00 or a restart marker, so every other marker
// found is a real one, and segments are skipped by their lengths.
}  // namespace

int CountJpegScans(QIODevice& device) {
  ByteWalker walker(device);
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  if (!walker.Next(first) || !walker.Next(second) || first != 0xFF || second != kStartOfImage) {
    return 0;
  }
  int scans = 0;
  while (scans <= kMaxJpegScans && walker.FindMarkerByte()) {
    std::uint8_t marker = 0xFF;
    while (marker == 0xFF) {
      if (!walker.Next(marker)) return scans;
    }
    if (marker == 0x00 || marker == kTemporary ||
        (marker >= kFirstRestart && marker <= kLastRestart)) {
      continue;  // a stuffed byte or a marker without a segment
    }
    if (marker == kEndOfImage) break;
    std::array<std::uint8_t, 2> lengthBytes{};
    if (!walker.Next(lengthBytes[0]) || !walker.Next(lengthBytes[1])) break;
    const int length = GetBig16(lengthBytes);
    if (length < 2 || !walker.Skip(length - 2)) break;
    if (marker == kStartOfScan) ++scans;
  }
  return scans;
}

namespace {

struct Source {
  jpeg_source_mgr manager{};  // first: libjpeg sees only this
  QIODevice* device = nullptr;
  std::vector<JOCTET> buffer = std::vector<JOCTET>(kBufferBytes);
};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
  auto* source = reinterpret_cast<Source*>(info->src);
  const qint64 got =
      source->device->read(reinterpret_cast<char*>(source->buffer.data()), kBufferBytes);
  if (got <= 0) {
    // Cut short: an end marker, as libjpeg's own sources do, and the rows so far.
    source->buffer[0] = 0xFF;
    source->buffer[1] = kEndOfImage;
    source->manager.bytes_in_buffer = 2;
  } else {
    source->manager.bytes_in_buffer = static_cast<std::size_t>(got);
  }
  source->manager.next_input_byte = source->buffer.data();
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<Source*>(info->src);
  if (count <= 0) return;
  const auto skipped = static_cast<std::size_t>(count);
  if (skipped <= source->manager.bytes_in_buffer) {
    source->manager.next_input_byte += skipped;
    source->manager.bytes_in_buffer -= skipped;
    return;
  }
  const qint64 beyond = static_cast<qint64>(skipped - source->manager.bytes_in_buffer);
  source->manager.bytes_in_buffer = 0;
  source->device->seek(std::min(source->device->pos() + beyond, source->device->size()));
}

void TermSource(j_decompress_ptr) {}

struct ErrorManager {
  jpeg_error_mgr manager{};  // first: libjpeg sees only this
  std::jmp_buf jump{};
};

[[noreturn]] void Fail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void IgnoreMessage(j_common_ptr) {}

struct Decompress {
  jpeg_decompress_struct info{};
  ~Decompress() { jpeg_destroy_decompress(&info); }
};

// The calls that may end in libjpeg's error (a long jump back here) stay in these two functions,
// with nothing that needs a destructor.
bool ReadHeader(jpeg_decompress_struct& info, ErrorManager& errors, jpeg_source_mgr* source) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_create_decompress(&info);
  info.src = source;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  info.mem->max_memory_to_use = kMaxLibraryMemory;
  return true;
}

// One decoded row (grey, CMYK or already ARGB32's bytes) as ARGB32 pixels, the columns given.
void ConvertRow(const jpeg_decompress_struct& info, const JSAMPLE* row,
                std::span<const std::int64_t> columns, QRgb* out) {
  for (std::size_t x = 0; x < columns.size(); ++x) {
    const auto column = static_cast<std::size_t>(columns[x]);
    if (info.out_color_space == JCS_GRAYSCALE) {
      out[x] = qRgb(row[column], row[column], row[column]);
    } else if (info.out_color_space == JCS_CMYK) {
      // As Qt reads it: inverted (Adobe) CMYK, each colour multiplied by K.
      const JSAMPLE* cmyk = row + 4 * column;
      const int k = cmyk[3];
      out[x] = qRgb(k * cmyk[0] / 255, k * cmyk[1] / 255, k * cmyk[2] / 255);
    } else {
      out[x] = reinterpret_cast<const QRgb*>(row)[column];
    }
  }
}

// The sampled columns of the sampled rows (every row and column: the whole picture) into the
// image, which has one pixel for each; the row buffer holds one decoded row.
bool ReadRows(jpeg_decompress_struct& info, ErrorManager& errors, QImage& image,
              std::vector<JSAMPLE>& row, const std::vector<std::int64_t>& columns,
              const std::vector<std::int64_t>& rows, JDIMENSION width, JDIMENSION height) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_start_decompress(&info);
  if (info.output_width != width || info.output_height != height) return false;
  const bool whole = columns.size() == width && rows.size() == height;
  std::size_t next = 0;  // the next sampled row
  while (info.output_scanline < info.output_height && next < rows.size()) {
    const bool sampled = rows[next] == static_cast<std::int64_t>(info.output_scanline);
    // An opaque whole picture decodes straight into its image.
    JSAMPROW target = whole && info.out_color_space == JCS_EXT_BGRA
                          ? image.scanLine(static_cast<int>(info.output_scanline))
                          : row.data();
    if (jpeg_read_scanlines(&info, &target, 1) != 1) return false;
    if (!sampled) continue;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(next)));
    if (target == row.data()) ConvertRow(info, row.data(), columns, out);
    ++next;
  }
  jpeg_abort_decompress(&info);  // the rows after the last sampled one are never decoded
  return next == rows.size();
}

// libjpeg's structures, set up to read the device, with the header read and the colours chosen.
struct Reader {
  ErrorManager errors;
  Source source;
  Decompress decompress;
};

bool StartReading(QIODevice& device, const SizeCheck& checkSize, Reader& reader) {
  const qint64 start = device.pos();
  const int scans = CountJpegScans(device);
  if (scans == 0 || scans > kMaxJpegScans || !device.seek(start)) return false;

  Source& source = reader.source;
  source.device = &device;
  source.manager.init_source = InitSource;
  source.manager.fill_input_buffer = FillInput;
  source.manager.skip_input_data = SkipInput;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = TermSource;
  jpeg_decompress_struct& info = reader.decompress.info;
  info.err = jpeg_std_error(&reader.errors.manager);
  reader.errors.manager.error_exit = Fail;
  reader.errors.manager.output_message = IgnoreMessage;
  if (!ReadHeader(info, reader.errors, &source.manager)) return false;

  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      info.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      info.out_color_space = JCS_CMYK;
      break;
    default:
      info.out_color_space = JCS_EXT_BGRA;  // ARGB32's bytes, opaque
      break;
  }
  checkSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
  return true;
}

// The picture decoded at eighths / 8 of its size, then only the pixels a stretch onto side x side
// samples of that (every pixel when side is 0).
std::optional<QImage> Decode(Reader& reader, int eighths, int side) {
  jpeg_decompress_struct& info = reader.decompress.info;
  info.scale_num = static_cast<unsigned>(eighths);
  info.scale_denom = 8;
  const JDIMENSION width = JpegScaledSide(info.image_width, eighths);
  const JDIMENSION height = JpegScaledSide(info.image_height, eighths);
  const auto indices = [side](JDIMENSION size) {
    return SampledSourceIndices(size, side > 0 ? side : static_cast<std::int64_t>(size));
  };
  const std::vector<std::int64_t> columns = indices(width);
  const std::vector<std::int64_t> rows = indices(height);
  QImage image(static_cast<int>(columns.size()), static_cast<int>(rows.size()),
               QImage::Format_ARGB32);
  if (image.isNull()) return std::nullopt;
  const int components = info.out_color_space == JCS_GRAYSCALE ? 1 : 4;
  std::vector<JSAMPLE> row(std::size_t{width} * static_cast<std::size_t>(components));
  if (!ReadRows(info, reader.errors, image, row, columns, rows, width, height)) {
    return std::nullopt;
  }
  return image;
}

}  // namespace

std::uint32_t JpegScaledSide(std::uint32_t side, int eighths) {
  return static_cast<std::uint32_t>(
      (std::uint64_t{side} * static_cast<std::uint64_t>(eighths) + 7) / 8);
}

int JpegScaleEighths(std::int64_t width, std::int64_t height, int side) {
  const auto enough = [side](std::int64_t size, int eighths) {
    const std::int64_t scaled = JpegScaledSide(static_cast<std::uint32_t>(size), eighths);
    return scaled >= std::min<std::int64_t>(size, side);
  };
  int eighths = 1;
  while (eighths < 8 && !(enough(width, eighths) && enough(height, eighths))) ++eighths;
  return eighths;
}

std::optional<QImage> ReadJpeg(QIODevice& device, const SizeCheck& checkSize) {
  Reader reader;
  if (!StartReading(device, checkSize, reader)) return std::nullopt;
  return Decode(reader, 8, 0);
}

std::optional<QImage> ReadSampledJpeg(QIODevice& device, const SizeCheck& checkSize, int side) {
  Reader reader;
  if (!StartReading(device, checkSize, reader)) return std::nullopt;
  const jpeg_decompress_struct& info = reader.decompress.info;
  return Decode(reader, JpegScaleEighths(info.image_width, info.image_height, side), side);
}

}  // namespace tavmiro
