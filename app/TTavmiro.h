#pragma once
// The main window Tavmiro: owns every component and the editing state, and wires each event to its
// handler. Handlers call one command each; RunHandler (desktop/ErrorBox.h) is the one place where
// an error a handler raises is caught and shown.

#include <QWidget>
#include <string>

#include "commands/EditorState.h"
#include "desktop/QtDesktop.h"
#include "view/ColourDialog.h"

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QToolBar;
class QToolButton;

namespace tavmiro {

class SlotList;

class TTavmiro : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kOuterWidth = 183;
  static constexpr int kOuterHeight = 388;
  static constexpr int kToolBarHeight = 22;

  struct Options {
    std::string definitionFilePath;  // empty: "Quenlar.def" next to the executable
    bool nativeDialogs = true;       // tests drive Qt's own dialogs
    std::string fileToOpen;          // an icon set file named on the command line
  };

  TTavmiro();
  explicit TTavmiro(Options options);
  ~TTavmiro() override;

  EditorState& State() { return state_; }
  QtDesktop& Desktop() { return desktop_; }
  const std::string& DefinitionFilePath() const { return definitionFilePath_; }

  // Runs a handler through the application's error report.
  bool Dispatch(const std::function<void()>& handler);

  // Handlers, named after the component and the event.
  void FormCreate();
  bool FormCloseQuery();
  void ToolButton1Click();  // close (also Close1)
  void ToolButton2Click();  // save (also Save1)
  void ToolButton3Click();  // import from a file (also N1)
  void ToolButton4Click();  // open (also Open1)
  void ToolButton5Click();  // clear (also Delete1)
  void Copy1Click();
  void Paste1Click();
  void EditIcon1Click();        // the pixel editor on the selected slot
  void N4Click(QAction* item);  // all six transparency modes
  void N8Click();
  void N9Click();
  void N11Click();
  void Undo1Click();  // Ctrl+Z
  void Redo1Click();  // Ctrl+Y, Ctrl+Shift+Z
  void FileDroppedOnRow(int row, const QString& path);
  void ImageDroppedOnRow(int row, const QMimeData& data);
  // Shift+F10 and the Menu key.
  void ShowContextMenuAtSelection();

  // Components (named as in the stored layout).
  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;
  QWidget* ToolButton8 = nullptr;  // separator
  QToolButton* ToolButton4 = nullptr;
  QToolButton* ToolButton2 = nullptr;
  QWidget* ToolButton6 = nullptr;  // separator
  QToolButton* ToolButton3 = nullptr;
  QToolButton* ToolButton5 = nullptr;
  QToolButton* ToolButton7 = nullptr;
  QLabel* Image1 = nullptr;
  SlotList* ListBox1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* N14 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* N2 = nullptr;
  QAction* N1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* EditIcon1 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* N10 = nullptr;
  QAction* N11 = nullptr;
  QAction* N9 = nullptr;
  QAction* N8 = nullptr;
  QAction* N3 = nullptr;
  QAction* Close1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* N4 = nullptr;
  QAction* N5 = nullptr;
  QAction* N6 = nullptr;
  QAction* N7 = nullptr;
  QAction* N13 = nullptr;
  QAction* N12 = nullptr;
  ColourDialog ColorDialog1;  // the dialog itself is built when first opened

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateToolBar();
  void CreatePopupMenu1();
  void CreatePopupMenu2();
  // The undo and redo items name the step they take and are greyed out without one.
  void UpdateHistoryItems();
  QAction* AddMenuItem(QMenu* menu, const char* name, std::string_view caption,
                       void (TTavmiro::*handler)());

  EditorState state_;
  QtDesktop desktop_;
  std::string definitionFilePath_;
  bool closed_ = false;
  bool placed_ = false;
};

}  // namespace tavmiro
