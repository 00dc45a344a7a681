#pragma once
// The dialog of "ほかのセットから取り込む...": the source is an installed icon theme (listed with
// the slots each has drawings of 16 pixels for) or an icon set file; each slot's row shows its
// current icon and the source's at 16 pixels and twice that on the checkerboard, with a check
// box (checked where the source has a picture that differs) and the icon's name and file as its
// tool tip. OK hands back the checked slots' icons.
//
// The themes are read when the dialog opens, and a theme's pictures are rendered, on a worker
// thread, so that the dialog stays responsive; a progress bar shows when that takes longer than
// a moment. The worker only reads theme files: the icon set is never handed to it, and its
// results reach the dialog on the window's thread.

#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/SourceIcons.h"
#include "iconset/ImageList.h"
#include "iconset/SlotCatalogue.h"

class QComboBox;
class QProgressBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavmiro {

class TakeIconsDialog : public QDialog {
  Q_OBJECT

 public:
  // The path of an icon set file the user picks (the open dialog), or nothing.
  using ChooseSetFile = std::function<std::optional<std::string>()>;
  // Columns of the slot table.
  enum Column { kSlotColumn, kCaptionColumn, kCurrentColumn, kSourceColumn };

  // captions: the slots' captions in UTF-8, one row each. searchPath: where the themes are.
  TakeIconsDialog(const TImageList& current, std::vector<std::string> captions,
                  ChooseSetFile chooseSetFile, std::vector<std::string> searchPath,
                  QWidget* parent);
  // Stops the worker and waits for it.
  ~TakeIconsDialog() override;

  // The icons of the checked rows.
  std::vector<SourceIcon> CheckedIcons() const;

  // The source: an installed theme, or an icon set file (read here, on the window's thread; its
  // errors propagate).
  void ShowTheme(const QString& theme);
  void ShowSetFile(const std::string& path);
  void CheckAll();
  void CheckNone();
  void CheckOnlyEmpty();

  QComboBox* SourceBox() const { return source_; }
  QTreeWidget* SlotTable() const { return table_; }
  QProgressBar* Progress() const { return progress_; }
  // The worker is still reading themes or rendering a theme's pictures.
  bool Working() const { return working_; }

 signals:
  // The list of themes is complete.
  void themesListed();
  // Every row has the source's icon (or none).
  void sourceShown();

 private:
  void BuildRows();
  void ListThemes();
  void SourceChosen(int index);
  void ClearSource();
  void ShowIcon(const SourceIcon& icon);
  // Runs `work` on the worker, after stopping the one before, with the job's number. `work`
  // hands its results to Deliver, which runs them on the window's thread unless a newer job has
  // started meanwhile.
  void StartWork(int progressSteps, std::function<void(unsigned job)> work);
  void StopWork();
  void Deliver(unsigned job, std::function<void()> result);
  // The job ended with an error: the error box, on the window's thread.
  void ReportFailure(unsigned job, std::string message);
  void WorkDone();

  TImageList current_;
  std::vector<std::string> captions_;
  ChooseSetFile chooseSetFile_;
  std::vector<std::string> searchPath_;
  std::vector<std::optional<SourceIcon>> icons_;  // per row; nothing until the source gives it

  QComboBox* source_ = nullptr;
  QTreeWidget* table_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* progressDelay_ = nullptr;
  int previousSource_ = -1;

  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> job_{0};
  bool working_ = false;
};

// The dialog run modally over the window: the checked icons after OK, nothing after Cancel.
// The themes come from the desktop's icon search path; the captions are decoded for display.
std::optional<std::vector<SourceIcon>> RunTakeIconsDialog(const TImageList& current,
                                                          const SlotCatalogue& captions,
                                                          TakeIconsDialog::ChooseSetFile choose,
                                                          QWidget* parent);

}  // namespace tavmiro
