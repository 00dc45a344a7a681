#pragma once
// A desktop whose answers are all given before the command runs: the command line's arguments,
// a benchmark's fixed choices. It shows nothing and asks nobody; an answer left unset is a
// cancel (a dialog) or "いいえ" (the save prompt), and the clipboard is always empty.

#include <optional>
#include <string>

#include "commands/Desktop.h"

namespace tavmiro {

class PresetDesktop final : public Desktop {
 public:
  std::optional<std::string> openPath;  // OpenDialog1's choice
  std::optional<std::string> savePath;  // SaveDialog1's choice
  std::optional<std::string> position;  // the position question's answer (transparency mode 4)
  int slot = -1;                        // the selected row

  std::optional<std::string> ChooseIconSetToOpen() override { return openPath; }
  std::optional<std::string> ChooseIconSetToSave(const std::string&) override { return savePath; }
  std::optional<std::string> ChoosePictureFile(const ImportSettings&) override {
    return std::nullopt;
  }
  std::optional<std::string> InputQuery(std::string_view, std::string_view,
                                        std::string_view) override {
    return position;
  }
  SaveAnswer ConfirmSave() override { return SaveAnswer::DontSave; }
  int SelectedSlot() override { return slot; }
  void SelectSlot(int row) override { slot = row; }
  void RefreshSlotList() override {}
  bool ClipboardHasBitmap() override { return false; }
  Picture ReadClipboardBitmap() override { return Picture(); }
  void PutClipboardBitmap(const Bitmap&) override {}
};

}  // namespace tavmiro
