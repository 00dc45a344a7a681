#pragma once
// The pixel editor: one icon zoomed on a canvas, drawn on with the tools of editing/, previewed
// as Quenlar shows it, with its own undo and redo. It is given a canvas and gives one back; the
// icon set is the commands' business.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editing/EditorTools.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tavmiro {

class IconCanvasView;
class IconPreview;
struct ToolKey;

class IconEditor : public QDialog {
  Q_OBJECT
 public:
  // The used colours the palette shows at most.
  static constexpr int kMaxUsedColours = 32;

  // slotCaption: the slot's caption as the list shows it. nativeDialogs: the colour dialog is the
  // desktop's own (tests drive Qt's).
  IconEditor(const IconCanvas& canvas, const QString& slotCaption, bool nativeDialogs,
             QWidget* parent = nullptr);
  ~IconEditor() override;

  const IconEditSession& Session() const { return tools_.Session(); }
  const IconCanvas& Canvas() const { return tools_.Canvas(); }

  DrawingTool Tool() const { return tools_.Tool(); }
  void SetTool(DrawingTool tool);
  // The current colour as drawing stores it, or kTransparent.
  Colour Paint() const { return tools_.Paint(); }
  void SetPaint(Colour paint);
  int Zoom() const;
  int MinZoom() const { return minZoom_; }
  void SetZoom(int zoom);
  void ZoomIn();
  void ZoomOut();
  bool GridShown() const;
  void SetGridShown(bool shown);
  MirrorAxes Mirror() const { return tools_.Mirror(); }
  void SetMirror(MirrorAxes axes);
  bool PixelPerfect() const { return tools_.PixelPerfect(); }
  const std::optional<Rect>& Selection() const { return tools_.Selection(); }
  // The colours of the 基本の色 group: the basic colours, or the palette loaded last while the
  // program runs.
  static const std::vector<Colour>& BasicGroup();
  // What a loaded palette does; the group's buttons follow in every editor opened after it.
  static void SetBasicGroup(std::vector<Colour> colours);
  QString StatusText() const;

  // The canvas widget, and where pixel (x, y) sits on it (its centre): tests point there.
  QWidget* CanvasWidget() const;
  QPoint PixelCentre(PixelPoint pixel) const;

  // Cancel, Escape and the close box: after a change the user is asked first. Escape drops a
  // selection first, if there is one.
  void reject() override;
  // OK and Return: a pasted picture still floating is placed first, and the dialog stays.
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* CreateToolColumn();
  QWidget* CreateActionRows();
  QWidget* CreatePreviewColumn();
  QToolButton* AddToolButton(QGridLayout* layout, int index, const ToolKey& tool);
  void AddPaletteButton(QGridLayout* layout, int index, Colour colour);
  QToolButton* AddActionButton(QLayout* layout, const char* name, std::string_view text,
                               Rect (*action)(IconCanvas&), const QKeySequence& key = {});
  QToolButton* AddToggleButton(const char* name, std::string_view text, std::string_view hint,
                               bool checked);
  void RebuildBasicColours();
  void CreateShortcuts();
  void FitToScreen(const QWidget* parent);
  bool FitCanvasInto(QSize room);  // true when the dialog then fits the room
  QSize LaidOutSize();
  void ChainTabOrder();
  QAction* AddShortcut(const char* name, const QList<QKeySequence>& keys,
                       const std::function<void()>& handler);

  // What the canvas reports, handed to the tools.
  void CanvasPressed(PixelPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void CanvasMoved(PixelPoint pixel);
  void CanvasReleased(Qt::MouseButton button);
  void PointerLeft();

  void Edit(const IconEditSession::Edit& edit);  // one step
  void Shows(const EditorTools::Outcome& outcome);
  void AfterStep();  // palette, undo and redo after a step
  void Undo();
  void Redo();
  // The arrow keys: the selection moves when there is one, else the whole icon shifts.
  void MoveOrShift(int dx, int dy);
  void ToggleTransparent();
  void Copy();
  void Cut();
  void Paste();
  // The top-left cell of the canvas in view: where a paste goes when there was no selection.
  PixelPoint FirstCellInView() const;
  std::optional<std::string> ChoosePaletteFile(bool save);
  void OpenPalette();
  void SavePalette();
  void ChooseColour();
  void RebuildUsedColours();
  void ShowPaint();
  void ShowTool();
  void ShowStatus();
  bool ConfirmDiscard();

  EditorTools tools_;
  bool nativeDialogs_;
  int minZoom_ = 1;
  std::optional<PixelPoint> pointer_;  // the pixel under the pointer, if over the canvas

  IconCanvasView* canvasView_ = nullptr;
  QScrollArea* canvasArea_ = nullptr;
  IconPreview* preview_ = nullptr;
  std::vector<std::pair<DrawingTool, QToolButton*>> toolButtons_;
  QToolButton* swatch_ = nullptr;
  QToolButton* transparentChoice_ = nullptr;
  QWidget* usedColours_ = nullptr;
  QGridLayout* usedColoursLayout_ = nullptr;
  QWidget* basicColours_ = nullptr;
  QGridLayout* basicColoursLayout_ = nullptr;
  QToolButton* mirrorLeftRight_ = nullptr;
  QToolButton* mirrorTopBottom_ = nullptr;
  QToolButton* pixelPerfect_ = nullptr;
  QWidget* paletteFiles_ = nullptr;
  // The colour X gives back after it chose 透明.
  Colour colourBeforeTransparent_ = colours::kBlack;
  QVBoxLayout* toolColumnLayout_ = nullptr;
  QWidget* previewColumn_ = nullptr;
  QWidget* actionRows_ = nullptr;
  QDialogButtonBox* dialogButtons_ = nullptr;
  std::vector<Colour> shownUsedColours_;
  QCheckBox* grid_ = nullptr;
  QLabel* status_ = nullptr;
  QToolButton* rotateClockwise_ = nullptr;
  QToolButton* rotateCounterclockwise_ = nullptr;
  QToolButton* undoButton_ = nullptr;
  QToolButton* redoButton_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
};

// Runs the editor on the canvas: the edited canvas after OK, nothing after Cancel.
std::optional<IconCanvas> RunIconEditor(const IconCanvas& canvas, const QString& slotCaption,
                                        bool nativeDialogs, QWidget* parent);

}  // namespace tavmiro
