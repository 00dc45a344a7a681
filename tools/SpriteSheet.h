#pragma once
// PNG sprite sheets of an icon set: written by the program's own PNG writer, read through the
// picture module (bitmap files by the program's own reader), so no Qt is loaded to write one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "iconset/ImageList.h"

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

// The file name of one image of `export --each`: the slot number in two or more digits, "-" and
// the caption (code page 932) decoded to UTF-8 with "/" and control characters replaced by "_",
// then ".png"; the caption is cut, on a character boundary, so that the name holds at most 255
// bytes. Without a caption: the number and ".png".
// The differing slots of two sets (CompareSets) as one PNG: a row each, the slot's number in a
// small built-in bitmap font, then A's image and B's at twice their size on a checkerboard (an
// empty place where a set has no such image).
void SaveDifferenceSheet(const TImageList& a, const TImageList& b,
                         const std::vector<int>& differing, const std::string& png);

std::string EachFileName(int index, std::string_view caption);

// Every image of FILE as a PNG of the set's image size in DIR (made when missing), transparent
// where the mask is, named as EachFileName says: with the definition file's captions for a
// definition file, else with the built-in captions of the slots. Returns the names written.
std::vector<std::string> ExportEach(const std::string& file, const std::string& directory);

// What import-dir did: the slots replaced, in order, and the files of DIR it left alone.
struct DirectoryImport {
  std::vector<int> replaced;
  std::vector<std::string> skipped;
};

// The slot number a file name of DIR gives: the digits before the first "-" (or before the
// extension when it has no "-") of a name ending in ".png" or ".bmp"; nothing for any other name.
std::optional<int> SlotOfFileName(std::string_view name);

// Each numbered PNG or bitmap file of DIR replaces its slot of FILE as import-sheet --onto replaces
// a cell's image (the mask from alpha below 128, capacity and attributes kept); the set is written
// to OUT (FILE itself when OUT is empty). Files without a number, with a number past the set's
// images, and folders are skipped; two files for one slot are refused, and so is a PNG smaller than
// the set's images. Nothing is written when anything fails.
DirectoryImport ImportDirectory(const std::string& directory, const std::string& file,
                                const std::string& out);

}  // namespace tavmiro::tool
