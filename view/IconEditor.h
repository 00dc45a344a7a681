#pragma once
// The pixel editor: one icon zoomed on a canvas, drawn on with the tools of editing/, previewed
// as Quenlar shows it, with its own undo and redo. It is given a canvas and gives one back; the
// icon set is the commands' business.

#include <QDialog>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "editing/EditorTools.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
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
  QString StatusText() const;

  // The canvas widget, and where pixel (x, y) sits on it (its centre): tests point there.
  QWidget* CanvasWidget() const;
  QPoint PixelCentre(PixelPoint pixel) const;

  // Cancel, Escape and the close box: after a change the user is asked first.
  void reject() override;

 private:
  QWidget* CreateToolColumn();
  QWidget* CreateActionRows();
  QWidget* CreatePreviewColumn();
  QToolButton* AddToolButton(QGridLayout* layout, int index, const ToolKey& tool);
  void AddPaletteButton(QGridLayout* layout, int index, Colour colour);
  QToolButton* AddActionButton(QLayout* layout, const char* name, std::string_view text,
                               Rect (*action)(IconCanvas&));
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
