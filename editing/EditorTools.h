#pragma once
// The pixel editor's tools: what a press, a move and a release of the pointer over the canvas do
// to the icon being edited, with the tool and the paint they draw with. The view reports the
// pixel under the pointer and the button; what comes back tells it what to show again.

#include <optional>

#include "editing/IconEditSession.h"

namespace tavmiro {

enum class DrawingTool { kPencil, kEraser, kFill, kPicker, kLine, kRectangle };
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

  // What a call did: the pixels that changed, whether a step of the editor's history ended (the
  // palette and the undo buttons follow the steps), whether the paint changed (a pick), whether
  // the tool changed (the picker gives back the tool used before it).
  struct Outcome {
    Rect changed;
    bool stepEnded = false;
    bool paintChanged = false;
    bool toolChanged = false;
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
  Outcome Press(PixelPoint pixel, PointerButton button, HeldKeys keys = {});
  Outcome Move(PixelPoint pixel);
  Outcome Release(PointerButton button);
  // Ends the stroke under way, as its release would (the editor closing during a stroke).
  Outcome FinishStroke();

  // A whole-icon action, undo and redo: a step each, and nothing in the middle of a stroke.
  Outcome Apply(const IconEditSession::Edit& edit);
  Outcome Undo();
  Outcome Redo();

 private:
  struct Stroke {
    DrawingTool tool;
    PointerButton button;
    Colour paint;
    PixelPoint anchor;  // where a line or rectangle starts
    PixelPoint last;    // the pixel drawn to last
  };

  bool DrawsShapes() const {
    return stroke_->tool == DrawingTool::kLine || stroke_->tool == DrawingTool::kRectangle;
  }
  Outcome Pick(PixelPoint pixel);
  Rect BeginStroke(PixelPoint pixel, PointerButton button, bool fromLastPoint);
  Rect DrawShape(PixelPoint to);

  IconEditSession session_;
  DrawingTool tool_ = DrawingTool::kPencil;
  DrawingTool toolBeforePicker_ = DrawingTool::kPencil;
  Colour paint_ = colours::kBlack;
  std::optional<Stroke> stroke_;
  // Where Shift+click starts its straight line.
  std::optional<PixelPoint> lastPoint_;
};

}  // namespace tavmiro
