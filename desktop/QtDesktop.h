#pragma once
// The commands' desktop on Qt: file, picture and input dialogs, the save prompt and the clipboard.
// The slot list and the pixel editor are reached through callbacks so that this layer knows no
// view.

#include <QString>
#include <functional>
#include <memory>

#include "commands/Desktop.h"

class QFileDialog;
class QImage;
class QMimeData;
class QWidget;

namespace tavmiro {

class QtDesktop : public Desktop {
 public:
  struct SlotListAccess {
    std::function<int()> selectedSlot;
    std::function<void()> refresh;
    std::function<void(int)> select;
  };

  QtDesktop(QWidget* parent, SlotListAccess slotList);
  ~QtDesktop() override;

  // Runs the pixel editor: the edited canvas after OK, nothing after Cancel.
  using IconEditorRun =
      std::function<std::optional<IconCanvas>(const IconCanvas& canvas, std::string_view caption)>;
  void SetIconEditor(IconEditorRun run) { runIconEditor_ = std::move(run); }
  // The take dialog (view/ has it; the window hands it over).
  using TakeDialogRun = std::function<std::optional<std::vector<SourceIcon>>(
      const TImageList& current, const SlotCatalogue& captions)>;
  void SetTakeDialog(TakeDialogRun run) { runTakeDialog_ = std::move(run); }

  // The platform's own file dialogs where it has them (the picture dialog always uses Qt's, for
  // its preview). Tests turn them off to drive the dialogs.
  void SetUseNativeDialogs(bool use) { useNativeDialogs_ = use; }
  bool UsesNativeDialogs() const { return useNativeDialogs_; }

  std::optional<std::string> ChooseIconSetToOpen() override;
  std::optional<std::string> ChooseIconSetToSave(const std::string& startFile) override;
  bool ConfirmOverwriteChangedFile(const std::string& fullPath) override;
  std::optional<std::string> ChoosePictureFile(const ImportSettings& settings) override;
  std::optional<std::string> InputQuery(std::string_view caption, std::string_view prompt,
                                        std::string_view text) override;
  SaveAnswer ConfirmSave() override;
  RestoreAnswer AskToRestore(const std::string& file, std::string_view stepTime) override;
  std::optional<IconCanvas> EditIconCanvas(const IconCanvas& canvas,
                                           std::string_view slotCaption) override;
  std::optional<std::vector<SourceIcon>> ChooseIconsToTake(const TImageList& current,
                                                           const SlotCatalogue& captions) override;
  int SelectedSlot() override;
  void SelectSlot(int slot) override;
  void RefreshSlotList() override;
  bool ClipboardHasBitmap() override;
  Picture ReadClipboardBitmap() override;
  void PutClipboardBitmap(const Bitmap& bitmap) override;
  void PutClipboardIcon(const Bitmap& onWhite, const TImageList& set, int slot) override;
  std::optional<Picture> ReadClipboardIcon() override;

  // The file chosen last in the picture dialog (where it starts next time).
  const QString& LastPictureFile() const { return lastPictureFile_; }

 private:
  std::optional<std::string> RunIconSetDialog(bool save, const std::string& startFile);

  QWidget* parent_;
  SlotListAccess slotList_;
  IconEditorRun runIconEditor_;
  TakeDialogRun runTakeDialog_;
  bool useNativeDialogs_ = true;
  QString lastIconSetDirectory_;
  QString lastPictureFile_;
  QString lastPictureFilter_;
};

// Reads an image as Paste reads the clipboard's: EClipboardError "未対応のクリップボード
// データです" for a null image. An image with an alpha channel keeps it (its transparency then
// gives the mask); one without is read back through the bitmap file reader.
Picture PictureFromClipboardImage(const QImage& image);

// The picture data on offer (the clipboard's, or a drop's), read as Paste reads it: the first
// picture format a bounded reader takes, each offer refused past 64 MB before any reader sees it
// (EImageTooLarge "イメージが大きすぎます"); an image with no picture format on offer was made
// in this program and is taken as it is. EClipboardError "未対応のクリップボード データです"
// when there is none.
Picture ReadOfferedPicture(const QMimeData* data);
// An icon this program copied (its own type, bounded as every offer is), taken back exactly;
// nothing when the type is not on offer or its bytes are no icon of ours.
std::optional<Picture> ReadOfferedIcon(const QMimeData* data);
// The data offers a picture ReadOfferedPicture may read: an image, or any picture format.
bool OffersPicture(const QMimeData& data);

}  // namespace tavmiro
