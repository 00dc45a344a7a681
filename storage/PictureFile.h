#pragma once
// Bitmap files opened for the import: other programs may read the file but not write it while the
// picture that reads from it lives.

#include <string>

#include "graphics/Picture.h"

namespace tavmiro {

// Errors: "ファイル %s は開けません" (EFOpenError) and the bitmap reader's errors.
Picture LoadPictureFile(const std::string& path);

}  // namespace tavmiro
