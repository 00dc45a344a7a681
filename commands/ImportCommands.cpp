// The import menu: a picture from a file, the clipboard or a drop, and the transparency mode.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/Commands.h"
#include "commands/IntegerText.h"
#include "commands/ScratchBitmaps.h"
#include "storage/PictureFile.h"

namespace tavmiro {
namespace {

struct Point {
  int x = 0;
  int y = 0;
};

// The bottom-left pixel: the start mode, and the answer to a cancelled position question.
constexpr Point kBottomLeft{0, 15};
// A point outside the 16 x 16 image: no pixel becomes transparent.
constexpr Point kNowhere{16, 16};

// The position question: X and Y of the pixel to read, or the bottom-left pixel when cancelled.
Point AskForPosition(Desktop& desktop) {
  const std::optional<std::string> answer = desktop.InputQuery(
      prompts::kPositionCaption, prompts::kPositionPrompt, prompts::kPositionDefault);
  if (!answer) return kBottomLeft;
  const std::string_view text = *answer;
  const std::size_t comma = text.find(',');
  // Without a comma X reads the empty text (and fails) before Y would read the whole text.
  const std::string_view xText =
      comma == std::string_view::npos ? std::string_view{} : text.substr(0, comma);
  const std::string_view yText = comma == std::string_view::npos ? text : text.substr(comma + 1);
  const int x = ParseInteger(xText);
  const int y = ParseInteger(yText);
  return {x, y};
}

Point TransparencyPoint(const EditorState& state, Desktop& desktop) {
  switch (state.TransparencyMode) {
    case 0:
      return {0, 0};
    case 1:
      return kBottomLeft;
    case 2:
      return {15, 0};
    case 3:
      return {15, 15};
    case 4:
      return AskForPosition(desktop);
    default:
      return kNowhere;
  }
}

}  // namespace

void ChooseTransparencyMode(EditorState& state, int mode) {
  state.TransparencyMode = mode;
}

void ImportFromFile(EditorState& state, Desktop& desktop) {
  const std::optional<std::string> path = desktop.ChoosePictureFile();
  if (!path) return;
  ImportPictureFile(state, desktop, *path);
}

void ImportPictureFile(EditorState& state, Desktop& desktop, const std::string& path) {
  const Picture picture =
      LoadPictureFile(path, [&desktop](const ByteSource& source, std::string_view fileName) {
        return desktop.DecodePicture(source, fileName);
      });
  ImportPicture(state, desktop, picture, steps::kImportFromFile);
}

namespace {

// Some pixel of the stretched picture is not fully opaque.
bool HasTransparency(const std::vector<std::uint8_t>& alpha) {
  return std::any_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a < 255; });
}

// One channel of a pixel of the given alpha over the matte, rounded.
std::uint8_t Blend(std::uint8_t colour, std::uint8_t matte, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + matte * (255 - alpha) + 127) / 255);
}

// The picture's own alpha as the mask of the stretched picture (white = transparent): alpha below
// 128 is transparent, a partly transparent pixel above it is blended over the matte in the bitmap,
// an opaque one stays as it is.
Bitmap MaskFromPictureAlpha(Bitmap& bitmap, const std::vector<std::uint8_t>& alpha, Colour matte) {
  Bitmap mask(kScratchSide, kScratchSide);
  for (int y = 0; y < kScratchSide; ++y) {
    for (int x = 0; x < kScratchSide; ++x) {
      const std::uint8_t a = alpha[static_cast<std::size_t>(y * kScratchSide + x)];
      const Colour colour = bitmap.Pixel(x, y);
      if (a < 128) continue;  // white: transparent
      mask.SetPixel(x, y, colours::kBlack);
      if (a == 255) continue;
      bitmap.SetPixel(x, y,
                      Rgb(Blend(Red(colour), Red(matte), a), Blend(Green(colour), Green(matte), a),
                          Blend(Blue(colour), Blue(matte), a)));
    }
  }
  return mask;
}

}  // namespace

void ImportPicture(EditorState& state, Desktop& desktop, const Picture& picture,
                   std::string_view stepName) {
  // An empty picture (a 0-byte file) draws nothing; it leaves a white image rather than
  // whatever the previous command left here.
  state.WorkBitmap.FillRect({0, 0, kScratchSide, kScratchSide});
  state.WorkBitmap.StretchDraw({0, 0, kScratchSide, kScratchSide}, picture);
  // A picture with transparency brings its own mask; the transparency mode (and its question)
  // serves fully opaque pictures only.
  const std::vector<std::uint8_t> alpha = picture.StretchedAlpha(kScratchSide, kScratchSide);
  std::optional<Bitmap> ownMask;
  Colour colour = colours::kOutside;
  if (HasTransparency(alpha)) {
    ownMask = MaskFromPictureAlpha(state.WorkBitmap, alpha, ResolveColour(state.MatteColour));
  } else {
    const Point point = TransparencyPoint(state, desktop);
    colour = state.WorkBitmap.Pixel(point.x, point.y);
  }
  // The slot is taken only now: the dialogs above may have changed the selection.
  const int slot = desktop.SelectedSlot();
  ChangeIconSet(state, desktop, stepName, slot, [&](TImageList& set) {
    if (ownMask) {
      set.ReplaceImage(slot, state.WorkBitmap, *ownMask);
    } else {
      set.ReplaceWithTransparentColor(slot, state.WorkBitmap, colour);
    }
    return true;
  });
}

void PasteFromClipboard(EditorState& state, Desktop& desktop) {
  if (!desktop.ClipboardHasBitmap()) return;
  const Picture picture = desktop.ReadClipboardBitmap();
  ImportPicture(state, desktop, picture, steps::kPaste);
}

}  // namespace tavmiro
