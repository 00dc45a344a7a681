#include "tools/SpriteSheet.h"

#include "desktop/QtText.h"

#include <QImage>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <memory>

#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "commands/EditorState.h"
#include "storage/IconSetFile.h"
#include "storage/Payload.h"
#include "tools/MaskedPicture.h"
#include "tools/ToolCommands.h"

namespace tavmiro::tool {
namespace {

constexpr int kDefaultCellSide = 16;
constexpr int kDefaultColumns = 16;
// The PNG text keys the export writes: "87", "16" and "16x16".
const QString kCountKey = QStringLiteral("Tavmiro-ImageCount");
const QString kColumnsKey = QStringLiteral("Tavmiro-Columns");
const QString kCellSizeKey = QStringLiteral("Tavmiro-CellSize");

struct CellSize {
  int width = kDefaultCellSide;
  int height = kDefaultCellSide;
};

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<int> RecordedNumber(const QImage& image, const QString& key) {
  bool ok = false;
  const int value = image.text(key).toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// "WxH" as recorded; 16 x 16 when the sheet records none.
CellSize RecordedCellSize(const QImage& image) {
  const QString text = image.text(kCellSizeKey);
  if (text.isEmpty()) return CellSize{};
  const QStringList sides = text.split(QLatin1Char('x'));
  bool widthOk = false;
  bool heightOk = false;
  const CellSize size{sides.value(0).toInt(&widthOk), sides.value(1).toInt(&heightOk)};
  if (sides.size() != 2 || !widthOk || !heightOk || size.width < 1 || size.height < 1 ||
      size.width > TImageList::kMaxImageSide || size.height > TImageList::kMaxImageSide) {
    throw Error("the sheet records a cell size of \"" + text.toStdString() +
                "\", which no icon set has");
  }
  return size;
}

// Where the cells are, checked against the sheet's own size.
struct SheetLayout {
  CellSize cell;
  int columns = kDefaultColumns;
  int count = 0;
};

SheetLayout ReadLayout(const QImage& sheet, std::optional<int> columns, std::optional<int> count) {
  SheetLayout layout;
  layout.cell = RecordedCellSize(sheet);
  layout.columns = columns.value_or(RecordedNumber(sheet, kColumnsKey).value_or(kDefaultColumns));
  if (layout.columns < 1 || layout.columns > kMaxPayloadImages) {
    throw Error("the sheet's columns (" + std::to_string(layout.columns) + ") must be 1 to " +
                std::to_string(kMaxPayloadImages));
  }
  // Both products fit an int: columns and rows are at most 32,766 and a cell side 4,096.
  if (sheet.width() != layout.columns * layout.cell.width) {
    throw Error("the sheet is " + std::to_string(sheet.width()) + " pixels wide, not " +
                std::to_string(layout.columns) + " cells of " +
                SizeText(layout.cell.width, layout.cell.height) + " (" +
                std::to_string(layout.columns * layout.cell.width) + " pixels)");
  }
  if (!count) count = RecordedNumber(sheet, kCountKey);
  const std::int64_t cells =
      count ? *count
            : static_cast<std::int64_t>(layout.columns) * (sheet.height() / layout.cell.height);
  if (cells < 0) throw Error("the sheet's image count cannot be " + std::to_string(cells));
  if (cells > kMaxPayloadImages) {
    throw Error("too many images: the sheet holds " + std::to_string(cells) +
                " cells and an icon set at most " + std::to_string(kMaxPayloadImages));
  }
  layout.count = static_cast<int>(cells);
  const int rows = (layout.count + layout.columns - 1) / layout.columns;
  if (sheet.height() < rows * layout.cell.height) {
    throw Error("the sheet is " + std::to_string(sheet.height()) + " pixels high, too few for " +
                std::to_string(layout.count) + " cells of " +
                SizeText(layout.cell.width, layout.cell.height) + " in " +
                std::to_string(layout.columns) + " columns (" +
                std::to_string(rows * layout.cell.height) + " pixels)");
  }
  return layout;
}

// A new set as the editor's stored layout names and places it, with images of the cell size.
TImageList NewSet(const CellSize& cell) {
  EditorState state;
  LoadStoredLayout(state);
  TImageList set;
  set.SetName(state.ImageList1.Name());
  set.SetLeft(state.ImageList1.Left());
  set.SetTop(state.ImageList1.Top());
  set.SetSize(cell.width, cell.height);
  return set;
}

}  // namespace

void ExportSheet(const std::string& file, const std::string& png, int columns) {
  if (columns < 1) throw Error("--columns must be at least 1");
  const TImageList set = LoadSetFile(file);
  const int count = set.ImageCount();
  if (count == 0) throw Error("the icon set holds no images");
  const int width = set.Width();
  const int height = set.Height();
  // The cells a row that the sheet really has: a set smaller than one row makes a narrower sheet.
  const int across = std::min(columns, count);
  const int rows = (count + across - 1) / across;
  QImage sheet(across * width, rows * height, QImage::Format_ARGB32);
  if (sheet.isNull()) {
    throw Error("a sheet of " + std::to_string(across) + " x " + std::to_string(rows) +
                " cells of " + SizeText(width, height) + " is too large to make");
  }
  sheet.fill(Qt::transparent);
  for (int i = 0; i < count; ++i) {
    const Image& image = set.ImageAt(i);
    const int left = (i % across) * width;
    const int top = (i / across) * height;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t p = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x);
        const Colour colour = image.pixels[p];
        sheet.setPixel(left + x, top + y,
                       image.mask[p] ? qRgba(0, 0, 0, 0)
                                     : qRgba(Red(colour), Green(colour), Blue(colour), 255));
      }
    }
  }
  sheet.setText(kCountKey, QString::number(count));
  sheet.setText(kColumnsKey, QString::number(across));
  sheet.setText(kCellSizeKey, FromUtf8(SizeText(width, height)));
  if (!sheet.save(FromUtf8(png), "PNG")) throw Error("cannot write the PNG file " + png);
}

void ImportSheet(const std::string& png, const std::string& out, std::optional<int> columns,
                 std::optional<int> count, const std::optional<std::string>& onto) {
  QImage loaded;
  if (!loaded.load(FromUtf8(png), "PNG")) throw Error("cannot read the PNG file " + png);
  const SheetLayout layout = ReadLayout(loaded, columns, count);
  TImageList set = onto ? LoadSetFile(*onto) : NewSet(layout.cell);
  if (onto && (set.Width() != layout.cell.width || set.Height() != layout.cell.height)) {
    throw Error("the sheet's cells are " + SizeText(layout.cell.width, layout.cell.height) +
                " but the images of " + *onto + " are " + SizeText(set.Width(), set.Height()));
  }
  CheckDecodedImageBudget(static_cast<std::uint64_t>(layout.cell.width),
                          static_cast<std::uint64_t>(layout.cell.height),
                          static_cast<std::uint64_t>(std::max(layout.count, set.ImageCount())));

  const QImage sheet = loaded.convertToFormat(QImage::Format_ARGB32);
  for (int i = 0; i < layout.count; ++i) {
    const int left = (i % layout.columns) * layout.cell.width;
    const int top = (i / layout.columns) * layout.cell.height;
    PutImage(set, i, MaskFromAlpha(layout.cell.width, layout.cell.height, [&](int x, int y) {
               return static_cast<std::uint32_t>(sheet.pixel(left + x, top + y));
             }));
  }
  SaveIconSetFile(out, set);
}

}  // namespace tavmiro::tool
