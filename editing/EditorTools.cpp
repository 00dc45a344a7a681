/*
 * Turns pointer events into edits of one session, with stroke_ holding the button, paint and
 * pixels of the stroke under way. Press opens the stroke here and in the session, Move extends it,
 * and Release closes both. Shapes are taken back and drawn again on each move, while the pencil
 * and eraser add a segment. Apply, Undo and Redo return an empty outcome while stroke_ is set.
 */
#include "editing/EditorTools.h"

#include <utility>

#include "editing/Drawing.h"

namespace tavmiro {

EditorTools::EditorTools(IconCanvas original) : session_(std::move(original)) {}

void EditorTools::SetPaint(Colour paint) {
  paint_ = QuantisedPaint(paint);
}

EditorTools::Outcome EditorTools::Press(PixelPoint pixel, PointerButton button, bool pick) {
  Outcome outcome;
  // Release clears stroke_, so the next test lets this press go on, and the ended step stays in
  // the outcome.
  if (stroke_ && button == stroke_->button) outcome = Release(button);
  if (stroke_ || button == PointerButton::kOther) return outcome;
  if (pick || tool_ == DrawingTool::kPicker) {
    if (Canvas().Contains(pixel)) {
      SetPaint(PickColour(Canvas(), pixel));
      outcome.paintChanged = true;
    }
    return outcome;
  }
  const Colour paint =
      button == PointerButton::kRight || tool_ == DrawingTool::kEraser ? kTransparent : paint_;
  if (tool_ == DrawingTool::kFill) {
    // Apply refuses edits during a stroke; here stroke_ is empty, so the fill becomes a step of
    // its own.
    const Outcome filled =
        Apply([pixel, paint](IconCanvas& canvas) { return FloodFill(canvas, pixel, paint); });
    return {Union(outcome.changed, filled.changed), true, false};
  }
  stroke_ = Stroke{button, paint, pixel, pixel};
  session_.BeginStroke();
  // DrawShape reads the anchor and paint from stroke_, and the session must copy the canvas before
  // the first pixel is drawn.
  const Rect drawn =
      DrawsShapes() ? DrawShape(pixel) : session_.Apply([pixel, paint](IconCanvas& canvas) {
        return DrawPoint(canvas, pixel, paint);
      });
  outcome.changed = Union(outcome.changed, drawn);
  return outcome;
}

EditorTools::Outcome EditorTools::Move(PixelPoint pixel) {
  if (!stroke_ || pixel == stroke_->last) return {};
  Rect changed;
  if (DrawsShapes()) {
    // Both areas count: with {0,0,4,1} reverted and {0,0,1,4} drawn, the view must refresh
    // {0,0,4,4}, or the old shape would linger.
    const Rect reverted = session_.RevertStroke();
    changed = Union(reverted, DrawShape(pixel));
  } else {
    const PixelPoint from = stroke_->last;
    const Colour paint = stroke_->paint;
    changed = session_.Apply(
        [from, pixel, paint](IconCanvas& canvas) { return DrawLine(canvas, from, pixel, paint); });
  }
  stroke_->last = pixel;
  return {changed, false, false};
}

EditorTools::Outcome EditorTools::Release(PointerButton button) {
  if (!stroke_ || button != stroke_->button) return {};
  stroke_.reset();
  session_.EndStroke();
  return {{}, true, false};
}

EditorTools::Outcome EditorTools::FinishStroke() {
  if (!stroke_) return {};
  return Release(stroke_->button);
}

Rect EditorTools::DrawShape(PixelPoint to) {
  const PixelPoint from = stroke_->anchor;
  const Colour paint = stroke_->paint;
  if (tool_ == DrawingTool::kLine) {
    return session_.Apply(
        [from, to, paint](IconCanvas& canvas) { return DrawLine(canvas, from, to, paint); });
  }
  return session_.Apply([from, to, paint](IconCanvas& canvas) {
    return DrawRectangleOutline(canvas, from, to, paint);
  });
}

EditorTools::Outcome EditorTools::Apply(const IconEditSession::Edit& edit) {
  if (stroke_) return {};
  return {session_.Apply(edit), true, false};
}

EditorTools::Outcome EditorTools::Undo() {
  if (stroke_) return {};
  return {session_.Undo(), true, false};
}

EditorTools::Outcome EditorTools::Redo() {
  if (stroke_) return {};
  return {session_.Redo(), true, false};
}

}  // namespace tavmiro
