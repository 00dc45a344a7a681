#pragma once
// Icon set files (".cmp") as the commands use them: one component stream holding the icon set.

#include <optional>
#include <string>

#include "iconset/ImageList.h"
#include "storage/ComponentStream.h"
#include "storage/File.h"

namespace tavmiro {

// Opens the file for reading (exclusively) and reads its record into the set, entry by entry.
// Returns the identity of the file as it was read. Errors: "ファイル %s は開けません" and the
// component stream's errors.
FileIdentity LoadIconSetFile(const std::string& path, TImageList& set,
                             const ReservedNames& reserved);

// Writes the set as a component stream. The target is replaced atomically only when every byte
// is written; on failure the previous file is untouched.
// Errors: "ファイル %s を作成できません", "ストリームへの書き込みエラー", the payload's write
// error. Returns the identity of the file written (nothing if it is gone at once).
std::optional<FileIdentity> SaveIconSetFile(const std::string& path, const TImageList& set);

// The file starts as an icon set file does, with "TPF0" (a definition file does too). False for
// a file that cannot be opened for reading.
bool StartsAsIconSetFile(const std::string& path);

}  // namespace tavmiro
