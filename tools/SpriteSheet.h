#pragma once
// PNG sprite sheets of an icon set (Qt's image reader and writer; no display needed), and the
// code page 932 decoder that the tool installs for messages and captions.

#include <optional>
#include <string>

#include "base/Text.h"

namespace tavmiro::tool {

// Every image of FILE as one PNG, `columns` cells a row; transparent pixels have alpha 0.
// The image count and the columns are kept in the PNG's text so that import-sheet takes exactly
// those cells.
void ExportSheet(const std::string& file, const std::string& png, int columns);

// Cells of 16 x 16 from a PNG (alpha below 128 is transparent), row by row, written as a new icon
// set. Columns and count are those given, else those the export recorded, else 16 columns and
// every whole cell.
void ImportSheet(const std::string& png, const std::string& out, std::optional<int> columns,
                 std::optional<int> count);

// Code page 932 -> UTF-8 through Qt's "windows-31j" codec.
TextDecoder CodePage932Decoder();

}  // namespace tavmiro::tool
