#pragma once
// The history of the icon set: every command that changes ImageList1 records one step, with a
// short name, the slot it touched and the set before and after it. Undo and redo move along the
// steps and hand back the set exactly as it was (images, masks and every attribute).
//
// A step keeps whole-set snapshots, but an image that did not change is shared with the snapshot
// before it, so a step that changes one icon costs about one icon. The history keeps at most
// kMaxSteps steps and no more than kMaxBytes, dropping the oldest first; the newest step is
// always kept, however large.
//
// Whether the set counts as modified follows the position in the history, never a comparison of
// bytes: every state the set passes through has its own number, and the set is unmodified
// exactly when the current number is the one marked as saved.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "iconset/ImageList.h"

namespace tavmiro {

class EditHistory {
 public:
  static constexpr int kMaxSteps = 100;
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  // A step with no one slot (Open).
  static constexpr int kNoSlot = -1;

  // A set as the history keeps it: the attributes, and the images shared between snapshots.
  class Snapshot {
   public:
    Snapshot() = default;
    // The set as it was taken, equal in every image and attribute.
    TImageList Restore() const;
    int ImageCount() const { return static_cast<int>(images_.size()); }

   private:
    friend class EditHistory;
    TImageList attributes_;  // the set without its images
    std::vector<std::shared_ptr<const Image>> images_;
  };

  // What the undo and redo items name.
  struct StepName {
    std::string name;
    int slot = kNoSlot;
  };

  EditHistory() : EditHistory(kMaxSteps, kMaxBytes) {}
  EditHistory(int maxSteps, std::size_t maxBytes);

  // A snapshot of the set before a command changes it; the images equal to the ones the history
  // holds for the current position are shared with them. Empty when the history keeps no steps.
  Snapshot Capture(const TImageList& set) const;
  // One step: the set was `before` and is now `after`. The steps that could have been redone are
  // dropped; then the oldest steps while there are more than the limits allow. When the history
  // cannot keep the step (no memory), it keeps none at all and the set counts as modified.
  void Record(std::string_view name, int slot, Snapshot before, const TImageList& after);

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < steps_.size(); }
  // The step Undo / Redo would take; only when CanUndo / CanRedo.
  StepName NextUndo() const;
  StepName NextRedo() const;
  // The set before the step to undo (after the step to redo), and the position moved to it. Only
  // when CanUndo / CanRedo. When the set cannot be rebuilt (no memory) the error propagates and
  // the position stays.
  TImageList Undo();
  TImageList Redo();

  // The current state becomes the saved one.
  void MarkSaved() { savedState_ = currentState_; }
  bool Modified() const { return currentState_ != savedState_; }
  // Forgets every step; the current state counts as saved.
  void Reset();

  // A history that keeps no steps (the tool's batch commands): Modified still follows the edits.
  void SetKeepsSteps(bool keeps);

  int StepCount() const { return static_cast<int>(steps_.size()); }
  // The memory the steps hold, each shared image counted once.
  std::size_t MemoryBytes() const;

 private:
  struct Step {
    std::string name;
    int slot = kNoSlot;
    Snapshot before;
    Snapshot after;
    std::uint64_t beforeState = 0;
    std::uint64_t afterState = 0;
  };

  // The snapshot of the current position, if the history holds one.
  const Snapshot* Current() const;
  static Snapshot Take(const TImageList& set, const Snapshot* sharingWith);
  void DropOldestOverLimits();
  void Forget();

  int maxSteps_;
  std::size_t maxBytes_;
  bool keepsSteps_ = true;
  std::deque<Step> steps_;
  std::size_t position_ = 0;  // steps_[0 .. position_-1] are done, the rest can be redone
  std::uint64_t nextState_ = 1;
  std::uint64_t currentState_ = 0;
  std::uint64_t savedState_ = 0;
};

}  // namespace tavmiro
