#pragma once
// Icon set files (".cmp") as the commands use them: one component stream holding the icon set.

#include <string>

#include "iconset/ImageList.h"
#include "storage/ComponentStream.h"
#include "storage/File.h"

namespace tavmiro {

// Opens the file for reading (exclusively) and reads its record into the set, entry by entry.
// Errors: "ファイル %s は開けません" and the component stream's errors.
void LoadIconSetFile(const std::string& path, TImageList& set, const ReservedNames& reserved);

// Writes the set as a component stream. The target is replaced atomically only when every byte
// is written; on failure the previous file is untouched.
// Errors: "ファイル %s を作成できません", "ストリームへの書き込みエラー", the payload's write
// error. `finalLink` as for FileWriter.
void SaveIconSetFile(const std::string& path, const TImageList& set,
                     FinalLink finalLink = FinalLink::kFollow);

}  // namespace tavmiro
