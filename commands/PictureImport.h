#pragma once
// What an import takes of a picture. The window's import, the picture dialog's preview and the
// tool's replace, import-dir and import-sheet all take a picture through this one rule, so the
// preview shows exactly what the import will put in the slot.
//
// The picture is stretched onto the icon's size. A picture with transparency brings its own mask:
// alpha below 128 is transparent, a partly transparent pixel above it is blended over the matte,
// an opaque one stays as it is. A fully opaque picture follows the transparency mode instead:
// every pixel of the colour the mode's pixel has becomes transparent.

#include <cstdint>
#include <optional>

#include "graphics/Colour.h"
#include "graphics/MaskedBitmap.h"
#include "graphics/Picture.h"

namespace tavmiro {

// The window imports onto 16 x 16, whatever the set's image size.
inline constexpr int kImportSide = 16;
// A pixel whose alpha is below this is transparent.
inline constexpr std::uint8_t kOpaqueAlpha = 128;

// A pixel of the stretched picture, counted from its top-left corner.
struct PixelPosition {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPosition&, const PixelPosition&) = default;
};

// What an import takes of a picture besides the picture itself.
struct ImportSettings {
  // The pixel whose colour becomes transparent in a fully opaque picture; nothing (or a position
  // outside the image) makes no pixel transparent.
  std::optional<PixelPosition> transparentPixel;
  // What partly transparent pixels are blended over; nothing keeps their own colours (the tool's
  // sheets, whose cells come back as they were exported).
  std::optional<Colour> matte;
  friend bool operator==(const ImportSettings&, const ImportSettings&) = default;
};

// The pixel of the stretched 16 x 16 picture that transparency mode `mode` reads: 0 top-left,
// 1 bottom-left, 2 top-right, 3 bottom-right. Mode 5 (and any other number) reads none. Mode 4's
// position is typed by the user when the import needs it, so it has none here either.
std::optional<PixelPosition> TransparencyModePixel(int mode);

// Some pixel of the picture stretched onto width x height is not fully opaque: the picture brings
// its own mask and the transparent pixel of the settings is not read.
bool BringsItsOwnMask(const Picture& picture, int width, int height);

// The picture stretched onto width x height (white where the picture has no pixels, an empty
// picture all white) with its mask, by the rule above.
MaskedBitmap TakePicture(const Picture& picture, int width, int height,
                         const ImportSettings& settings);

}  // namespace tavmiro
