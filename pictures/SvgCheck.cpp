#include "pictures/SvgCheck.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QHash>
#include <QImageReader>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "base/Messages.h"
#include "pictures/JpegReader.h"
#include "pictures/PictureReaders.h"
#include "pictures/PngReader.h"

namespace tavmiro {
namespace {

// The renderer reads the document with namespace processing off, so names keep their prefixes;
// a name is compared by the part after its prefix, whatever the prefix is.
QStringView LocalName(QStringView name) {
  const qsizetype colon = name.lastIndexOf(u':');
  return colon < 0 ? name : name.mid(colon + 1);
}

bool Named(QStringView name, QStringView wanted) {
  return LocalName(name).compare(wanted, Qt::CaseInsensitive) == 0;
}

void ReadAsTheRendererReads(QXmlStreamReader& reader) {
  reader.setNamespaceProcessing(false);
}

// The leading number of a length ("16", "16.5px", "2cm"); nothing for a percentage or no number.
std::optional<double> LengthNumber(QStringView text) {
  text = text.trimmed();
  qsizetype end = 0;
  while (end < text.size() && (text[end].isDigit() || text[end] == u'.' || text[end] == u'+' ||
                               text[end] == u'e' || text[end] == u'E')) {
    ++end;
  }
  bool ok = false;
  const double value = text.left(end).toDouble(&ok);
  if (!ok || text.mid(end).trimmed().startsWith(u'%')) return std::nullopt;
  return value;
}

std::uint64_t Side(double value) {
  if (!(value > 0)) return 0;
  return static_cast<std::uint64_t>(std::min(std::ceil(value), 1e15));
}

SvgSize SizeOfRoot(const QXmlStreamAttributes& attributes) {
  const std::optional<double> width = LengthNumber(attributes.value(QLatin1String("width")));
  const std::optional<double> height = LengthNumber(attributes.value(QLatin1String("height")));
  if (width && height && Side(*width) > 0 && Side(*height) > 0) {
    return {Side(*width), Side(*height)};
  }
  const QStringList box = attributes.value(QLatin1String("viewBox"))
                              .toString()
                              .replace(u',', u' ')
                              .simplified()
                              .split(u' ', Qt::SkipEmptyParts);
  if (box.size() == 4) {
    bool okWidth = false;
    bool okHeight = false;
    const double boxWidth = box[2].toDouble(&okWidth);
    const double boxHeight = box[3].toDouble(&okHeight);
    if (okWidth && okHeight) return {Side(boxWidth), Side(boxHeight)};
  }
  return {};
}

// An embedded picture, as the renderer finds it in an <image>'s data: URI: the bytes after the
// last "base64,", decoded as leniently as it decodes them.
QByteArray EmbeddedBytes(QStringView link) {
  const qsizetype at = link.lastIndexOf(u"base64,");
  if (at < 0) return {};
  return QByteArray::fromBase64(link.mid(at + 7).toLatin1());
}

// The reader Qt picks for the bytes on its own (as QImage::fromData does), when its signature is
// that of one of our formats and Qt picks that format's reader; nothing otherwise.
std::optional<QByteArray> EmbeddedFormat(const QByteArray& bytes) {
  QByteArray expected;
  if (bytes.startsWith("\x89PNG\r\n\x1A\n")) {
    expected = "png";
  } else if (bytes.startsWith("\xFF\xD8\xFF")) {
    expected = "jpeg";
  } else if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
    expected = "gif";
  } else if (bytes.startsWith("BM")) {
    expected = "bmp";
  } else if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") {
    expected = "webp";
  } else {
    return std::nullopt;
  }
  return expected;
}

// The size an embedded picture's header declares, read by the reader the renderer will use;
// nothing when the picture is not one of ours or gives no size.
std::optional<QSize> EmbeddedSize(const QByteArray& bytes) {
  const std::optional<QByteArray> expected = EmbeddedFormat(bytes);
  if (!expected) return std::nullopt;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  // Qt's own readers decode what the document embeds, and even asking them for the size reads
  // the chunks before the pixels: the work our readers bound by themselves is checked first.
  if (*expected == "png" && !PngWorkIsBounded(bytes)) return std::nullopt;
  if (*expected == "jpeg" && (CountJpegScans(buffer) > kMaxJpegScans || !buffer.seek(0))) {
    return std::nullopt;
  }
  QImageReader reader(&buffer);
  if (reader.format() != *expected) return std::nullopt;
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  return size;
}

// What the document's gradients hold: their own stops and those of the gradient they link to.
struct Gradient {
  int ownStops = 0;
  QString link;  // the id after "#", empty when none
};

class DocumentCheck {
 public:
  explicit DocumentCheck(const QByteArray& text) : text_(text) {}

  bool Run() {
    QXmlStreamReader reader(text_);
    ReadAsTheRendererReads(reader);
    while (!reader.atEnd()) {
      switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
          if (!StartElement(reader.name(), reader.attributes())) return false;
          break;
        case QXmlStreamReader::ProcessingInstruction:
          // The renderer reads the style sheet such an instruction names.
          if (reader.processingInstructionTarget().compare(u"xml-stylesheet",
                                                           Qt::CaseInsensitive) == 0) {
            return false;
          }
          break;
        default:
          break;
      }
    }
    CheckStopsHeld();
    return true;
  }

 private:
  bool StartElement(QStringView name, const QXmlStreamAttributes& attributes) {
    if (++elements_ > kMaxSvgElements) RefuseLargeSvg(text_);
    if (Named(name, u"linearGradient") || Named(name, u"radialGradient")) {
      Gradient gradient;
      for (const QXmlStreamAttribute& attribute : attributes) {
        if (Named(attribute.qualifiedName(), u"href") && attribute.value().startsWith(u'#')) {
          gradient.link = attribute.value().mid(1).toString();
        }
      }
      gradients_.push_back(gradient);
      const QStringView id = attributes.value(QLatin1String("id"));
      if (!id.isEmpty()) idToGradient_[id.toString()] = gradients_.size() - 1;
    } else if (Named(name, u"stop")) {
      if (++stops_ > kMaxSvgStops) RefuseLargeSvg(text_);
      // The renderer adds a stop to the gradient it made last.
      if (!gradients_.empty() && ++gradients_.back().ownStops > kMaxStopsInGradient) {
        RefuseLargeSvg(text_);
      }
    } else if (Named(name, u"image")) {
      return CheckImage(attributes);
    }
    return true;
  }

  // Only a data: URI, of one of our formats, within the budget with the pictures before it.
  bool CheckImage(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
      if (!Named(attribute.qualifiedName(), u"href")) continue;
      const QStringView link = attribute.value().trimmed();
      if (!link.startsWith(u"data:")) return false;
      const QByteArray bytes = EmbeddedBytes(link);
      if (bytes.isEmpty()) continue;  // the renderer decodes nothing
      const std::optional<QSize> size = EmbeddedSize(bytes);
      if (!size) return false;
      ++pictures_;
      const std::uint64_t cost = DecodedImageBytes(static_cast<std::uint64_t>(size->width()),
                                                   static_cast<std::uint64_t>(size->height()), 1);
      pictureBytes_ = cost > kQtPictureBudget ? cost : pictureBytes_ + cost;
      if (pictureBytes_ > kQtPictureBudget) {
        throw EImageTooLarge(messages::Format(
            messages::kImageTooLarge, {std::to_string(size->width()),
                                       std::to_string(size->height()), std::to_string(pictures_)}));
      }
    }
    return true;
  }

  // A gradient linking to another takes a copy of its stops (one at a time, each placed in order:
  // the square of their number), so the stops a gradient holds count its link's too.
  void CheckStopsHeld() const {
    constexpr std::int64_t kUnknown = -1;
    constexpr std::int64_t kOnPath = -2;
    std::vector<std::int64_t> held(gradients_.size(), kUnknown);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < gradients_.size(); ++i) {
      // Down the chain of links to a gradient already counted (or none, or a loop), then back up.
      std::vector<std::size_t> path;
      std::size_t at = i;
      std::int64_t below = 0;
      while (true) {
        if (held[at] >= 0) {
          below = held[at];
          break;
        }
        if (held[at] == kOnPath) break;
        held[at] = kOnPath;
        path.push_back(at);
        const auto next = idToGradient_.constFind(gradients_[at].link);
        if (gradients_[at].link.isEmpty() || next == idToGradient_.constEnd()) break;
        at = next.value();
      }
      for (auto step = path.rbegin(); step != path.rend(); ++step) {
        below = std::min<std::int64_t>(below + gradients_[*step].ownStops, kMaxSvgStops + 1);
        held[*step] = below;
      }
      total += held[i];
      if (held[i] > kMaxStopsInGradient || total > kMaxSvgStops) RefuseLargeSvg(text_);
    }
  }

  const QByteArray& text_;
  int elements_ = 0;
  int stops_ = 0;
  int pictures_ = 0;
  std::uint64_t pictureBytes_ = 0;
  std::vector<Gradient> gradients_;
  QHash<QString, std::size_t> idToGradient_;
};

}  // namespace

SvgSize DeclaredSvgSize(const QByteArray& text) {
  QXmlStreamReader reader(text);
  ReadAsTheRendererReads(reader);
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement) {
      return SizeOfRoot(reader.attributes());
    }
  }
  return {};
}

void RefuseLargeSvg(const QByteArray& text) {
  const SvgSize size = DeclaredSvgSize(text);
  if (!size.Known()) throw EImageTooLarge(std::string(messages::kImageTooLargeUnsized));
  throw EImageTooLarge(messages::Format(
      messages::kImageTooLarge, {std::to_string(size.width), std::to_string(size.height), "1"}));
}

bool CheckSvgDocument(const QByteArray& text) {
  return DocumentCheck(text).Run();
}

}  // namespace tavmiro
