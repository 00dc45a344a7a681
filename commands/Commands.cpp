#include "commands/Commands.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/ImageBudget.h"
#include "base/Text.h"
#include "commands/IntegerText.h"
#include "commands/ReservedNames.h"
#include "storage/DefinitionFile.h"
#include "storage/IconSetFile.h"
#include "storage/PictureFile.h"

namespace tavmiro {
namespace {

constexpr std::string_view kDefinitionFileName = "Quenlar.def";

constexpr int kScratchSide = 16;

struct Point {
  int x = 0;
  int y = 0;
};

// The bottom-left pixel: the start mode, and the answer to a cancelled position question.
constexpr Point kBottomLeft{0, 15};
// A point outside the 16 x 16 image: no pixel becomes transparent.
constexpr Point kNowhere{16, 16};

}  // namespace

std::string DefinitionFilePath() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string(kDefinitionFileName);
  return (executable.parent_path() / kDefinitionFileName).string();
}

void CreateScratchBitmaps(EditorState& state) {
  state.WorkBitmap = Bitmap();
  state.WorkBitmap.SetWidth(kScratchSide);
  state.WorkBitmap.SetHeight(kScratchSide);
  state.BlankBitmap = Bitmap();
  state.BlankBitmap.SetWidth(kScratchSide);
  state.BlankBitmap.SetHeight(kScratchSide);
  state.ImageList2.CopyImageToBitmap(0, state.BlankBitmap);
}

namespace {

void ReleaseScratchBitmaps(EditorState& state) {
  state.BlankBitmap = Bitmap();
  state.WorkBitmap = Bitmap();
}

// A name typed without an extension gets ".cmp". Any dot in the last path component counts as
// an extension ("set.bin", ".hidden" stay as they are).
std::string WithIconSetExtension(const std::string& path) {
  const std::size_t nameStart = path.find_last_of('/');
  const std::size_t dot = path.find('.', nameStart == std::string::npos ? 0 : nameStart + 1);
  if (dot != std::string::npos) return path;
  return path + ".cmp";
}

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

std::string HistoryItemText(std::string_view verb, const EditHistory::StepName* step,
                            const SlotCatalogue& captions) {
  std::string text(verb);
  if (step == nullptr) return text;
  text += ": ";
  text += step->name;
  if (step->slot >= 0 && step->slot < captions.Count()) {
    const std::string_view caption = captions.Caption(step->slot);
    if (!caption.empty()) text += " (" + QuoteForMessage(caption) + ")";
  }
  return text;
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

void ChangeIconSet(EditorState& state, Desktop& desktop, std::string_view stepName, int slot,
                   const std::function<bool(TImageList& set)>& change) {
  EditHistory::Snapshot before = state.History.Capture(state.ImageList1);
  if (!change(state.ImageList1)) return;
  desktop.RefreshSlotList();
  state.History.Record(stepName, slot, std::move(before), state.ImageList1);
}

void FormCreate(EditorState& state, const std::string& definitionFilePath) {
  state.History.Reset();
  CreateScratchBitmaps(state);
  if (DefinitionFileExists(definitionFilePath)) {
    LoadDefinitionFile(definitionFilePath, state.ImageList1, state.ListBox1,
                       kMainWindowReservedNames);
  }
}

void OpenIconSet(EditorState& state, Desktop& desktop) {
  const std::optional<std::string> path = desktop.ChooseIconSetToOpen();
  if (!path) return;
  OpenIconSetFile(state, desktop, *path);
}

void OpenIconSetAtStart(EditorState& state, Desktop& desktop, const std::string& path) {
  OpenIconSetFile(state, desktop, path);
  // The user has changed nothing yet: closing at once asks nothing.
  state.History.MarkSaved();
}

void OpenIconSetFile(EditorState& state, Desktop& desktop, const std::string& path) {
  // The file is read into a copy of the set (which shares its images), so attributes the file
  // does not mention keep their values and a damaged file leaves the set in memory untouched.
  TImageList opened = state.ImageList1;
  LoadIconSetFile(path, opened, kMainWindowReservedNames);

  // A file with fewer icons replaces only the first slots; the later ones keep their icons, at
  // the file's image size (shared when the size is the set's). A file of a few bytes can ask for
  // any size: AppendImages refuses a merged set past the decoded-image budget before it copies
  // anything.
  const int kept = std::max(state.ImageList1.ImageCount() - opened.ImageCount(), 0);
  CheckDecodedImageBudget(static_cast<std::uint64_t>(opened.Width()),
                          static_cast<std::uint64_t>(opened.Height()),
                          static_cast<std::uint64_t>(opened.ImageCount() + kept));
  // The file's images and the later slots at a new size are new: older steps make room for them
  // first.
  const bool resized =
      opened.Width() != state.ImageList1.Width() || opened.Height() != state.ImageList1.Height();
  const std::size_t imageBytes = static_cast<std::size_t>(opened.Width()) *
                                 static_cast<std::size_t>(opened.Height()) * (sizeof(Colour) + 1);
  state.History.MakeRoom(
      imageBytes * static_cast<std::size_t>(opened.ImageCount() + (resized ? kept : 0)),
      state.ImageList1);
  opened.AppendImages(state.ImageList1, opened.ImageCount());

  // Every opened set counts as unsaved: the step is never the saved position.
  ChangeIconSet(state, desktop, steps::kOpen, EditHistory::kNoSlot, [&](TImageList& set) {
    set = std::move(opened);
    return true;
  });
}

bool SaveIconSet(EditorState& state, Desktop& desktop) {
  const std::optional<std::string> path = desktop.ChooseIconSetToSave();
  if (!path) return false;
  SaveIconSetFile(WithIconSetExtension(*path), state.ImageList1);
  state.History.MarkSaved();
  return true;
}

bool QueryClose(EditorState& state, Desktop& desktop) {
  ReleaseScratchBitmaps(state);
  // The window may stay open after all (save cancelled or failed): it then gets its scratch
  // bitmaps back, as start-up made them, before the error (if any) reaches the error box.
  struct RecreateUnlessClosing {
    EditorState& state;
    bool closing = false;
    ~RecreateUnlessClosing() {
      if (!closing) CreateScratchBitmaps(state);
    }
  } guard{state};

  if (state.Modified()) {
    switch (desktop.ConfirmSave()) {
      case SaveAnswer::Cancel:
        return false;
      case SaveAnswer::Save:
        if (!SaveIconSet(state, desktop)) return false;
        break;
      case SaveAnswer::DontSave:
        break;
    }
  }
  guard.closing = true;
  return true;
}

void ChooseTransparencyMode(EditorState& state, int mode) {
  state.TransparencyMode = mode;
}

void ImportFromFile(EditorState& state, Desktop& desktop) {
  const std::optional<std::string> path = desktop.ChoosePictureFile();
  if (!path) return;
  ImportPictureFile(state, desktop, *path);
}

void ImportPictureFile(EditorState& state, Desktop& desktop, const std::string& path) {
  const Picture picture = LoadPictureFile(path, state.OtherFormats);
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

void CopyToClipboard(EditorState& state, Desktop& desktop) {
  // The rectangle reaches past the 16 x 16 image on purpose: the whole image becomes white.
  state.WorkBitmap.FillRect({0, 0, 100, 100});
  const int slot = desktop.SelectedSlot();
  state.ImageList1.CopyImageToBitmap(slot, state.WorkBitmap);
  desktop.PutClipboardBitmap(state.WorkBitmap);
}

void ClearSlot(EditorState& state, Desktop& desktop) {
  const int slot = desktop.SelectedSlot();
  ChangeIconSet(state, desktop, steps::kClear, slot, [&](TImageList& set) {
    // BlankBitmap is all white: as the mask it makes every pixel transparent.
    set.ReplaceImage(slot, state.BlankBitmap, state.BlankBitmap);
    return true;
  });
}

void ApplyIconEdit(EditorState& state, Desktop& desktop, int slot, const Bitmap& image,
                   const Bitmap& mask) {
  // A copy of the set shares its images: the slot's old image is kept without copying it.
  const TImageList previous = state.ImageList1;
  ChangeIconSet(state, desktop, steps::kIconEdit, slot, [&](TImageList& set) {
    // Refuses a slot outside the set or a bitmap too small before it changes anything.
    set.ReplaceImage(slot, image, mask);
    return !(set.ImageAt(slot) == previous.ImageAt(slot));
  });
}

void EditIcon(EditorState& state, Desktop& desktop, int slot) {
  if (!CanEditSlot(state.ImageList1, slot)) return;
  // The slot's caption as the list shows it (none for a slot past the captions).
  std::string caption;
  if (slot < state.ListBox1.Count()) caption = DecodeForDisplay(state.ListBox1.Caption(slot));
  const IconCanvas original = CanvasFromSlot(state.ImageList1, slot);
  const std::optional<IconCanvas> edited = desktop.EditIconCanvas(original, caption);
  if (!edited || *edited == original) return;
  const CanvasBitmaps bitmaps = BitmapsFromCanvas(*edited);
  ApplyIconEdit(state, desktop, slot, bitmaps.image, bitmaps.mask);
}

namespace {

// The set as undo or redo hands it back, with the step's slot selected (a step without one keeps
// the selection).
void ShowRestoredSet(EditorState& state, Desktop& desktop, int slot, TImageList set) {
  state.ImageList1 = std::move(set);
  desktop.RefreshSlotList();
  if (slot != EditHistory::kNoSlot) desktop.SelectSlot(slot);
}

}  // namespace

void Undo(EditorState& state, Desktop& desktop) {
  if (!state.History.CanUndo()) return;
  const int slot = state.History.NextUndo().slot;
  ShowRestoredSet(state, desktop, slot, state.History.Undo());
}

void Redo(EditorState& state, Desktop& desktop) {
  if (!state.History.CanRedo()) return;
  const int slot = state.History.NextRedo().slot;
  ShowRestoredSet(state, desktop, slot, state.History.Redo());
}

std::string UndoItemText(const EditorState& state) {
  if (!state.History.CanUndo()) return HistoryItemText(steps::kUndo, nullptr, state.ListBox1);
  const EditHistory::StepName step = state.History.NextUndo();
  return HistoryItemText(steps::kUndo, &step, state.ListBox1);
}

std::string RedoItemText(const EditorState& state) {
  if (!state.History.CanRedo()) return HistoryItemText(steps::kRedo, nullptr, state.ListBox1);
  const EditHistory::StepName step = state.History.NextRedo();
  return HistoryItemText(steps::kRedo, &step, state.ListBox1);
}

void SaveDefinitionFileCommand(const EditorState& state, const std::string& definitionFilePath) {
  SaveDefinitionFile(definitionFilePath, state.ImageList1, state.ListBox1);
}

}  // namespace tavmiro
