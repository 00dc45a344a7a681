// The history: the one path every change takes, undo, redo and the texts of their items.

#include <string>
#include <string_view>

#include "base/Text.h"
#include "commands/Commands.h"

namespace tavmiro {

// Runs `change` on ImageList1 and records it as one step. A false result means nothing to record:
// the snapshot is discarded and the list is not refreshed. An exception from `change` passes
// through, also without a step.
void ChangeIconSet(EditorState& state, Desktop& desktop, std::string_view stepName, int slot,
                   const std::function<bool(TImageList& set)>& change) {
  // Taken first because `change` works on ImageList1 in place.
  EditHistory::Snapshot before = state.History.Capture(state.ImageList1);
  if (!change(state.ImageList1)) return;
  desktop.RefreshSlotList();
  state.History.Record(stepName, slot, std::move(before), state.ImageList1);
}

namespace {

std::string HistoryItemText(std::string_view verb, const EditHistory::StepName* step,
                            const SlotCatalogue& captions) {
  std::string text(verb);
  if (step == nullptr) return text;
  text += ": ";
  text += step->name;
  // kNoSlot is -1 and fails the first test, so such a step shows its name alone; a slot past the
  // last caption does too.
  if (step->slot >= 0 && step->slot < captions.Count()) {
    const std::string_view caption = captions.Caption(step->slot);
    if (!caption.empty()) text += " (" + QuoteForMessage(caption) + ")";
  }
  return text;
}

// The set as undo or redo hands it back, with the step's slot selected (a step without one keeps
// the selection).
void ShowRestoredSet(EditorState& state, Desktop& desktop, int slot, TImageList set) {
  state.ImageList1 = std::move(set);
  desktop.RefreshSlotList();
  if (slot != EditHistory::kNoSlot) desktop.SelectSlot(slot);
}

}  // namespace

void Undo(EditorState& state, Desktop& desktop) {
  if (!state.History.CanUndo()) return;
  // Read before the call below moves the position; afterwards NextUndo would name the step before
  // this one, or throw if there is none.
  const int slot = state.History.NextUndo().slot;
  ShowRestoredSet(state, desktop, slot, state.History.Undo());
}

void Redo(EditorState& state, Desktop& desktop) {
  if (!state.History.CanRedo()) return;
  // The same order as in Undo: once the last step is redone, NextRedo has no step to name.
  const int slot = state.History.NextRedo().slot;
  ShowRestoredSet(state, desktop, slot, state.History.Redo());
}

std::string UndoItemText(const EditorState& state) {
  // NextUndo needs a step, so the empty case passes null and the text is the bare verb.
  if (!state.History.CanUndo()) return HistoryItemText(steps::kUndo, nullptr, state.ListBox1);
  const EditHistory::StepName step = state.History.NextUndo();
  return HistoryItemText(steps::kUndo, &step, state.ListBox1);
}

std::string RedoItemText(const EditorState& state) {
  if (!state.History.CanRedo()) return HistoryItemText(steps::kRedo, nullptr, state.ListBox1);
  const EditHistory::StepName step = state.History.NextRedo();
  return HistoryItemText(steps::kRedo, &step, state.ListBox1);
}

}  // namespace tavmiro
