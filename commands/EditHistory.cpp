#include "commands/EditHistory.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace tavmiro {
namespace {

// What a shared image costs beyond its pixels: the image itself and the count beside it.
constexpr std::size_t kSharedImageOverhead = sizeof(Image) + 4 * sizeof(void*);

std::size_t ImageBytes(const Image& image) {
  return kSharedImageOverhead + image.pixels.capacity() * sizeof(Colour) + image.mask.capacity();
}

}  // namespace

TImageList EditHistory::Snapshot::Restore() const {
  TImageList set = attributes_;
  for (const std::shared_ptr<const Image>& image : images_) set.AddImage(*image);
  return set;
}

EditHistory::EditHistory(int maxSteps, std::size_t maxBytes)
    : maxSteps_(std::max(maxSteps, 1)), maxBytes_(maxBytes) {}

const EditHistory::Snapshot* EditHistory::Current() const {
  if (position_ > 0) return &steps_[position_ - 1].after;
  if (position_ < steps_.size()) return &steps_[position_].before;
  return nullptr;
}

EditHistory::Snapshot EditHistory::Take(const TImageList& set, const Snapshot* sharingWith) {
  Snapshot snapshot;
  snapshot.attributes_ = set.WithoutImages();
  snapshot.images_.reserve(static_cast<std::size_t>(set.ImageCount()));
  for (int i = 0; i < set.ImageCount(); ++i) {
    const Image& image = set.ImageAt(i);
    if (sharingWith != nullptr && i < sharingWith->ImageCount()) {
      const std::shared_ptr<const Image>& kept = sharingWith->images_[static_cast<std::size_t>(i)];
      if (*kept == image) {
        snapshot.images_.push_back(kept);
        continue;
      }
    }
    snapshot.images_.push_back(std::make_shared<const Image>(image));
  }
  return snapshot;
}

EditHistory::Snapshot EditHistory::Capture(const TImageList& set) const {
  if (!keepsSteps_) return Snapshot();  // it would never be kept
  return Take(set, Current());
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
    Step step{std::string(name), slot, std::move(before), Snapshot(), currentState_, afterState};
    step.after = Take(after, &step.before);
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
    steps_.push_back(std::move(step));
    position_ = steps_.size();
    currentState_ = afterState;
    DropOldestOverLimits();
  } catch (const std::bad_alloc&) {
    // The edit itself is done: only the way back is lost.
    Forget();
    currentState_ = afterState;
  }
}

void EditHistory::DropOldestOverLimits() {
  while (steps_.size() > 1 &&
         (steps_.size() > static_cast<std::size_t>(maxSteps_) || MemoryBytes() > maxBytes_)) {
    steps_.pop_front();
    --position_;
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
  std::unordered_set<const Image*> counted;
  std::size_t bytes = 0;
  const auto addSnapshot = [&](const Snapshot& snapshot) {
    bytes += sizeof(Snapshot) + snapshot.attributes_.Name().capacity() +
             snapshot.images_.capacity() * sizeof(std::shared_ptr<const Image>);
    for (const std::shared_ptr<const Image>& image : snapshot.images_) {
      if (counted.insert(image.get()).second) bytes += ImageBytes(*image);
    }
  };
  for (const Step& step : steps_) {
    bytes += sizeof(Step) + step.name.capacity();
    addSnapshot(step.before);
    addSnapshot(step.after);
  }
  return bytes;
}

}  // namespace tavmiro
