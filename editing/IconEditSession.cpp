/*
 * Keeps history as whole canvases, so undo and redo only exchange the current canvas with one from
 * a stack and no edit needs an inverse. Whether a step is recorded depends on comparing canvases,
 * not on the area an edit returns. During a stroke, strokeStart_ is both what RevertStroke
 * restores and what EndStroke records.
 */
#include "editing/IconEditSession.h"

#include <utility>

namespace tavmiro {

IconEditSession::IconEditSession(IconCanvas original)
    : original_(std::move(original)), canvas_(original_) {}

Rect IconEditSession::Apply(const Edit& edit) {
  if (inStroke_) return edit(canvas_);
  IconCanvas before = canvas_;
  const Rect changed = edit(canvas_);
  if (canvas_ != before) Record(std::move(before));
  return changed;
}

void IconEditSession::BeginStroke() {
  if (inStroke_) EndStroke();
  strokeStart_ = canvas_;
  inStroke_ = true;
}

Rect IconEditSession::RevertStroke() {
  if (!inStroke_) return {};
  const Rect changed = DifferingArea(canvas_, strokeStart_);
  canvas_ = strokeStart_;
  return changed;
}

void IconEditSession::EndStroke() {
  if (!inStroke_) return;
  inStroke_ = false;
  IconCanvas before = std::move(strokeStart_);
  strokeStart_ = IconCanvas();
  if (canvas_ != before) Record(std::move(before));
}

Rect IconEditSession::Undo() {
  EndStroke();
  if (undo_.empty()) return {};
  IconCanvas before = std::move(undo_.back());
  undo_.pop_back();
  const Rect changed = DifferingArea(canvas_, before);
  // The area is measured first because this moves before into canvas_; the replaced canvas goes to
  // redo_.
  redo_.push_back(std::exchange(canvas_, std::move(before)));
  return changed;
}

Rect IconEditSession::Redo() {
  // If the ended stroke changed the canvas, Record has emptied redo_ and nothing is redone.
  EndStroke();
  if (redo_.empty()) return {};
  IconCanvas after = std::move(redo_.back());
  redo_.pop_back();
  const Rect changed = DifferingArea(canvas_, after);
  undo_.push_back(std::exchange(canvas_, std::move(after)));
  return changed;
}

void IconEditSession::Record(IconCanvas before) {
  redo_.clear();
  undo_.push_back(std::move(before));
  // The 501st step pushes out the oldest; a single step stays even when it alone passes the byte
  // limit.
  while (undo_.size() > 1 && (undo_.size() > kMaxSteps || HistoryBytes() > kMaxHistoryBytes)) {
    undo_.erase(undo_.begin());
  }
}

std::size_t IconEditSession::HistoryBytes() const {
  std::size_t bytes = 0;
  for (const IconCanvas& canvas : undo_) bytes += canvas.Pixels().size() * sizeof(Colour);
  return bytes;
}

}  // namespace tavmiro
