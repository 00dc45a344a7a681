/*
 * Turns pointer presses, moves and releases, and the selection commands, into edits of an
 * IconEditSession. Press opens a stroke, Move extends or redraws it and Release closes it, while a
 * fill or a colour pick is finished within the press. Drawing passes through Draw, which adds the
 * mirror images and confines the result to the selection. Moved or pasted pixels float: the canvas
 * already shows them, while floating_ holds them apart from the picture beneath. The selection
 * commands, Apply, Undo and Redo do nothing while a stroke is open. Results come back as an
 * Outcome telling the caller what to refresh.
 */
#include "editing/EditorTools.h"

#include <algorithm>
#include <utility>

#include "editing/Selection.h"

namespace tavmiro {

EditorTools::EditorTools(IconCanvas original) : session_(std::move(original)) {}

namespace {

// Both calls' effects as one outcome.
EditorTools::Outcome Joined(EditorTools::Outcome first, const EditorTools::Outcome& second) {
  // Press relies on this so that the end of an earlier stroke is still reported along with the new
  // press's own effects.
  first.changed = Union(first.changed, second.changed);
  first.stepEnded = first.stepEnded || second.stepEnded;
  first.paintChanged = first.paintChanged || second.paintChanged;
  first.toolChanged = first.toolChanged || second.toolChanged;
  first.selectionChanged = first.selectionChanged || second.selectionChanged;
  return first;
}

// The tools whose strokes leave the point a Shift+click draws its line from.
bool LeavesLastPoint(DrawingTool tool) {
  return tool == DrawingTool::kPencil || tool == DrawingTool::kEraser || tool == DrawingTool::kLine;
}

PixelPoint OnCanvasPoint(PixelPoint point, const IconCanvas& canvas) {
  // The inner max keeps the upper bound from falling below 0 on an empty canvas, which std::clamp
  // does not allow. On a canvas 16 wide, x = 20 becomes 15 and x = -3 becomes 0.
  return {std::clamp(point.x, 0, std::max(canvas.Width() - 1, 0)),
          std::clamp(point.y, 0, std::max(canvas.Height() - 1, 0))};
}

Rect Moved(const Rect& area, int dx, int dy) {
  return {area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
}

// An edit that makes the canvas equal to the given one.
IconEditSession::Edit Becoming(const IconCanvas& result) {
  // The result is captured by reference, so it must stay alive until the edit has run. The area is
  // taken before the assignment, after which there would be no difference left.
  return [&result](IconCanvas& canvas) {
    const Rect changed = DifferingArea(canvas, result);
    canvas = result;
    return changed;
  };
}

}  // namespace

void EditorTools::SetTool(DrawingTool tool) {
  // Choosing the picker while it is already active keeps the remembered tool; otherwise Pick would
  // return to the picker itself.
  if (tool == DrawingTool::kPicker && tool_ != DrawingTool::kPicker) toolBeforePicker_ = tool_;
  tool_ = tool;
}

void EditorTools::SetPaint(Colour paint) {
  paint_ = QuantisedPaint(paint);
}

EditorTools::Outcome EditorTools::Press(PixelPoint pixel, PointerButton button, HeldKeys keys) {
  Outcome outcome;
  // A second press of the stroke's own button first closes that stroke as Release would, then goes
  // on as a new press. Any other button is ignored while a stroke is open.
  if (stroke_ && button == stroke_->button) outcome = Release(button);
  if (stroke_ || button == PointerButton::kOther) return outcome;
  // Tested ahead of the tools, so Ctrl+click picks a colour with any of them and opens no stroke.
  if (keys.control || tool_ == DrawingTool::kPicker) return Joined(outcome, Pick(pixel));
  if (tool_ == DrawingTool::kSelect) return Joined(outcome, PressSelecting(pixel, button));
  if (floating_) {
    // The floating layer must go before anything is drawn: a later ShowFloating would rebuild the
    // canvas from the picture beneath and lose the new drawing.
    Anchor();
    outcome.selectionChanged = true;
  }
  if (tool_ == DrawingTool::kFill) {
    const Colour paint = button == PointerButton::kRight ? kTransparent : paint_;
    const Rect within = selection_.value_or(Rect{0, 0, Canvas().Width(), Canvas().Height()});
    const bool replaces = keys.shift;
    Outcome filled;
    filled.changed = Draw(
        [pixel, paint, within, replaces](IconCanvas& canvas, const PointMirror& mirror) {
          if (replaces) return ReplaceColour(canvas, pixel, paint);
          return FloodFill(canvas, mirror(pixel), paint, within);
        },
        !replaces);
    // No stroke follows a fill, so the step ends with the press, even when no pixel changed.
    filled.stepEnded = true;
    return Joined(outcome, filled);
  }
  outcome.changed = Union(outcome.changed, BeginStroke(pixel, button, keys.shift));
  return outcome;
}

EditorTools::Outcome EditorTools::Pick(PixelPoint pixel) {
  Outcome outcome;
  // PickColour gives kTransparent outside the canvas; returning here keeps a miss from changing
  // the paint or leaving the picker.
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
  // With a last point of (2, 3), Shift+click at (6, 3) draws the five cells from one to the other.
  // For the line tool the last point also becomes the anchor, so dragging on swings the line
  // around it.
  const bool joinsLastPoint = fromLastPoint && lastPoint_ && LeavesLastPoint(tool_);
  const PixelPoint start = joinsLastPoint ? *lastPoint_ : pixel;
  stroke_ = Stroke{tool_, button, paint, start, pixel, {}, false, {}};
  // Opened before the first pixel is drawn, so that RevertStroke can later take back the whole
  // stroke. DrawShape reads stroke_, which therefore has to be set by now.
  session_.BeginStroke();
  if (DrawsShapes()) return DrawShape(pixel);
  stroke_->path = LinePoints(start, pixel);
  return DrawPath(stroke_->path, paint);
}

EditorTools::Outcome EditorTools::Move(PixelPoint pixel) {
  if (!stroke_ || pixel == stroke_->last) return {};
  Outcome outcome;
  if (stroke_->tool == DrawingTool::kSelect) {
    outcome = MoveSelecting(pixel);
  } else if (DrawsShapes()) {
    // A shape is drawn afresh from its anchor on each move. Both areas are reported, as the pixels
    // of the old shape need repainting too.
    const Rect reverted = session_.RevertStroke();
    outcome.changed = Union(reverted, DrawShape(pixel));
  } else {
    outcome.changed = ExtendPath(pixel);
  }
  // Updated last, because ExtendPath starts its line from the previous position.
  stroke_->last = pixel;
  return outcome;
}

Rect EditorTools::ExtendPath(PixelPoint to) {
  // LinePoints includes its starting cell. Move has already turned away an unchanged position, so
  // at least one cell remains: from (2, 2) to (5, 2), the cells added are (3, 2), (4, 2) and (5,
  // 2).
  std::vector<PixelPoint> added = LinePoints(stroke_->last, to);
  added.erase(added.begin());  // the cell drawn last is drawn already
  stroke_->path.insert(stroke_->path.end(), added.begin(), added.end());
  if (!pixelPerfect_) return DrawPath(added, stroke_->paint);
  // A corner is only known to be one once the next cell comes: the stroke is drawn afresh.
  const Rect reverted = session_.RevertStroke();
  return Union(reverted, DrawPath(PixelPerfectPath(stroke_->path), stroke_->paint));
}

Rect EditorTools::DrawPath(const std::vector<PixelPoint>& cells, Colour paint) {
  return Draw(
      [&cells, paint](IconCanvas& canvas, const PointMirror& mirror) {
        Rect changed;
        for (const PixelPoint cell : cells) {
          changed = Union(changed, DrawPoint(canvas, mirror(cell), paint));
        }
        return changed;
      },
      true);
}

EditorTools::Outcome EditorTools::Release(PointerButton button) {
  if (!stroke_ || button != stroke_->button) return {};
  if (LeavesLastPoint(stroke_->tool)) lastPoint_ = stroke_->last;
  // Dragging out a new selection never opened a session stroke (see PressSelecting), so there is
  // none to end and no step to report.
  const bool selecting = stroke_->tool == DrawingTool::kSelect && !stroke_->movesSelection;
  stroke_.reset();
  if (selecting) return {};
  session_.EndStroke();
  return {{}, true, false};
}

EditorTools::Outcome EditorTools::FinishStroke() {
  if (!stroke_) return {};
  return Release(stroke_->button);
}

Rect EditorTools::DrawShape(PixelPoint to) {
  // Mirroring the two end points is enough: LinePoints is symmetric for mirrored ends, and the
  // outline sorts its corners.
  const PixelPoint from = stroke_->anchor;
  const Colour paint = stroke_->paint;
  if (stroke_->tool == DrawingTool::kLine) {
    return Draw(
        [from, to, paint](IconCanvas& canvas, const PointMirror& mirror) {
          return DrawLine(canvas, mirror(from), mirror(to), paint);
        },
        true);
  }
  return Draw(
      [from, to, paint](IconCanvas& canvas, const PointMirror& mirror) {
        return DrawRectangleOutline(canvas, mirror(from), mirror(to), paint);
      },
      true);
}

Rect EditorTools::Draw(const MirroredDrawing& draw, bool mirrored) {
  return session_.Apply([this, &draw, mirrored](IconCanvas& canvas) {
    const std::vector<PointMirror> mirrors =
        mirrored ? Mirrors(canvas, mirror_) : Mirrors(canvas, MirrorAxes{});
    // The copy is needed only with a selection. All mirror images are drawn first and confined
    // together afterwards, so an image that falls outside the selection leaves no trace.
    const std::optional<IconCanvas> before =
        selection_ ? std::optional<IconCanvas>(canvas) : std::nullopt;
    Rect changed;
    for (const PointMirror& mirror : mirrors) changed = Union(changed, draw(canvas, mirror));
    if (before) return KeepInside(*before, canvas, *selection_);
    return changed;
  });
}

EditorTools::Outcome EditorTools::PressSelecting(PixelPoint pixel, PointerButton button) {
  Outcome outcome;
  outcome.selectionChanged = true;
  if (selection_ && AreaContains(*selection_, pixel)) {
    // Lifting comes first because MoveSelecting shows the floating pixels and needs them to exist.
    // The selection's place at the press is stored with the stroke.
    Lift();
    stroke_ = Stroke{tool_, button, paint_, pixel, pixel, {}, true, *selection_};
    session_.BeginStroke();
    return outcome;
  }
  // A press outside places what floats and starts a new selection once the pointer moves.
  Anchor();
  selection_.reset();
  const PixelPoint anchor = OnCanvasPoint(pixel, Canvas());
  stroke_ = Stroke{tool_, button, paint_, anchor, anchor, {}, false, {}};
  return outcome;
}

EditorTools::Outcome EditorTools::MoveSelecting(PixelPoint pixel) {
  Outcome outcome;
  outcome.selectionChanged = true;
  if (!stroke_->movesSelection) {
    SetSelection(AreaBetween(stroke_->anchor, OnCanvasPoint(pixel, Canvas())));
    return outcome;
  }
  const Rect& start = stroke_->selectionAtPress;
  // The offset is measured from the press, not added up move by move. A selection {2, 2, 6, 6}
  // pressed at (5, 5) and dragged to (8, 4) becomes {5, 1, 9, 5}. It may leave the canvas; the
  // floating pixels stay complete.
  selection_ = Moved(start, pixel.x - stroke_->anchor.x, pixel.y - stroke_->anchor.y);
  outcome.changed = ShowFloating();
  return outcome;
}

void EditorTools::Lift() {
  if (floating_ || !selection_) return;
  // Only copies are touched here, so the canvas looks the same until the pixels move. The last
  // value, false, marks them as lifted rather than pasted.
  IconCanvas beneath = Canvas();
  ClearArea(beneath, *selection_);
  floating_ = Floating{CopyArea(Canvas(), *selection_), std::move(beneath), false};
}

Rect EditorTools::ShowFloating() {
  // Rebuilt from the picture beneath each time, so pixels covered at an earlier position reappear.
  // Both floating_ and selection_ must be set.
  IconCanvas shown = floating_->beneath;
  PlacePixels(shown, floating_->pixels, {selection_->left, selection_->top});
  return session_.Apply(Becoming(shown));
}

void EditorTools::Anchor() {
  // The canvas already shows the floating pixels, so dropping the layer fixes them in place
  // without an edit. The selection is then cut to the canvas: {12, 0, 20, 8} on a 16 x 16 icon
  // becomes {12, 0, 16, 8}.
  floating_.reset();
  if (!selection_) return;
  const Rect kept = OnCanvas(*selection_, Canvas());
  if (IsEmpty(kept)) {
    selection_.reset();
  } else {
    SetSelection(kept);
  }
}

void EditorTools::SetSelection(const Rect& area) {
  selection_ = area;
  // Outlives the selection itself: Paste puts its picture at this corner.
  lastSelectionCorner_ = PixelPoint{area.left, area.top};
}

EditorTools::Outcome EditorTools::SelectAll() {
  if (stroke_ || IsEmpty({0, 0, Canvas().Width(), Canvas().Height()})) return {};
  Anchor();
  SetSelection({0, 0, Canvas().Width(), Canvas().Height()});
  Outcome outcome;
  outcome.selectionChanged = true;
  return outcome;
}

EditorTools::Outcome EditorTools::MoveSelection(int dx, int dy) {
  if (stroke_ || !selection_) return {};
  // Must precede the move, since it copies the pixels from the selection's old position. Repeated
  // moves find them floating already and carry the same pixels on.
  Lift();
  selection_ = Moved(*selection_, dx, dy);
  lastSelectionCorner_ = PixelPoint{selection_->left, selection_->top};
  return {ShowFloating(), true, false, false, true};
}

EditorTools::Outcome EditorTools::DeleteSelection() {
  if (stroke_ || !selection_) return {};
  // With floating pixels, the picture beneath them is the starting point, and the area they now
  // cover is cleared in it as well.
  IconCanvas cleared = floating_ ? floating_->beneath : Canvas();
  ClearArea(cleared, *selection_);
  floating_.reset();
  selection_.reset();
  return {session_.Apply(Becoming(cleared)), true, false, false, true};
}

EditorTools::Outcome EditorTools::PlaceSelection() {
  if (stroke_ || !selection_) return {};
  floating_.reset();
  selection_.reset();
  return {{}, false, false, false, true};
}

EditorTools::Outcome EditorTools::DropSelection() {
  if (stroke_ || !selection_) return {};
  Outcome outcome{{}, false, false, false, true};
  // A paste is taken back by restoring the picture beneath it, which counts as a step. Lifted
  // pixels stay where they were moved to, and just the selection goes.
  if (HoldsPaste()) {
    const IconCanvas beneath = std::move(floating_->beneath);
    outcome.changed = session_.Apply(Becoming(beneath));
    outcome.stepEnded = true;
  }
  floating_.reset();
  selection_.reset();
  return outcome;
}

IconCanvas EditorTools::SelectedPixels() const {
  // Floating pixels may reach past the edge of the canvas, where a copy from the canvas would lose
  // them.
  if (floating_) return floating_->pixels;
  if (!selection_) return Canvas();
  return CopyArea(Canvas(), *selection_);
}

EditorTools::Outcome EditorTools::Paste(IconCanvas picture, PixelPoint corner) {
  if (stroke_ || picture.Width() == 0 || picture.Height() == 0) return {};
  // Run before the corner is read: it settles earlier floating pixels and records the corner of
  // the trimmed selection, where the picture then goes.
  Anchor();
  const PixelPoint at = lastSelectionCorner_.value_or(corner);
  floating_ = Floating{std::move(picture), Canvas(), true};
  // The size is read from floating_, as the picture has been moved from. An 8 x 8 picture at (4,
  // 4) selects {4, 4, 12, 12}.
  SetSelection({at.x, at.y, at.x + floating_->pixels.Width(), at.y + floating_->pixels.Height()});
  return {ShowFloating(), true, false, false, true};
}

EditorTools::Outcome EditorTools::Apply(const IconEditSession::Edit& edit) {
  if (stroke_) return {};
  const bool hadSelection = selection_.has_value();
  // The picture kept beneath floating pixels would be out of date after the edit. The edit goes
  // straight to the session, so neither mirroring nor the selection applies to it.
  floating_.reset();
  selection_.reset();
  return {session_.Apply(edit), true, false, false, hadSelection};
}

EditorTools::Outcome EditorTools::Undo() {
  if (stroke_) return {};
  const bool hadSelection = selection_.has_value();
  // Floating pixels belong to the canvas state being left; kept, they would bring it back at the
  // next move. Redo drops them likewise.
  floating_.reset();
  selection_.reset();
  return {session_.Undo(), true, false, false, hadSelection};
}

EditorTools::Outcome EditorTools::Redo() {
  if (stroke_) return {};
  const bool hadSelection = selection_.has_value();
  floating_.reset();
  selection_.reset();
  return {session_.Redo(), true, false, false, hadSelection};
}

}  // namespace tavmiro
