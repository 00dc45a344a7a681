/*
 * Decodes a TGA picture from a device into an ARGB32 image, or gives nothing when header or data
 * will not do. ReadTga has ReadLayout turn the header into a Layout, puts the size to checkSize
 * and weighs the bytes at hand against the least the pixels need; only then is the image
 * allocated. ReadPixels then unpacks the packets, drawing bytes from PixelInput and decoding them
 * with Pixel. The device must report its size and be able to seek.
 */
#include "pictures/TgaReader.h"

#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <span>

#include "base/ByteOrder.h"
#include "pictures/ByteView.h"

namespace tavmiro {
namespace {

// The 18-byte header.
constexpr int kHeaderBytes = 18;
constexpr int kIdLength = 0;
constexpr int kColourMapType = 1;
constexpr int kImageType = 2;
constexpr int kColourMapLength = 5;
constexpr int kColourMapEntryBits = 7;
constexpr int kWidth = 12;
constexpr int kHeight = 14;
constexpr int kPixelBits = 16;
constexpr int kDescriptor = 17;
// Image types; run-length types are the plain ones plus 8.
constexpr int kTrueColour = 2;
constexpr int kGrey = 3;
constexpr int kRunLength = 8;
// The descriptor's bits.
constexpr int kAlphaBitsMask = 0x0F;
constexpr int kRightToLeft = 0x10;
constexpr int kTopToBottom = 0x20;
// A run-length packet: its first byte's top bit marks a run, the rest is the count less one.
constexpr int kRunPacket = 0x80;
constexpr int kMaxPacketPixels = 128;
constexpr qint64 kBufferBytes = 64 * 1024;

// ReadLayout hands one out only with both sides at least 1 and pixelBits at 8, 15, 16, 24 or 32;
// the divisions in ReadPixels and the default case in Pixel count on that.
struct Layout {
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;
  int pixelBits = 0;
  bool grey = false;
  bool runLength = false;
  bool alpha = false;
  bool rightToLeft = false;
  bool topToBottom = false;
};

std::optional<Layout> ReadLayout(const QByteArray& header) {
  Layout layout;
  const int type = static_cast<std::uint8_t>(header[kImageType]);
  // Type 10 gives run-length with plain type 2; type 9 leaves plain type 1 and is refused below.
  layout.runLength = (type & kRunLength) != 0;
  const int plainType = type & ~kRunLength;
  if (type > (kGrey | kRunLength) || (plainType != kTrueColour && plainType != kGrey)) {
    return std::nullopt;
  }
  layout.grey = plainType == kGrey;
  layout.width = GetLittle16(ByteView(header), kWidth);
  layout.height = GetLittle16(ByteView(header), kHeight);
  layout.pixelBits = static_cast<std::uint8_t>(header[kPixelBits]);
  const bool bitsFit = layout.grey ? layout.pixelBits == 8
                                   : layout.pixelBits == 15 || layout.pixelBits == 16 ||
                                         layout.pixelBits == 24 || layout.pixelBits == 32;
  if (!bitsFit || layout.width == 0 || layout.height == 0) return std::nullopt;
  layout.bytesPerPixel = (layout.pixelBits + 7) / 8;
  const int descriptor = static_cast<std::uint8_t>(header[kDescriptor]);
  // Only 16-bit and 32-bit colour can carry alpha; a 15-bit pixel's spare top bit is ignored
  // whatever the descriptor declares.
  layout.alpha = (descriptor & kAlphaBitsMask) != 0 && !layout.grey && layout.pixelBits != 24 &&
                 layout.pixelBits != 15;
  layout.rightToLeft = (descriptor & kRightToLeft) != 0;
  layout.topToBottom = (descriptor & kTopToBottom) != 0;
  return layout;
}

QRgb Pixel(const Layout& layout, const std::uint8_t* bytes) {
  switch (layout.pixelBits) {
    case 8:
      return qRgb(bytes[0], bytes[0], bytes[0]);
    case 15:
    case 16: {
      const int value = GetLittle16(std::span<const std::uint8_t>(bytes, 2));
      // Repeats the top bits in the low ones to reach the full range: 31 becomes 248 | 7 = 255, 16
      // becomes 128 | 4 = 132.
      const auto widen = [](int five) { return (five << 3) | (five >> 2); };
      const int alpha = !layout.alpha || (value & 0x8000) != 0 ? 255 : 0;
      return qRgba(widen((value >> 10) & 0x1F), widen((value >> 5) & 0x1F), widen(value & 0x1F),
                   alpha);
    }
    case 24:
      return qRgb(bytes[2], bytes[1], bytes[0]);
    default:
      return qRgba(bytes[2], bytes[1], bytes[0], layout.alpha ? bytes[3] : 255);
  }
}

// The device's bytes a pixel at a time.
class PixelInput {
 public:
  PixelInput(QIODevice& device, int bytesPerPixel) : device_(device), size_(bytesPerPixel) {}

  // The pointer aims into buffer_ and holds only until the next call, which may replace the
  // buffer; nullptr means the pixel could not be completed.
  const std::uint8_t* Next() {
    if (buffer_.size() - at_ < size_) {
      // Leftover bytes go in front of the new block, since a pixel may straddle two reads: 65536
      // bytes hold 21845 three-byte pixels and one byte more.
      buffer_ = buffer_.mid(at_) + device_.read(kBufferBytes);
      at_ = 0;
      if (buffer_.size() < size_) return nullptr;
    }
    const auto* pixel = reinterpret_cast<const std::uint8_t*>(buffer_.constData() + at_);
    at_ += size_;
    return pixel;
  }
  bool NextByte(int& byte) {
    const int size = size_;
    size_ = 1;
    const std::uint8_t* next = Next();
    // Put back before the null check, so the pixel size is right again on either path.
    size_ = size;
    if (next == nullptr) return false;
    byte = *next;
    return true;
  }

 private:
  QIODevice& device_;
  qsizetype size_;
  QByteArray buffer_;
  qsizetype at_ = 0;
};

// The pixels in file order, each put where the origin says.
bool ReadPixels(QIODevice& device, const Layout& layout, QImage& image) {
  PixelInput input(device, layout.bytesPerPixel);
  const std::int64_t count = std::int64_t{layout.width} * layout.height;
  std::int64_t index = 0;
  const auto put = [&](QRgb pixel) {
    // In a 4 x 3 picture, index 1 has x = 1, y = 0: with neither origin bit set it lands in row 2,
    // column 1; right-to-left makes that column 2.
    const int x = static_cast<int>(index % layout.width);
    const int y = static_cast<int>(index / layout.width);
    const int row = layout.topToBottom ? y : layout.height - 1 - y;
    const int column = layout.rightToLeft ? layout.width - 1 - x : x;
    reinterpret_cast<QRgb*>(image.scanLine(row))[column] = pixel;
    ++index;
  };
  while (index < count) {
    int packetPixels = 1;
    bool run = false;
    if (layout.runLength) {
      int packet = 0;
      if (!input.NextByte(packet)) return false;
      run = (packet & kRunPacket) != 0;
      // 0x83 is a run of 4 pixels from one stored value, 0x03 is 4 stored pixels. Uncompressed
      // data passes through as packets of one.
      packetPixels = (packet & ~kRunPacket) + 1;
    }
    const std::uint8_t* bytes = input.Next();
    if (bytes == nullptr) return false;
    QRgb pixel = Pixel(layout, bytes);
    // The index test cuts off a packet that runs past the last pixel, which would otherwise land
    // outside the image.
    for (int i = 0; i < packetPixels && index < count; ++i) {
      if (i > 0 && !run) {
        bytes = input.Next();
        if (bytes == nullptr) return false;
        pixel = Pixel(layout, bytes);
      }
      put(pixel);
    }
  }
  return true;
}

}  // namespace

std::optional<QImage> ReadTga(QIODevice& device, const SizeCheck& checkSize) {
  const QByteArray header = device.read(kHeaderBytes);
  if (header.size() < kHeaderBytes) return std::nullopt;
  const std::optional<Layout> layout = ReadLayout(header);
  if (!layout) return std::nullopt;
  // The identification text, and a colour map a true-colour file may carry unused.
  qint64 skipped = static_cast<std::uint8_t>(header[kIdLength]);
  if (header[kColourMapType] != 0) {
    const int entryBits = static_cast<std::uint8_t>(header[kColourMapEntryBits]);
    skipped += qint64{GetLittle16(ByteView(header), kColourMapLength)} * ((entryBits + 7) / 8);
  }
  const qint64 pixelStart = device.pos() + skipped;
  // Comes before the allocation; the call's result is not used, so a refusal has to be an
  // exception.
  checkSize(layout->width, layout->height);
  // The least the pixels take: every pixel stored, or every packet a run of the most pixels.
  const qint64 pixels = qint64{layout->width} * layout->height;
  // 300 run-length pixels of 4 bytes need at least 3 packets, 3 x (1 + 4) = 15 bytes. Run-length
  // data that passes can still end early, which ReadPixels reports.
  const qint64 least = layout->runLength ? (pixels + kMaxPacketPixels - 1) / kMaxPacketPixels *
                                               (1 + layout->bytesPerPixel)
                                         : pixels * layout->bytesPerPixel;
  if (device.size() - pixelStart < least || !device.seek(pixelStart)) return std::nullopt;
  QImage image(layout->width, layout->height, QImage::Format_ARGB32);
  if (image.isNull() || !ReadPixels(device, *layout, image)) return std::nullopt;
  return image;
}

}  // namespace tavmiro
