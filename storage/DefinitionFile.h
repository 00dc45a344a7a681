#pragma once
// The definition file "Quenlar.def" next to the program: an icon set record followed by the
// captions as CR LF lines.

#include <string>
#include <string_view>
#include <vector>

#include "iconset/ImageList.h"
#include "iconset/SlotCatalogue.h"
#include "storage/ComponentStream.h"
#include "storage/Stream.h"

namespace tavmiro {

// True when a regular file (not a directory) exists at the path.
bool DefinitionFileExists(const std::string& path);

// The caption text's lines: CR LF, a lone CR or a lone LF ends a line (so LF CR gives an empty
// line after it), a NUL byte ends the text, a line end at the very end adds no empty line. A line
// longer than SlotCatalogue::kMaxCaptionBytes is cut after its last whole character within that
// length (WholeCharacterLength).
SlotCatalogue SplitCaptionLines(std::string_view text);

// Reads the record and the captions. The set and the captions change only when the whole file
// has been read; on failure both are as before and the error is raised.
void LoadDefinitionFile(const std::string& path, TImageList& set, SlotCatalogue& captions,
                        const ReservedNames& reserved);

// The same from a stream's position to its end (LoadDefinitionFile reads the file through it).
void ReadDefinitionFile(Stream& stream, TImageList& set, SlotCatalogue& captions,
                        const ReservedNames& reserved);

// Writes the record then every caption followed by CR LF (replacing any existing file atomically).
void SaveDefinitionFile(const std::string& path, const TImageList& set,
                        const SlotCatalogue& captions);

}  // namespace tavmiro
