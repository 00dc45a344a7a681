#pragma once
// An icon being edited in the pixel editor: the canvas, the canvas it started from, and its own
// undo and redo, one step for every stroke and every whole-icon action.

#include <cstddef>
#include <functional>
#include <vector>

#include "editing/IconCanvas.h"

namespace tavmiro {

class IconEditSession {
 public:
  // The history keeps at most this many steps, and drops its oldest steps while the canvases it
  // holds pass kMaxHistoryBytes (the newest step always stays).
  static constexpr std::size_t kMaxSteps = 500;
  static constexpr std::size_t kMaxHistoryBytes = std::size_t{64} << 20;

  explicit IconEditSession(IconCanvas original);

  const IconCanvas& Canvas() const { return canvas_; }
  const IconCanvas& Original() const { return original_; }
  // True when the canvas differs from the one the session started with.
  bool Changed() const { return canvas_ != original_; }

  // An edit: a function that changes the canvas and returns the area it changed. Outside a
  // stroke it is a step of its own (none when it changed nothing).
  using Edit = std::function<Rect(IconCanvas&)>;
  Rect Apply(const Edit& edit);

  // A stroke: every edit from BeginStroke to EndStroke is one step (none when the canvas ends as
  // it began). RevertStroke puts back the canvas the stroke began with, so a line or rectangle
  // being dragged is drawn afresh on every move; it returns the area that changed.
  void BeginStroke();
  bool InStroke() const { return inStroke_; }
  Rect RevertStroke();
  void EndStroke();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Each returns the area that changed (empty when there is nothing to undo or redo). A stroke
  // under way is ended first.
  Rect Undo();
  Rect Redo();

 private:
  void Record(IconCanvas before);
  std::size_t HistoryBytes() const;

  IconCanvas original_;
  IconCanvas canvas_;
  IconCanvas strokeStart_;
  bool inStroke_ = false;
  std::vector<IconCanvas> undo_;  // the canvas before each step, oldest first
  std::vector<IconCanvas> redo_;  // the canvas after each undone step, last undone at the back
};

}  // namespace tavmiro
