#pragma once
// Palette files for the pixel editor's basic colours, in two text formats:
//
//   GIMP palette                         colour list (.hex)
//     GIMP Palette                         ff0000
//     Name: Sunset        (optional)       00ff80
//     Columns: 8          (optional)
//     # a comment
//     255   0   0  Red    (R G B, 0-255, then an optional name)
//
// Blank lines are skipped in both, lines end with LF or CR LF, a colour list's lines may start
// with "#". The colours come back as the icon set stores them (5 bits per channel), duplicates
// after that rounding merged, in the file's order, at most kMaxPaletteColours of them (the rest
// is left out). A line that is none of these is refused: EConvertError "パレットの %d
// 行目が不正です" with its number counted from 1.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Colour.h"

namespace tavmiro {

inline constexpr std::size_t kMaxPaletteColours = 256;
// A GIMP palette starts with this line; any other file is read as a colour list.
inline constexpr std::string_view kGimpPaletteHeader = "GIMP Palette";
// Palette files are small; a larger file is no palette.
inline constexpr std::size_t kMaxPaletteFileBytes = std::size_t{1} << 20;

enum class PaletteFormat { kGimp, kColourList };

std::vector<Colour> ReadPalette(std::string_view text);
// The GIMP palette is named `name` and laid out in 8 columns; a colour list has one lower-case
// RRGGBB a line.
std::string WritePalette(const std::vector<Colour>& colours, PaletteFormat format,
                         std::string_view name);

// The format a file name asks for: a colour list for ".hex", a GIMP palette otherwise.
PaletteFormat PaletteFormatFor(std::string_view path);
// Through the file layer; a file larger than kMaxPaletteFileBytes is refused as its first line.
std::vector<Colour> LoadPalette(const std::string& path);
void SavePalette(const std::string& path, const std::vector<Colour>& colours);

}  // namespace tavmiro
