#include "editing/EditorTools.h"

#include <utility>

#include "editing/Drawing.h"

namespace tavmiro {

EditorTools::EditorTools(IconCanvas original) : session_(std::move(original)) {}

namespace {

// Both calls' effects as one outcome.
EditorTools::Outcome Joined(EditorTools::Outcome first, const EditorTools::Outcome& second) {
  first.changed = Union(first.changed, second.changed);
  first.stepEnded = first.stepEnded || second.stepEnded;
  first.paintChanged = first.paintChanged || second.paintChanged;
  first.toolChanged = first.toolChanged || second.toolChanged;
  return first;
}

// The tools whose strokes leave the point a Shift+click draws its line from.
bool LeavesLastPoint(DrawingTool tool) {
  return tool == DrawingTool::kPencil || tool == DrawingTool::kEraser || tool == DrawingTool::kLine;
}

}  // namespace

void EditorTools::SetTool(DrawingTool tool) {
  if (tool == DrawingTool::kPicker && tool_ != DrawingTool::kPicker) toolBeforePicker_ = tool_;
  tool_ = tool;
}

void EditorTools::SetPaint(Colour paint) {
  paint_ = QuantisedPaint(paint);
}

EditorTools::Outcome EditorTools::Press(PixelPoint pixel, PointerButton button, HeldKeys keys) {
  Outcome outcome;
  if (stroke_ && button == stroke_->button) outcome = Release(button);
  if (stroke_ || button == PointerButton::kOther) return outcome;
  if (keys.control || tool_ == DrawingTool::kPicker) return Joined(outcome, Pick(pixel));
  if (tool_ == DrawingTool::kFill) {
    const Colour paint = button == PointerButton::kRight ? kTransparent : paint_;
    return Joined(outcome, Apply([pixel, paint](IconCanvas& canvas) {
                    return FloodFill(canvas, pixel, paint);
                  }));
  }
  outcome.changed = Union(outcome.changed, BeginStroke(pixel, button, keys.shift));
  return outcome;
}

EditorTools::Outcome EditorTools::Pick(PixelPoint pixel) {
  Outcome outcome;
  if (!Canvas().Contains(pixel)) return outcome;
  SetPaint(PickColour(Canvas(), pixel));
  outcome.paintChanged = true;
  if (tool_ == DrawingTool::kPicker) {
    tool_ = toolBeforePicker_;
    outcome.toolChanged = true;
  }
  return outcome;
}

Rect EditorTools::BeginStroke(PixelPoint pixel, PointerButton button, bool fromLastPoint) {
  const Colour paint =
      button == PointerButton::kRight || tool_ == DrawingTool::kEraser ? kTransparent : paint_;
  const bool joinsLastPoint = fromLastPoint && lastPoint_ && LeavesLastPoint(tool_);
  const PixelPoint start = joinsLastPoint ? *lastPoint_ : pixel;
  stroke_ = Stroke{tool_, button, paint, start, pixel};
  session_.BeginStroke();
  if (DrawsShapes()) return DrawShape(pixel);
  return session_.Apply(
      [start, pixel, paint](IconCanvas& canvas) { return DrawLine(canvas, start, pixel, paint); });
}

EditorTools::Outcome EditorTools::Move(PixelPoint pixel) {
  if (!stroke_ || pixel == stroke_->last) return {};
  Rect changed;
  if (DrawsShapes()) {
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
  if (LeavesLastPoint(stroke_->tool)) lastPoint_ = stroke_->last;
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
  if (stroke_->tool == DrawingTool::kLine) {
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
