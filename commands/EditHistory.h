#pragma once
// The history of the icon set: every command that changes ImageList1 records one step, with a
// short name, the slot it touched and the set before and after it. Undo and redo move along the
// steps and hand back the set exactly as it was (images, masks and every attribute).
//
// A step keeps whole-set snapshots, but a snapshot is a copy of the set and shares every image
// with it (TImageList never changes an image in place), so a step that changes one icon costs
// about one icon. The history keeps at most kMaxSteps steps, and the set and its steps together
// hold no more than kMaxBytes: big sets keep fewer steps. The oldest steps go first; the newest
// step is always kept, however large (an Open of a huge set then keeps only its own step).
//
// Whether the set counts as modified follows the position in the history, never a comparison of
// bytes: every state the set passes through has its own number, and the set is unmodified
// exactly when the current number is the one marked as saved.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "base/ImageBudget.h"
#include "iconset/ImageList.h"

namespace tavmiro {

class EditHistory {
 public:
  static constexpr int kMaxSteps = 100;
  // The set and its history together: room for a set at the decoded-image budget and one more.
  static constexpr std::size_t kMaxBytes = 2 * kDecodedImageBudget;
  // A step with no one slot (Open).
  static constexpr int kNoSlot = -1;

  // A set as the history keeps it, its images shared with the set it was taken from.
  class Snapshot {
   public:
    Snapshot() = default;
    // The set as it was taken, equal in every image and attribute, sharing its images.
    TImageList Restore() const { return set_; }
    int ImageCount() const { return set_.ImageCount(); }

   private:
    friend class EditHistory;
    explicit Snapshot(const TImageList& set) : set_(set) {}
    TImageList set_;
  };

  // What the undo and redo items name.
  struct StepName {
    std::string name;
    int slot = kNoSlot;
  };

  EditHistory() : EditHistory(kMaxSteps, kMaxBytes) {}
  EditHistory(int maxSteps, std::size_t maxBytes);

  // A snapshot of the set before a command changes it, sharing its images. Empty when the
  // history keeps no steps.
  Snapshot Capture(const TImageList& set) const;
  // One step: the set was `before` and is now `after`. The steps that could have been redone are
  // dropped; then the oldest steps while there are more than the limits allow (the bytes counted
  // with `after`, the set as it now is). When the history
  // cannot keep the step (no memory), it keeps none at all and the set counts as modified.
  void Record(std::string_view name, int slot, Snapshot before, const TImageList& after);

  // Before a command makes `bytes` of new images: drops the oldest steps (every one, if need be)
  // until the set, its steps and those bytes fit the limit, so that a large Open never holds the
  // old steps and the new set at once. The set itself stays as it is.
  void MakeRoom(std::size_t bytes, const TImageList& set);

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
  // The number of the state the set is in: it changes with every step, undo and redo.
  std::uint64_t CurrentState() const { return currentState_; }
  // Forgets every step; the current state counts as saved.
  void Reset();

  // A history that keeps no steps (the tool's batch commands): Modified still follows the edits.
  void SetKeepsSteps(bool keeps);

  int StepCount() const { return static_cast<int>(steps_.size()); }
  // The memory the steps hold, each shared image counted once.
  std::size_t MemoryBytes() const;
  // The memory the set and the steps hold together, each shared image counted once.
  std::size_t MemoryBytes(const TImageList& set) const;

 private:
  struct Step {
    std::string name;
    int slot = kNoSlot;
    Snapshot before;
    Snapshot after;
    std::uint64_t beforeState = 0;
    std::uint64_t afterState = 0;
  };

  void DropOldestOverLimits(const TImageList& set);
  std::size_t MemoryBytes(const TImageList* set) const;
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
