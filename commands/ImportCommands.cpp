// The import menu: a picture from a file, the clipboard or a drop, and the transparency mode.

#include <optional>
#include <string_view>

#include "commands/Commands.h"
#include "commands/IntegerText.h"
#include "commands/PictureImport.h"
#include "storage/IconSetFile.h"
#include "storage/PictureFile.h"

namespace tavmiro {
namespace {

// The answer to a cancelled position question: the bottom-left pixel, as the start mode reads.
constexpr PixelPosition kBottomLeft{0, kImportSide - 1};

// The position question: X and Y of the pixel to read, or the bottom-left pixel when cancelled.
PixelPosition AskForPosition(Desktop& desktop) {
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

// The mode's pixel; mode 4 asks for it.
std::optional<PixelPosition> TransparencyPixel(const EditorState& state, Desktop& desktop) {
  if (state.TransparencyMode == 4) return AskForPosition(desktop);
  return TransparencyModePixel(state.TransparencyMode);
}

// The picture taken onto WorkBitmap with the settings, into the selected slot as one step.
void PutIntoSelectedSlot(EditorState& state, Desktop& desktop, const Picture& picture,
                         const ImportSettings& settings, std::string_view stepName) {
  MaskedBitmap taken = TakePicture(picture, kImportSide, kImportSide, settings);
  state.WorkBitmap = std::move(taken.image);
  // The slot is taken only now: the dialogs before may have changed the selection.
  const int slot = desktop.SelectedSlot();
  ChangeIconSet(state, desktop, stepName, slot, [&](TImageList& set) {
    set.ReplaceImage(slot, state.WorkBitmap, taken.mask);
    return true;
  });
}

}  // namespace

void ChooseTransparencyMode(EditorState& state, int mode) {
  state.TransparencyMode = mode;
}

void ImportFromFile(EditorState& state, Desktop& desktop) {
  // The preview takes the picture as the import will; mode 4's position is asked only after the
  // dialog, so its preview makes nothing transparent.
  const ImportSettings preview{TransparencyModePixel(state.TransparencyMode), state.MatteColour};
  const std::optional<std::string> path = desktop.ChoosePictureFile(preview);
  if (!path) return;
  ImportPictureFile(state, desktop, *path);
}

void ImportPictureFile(EditorState& state, Desktop& desktop, const std::string& path) {
  const Picture picture = LoadPictureFile(path, state.OtherFormats);
  ImportPicture(state, desktop, picture, steps::kImportFromFile);
}

void ImportPicture(EditorState& state, Desktop& desktop, const Picture& picture,
                   std::string_view stepName) {
  // A picture with transparency brings its own mask; the transparency mode (and its question)
  // serves fully opaque pictures only.
  ImportSettings settings{std::nullopt, state.MatteColour};
  if (!BringsItsOwnMask(picture, kImportSide, kImportSide)) {
    settings.transparentPixel = TransparencyPixel(state, desktop);
  }
  PutIntoSelectedSlot(state, desktop, picture, settings, stepName);
}

void PasteFromClipboard(EditorState& state, Desktop& desktop) {
  if (!desktop.ClipboardHasBitmap()) return;
  // An icon this program copied comes back as it was: its alpha is its mask, and a fully opaque
  // one stays fully opaque (no transparent pixel, no matte).
  if (const std::optional<Picture> icon = desktop.ReadClipboardIcon()) {
    PutIntoSelectedSlot(state, desktop, *icon, ImportSettings{}, steps::kPaste);
    return;
  }
  const Picture picture = desktop.ReadClipboardBitmap();
  ImportPicture(state, desktop, picture, steps::kPaste);
}

void DropFileOnRow(EditorState& state, Desktop& desktop, int row, const std::string& path) {
  if (StartsAsIconSetFile(path)) {
    OpenIconSetFile(state, desktop, path);
    return;
  }
  desktop.SelectSlot(row);
  ImportPictureFile(state, desktop, path);
}

void DropPictureOnRow(EditorState& state, Desktop& desktop, int row, const Picture& picture) {
  desktop.SelectSlot(row);
  ImportPicture(state, desktop, picture, steps::kPaste);
}

}  // namespace tavmiro
