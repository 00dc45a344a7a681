#pragma once
// The pixel editor's tools: what a press, a move and a release of the pointer over the canvas do
// to the icon being edited, with the tool and the paint they draw with. The view reports the
// pixel under the pointer and the button; what comes back tells it what to show again.

#include <functional>
#include <optional>
#include <vector>

#include "editing/Drawing.h"
#include "editing/IconEditSession.h"

namespace tavmiro {

enum class DrawingTool { kPencil, kEraser, kFill, kPicker, kLine, kRectangle, kSelect };
enum class PointerButton { kLeft, kRight, kOther };
// The keys held with a press.
struct HeldKeys {
  bool control = false;
  bool shift = false;
};

class EditorTools {
 public:
  explicit EditorTools(IconCanvas original);

  const IconEditSession& Session() const { return session_; }
  // The same object for the whole edit: a view may keep a reference to it.
  const IconCanvas& Canvas() const { return session_.Canvas(); }

  DrawingTool Tool() const { return tool_; }
  // A stroke under way keeps the tool it began with.
  void SetTool(DrawingTool tool);
  // The current colour as drawing stores it (QuantisedPaint), or kTransparent.
  Colour Paint() const { return paint_; }
  void SetPaint(Colour paint);
  bool InStroke() const { return stroke_.has_value(); }

  // Mirror drawing: the pencil, the eraser, the line, the rectangle and the fill also draw their
  // mirror images across the chosen centre lines.
  MirrorAxes Mirror() const { return mirror_; }
  void SetMirror(MirrorAxes axes) { mirror_ = axes; }
  // On (as it starts), a pencil or eraser stroke never leaves an L corner (PixelPerfectPath).
  bool PixelPerfect() const { return pixelPerfect_; }
  void SetPixelPerfect(bool on) { pixelPerfect_ = on; }

  // What a call did: the pixels that changed, whether a step of the editor's history ended (the
  // palette and the undo buttons follow the steps), whether the paint changed (a pick), whether
  // the tool changed (the picker gives back the tool used before it).
  struct Outcome {
    Rect changed;
    bool stepEnded = false;
    bool paintChanged = false;
    bool toolChanged = false;
    bool selectionChanged = false;  // the selection's outline is to be drawn again
  };

  // The left button draws with the paint, the right one transparent; the eraser draws
  // transparent with both. With Ctrl held, or with the picker, a press takes the pixel's colour
  // as the paint instead; after a pick the picker gives back the tool used before it, so one
  // click fetches a colour for the pencil. The fill is one step at the press; the pencil and the
  // eraser join every pointer position to the one before, however fast the pointer moves; the
  // line and the rectangle follow the pointer from the pressed pixel until the release. With
  // Shift held, the pencil and the eraser first draw a straight line from the last point (where
  // the last stroke of the pencil, the eraser or the line ended), and the line starts there. A
  // press of the stroke's own button means its release went elsewhere: that stroke ends first.
  // Any other press during a stroke, and a release of another button, do nothing.
  // The fill with Shift held replaces the clicked value everywhere (ReplaceColour). While a
  // selection exists every tool draws inside it only.
  // The selection tool: a drag from outside the selection selects the cells it covers (clipped
  // to the canvas); a drag from inside moves the selected pixels, the cells they leave becoming
  // transparent (one step per drag); a click outside drops the selection.
  Outcome Press(PixelPoint pixel, PointerButton button, HeldKeys keys = {});
  Outcome Move(PixelPoint pixel);
  Outcome Release(PointerButton button);
  // Ends the stroke under way, as its release would (the editor closing during a stroke).
  Outcome FinishStroke();

  // A whole-icon action, undo and redo: a step each, and nothing in the middle of a stroke. Each
  // places pixels being moved or pasted and drops the selection first.
  Outcome Apply(const IconEditSession::Edit& edit);
  Outcome Undo();
  Outcome Redo();

  // The selected cells; a pasted picture's may reach beyond the canvas. Nothing during a stroke
  // changes it but the selection tool's own.
  const std::optional<Rect>& Selection() const { return selection_; }
  // True while a pasted picture floats over the icon, not yet placed.
  bool HoldsPaste() const { return floating_ && floating_->pasted; }
  Outcome SelectAll();
  // Moves the selected pixels by (dx, dy), one step; nothing without a selection.
  Outcome MoveSelection(int dx, int dy);
  // The selected cells become transparent (one step) and the selection is dropped.
  Outcome DeleteSelection();
  // Pixels being moved or pasted stay where they are and the selection is dropped.
  Outcome PlaceSelection();
  // Escape: a pasted picture is taken away again (one step); moved pixels stay where they are;
  // the selection is dropped. Nothing without a selection.
  Outcome DropSelection();
  // What a copy takes: the selected pixels (all of a pasted picture), or the whole icon.
  IconCanvas SelectedPixels() const;
  // Puts the picture over the icon as a floating selection (a step), its top left at the last
  // selection's, or at `corner` when there has been none.
  Outcome Paste(IconCanvas picture, PixelPoint corner);

 private:
  struct Stroke {
    DrawingTool tool;
    PointerButton button;
    Colour paint;
    PixelPoint anchor;             // where a line or rectangle starts
    PixelPoint last;               // the pixel drawn to last
    std::vector<PixelPoint> path;  // every cell of a pencil or eraser stroke, in order
    bool movesSelection = false;
    Rect selectionAtPress;
  };
  // Pixels lifted out of the icon or pasted, drawn over what lay beneath them.
  struct Floating {
    IconCanvas pixels;
    IconCanvas beneath;
    bool pasted = false;
  };
  using MirroredDrawing = std::function<Rect(IconCanvas&, const PointMirror&)>;

  bool DrawsShapes() const {
    return stroke_->tool == DrawingTool::kLine || stroke_->tool == DrawingTool::kRectangle;
  }
  Outcome Pick(PixelPoint pixel);
  Rect BeginStroke(PixelPoint pixel, PointerButton button, bool fromLastPoint);
  Rect DrawShape(PixelPoint to);
  Rect ExtendPath(PixelPoint to);
  Rect DrawPath(const std::vector<PixelPoint>& cells, Colour paint);
  // Runs the drawing once for every mirror image (or once when not mirrored) and keeps it
  // inside the selection.
  Rect Draw(const MirroredDrawing& draw, bool mirrored);
  Outcome PressSelecting(PixelPoint pixel, PointerButton button);
  Outcome MoveSelecting(PixelPoint pixel);
  // Lifts the selected pixels out of the icon, unless they float already.
  void Lift();
  // Shows the floating pixels over what is beneath them.
  Rect ShowFloating();
  // The floating pixels become part of the icon; the selection keeps its cells on the canvas.
  void Anchor();
  void SetSelection(const Rect& area);

  IconEditSession session_;
  DrawingTool tool_ = DrawingTool::kPencil;
  DrawingTool toolBeforePicker_ = DrawingTool::kPencil;
  Colour paint_ = colours::kBlack;
  std::optional<Stroke> stroke_;
  // Where Shift+click starts its straight line.
  std::optional<PixelPoint> lastPoint_;
  MirrorAxes mirror_;
  bool pixelPerfect_ = true;
  std::optional<Rect> selection_;
  std::optional<Floating> floating_;
  // Where a paste goes: the last selection's top left.
  std::optional<PixelPoint> lastSelectionCorner_;
};

}  // namespace tavmiro
