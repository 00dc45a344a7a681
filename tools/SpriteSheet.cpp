#include "tools/SpriteSheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <span>

#include "base/CodePage932.h"
#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "commands/EditorState.h"
#include "commands/PictureImport.h"
#include "resources/generator/PngWriter.h"
#include "storage/ComponentStream.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"
#include "storage/Payload.h"
#include "storage/PictureFile.h"
#include "tools/PictureModule.h"
#include "tools/ToolCommands.h"

namespace tavmiro::tool {
namespace {

constexpr int kDefaultCellSide = 16;
constexpr int kDefaultColumns = 16;
// The PNG text keys the export writes: "87", "16" and "16x16".
constexpr std::string_view kCountKey = "Tavmiro-ImageCount";
constexpr std::string_view kColumnsKey = "Tavmiro-Columns";
constexpr std::string_view kCellSizeKey = "Tavmiro-CellSize";

// A picture file read whole: its pixels with alpha (opaque for a bitmap file) and a PNG's texts.
struct SheetPicture {
  Picture picture;  // never empty, always with alpha
  std::vector<std::pair<std::string, std::string>> texts;

  const RgbaPixels& pixels() const { return *picture.Rgba(); }
  int width() const { return pixels().width; }
  int height() const { return pixels().height; }
  std::string text(std::string_view key) const {
    for (const auto& [name, value] : texts) {
      if (name == key) return value;
    }
    return {};
  }
};

// The whole number the text holds, as a number of the sheet's records is written.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct CellSize {
  int width = kDefaultCellSide;
  int height = kDefaultCellSide;
};

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<int> RecordedNumber(const SheetPicture& image, std::string_view key) {
  return WholeNumber(image.text(key));
}

// "WxH" as recorded; 16 x 16 when the sheet records none.
CellSize RecordedCellSize(const SheetPicture& image) {
  const std::string text = image.text(kCellSizeKey);
  if (text.empty()) return CellSize{};
  const std::size_t x = text.find('x');
  const std::string_view all = text;
  const std::optional<int> width = WholeNumber(all.substr(0, x));
  const std::optional<int> height =
      x == std::string::npos ? std::nullopt : WholeNumber(all.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1 || *width > TImageList::kMaxImageSide ||
      *height > TImageList::kMaxImageSide) {
    throw Error("the sheet records a cell size of \"" + text + "\", which no icon set has");
  }
  return CellSize{*width, *height};
}

// Where the cells are, checked against the sheet's own size.
struct SheetLayout {
  CellSize cell;
  int columns = kDefaultColumns;
  int count = 0;
};

SheetLayout ReadLayout(const SheetPicture& sheet, std::optional<int> columns,
                       std::optional<int> count) {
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

bool StartsWithPngSignature(const ByteSource& source) {
  constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::array<std::uint8_t, 8> head{};
  return source.ReadAt(0, head) == head.size() && head == kSignature;
}

// The picture with alpha; a bitmap file's pixels are opaque.
Picture WithAlpha(const Picture& picture) {
  if (picture.HasAlpha()) return picture;
  const Bitmap bitmap = picture.ToBitmap();
  auto pixels = std::make_shared<RgbaPixels>();
  pixels->width = bitmap.Width();
  pixels->height = bitmap.Height();
  pixels->colours = bitmap.Pixels();
  pixels->alpha.assign(pixels->colours.size(), 255);
  return Picture(std::shared_ptr<const RgbaPixels>(std::move(pixels)));
}

// A sheet or a numbered picture read as replace reads a picture: a regular file that the file
// layer opens and locks, a bitmap file by our own reader, a PNG by the picture module's within its
// bound on the decoded size ("イメージが大きすぎます").
SheetPicture LoadSheetPicture(const std::string& path) {
  SheetPicture sheet;
  const OtherPictureReader png = [&sheet](const ByteSource& source,
                                          std::string_view fileName) -> std::optional<Picture> {
    if (!StartsWithPngSignature(source)) return std::nullopt;
    std::optional<WholePicture> whole = PictureModule().readWholePicture(source, fileName);
    if (!whole) return std::nullopt;
    sheet.texts = std::move(whole->texts);
    return std::move(whole->picture);
  };
  sheet.picture = WithAlpha(LoadPictureFile(path, png));
  if (sheet.picture.Rgba() == nullptr) throw Error("cannot read the PNG file " + path);
  return sheet;
}

// The width x height pixels of a sheet from (left, top), as a picture with their alpha.
Picture PartOf(const SheetPicture& image, int left, int top, int width, int height) {
  auto pixels = std::make_shared<RgbaPixels>();
  pixels->width = width;
  pixels->height = height;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  pixels->colours.reserve(count);
  pixels->alpha.reserve(count);
  const RgbaPixels& whole = image.pixels();
  for (int y = top; y < top + height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(whole.width) +
                            static_cast<std::size_t>(left);
    const auto from = static_cast<std::ptrdiff_t>(row);
    const auto to = static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(width));
    pixels->colours.insert(pixels->colours.end(), whole.colours.begin() + from,
                           whole.colours.begin() + to);
    pixels->alpha.insert(pixels->alpha.end(), whole.alpha.begin() + from, whole.alpha.begin() + to);
  }
  return Picture(std::shared_ptr<const RgbaPixels>(std::move(pixels)));
}

// A cell or a numbered PNG of the set's image size, taken as the import takes a picture: alpha
// below 128 transparent, nothing else. No pixel colour becomes transparent and no matte is
// blended in, so a sheet the export wrote comes back with exactly its colours.
MaskedBitmap TakeCell(const SheetPicture& image, int left, int top, int width, int height) {
  return TakePicture(PartOf(image, left, top, width, height), width, height, ImportSettings{});
}

// RGBA pixels row by row from the top, the canvas of the sheets the tool draws.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<art::Rgba> pixels;

  Canvas(int w, int h, art::Rgba fill)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
  art::Rgba& at(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

constexpr art::Rgba kClear{0, 0, 0, 0};

art::Rgba Opaque(Colour colour) {
  return art::Rgba{Red(colour), Green(colour), Blue(colour), 255};
}

// Image `index` of the set onto the canvas at (left, top), each pixel zoom x zoom, its masked
// pixels as `transparent` gives them (by their place in the zoomed image).
template <typename Transparent>
void DrawImage(Canvas& canvas, int left, int top, const TImageList& set, int index, int zoom,
               Transparent transparent) {
  const Image& image = set.ImageAt(index);
  for (int y = 0; y < set.Height() * zoom; ++y) {
    for (int x = 0; x < set.Width() * zoom; ++x) {
      const std::size_t p =
          static_cast<std::size_t>(y / zoom) * static_cast<std::size_t>(set.Width()) +
          static_cast<std::size_t>(x / zoom);
      canvas.at(left + x, top + y) = image.mask[p] ? transparent(x, y) : Opaque(image.pixels[p]);
    }
  }
}

// The canvas's PNG, written as every file of ours is: through the file layer's save.
void SavePng(const Canvas& canvas, const std::string& path, FinalLink finalLink,
             const std::vector<art::PngText>& texts = {}) {
  const std::vector<std::uint8_t> bytes = art::EncodePng(canvas.width, canvas.height, canvas.pixels,
                                                         texts, art::PngCompression::kBalanced);
  SaveFile(path, std::span(bytes), finalLink);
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
  // As large as an image may be made here: 2 GB, the side's bytes fitting an int.
  const std::uint64_t bytes = std::uint64_t{4} * static_cast<std::uint64_t>(across * width) *
                              static_cast<std::uint64_t>(rows * height);
  if (bytes > std::uint64_t{0x7FFFFFFF}) {
    throw Error("a sheet of " + std::to_string(across) + " x " + std::to_string(rows) +
                " cells of " + SizeText(width, height) + " is too large to make");
  }
  Canvas sheet(across * width, rows * height, kClear);
  for (int i = 0; i < count; ++i) {
    DrawImage(sheet, (i % across) * width, (i / across) * height, set, i, 1,
              [](int, int) { return kClear; });
  }
  const std::vector<art::PngText> texts = {{std::string(kCountKey), std::to_string(count)},
                                           {std::string(kColumnsKey), std::to_string(across)},
                                           {std::string(kCellSizeKey), SizeText(width, height)}};
  SavePng(sheet, png, FinalLink::kFollow, texts);
}

void ImportSheet(const std::string& png, const std::string& out, std::optional<int> columns,
                 std::optional<int> count, const std::optional<std::string>& onto) {
  const SheetPicture sheet = LoadSheetPicture(png);
  const SheetLayout layout = ReadLayout(sheet, columns, count);
  TImageList set = onto ? LoadSetFile(*onto) : NewSet(layout.cell);
  if (onto && (set.Width() != layout.cell.width || set.Height() != layout.cell.height)) {
    throw Error("the sheet's cells are " + SizeText(layout.cell.width, layout.cell.height) +
                " but the images of " + *onto + " are " + SizeText(set.Width(), set.Height()));
  }
  CheckDecodedImageBudget(static_cast<std::uint64_t>(layout.cell.width),
                          static_cast<std::uint64_t>(layout.cell.height),
                          static_cast<std::uint64_t>(std::max(layout.count, set.ImageCount())));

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

void DrawNumber(Canvas& sheet, int left, int top, const std::string& digits) {
  for (std::size_t d = 0; d < digits.size(); ++d) {
    const auto& rows = kDigitRows[static_cast<std::size_t>(digits[d] - '0')];
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 3; ++column) {
        if (!(rows[static_cast<std::size_t>(row)] & (4 >> column))) continue;
        for (int dy = 0; dy < kSheetZoom; ++dy) {
          for (int dx = 0; dx < kSheetZoom; ++dx) {
            sheet.at(left + static_cast<int>(d) * kDigitAdvance + column * kSheetZoom + dx,
                     top + row * kSheetZoom + dy) = Opaque(colours::kBlack);
          }
        }
      }
    }
  }
}

// Image `index` of the set, zoomed, on a grey and white checkerboard of source pixels (nothing
// for an image the set does not have).
void DrawIcon(Canvas& sheet, int left, int top, const TImageList& set, int index) {
  if (index < 0 || index >= set.ImageCount()) return;
  DrawImage(sheet, left, top, set, index, kSheetZoom, [](int x, int y) {
    return ((x / kSheetZoom + y / kSheetZoom) % 2) ? art::Rgba{0xCC, 0xCC, 0xCC, 255}
                                                   : art::Rgba{0xFF, 0xFF, 0xFF, 255};
  });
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
  Canvas sheet(width, static_cast<int>(height), art::Rgba{0xFF, 0xFF, 0xFF, 255});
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
  std::string name = std::string(number) + "-" + SafeForFileName(DecodeCodePage932(caption));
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
    Canvas icon(set.Width(), set.Height(), kClear);
    DrawImage(icon, 0, 0, set, static_cast<int>(i), 1, [](int, int) { return kClear; });
    SavePng(icon, JoinPath(directory, names[i]), FinalLink::kRefuse);
  }
  return names;
}

std::optional<int> SlotOfFileName(std::string_view name) {
  // Both extensions are four bytes long.
  constexpr std::string_view kPng = ".png";
  constexpr std::string_view kBitmap = ".bmp";
  if (name.size() <= kPng.size()) return std::nullopt;
  const std::string_view extension = name.substr(name.size() - kPng.size());
  if (!SameTextAscii(extension, kPng) && !SameTextAscii(extension, kBitmap)) return std::nullopt;
  const std::string_view stem = name.substr(0, name.size() - kPng.size());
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
    const SheetPicture image = LoadSheetPicture(path);
    if (image.width() < set.Width() || image.height() < set.Height()) {
      throw Error("the PNG file " + path + " is " + SizeText(image.width(), image.height()) +
                  ", smaller than the images of " + file + " (" +
                  SizeText(set.Width(), set.Height()) + ")");
    }
    PutImage(set, slot, TakeCell(image, 0, 0, set.Width(), set.Height()));
    result.replaced.push_back(slot);
  }
  SaveIconSetFile(out.empty() ? file : out, set);
  return result;
}

}  // namespace tavmiro::tool
