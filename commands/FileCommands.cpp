// The file menu: start-up, Open, Save, the close prompt and the definition file.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "commands/Commands.h"
#include "commands/ReservedNames.h"
#include "storage/DefinitionFile.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"

namespace tavmiro {
namespace {

constexpr std::string_view kDefinitionFileName = "Quenlar.def";

constexpr int kScratchSide = 16;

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

// The file just opened or saved becomes the one Save starts at and watches.
void RememberCurrentFile(EditorState& state, const std::string& path,
                         std::optional<FileIdentity> identity) {
  state.CurrentFile = FullPath(path);
  state.CurrentFileIdentity = identity;
}

// The path names the file last opened or saved, and another program has changed or replaced it
// since. A file deleted since counts as unchanged: writing it loses nothing.
bool ChangedSinceOpenedOrSaved(const EditorState& state, const std::string& path) {
  if (!state.CurrentFileIdentity || FullPath(path) != state.CurrentFile) return false;
  const std::optional<FileIdentity> now = IdentifyFile(path);
  return now && *now != *state.CurrentFileIdentity;
}

}  // namespace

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
  try {
    OpenIconSetFile(state, desktop, path);
  } catch (const EFOpenError&) {
    throw;  // its message names the file already
  } catch (const Error& error) {
    // A damaged file's message says what is wrong, not where: the file goes on a line above it.
    error.RethrowWithMessage(FullPath(path) + "\n" + error.Message());
  }
  // The history starts with the opened set: there is nothing to take back, and closing at once
  // asks nothing.
  state.History.Reset();
}

void OpenIconSetFile(EditorState& state, Desktop& desktop, const std::string& path) {
  // The file is read into a copy of the set (which shares its images), so attributes the file
  // does not mention keep their values and a damaged file leaves the set in memory untouched.
  TImageList opened = state.ImageList1;
  const FileIdentity identity = LoadIconSetFile(path, opened, kMainWindowReservedNames);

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
  RememberCurrentFile(state, path, identity);
}

bool SaveIconSet(EditorState& state, Desktop& desktop) {
  const std::optional<std::string> chosen = desktop.ChooseIconSetToSave(state.CurrentFile);
  if (!chosen) return false;
  const std::string path = WithIconSetExtension(*chosen);
  if (ChangedSinceOpenedOrSaved(state, path) &&
      !desktop.ConfirmOverwriteChangedFile(FullPath(path))) {
    return false;
  }
  RememberCurrentFile(state, path, SaveIconSetFile(path, state.ImageList1));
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

void SaveDefinitionFileCommand(const EditorState& state, const std::string& definitionFilePath) {
  SaveDefinitionFile(definitionFilePath, state.ImageList1, state.ListBox1);
}

}  // namespace tavmiro
