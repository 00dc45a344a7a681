#pragma once
// Private to commands/: the side of WorkBitmap and BlankBitmap, shared by start-up and the import.

namespace tavmiro {

inline constexpr int kScratchSide = 16;

}  // namespace tavmiro
