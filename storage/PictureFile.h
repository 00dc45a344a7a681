#pragma once
// Picture files opened for the import: other programs may read the file but not write it while the
// picture that reads from it lives.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/ByteSource.h"
#include "graphics/Picture.h"

namespace tavmiro {

// The platform's readers of picture formats other than bitmap files: the picture the bytes hold,
// or nothing when none of its readers takes them. fileName serves formats without a signature.
// May raise EImageTooLarge.
using OtherPictureReader =
    std::function<std::optional<Picture>(const ByteSource& source, std::string_view fileName)>;

// The bitmap reader takes every file it knows: an empty file, one too short for a bitmap file
// header, and every file that starts with "BM". Any other file goes to otherFormats, reading
// through the open, locked file; without it, or when it takes nothing, the file is refused as the
// bitmap reader refuses it.
// Errors: "ファイル %s は開けません" (EFOpenError), the bitmap reader's errors, and
// "イメージが大きすぎます" (EImageTooLarge) from otherFormats.
Picture LoadPictureFile(const std::string& path, const OtherPictureReader& otherFormats = {});

}  // namespace tavmiro
