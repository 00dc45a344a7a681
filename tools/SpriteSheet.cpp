#include "tools/SpriteSheet.h"

#include <QImage>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <memory>

#include "base/Errors.h"
#include "commands/EditorState.h"
#include "storage/IconSetFile.h"
#include "tools/ToolCommands.h"

namespace tavmiro::tool {
namespace {

constexpr int kCell = 16;
const QString kCountKey = QStringLiteral("Tavmiro-ImageCount");
const QString kColumnsKey = QStringLiteral("Tavmiro-Columns");

std::optional<int> RecordedNumber(const QImage& image, const QString& key) {
  bool ok = false;
  const int value = image.text(key).toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void ExportSheet(const std::string& file, const std::string& png, int columns) {
  if (columns < 1) throw Error("--columns must be at least 1");
  const TImageList set = ReadSetFile(file);
  const int count = set.ImageCount();
  if (count == 0) throw Error("the icon set holds no images");
  const int width = set.Width();
  const int height = set.Height();
  const int across = std::min(columns, count);
  const int rows = (count + columns - 1) / columns;
  QImage sheet(across * width, rows * height, QImage::Format_ARGB32);
  sheet.fill(Qt::transparent);
  for (int i = 0; i < count; ++i) {
    const Image& image = set.ImageAt(i);
    const int left = (i % columns) * width;
    const int top = (i / columns) * height;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t p = static_cast<std::size_t>(y * width + x);
        const Colour colour = image.pixels[p];
        sheet.setPixel(left + x, top + y,
                       image.mask[p] ? qRgba(0, 0, 0, 0)
                                     : qRgba(Red(colour), Green(colour), Blue(colour), 255));
      }
    }
  }
  sheet.setText(kCountKey, QString::number(count));
  sheet.setText(kColumnsKey, QString::number(columns));
  if (!sheet.save(FromUtf8(png), "PNG")) throw Error("cannot write the PNG file " + png);
}

void ImportSheet(const std::string& png, const std::string& out, std::optional<int> columns,
                 std::optional<int> count) {
  QImage loaded;
  if (!loaded.load(FromUtf8(png), "PNG")) throw Error("cannot read the PNG file " + png);
  const QImage sheet = loaded.convertToFormat(QImage::Format_ARGB32);
  if (!columns) columns = RecordedNumber(loaded, kColumnsKey).value_or(16);
  if (*columns < 1) throw Error("--columns must be at least 1");
  const int across = std::min(*columns, sheet.width() / kCell);
  const int rows = sheet.height() / kCell;
  const int cells = across * rows;
  if (!count) count = RecordedNumber(loaded, kCountKey).value_or(cells);
  if (*count < 0 || *count > cells) {
    throw Error("the sheet holds " + std::to_string(cells) + " whole cells, not " +
                std::to_string(*count));
  }

  // A new set as the editor's stored layout names and places it, with the sheet's images.
  EditorState state;
  LoadStoredLayout(state);
  TImageList set;
  set.SetName(state.ImageList1.Name());
  set.SetLeft(state.ImageList1.Left());
  set.SetTop(state.ImageList1.Top());
  for (int i = 0; i < *count; ++i) {
    const int left = (i % across) * kCell;
    const int top = (i / across) * kCell;
    Image image;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        const QRgb pixel = sheet.pixel(left + x, top + y);
        const bool transparent = qAlpha(pixel) < 128;
        image.mask.push_back(transparent ? 1 : 0);
        image.pixels.push_back(transparent ? colours::kBlack
                                           : Rgb(static_cast<std::uint8_t>(qRed(pixel)),
                                                 static_cast<std::uint8_t>(qGreen(pixel)),
                                                 static_cast<std::uint8_t>(qBlue(pixel))));
      }
    }
    set.AddImage(std::move(image));
  }
  WriteIconSetFile(out, set);
}

TextDecoder CodePage932Decoder() {
  auto decoder = std::make_shared<QStringDecoder>("windows-31j");
  return [decoder](std::string_view bytes) {
    const QString text =
        (*decoder)(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    decoder->resetState();
    return text.toStdString();
  };
}

}  // namespace tavmiro::tool
