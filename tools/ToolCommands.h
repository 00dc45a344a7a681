#pragma once
// What tavmiro-tool does, over the editor's own core: the commands that need no Qt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <functional>
#include <string>
#include <string_view>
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

}  // namespace tavmiro::tool
