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
#include <vector>

#include "base/ByteOrder.h"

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

bool ReadRows(jpeg_decompress_struct& info, ErrorManager& errors, QImage& image,
              std::vector<JSAMPLE>& row) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_start_decompress(&info);
  if (info.output_width != static_cast<JDIMENSION>(image.width()) ||
      info.output_height != static_cast<JDIMENSION>(image.height())) {
    return false;
  }
  row.resize(std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components));
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    JSAMPROW target =
        info.out_color_space == JCS_EXT_BGRA ? reinterpret_cast<JSAMPROW>(out) : row.data();
    if (jpeg_read_scanlines(&info, &target, 1) != 1) return false;
    if (info.out_color_space == JCS_GRAYSCALE) {
      for (int x = 0; x < image.width(); ++x) out[x] = qRgb(row[x], row[x], row[x]);
    } else if (info.out_color_space == JCS_CMYK) {
      // As Qt reads it: inverted (Adobe) CMYK, each colour multiplied by K.
      for (int x = 0; x < image.width(); ++x) {
        const JSAMPLE* cmyk = row.data() + std::size_t{4} * static_cast<std::size_t>(x);
        const int k = cmyk[3];
        out[x] = qRgb(k * cmyk[0] / 255, k * cmyk[1] / 255, k * cmyk[2] / 255);
      }
    }
  }
  return true;
}

}  // namespace

std::optional<QImage> ReadJpeg(QIODevice& device, const SizeCheck& checkSize) {
  const qint64 start = device.pos();
  const int scans = CountJpegScans(device);
  if (scans == 0 || scans > kMaxJpegScans || !device.seek(start)) return std::nullopt;

  ErrorManager errors;
  Source source;
  source.device = &device;
  source.manager.init_source = InitSource;
  source.manager.fill_input_buffer = FillInput;
  source.manager.skip_input_data = SkipInput;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = TermSource;
  Decompress decompress;
  decompress.info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = Fail;
  errors.manager.output_message = IgnoreMessage;
  if (!ReadHeader(decompress.info, errors, &source.manager)) return std::nullopt;

  switch (decompress.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      decompress.info.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      decompress.info.out_color_space = JCS_CMYK;
      break;
    default:
      decompress.info.out_color_space = JCS_EXT_BGRA;  // ARGB32's bytes, opaque
      break;
  }
  checkSize(static_cast<int>(decompress.info.image_width),
            static_cast<int>(decompress.info.image_height));
  QImage image(static_cast<int>(decompress.info.image_width),
               static_cast<int>(decompress.info.image_height), QImage::Format_ARGB32);
  if (image.isNull()) return std::nullopt;
  std::vector<JSAMPLE> row;
  if (!ReadRows(decompress.info, errors, image, row)) return std::nullopt;
  return image;
}

}  // namespace tavmiro
