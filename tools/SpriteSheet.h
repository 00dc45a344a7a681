#pragma once
// PNG sprite sheets of an icon set (Qt's image reader and writer; no display needed).

#include <optional>
#include <string>

#include "base/Text.h"

namespace tavmiro::tool {

// Every image of FILE as one PNG, `columns` cells a row (fewer when the set holds fewer images);
// transparent pixels have alpha 0. The PNG's text records the image count, the cells a row and
// the cell size, so that import-sheet takes exactly those cells.
void ExportSheet(const std::string& file, const std::string& png, int columns);

// Cells of a PNG sprite sheet (alpha below 128 is transparent), row by row. The cell size is the
// one the export recorded, else 16 x 16; columns and count are those given, else those recorded,
// else 16 columns and every whole cell. A sheet whose width is not columns x cell width, or whose
// height cannot hold the count, is refused.
// Without `onto` the cells make a new set; with it, cell i replaces image i of that set (cells
// past its images are appended, its images past the cells stay, its capacity and attributes are
// kept), so an unchanged sheet gives its bytes back. The result is written to OUT.
void ImportSheet(const std::string& png, const std::string& out, std::optional<int> columns,
                 std::optional<int> count, const std::optional<std::string>& onto);

}  // namespace tavmiro::tool
