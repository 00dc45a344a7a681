#include "tools/SpriteSheet.h"

#include "pictures/QtText.h"

#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <span>

#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "commands/EditorState.h"
#include "commands/PictureImport.h"
#include "pictures/ImageConversion.h"
#include "pictures/PictureReaders.h"
#include "storage/ComponentStream.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"
#include "storage/Payload.h"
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

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A PNG file read as replace reads a picture: a regular file that the file layer opens and locks,
// taken by the allowed readers within their bound on the decoded size ("イメージが大きすぎます").
QImage LoadPng(const std::string& path) {
  const int descriptor = OpenRegularFile(path, FileLock::Shared);
  QFile device;
  if (!device.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    throw Error("cannot read the PNG file " + path);
  }
  constexpr QByteArrayView kSignature("\x89PNG\r\n\x1A\n", 8);
  std::optional<QImage> image;
  if (device.peek(kSignature.size()).startsWith(kSignature)) {
    image = ReadAllowedImage(device, FileNameOf(path));
  }
  if (!image) throw Error("cannot read the PNG file " + path);
  return *std::move(image);
}

// The width x height pixels of an ARGB32 image from (left, top), as a picture with their alpha.
Picture PartOf(const QImage& image, int left, int top, int width, int height) {
  auto pixels = std::make_shared<RgbaPixels>();
  pixels->width = width;
  pixels->height = height;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  pixels->colours.reserve(count);
  pixels->alpha.reserve(count);
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const QRgb pixel = image.pixel(x, y);
      pixels->colours.push_back(Rgb(static_cast<std::uint8_t>(qRed(pixel)),
                                    static_cast<std::uint8_t>(qGreen(pixel)),
                                    static_cast<std::uint8_t>(qBlue(pixel))));
      pixels->alpha.push_back(static_cast<std::uint8_t>(qAlpha(pixel)));
    }
  }
  return Picture(std::shared_ptr<const RgbaPixels>(std::move(pixels)));
}

// A cell or a numbered PNG of the set's image size, taken as the import takes a picture: alpha
// below 128 transparent, nothing else. No pixel colour becomes transparent and no matte is
// blended in, so a sheet the export wrote comes back with exactly its colours.
MaskedBitmap TakeCell(const QImage& image, int left, int top, int width, int height) {
  return TakePicture(PartOf(image, left, top, width, height), width, height, ImportSettings{});
}

// The picture's PNG, written as every file of ours is: through the file layer's save.
void SavePng(const QImage& picture, const std::string& path, FinalLink finalLink) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) throw Error("cannot write the PNG file " + path);
  SaveFile(path,
           std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     static_cast<std::size_t>(bytes.size())),
           finalLink);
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
  SavePng(sheet, png, FinalLink::kFollow);
}

void ImportSheet(const std::string& png, const std::string& out, std::optional<int> columns,
                 std::optional<int> count, const std::optional<std::string>& onto) {
  QImage sheet = LoadPng(png);
  const SheetLayout layout = ReadLayout(sheet, columns, count);
  TImageList set = onto ? LoadSetFile(*onto) : NewSet(layout.cell);
  if (onto && (set.Width() != layout.cell.width || set.Height() != layout.cell.height)) {
    throw Error("the sheet's cells are " + SizeText(layout.cell.width, layout.cell.height) +
                " but the images of " + *onto + " are " + SizeText(set.Width(), set.Height()));
  }
  CheckDecodedImageBudget(static_cast<std::uint64_t>(layout.cell.width),
                          static_cast<std::uint64_t>(layout.cell.height),
                          static_cast<std::uint64_t>(std::max(layout.count, set.ImageCount())));

  sheet.convertTo(QImage::Format_ARGB32);
  for (int i = 0; i < layout.count; ++i) {
    const int left = (i % layout.columns) * layout.cell.width;
    const int top = (i / layout.columns) * layout.cell.height;
    PutImage(set, i, TakeCell(sheet, left, top, layout.cell.width, layout.cell.height));
  }
  SaveIconSetFile(out, set);
}

namespace {

constexpr std::size_t kMaxFileNameBytes = 255;

// "/" and control characters (C0, DEL, C1) of UTF-8 text become "_".
// Digits 3 x 5 pixels, a row of three bits each (the high bit on the left), for the numbers of
// the difference sheet: the tool needs no font for them.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigitRows = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};
// The sheet draws digits and icons twice their size, so that one can see them.
constexpr int kSheetZoom = 2;
constexpr int kDigitWidth = 3 * kSheetZoom;
constexpr int kDigitAdvance = kDigitWidth + kSheetZoom;
constexpr int kSheetMargin = 4;

void DrawNumber(QImage& sheet, int left, int top, const std::string& digits) {
  for (std::size_t d = 0; d < digits.size(); ++d) {
    const auto& rows = kDigitRows[static_cast<std::size_t>(digits[d] - '0')];
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 3; ++column) {
        if (!(rows[static_cast<std::size_t>(row)] & (4 >> column))) continue;
        for (int dy = 0; dy < kSheetZoom; ++dy) {
          for (int dx = 0; dx < kSheetZoom; ++dx) {
            sheet.setPixel(left + static_cast<int>(d) * kDigitAdvance + column * kSheetZoom + dx,
                           top + row * kSheetZoom + dy, qRgb(0, 0, 0));
          }
        }
      }
    }
  }
}

// Image `index` of the set, zoomed, on a grey and white checkerboard of source pixels (nothing
// for an image the set does not have).
void DrawIcon(QImage& sheet, int left, int top, const TImageList& set, int index) {
  const QImage icon = ImageFromImageList(set, index);
  if (icon.isNull()) return;
  for (int y = 0; y < icon.height() * kSheetZoom; ++y) {
    for (int x = 0; x < icon.width() * kSheetZoom; ++x) {
      const QRgb pixel = icon.pixel(x / kSheetZoom, y / kSheetZoom);
      const QRgb board =
          ((x / kSheetZoom + y / kSheetZoom) % 2) ? qRgb(0xCC, 0xCC, 0xCC) : qRgb(0xFF, 0xFF, 0xFF);
      sheet.setPixel(left + x, top + y, qAlpha(pixel) ? pixel : board);
    }
  }
}

std::string SafeForFileName(const std::string& text) {
  std::string slashless = text;
  std::replace(slashless.begin(), slashless.end(), '/', '_');
  return WithControlsReplaced(slashless, [](unsigned) { return std::string("_"); });
}

// The captions that name the exported files: a definition file's own, else the built-in ones.
std::vector<std::string> CaptionsFor(const std::string& file) {
  const FileReport report = InspectFile(file);
  if (report.definitionFile) return report.captions;
  EditorState state;
  LoadStoredLayout(state);
  return state.ListBox1.Captions();
}

}  // namespace

void SaveDifferenceSheet(const TImageList& a, const TImageList& b,
                         const std::vector<int>& differing, const std::string& png) {
  if (differing.empty()) throw Error("the sets do not differ in any slot: no sheet to draw");
  const int cell = std::max({a.Width(), a.Height(), b.Width(), b.Height()}) * kSheetZoom;
  const int digits = static_cast<int>(
      std::to_string(*std::max_element(differing.begin(), differing.end())).size());
  const int numberWidth = digits * kDigitAdvance;
  const int rowHeight = std::max(cell, 5 * kSheetZoom) + kSheetMargin;
  const int width =
      kSheetMargin + numberWidth + kSheetMargin + cell + kSheetMargin + cell + kSheetMargin;
  const std::uint64_t height =
      kSheetMargin + static_cast<std::uint64_t>(rowHeight) * differing.size();
  CheckDecodedImageBudget(static_cast<std::uint64_t>(width), height, 1);
  QImage sheet(width, static_cast<int>(height), QImage::Format_ARGB32);
  if (sheet.isNull()) throw Error("the difference sheet is too large to make");
  sheet.fill(qRgb(0xFF, 0xFF, 0xFF));
  for (std::size_t row = 0; row < differing.size(); ++row) {
    const int top = kSheetMargin + static_cast<int>(row) * rowHeight;
    DrawNumber(sheet, kSheetMargin, top + (cell - 5 * kSheetZoom) / 2,
               std::to_string(differing[row]));
    const int left = kSheetMargin + numberWidth + kSheetMargin;
    DrawIcon(sheet, left, top, a, differing[row]);
    DrawIcon(sheet, left + cell + kSheetMargin, top, b, differing[row]);
  }
  SavePng(sheet, png, FinalLink::kFollow);
}

std::string EachFileName(int index, std::string_view caption) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", index);
  const std::string extension = ".png";
  if (caption.empty()) return number + extension;
  static const TextDecoder decode = CodePage932Decoder();
  std::string name = std::string(number) + "-" + SafeForFileName(decode(caption));
  std::size_t length = std::min(name.size(), kMaxFileNameBytes - extension.size());
  // Back to the start of a character: never cut one of several bytes.
  while (length > 0 && length < name.size() &&
         (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
    --length;
  }
  name.resize(length);
  return name + extension;
}

std::vector<std::string> ExportEach(const std::string& file, const std::string& directory) {
  const TImageList set = LoadSetFile(file);
  const std::vector<std::string> captions = CaptionsFor(file);
  std::vector<std::string> names;
  for (int i = 0; i < set.ImageCount(); ++i) {
    const std::string caption =
        i < static_cast<int>(captions.size()) ? captions[static_cast<std::size_t>(i)] : "";
    names.push_back(EachFileName(i, caption));
  }
  MakeFolder(directory);
  // The tool chose these names, so it writes only inside the folder: a link (or anything but a
  // file) under any of them refuses the whole export before the first file is written, and a
  // link planted later is refused by the save itself.
  for (const std::string& name : names) CheckPlainFileName(JoinPath(directory, name));
  for (std::size_t i = 0; i < names.size(); ++i) {
    SavePng(ImageFromImageList(set, static_cast<int>(i)), JoinPath(directory, names[i]),
            FinalLink::kRefuse);
  }
  return names;
}

std::optional<int> SlotOfFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".png";
  if (name.size() <= kExtension.size() ||
      !SameTextAscii(name.substr(name.size() - kExtension.size()), kExtension)) {
    return std::nullopt;
  }
  const std::string_view stem = name.substr(0, name.size() - kExtension.size());
  const std::string_view digits = stem.substr(0, stem.find('-'));
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoi(std::string(digits));
}

DirectoryImport ImportDirectory(const std::string& directory, const std::string& file,
                                const std::string& out) {
  TImageList set = LoadSetFile(file);
  // The files in name order, so that the report reads as a listing does.
  const std::vector<FolderEntry> entries = ListFolder(directory);
  DirectoryImport result;
  std::map<int, std::string> bySlot;
  for (const auto& [name, regular] : entries) {
    const std::optional<int> slot = SlotOfFileName(name);
    if (!regular || !slot || *slot >= set.ImageCount()) {
      result.skipped.push_back(name);
      continue;
    }
    const auto [at, added] = bySlot.emplace(*slot, name);
    if (!added) {
      throw Error("two files for slot " + std::to_string(*slot) + ": " + at->second + " and " +
                  name);
    }
  }
  for (const auto& [slot, name] : bySlot) {
    const std::string path = JoinPath(directory, name);
    QImage image = LoadPng(path);
    if (image.width() < set.Width() || image.height() < set.Height()) {
      throw Error("the PNG file " + path + " is " + SizeText(image.width(), image.height()) +
                  ", smaller than the images of " + file + " (" +
                  SizeText(set.Width(), set.Height()) + ")");
    }
    image.convertTo(QImage::Format_ARGB32);
    PutImage(set, slot, TakeCell(image, 0, 0, set.Width(), set.Height()));
    result.replaced.push_back(slot);
  }
  SaveIconSetFile(out.empty() ? file : out, set);
  return result;
}

}  // namespace tavmiro::tool
