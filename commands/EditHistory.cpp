/*
 * Keeps the undo and redo steps as one deque with a position that splits done steps from undone
 * ones. A command captures the set, changes it and passes both to Record, which cuts off the
 * undone steps and then applies the limits. Undo and Redo copy a stored snapshot out and move the
 * position and the state number together. State numbers come from one rising counter, so a dropped
 * state's number never returns.
 */
#include "commands/EditHistory.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_set>

namespace tavmiro {
namespace {

// What sharing an image costs beside what it holds: the count beside it.
constexpr std::size_t kSharedImageOverhead = 4 * sizeof(void*);

}  // namespace

// A negative limit would become a huge size_t when compared with the step count, so it is raised
// to 1.
EditHistory::EditHistory(int maxSteps, std::size_t maxBytes)
    : maxSteps_(std::max(maxSteps, 1)), maxBytes_(maxBytes) {}

EditHistory::Snapshot EditHistory::Capture(const TImageList& set) const {
  if (!keepsSteps_) return Snapshot();  // it would never be kept
  return Snapshot(set);
}

void EditHistory::Record(std::string_view name, int slot, Snapshot before,
                         const TImageList& after) {
  const std::uint64_t afterState = nextState_++;
  if (!keepsSteps_) {
    Forget();
    currentState_ = afterState;
    return;
  }
  try {
    Step step{std::string(name), slot,          std::move(before),
              Snapshot(after),   currentState_, afterState};
    // With 5 steps and position 3, the steps at 3 and 4 go, the new one lands at 3 and the
    // position becomes 4.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
    steps_.push_back(std::move(step));
    position_ = steps_.size();
    currentState_ = afterState;
    DropOldestOverLimits(after);
  } catch (const std::bad_alloc&) {
    // The edit itself is done: only the way back is lost.
    Forget();
    currentState_ = afterState;
  }
}

void EditHistory::DropOldestOverLimits(const TImageList& set) {
  while (steps_.size() > 1 &&
         (steps_.size() > static_cast<std::size_t>(maxSteps_) || MemoryBytes(set) > maxBytes_)) {
    // Record has just put the position at the end, so with two or more steps it cannot drop below
    // zero here.
    steps_.pop_front();
    --position_;
  }
}

void EditHistory::MakeRoom(std::size_t bytes, const TImageList& set) {
  while (!steps_.empty() && MemoryBytes(set) + bytes > maxBytes_) {
    steps_.pop_front();
    // The position is already 0 when every step has been undone, and it is unsigned.
    if (position_ > 0) --position_;
  }
}

EditHistory::StepName EditHistory::NextUndo() const {
  const Step& step = steps_.at(position_ - 1);
  return {step.name, step.slot};
}

EditHistory::StepName EditHistory::NextRedo() const {
  const Step& step = steps_.at(position_);
  return {step.name, step.slot};
}

TImageList EditHistory::Undo() {
  const Step& step = steps_.at(position_ - 1);
  // The copy may throw, so it comes before the state and position change.
  TImageList set = step.before.Restore();
  currentState_ = step.beforeState;
  --position_;
  return set;
}

TImageList EditHistory::Redo() {
  const Step& step = steps_.at(position_);
  TImageList set = step.after.Restore();
  currentState_ = step.afterState;
  ++position_;
  return set;
}

void EditHistory::Reset() {
  Forget();
  currentState_ = nextState_++;
  savedState_ = currentState_;
}

void EditHistory::SetKeepsSteps(bool keeps) {
  keepsSteps_ = keeps;
  if (!keeps) Forget();
}

void EditHistory::Forget() {
  steps_.clear();
  position_ = 0;
}

std::size_t EditHistory::MemoryBytes() const {
  return MemoryBytes(nullptr);
}

std::size_t EditHistory::MemoryBytes(const TImageList& set) const {
  return MemoryBytes(&set);
}

std::size_t EditHistory::MemoryBytes(const TImageList* set) const {
  std::unordered_set<const void*> counted;
  std::size_t bytes = 0;
  const auto addSet = [&](const TImageList& images) {
    bytes += sizeof(TImageList) + images.Name().capacity() +
             static_cast<std::size_t>(images.ImageCount()) * sizeof(std::shared_ptr<const void>);
    // Counted in whichever form each image is held, without expanding a stored one.
    for (int i = 0; i < images.ImageCount(); ++i) {
      // For 87 different icons and one step that changed one, the three sets refer to 261 images
      // but only 88 are counted.
      if (counted.insert(images.ImageIdentity(i)).second) {
        bytes += kSharedImageOverhead + images.HeldBytes(i);
      }
    }
  };
  if (set != nullptr) addSet(*set);
  for (const Step& step : steps_) {
    bytes += sizeof(Step) + step.name.capacity();
    addSet(step.before.set_);
    addSet(step.after.set_);
  }
  return bytes;
}

}  // namespace tavmiro
