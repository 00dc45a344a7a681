#include "pictures/PictureReaders.h"

#include <zlib.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIODevice>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "base/ByteOrder.h"
#include "base/ImageBudget.h"
#include "commands/PictureImport.h"
#include "graphics/Stretch.h"
#include "pictures/ByteView.h"
#include "pictures/JpegReader.h"
#include "pictures/PngReader.h"
#include "pictures/SvgCheck.h"
#include "pictures/TgaReader.h"

namespace tavmiro {
namespace {

// A picture file read through its ByteSource: random access, nothing read twice into memory.
class ByteSourceDevice final : public QIODevice {
 public:
  explicit ByteSourceDevice(const ByteSource& source) : source_(source) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return static_cast<qint64>(source_.Size()); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (maxSize <= 0) return 0;
    const std::size_t got = source_.ReadAt(
        static_cast<std::uint64_t>(pos()),
        std::span(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(maxSize)));
    return static_cast<qint64>(got);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  const ByteSource& source_;
};

enum class Kind { kRaster, kIcon, kPages, kSvg, kSvgz };

struct Format {
  QByteArray name;  // Qt's name of the reader
  Kind kind = Kind::kRaster;
};

bool StartsWith(const QByteArray& bytes, QByteArrayView prefix) {
  return bytes.startsWith(prefix);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) {
                      const auto lower = [](char c) {
                        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                      };
                      return lower(a) == lower(b);
                    });
}

// SVG text: after an optional byte order mark and white space comes markup, and an <svg element
// starts within the first bytes (after the XML declaration, comments, a document type).
bool LooksLikeSvg(const QByteArray& head) {
  qsizetype at = StartsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
  while (at < head.size() &&
         (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) {
    ++at;
  }
  return at < head.size() && head[at] == '<' && head.indexOf("<svg", at) >= 0;
}

// The allowed reader of the content, or nothing.
std::optional<Format> Sniff(const QByteArray& head, std::string_view fileName) {
  if (StartsWith(head, "\x89PNG\r\n\x1A\n")) return Format{"png", Kind::kRaster};
  if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return Format{"gif", Kind::kRaster};
  if (StartsWith(head, "\xFF\xD8\xFF")) return Format{"jpeg", Kind::kRaster};
  if (StartsWith(head, "RIFF") && head.mid(8, 4) == "WEBP") return Format{"webp", Kind::kRaster};
  if (StartsWith(head, QByteArrayView("II*\0", 4)) ||
      StartsWith(head, QByteArrayView("MM\0*", 4))) {
    return Format{"tiff", Kind::kPages};
  }
  // Icons and cursors: reserved 0, type 1 or 2, at least one image.
  if (head.size() >= 6 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) &&
      head[3] == 0 && (head[4] != 0 || head[5] != 0)) {
    return Format{head[2] == 1 ? "ico" : "cur", Kind::kIcon};
  }
  if (StartsWith(head, "\x1F\x8B")) return Format{"svgz", Kind::kSvgz};
  if (LooksLikeSvg(head)) return Format{"svg", Kind::kSvg};
  if (EndsWithIgnoringCase(fileName, ".tga")) return Format{"tga", Kind::kRaster};
  return std::nullopt;
}

// One image of a file with several, as the choice sees it.
struct Candidate {
  int index = 0;
  int width = 0;
  int height = 0;
  int depth = 0;
  // An icon's image that is a PNG file: where it lies, as the directory says.
  bool png = false;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// Exactly 16 x 16 first, then the smallest larger one, then the largest smaller one; of equal
// sizes the deepest, then the first.
std::optional<Candidate> Closest(const std::vector<Candidate>& candidates) {
  const auto rank = [](const Candidate& c) {
    const std::int64_t area = std::int64_t{c.width} * c.height;
    if (c.width == 16 && c.height == 16) return std::pair<int, std::int64_t>{0, 0};
    if (c.width >= 16 && c.height >= 16) return std::pair<int, std::int64_t>{1, area};
    return std::pair<int, std::int64_t>{2, -area};
  };
  std::optional<Candidate> best;
  for (const Candidate& c : candidates) {
    if (c.width <= 0 || c.height <= 0) continue;
    if (!best || rank(c) < rank(*best) || (rank(c) == rank(*best) && c.depth > best->depth)) {
      best = c;
    }
  }
  return best;
}

QByteArray ReadAt(QIODevice& device, qint64 start, qint64 offset, qint64 length) {
  if (!device.seek(start + offset)) return {};
  return device.read(length);
}

// The images of an icon or cursor file, from its directory and each image's own header (a
// bitmap's info header or a PNG's), which give the size and depth whatever kind the file is.
std::vector<Candidate> IconCandidates(QIODevice& device, qint64 start) {
  constexpr int kMaxImages = 4096;
  const QByteArray header = ReadAt(device, start, 0, 6);
  std::vector<Candidate> candidates;
  if (header.size() < 6) return candidates;
  const int count = std::min<int>(static_cast<int>(GetLittle16(ByteView(header), 4)), kMaxImages);
  const QByteArray directory = ReadAt(device, start, 6, qint64{16} * count);
  for (int i = 0; i < count && (i + 1) * 16 <= directory.size(); ++i) {
    const qsizetype entry = qsizetype{16} * i;
    Candidate candidate{i, static_cast<std::uint8_t>(directory.at(entry)),
                        static_cast<std::uint8_t>(directory.at(entry + 1)), 0};
    if (candidate.width == 0) candidate.width = 256;
    if (candidate.height == 0) candidate.height = 256;
    candidate.length = GetLittle32(ByteView(directory), entry + 8);
    candidate.offset = GetLittle32(ByteView(directory), entry + 12);
    const QByteArray data = ReadAt(device, start, candidate.offset, 32);
    if (data.size() >= 26 && StartsWith(data, "\x89PNG\r\n\x1A\n")) {
      candidate.png = true;
      static constexpr std::array<int, 7> kChannels = {1, 0, 3, 1, 2, 0, 4};
      const int colourType = static_cast<std::uint8_t>(data.at(25));
      candidate.width =
          static_cast<int>(std::min<std::uint32_t>(GetBig32(ByteView(data), 16), 1 << 30));
      candidate.height =
          static_cast<int>(std::min<std::uint32_t>(GetBig32(ByteView(data), 20), 1 << 30));
      candidate.depth = static_cast<std::uint8_t>(data.at(24)) *
                        (colourType < 7 ? kChannels[static_cast<std::size_t>(colourType)] : 0);
    } else if (data.size() >= 16) {
      const auto width = static_cast<std::int32_t>(GetLittle32(ByteView(data), 4));
      const auto height = static_cast<std::int32_t>(GetLittle32(ByteView(data), 8));
      if (width > 0 && height > 0) {
        candidate.width = width;
        candidate.height = height / 2;  // the colours, then the mask
      }
      candidate.depth = static_cast<int>(GetLittle16(ByteView(data), 14));
    }
    candidates.push_back(candidate);
  }
  return candidates;
}

// The pages of a TIFF file, as its reader reports them.
std::vector<Candidate> PageCandidates(QImageReader& reader) {
  constexpr int kMaxPages = 4096;
  std::vector<Candidate> candidates;
  const int count = std::min(reader.imageCount(), kMaxPages);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QSize size = reader.size();
    const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    candidates.push_back({i, size.width(), size.height(), depth});
  }
  return candidates;
}

void CheckBudget(int width, int height) {
  CheckDecodedImageBudget(static_cast<std::uint64_t>(std::max(width, 0)),
                          static_cast<std::uint64_t>(std::max(height, 0)), 1, kQtPictureBudget);
}

// A PNG, whole or sampled for a stretch onto sampleSide x sampleSide (0: whole).
std::optional<QImage> ReadPngFile(QIODevice& device, int sampleSide) {
  if (sampleSide > 0) return ReadSampledPng(device, CheckBudget, sampleSide);
  return ReadPng(device, CheckBudget);
}

// An icon's PNG image, read from its own bytes only.
std::optional<QImage> ReadIconPng(QIODevice& device, qint64 start, const Candidate& chosen,
                                  int sampleSide) {
  CheckBudget(chosen.width, chosen.height);
  const qint64 at = start + chosen.offset;
  QByteArray bytes = ReadAt(device, at, 0, std::min<qint64>(chosen.length, device.size() - at));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadPngFile(buffer, sampleSide);
}

// The pixels of a decoded image that a stretch onto side x side samples, as ARGB32: only the
// sampled rows are converted, so no second image of the whole picture's size is made.
QImage SampledImage(const QImage& image, int side) {
  const std::vector<std::int64_t> columns = SampledSourceIndices(image.width(), side);
  const std::vector<std::int64_t> rows = SampledSourceIndices(image.height(), side);
  QImage sampled(static_cast<int>(columns.size()), static_cast<int>(rows.size()),
                 QImage::Format_ARGB32);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const QImage row = image.copy(0, static_cast<int>(rows[y]), image.width(), 1)
                           .convertToFormat(QImage::Format_ARGB32);
    const auto* in = reinterpret_cast<const QRgb*>(row.constScanLine(0));
    auto* out = reinterpret_cast<QRgb*>(sampled.scanLine(static_cast<int>(y)));
    for (std::size_t x = 0; x < columns.size(); ++x) {
      out[x] = in[static_cast<std::size_t>(columns[x])];
    }
  }
  return sampled;
}

// Qt's reader allocates a GIF's whole logical screen for its first frame.
void CheckGifScreen(const QByteArray& head) {
  constexpr int kScreenWidth = 6;
  constexpr int kScreenHeight = 8;
  if (head.size() < kScreenHeight + 2) return;
  CheckBudget(static_cast<int>(GetLittle16(ByteView(head), kScreenWidth)),
              static_cast<int>(GetLittle16(ByteView(head), kScreenHeight)));
}

// The formats our own readers decode: PNG and JPEG straight into what a stretch samples, TGA whole.
std::optional<QImage> ReadRaster(QIODevice& device, qint64 start, const Format& format,
                                 int sampleSide) {
  std::optional<Candidate> chosen;
  if (format.kind == Kind::kIcon) {
    chosen = Closest(IconCandidates(device, start));
    if (!chosen) return std::nullopt;
    if (chosen->png) return ReadIconPng(device, start, *chosen, sampleSide);
  }
  if (!device.seek(start)) return std::nullopt;
  if (format.name == "png") return ReadPngFile(device, sampleSide);
  if (format.name == "jpeg") {
    if (sampleSide > 0) return ReadSampledJpeg(device, CheckBudget, sampleSide);
    return ReadJpeg(device, CheckBudget);
  }
  if (format.name == "tga") return ReadTga(device, CheckBudget);
  if (format.name == "gif") CheckGifScreen(device.peek(10));
  QImageReader reader(&device, format.name);
  reader.setAutoDetectImageFormat(false);  // this reader or none
  reader.setAllocationLimit(static_cast<int>(kQtPictureBudget >> 20));
  if (format.kind == Kind::kPages && reader.imageCount() > 1) {
    chosen = Closest(PageCandidates(reader));
    if (!chosen) return std::nullopt;
  }
  if (chosen) {
    CheckBudget(chosen->width, chosen->height);
    const bool moved = chosen->index > 0 || format.kind == Kind::kPages;
    if (moved && !reader.jumpToImage(chosen->index)) return std::nullopt;
  }
  const QSize size = reader.size();
  if (size.isValid()) CheckBudget(size.width(), size.height());
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  CheckBudget(image.width(), image.height());
  return image;
}

enum class Unpacked { kWhole, kTooLong, kBroken };

// SVGZ unpacked into text, up to limit bytes: kTooLong when it unpacks to more, kBroken when it
// is not gzip data or is cut short. text keeps what was unpacked either way.
Unpacked Gunzip(const QByteArray& packed, qsizetype limit, QByteArray& text) {
  text.clear();
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return Unpacked::kBroken;
  std::array<char, 64 * 1024> buffer{};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  stream.avail_in = static_cast<uInt>(packed.size());
  int result = Z_OK;
  Unpacked outcome = Unpacked::kBroken;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    result = inflate(&stream, Z_NO_FLUSH);
    const qsizetype produced = static_cast<qsizetype>(buffer.size() - stream.avail_out);
    const qsizetype room = limit - text.size();
    text.append(buffer.data(), std::min(produced, room));
    if (produced > room) {
      outcome = Unpacked::kTooLong;
      break;
    }
    if (result == Z_STREAM_END) outcome = Unpacked::kWhole;
    if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // cut short
  }
  inflateEnd(&stream);
  return outcome;
}

std::optional<QImage> RenderSvg(const QByteArray& text) {
  if (!LooksLikeSvg(text.left(4096))) return std::nullopt;
  if (!EnsureGuiApplication()) return std::nullopt;
  // Refuses (or raises EImageTooLarge) before the renderer reads anything the document names.
  if (!CheckSvgDocument(text)) return std::nullopt;
  QSvgRenderer renderer(text);
  if (!renderer.isValid()) return std::nullopt;
  QImage image(kSvgSide, kSvgSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

// The head of a document, unpacked, for its declared size.
constexpr qsizetype kSvgHeadBytes = 64 * 1024;

std::optional<QImage> ReadSvg(QIODevice& device, qint64 start, Kind kind) {
  const bool tooLong = device.size() - start > kMaxSvgBytes;
  const QByteArray bytes = device.read(tooLong ? kSvgHeadBytes : kMaxSvgBytes);
  if (kind == Kind::kSvg) {
    if (tooLong) RefuseLargeSvg(bytes);
    return RenderSvg(bytes);
  }
  QByteArray text;
  const Unpacked unpacked = Gunzip(bytes, tooLong ? kSvgHeadBytes : kMaxSvgBytes, text);
  if (tooLong || unpacked == Unpacked::kTooLong) {
    // A cut-off head that unpacks to nothing is no SVG text at all.
    if (!LooksLikeSvg(text.left(4096))) return std::nullopt;
    RefuseLargeSvg(text.left(kSvgHeadBytes));
  }
  if (unpacked != Unpacked::kWhole) return std::nullopt;
  return RenderSvg(text);
}

// The image, whole (sampleSide 0) or as much as a stretch onto sampleSide x sampleSide samples.
std::optional<QImage> ReadFromDevice(QIODevice& device, std::string_view fileName, int sampleSide) {
  const qint64 start = device.pos();
  const QByteArray head = device.peek(4096);
  const std::optional<Format> format = Sniff(head, fileName);
  if (!format) return std::nullopt;
  std::optional<QImage> image;
  if (format->kind == Kind::kSvg || format->kind == Kind::kSvgz) {
    image = ReadSvg(device, start, format->kind);
  } else {
    image = ReadRaster(device, start, *format, sampleSide);
  }
  const bool larger = image && (image->width() > sampleSide || image->height() > sampleSide);
  if (sampleSide > 0 && larger) return SampledImage(*image, sampleSide);
  return image;
}

std::optional<QImage> ReadFromBytes(const QByteArray& bytes, std::string_view fileName,
                                    int sampleSide) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadFromDevice(buffer, fileName, sampleSide);
}

}  // namespace

std::optional<QImage> ReadAllowedImage(QIODevice& device, std::string_view fileName) {
  return ReadFromDevice(device, fileName, 0);
}

std::optional<QImage> ReadAllowedImage(const ByteSource& source, std::string_view fileName) {
  ByteSourceDevice device(source);
  return ReadFromDevice(device, fileName, 0);
}

std::optional<QImage> ReadAllowedImage(const QByteArray& bytes, std::string_view fileName) {
  return ReadFromBytes(bytes, fileName, 0);
}

std::optional<QImage> ReadSampledImage(const QByteArray& bytes, std::string_view fileName,
                                       int side) {
  return ReadFromBytes(bytes, fileName, side);
}

Picture PictureFromImageWithAlpha(const QImage& source) {
  if (source.isNull()) return Picture();
  CheckBudget(source.width(), source.height());
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  auto pixels = std::make_shared<RgbaPixels>();
  pixels->width = image.width();
  pixels->height = image.height();
  const std::size_t count =
      static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
  pixels->colours.reserve(count);
  pixels->alpha.reserve(count);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      pixels->colours.push_back(Rgb(static_cast<std::uint8_t>(qRed(line[x])),
                                    static_cast<std::uint8_t>(qGreen(line[x])),
                                    static_cast<std::uint8_t>(qBlue(line[x]))));
      pixels->alpha.push_back(static_cast<std::uint8_t>(qAlpha(line[x])));
    }
  }
  return Picture(std::shared_ptr<const RgbaPixels>(std::move(pixels)));
}

std::optional<Picture> ReadPictureWithQt(const ByteSource& source, std::string_view fileName) {
  ByteSourceDevice device(source);
  std::optional<QImage> image = ReadFromDevice(device, fileName, kImportSide);
  if (!image) return std::nullopt;
  return PictureFromImageWithAlpha(*image);
}

std::optional<Picture> ReadIconPictureWithQt(const ByteSource& source, std::string_view fileName) {
  ByteSourceDevice device(source);
  // Whole, not sampled: the smooth scale below wants every pixel.
  std::optional<QImage> image = ReadFromDevice(device, fileName, 0);
  if (!image) return std::nullopt;
  if (image->width() != kSvgSide || image->height() != kSvgSide) {
    *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                 .scaled(kSvgSide, kSvgSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return PictureFromImageWithAlpha(*image);
}

bool EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  }
  // Pictures need no window system: the offscreen platform and its own theme, whatever
  // QT_QPA_PLATFORM and QT_QPA_PLATFORMTHEME name (a display that is not there aborts the start).
  static int argc = 5;
  static char name[] = "tavmiro";
  static char platformOption[] = "-platform";
  static char platform[] = "offscreen";
  static char themeOption[] = "-platformtheme";
  static char theme[] = "offscreen";
  static char* argv[] = {name, platformOption, platform, themeOption, theme, nullptr};
  // While it starts, Qt looks for a sandbox's marker in the runtime folder and makes that folder
  // when XDG_RUNTIME_DIR names none that will do: TMPDIR/runtime-USER. Both name /dev/null for
  // that moment, which is no folder and where none can be made, so nothing is created.
  const std::array<const char*, 2> kFolders = {"XDG_RUNTIME_DIR", "TMPDIR"};
  std::array<std::optional<QByteArray>, 2> saved;
  for (std::size_t i = 0; i < kFolders.size(); ++i) {
    if (qEnvironmentVariableIsSet(kFolders[i])) saved[i] = qgetenv(kFolders[i]);
    qputenv(kFolders[i], "/dev/null");
  }
  // Its start-up notes are no news to a command-line user.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) qFatal("%s", qPrintable(message));
      });
  // Kept to the end of the process: taking it down among the static destructors is not safe.
  static QGuiApplication* const application = new QGuiApplication(argc, argv);
  qInstallMessageHandler(previous);
  for (std::size_t i = 0; i < kFolders.size(); ++i) {
    if (saved[i]) {
      qputenv(kFolders[i], *saved[i]);
    } else {
      qunsetenv(kFolders[i]);
    }
  }
  return application != nullptr;
}

}  // namespace tavmiro
