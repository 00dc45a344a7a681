#pragma once
// What tavmiro-tool does, over the editor's own core: the commands that need no Qt.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/SourceIcons.h"
#include "graphics/Colour.h"
#include "graphics/MaskedBitmap.h"
#include "iconset/ImageList.h"
#include "storage/PictureFile.h"

namespace tavmiro::tool {

// The UTF-8 text with every control character (C0, DEL and C1) replaced by what `replace` makes
// of its code point; every other byte as it is.
std::string WithControlsReplaced(std::string_view utf8,
                                 const std::function<std::string(unsigned code)>& replace);

// Text for a terminal: control characters (C0, DEL and C1) are shown as "\xNN" or "\u00NN", so
// that no byte of a file can send an escape sequence to the user's terminal.
std::string TerminalText(std::string_view utf8);

// Reads an icon set file (or the record at the start of a definition file) into a new set.
TImageList LoadSetFile(const std::string& path);

// Writes the built-in icon set, as the editor has it at start, to the file.
void SaveBuiltInSet(const std::string& out);

// Opens IN over the built-in set exactly as the editor's Open does (a short file replaces only
// the first slots), then writes the set as Save does, to OUT.
void Roundtrip(const std::string& in, const std::string& out);

// Which pixel of the stretched 16 x 16 picture gives the transparent colour.
struct TransparencyChoice {
  int mode = 1;          // 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right, 4 X,Y, 5 none
  std::string position;  // "X,Y" for mode 4, read as the editor reads a typed position
};
// Parses "top-left", "bottom-left", "top-right", "bottom-right", "none" or "X,Y".
std::optional<TransparencyChoice> ParseTransparencyChoice(const std::string& text);

// Parses "#RRGGBB" (hex digits of either case).
std::optional<Colour> ParseMatte(const std::string& text);

// Imports the picture file into slot SLOT of FILE exactly as the editor's import does, and writes
// the set to OUT (FILE itself when OUT is empty). Files other than bitmap files are read by
// otherFormats (none: bitmap files only); half-transparent pixels are blended over the matte.
void ReplaceSlot(const std::string& file, int slot, const std::string& picture,
                 const TransparencyChoice& choice, const std::string& out,
                 Colour matte = colours::kMatte, const OtherPictureReader& otherFormats = {});

// Image `index` of the set takes the picture through ReplaceImage; an index one past the last
// image appends it. Capacity and every attribute of the set stay. Errors as ReplaceImage's
// (a picture smaller than the set's images, an index outside 0 ... ImageCount).
void PutImage(TImageList& set, int index, const MaskedBitmap& picture);

// Everything inspect shows of a file.
struct FileReport {
  std::string path;
  bool definitionFile = false;
  std::string className;
  TImageList set;
  std::string payloadLayout = "none";  // "current", "older" or "none"
  std::optional<int> capacity;
  std::optional<int> growthStep;
  std::optional<int> flags;
  std::optional<int> stripDepth;
  std::optional<int> payloadBytes;
  std::vector<std::string> captions;  // code page 932, definition files only
};
FileReport InspectFile(const std::string& path);
// Text for people (control characters escaped, see TerminalText), or JSON. Names and captions are
// decoded for display.
std::string FormatReport(const FileReport& report, bool json);

// Slot numbers as the list shows them (from 0), comma-separated, with ranges: "1,5-9,12". Nothing
// when the text is not such a list or names a slot outside 0 ... slotCount - 1. In the order
// given, each slot once.
std::optional<std::vector<int>> ParseSlotList(const std::string& text, int slotCount);

// What reskin takes from where.
struct ReskinRequest {
  std::string theme;
  std::vector<int> chosenSlots;  // empty: every slot of the map
  ThemeTakeOptions take;
};

// Takes into each slot of FILE the theme's icon for it (IconFromTheme, read by `reader`), as one
// change of the set, and writes the set to OUT (FILE itself when OUT is empty). Returns the report:
// one line per slot ("05 印刷 document-print FILE", with " (scaled)" for a scaled icon, or
// "05 印刷 なし"), then "N/87" with the number of slots that took an icon and the number asked.
// A theme that is not installed: EFOpenError "テーマ %s が見つかりません", nothing written.
std::string Reskin(const std::string& file, const std::string& out, const ReskinRequest& request,
                   const themes::IconThemes& themes, const OtherPictureReader& reader);

// The installed themes, one line each: the name and the number of slots it gives at exactly 16
// pixels in colour, as "Papirus 87/87".
std::string DescribeThemes(const themes::IconThemes& themes);

// How two sets differ: the slots whose image or mask differs, or that only one set has (each line
// starts with the slot's number), then the differences in image count, image size and attributes
// (lines that start with a name).
struct SetComparison {
  std::vector<int> differingSlots;
  std::vector<std::string> slotLines;
  std::vector<std::string> otherLines;
  bool Same() const { return slotLines.empty() && otherLines.empty(); }
};
SetComparison CompareSets(const TImageList& a, const TImageList& b);

}  // namespace tavmiro::tool
