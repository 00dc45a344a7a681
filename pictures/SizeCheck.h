#pragma once
// What a picture reader asks before it allocates anything of the picture's size.

#include <functional>

namespace tavmiro {

// Called with the width and height a file declares, before the image is allocated; it raises
// (EImageTooLarge) to refuse them.
using SizeCheck = std::function<void(int width, int height)>;

}  // namespace tavmiro
