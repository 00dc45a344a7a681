// The history of the icon set on the default set: the memory a full history of 100 steps holds
// (reported as counters, in bytes), and the time of one undo.
//
// - Edits: each step changes one icon (the pixel editor's OK on slot i % 87, a different pixel
//   each time), the common case; unchanged icons are shared between the snapshots.
// - Opens: each step opens a whole set whose every icon differs from the one before (two files
//   taken in turn), the worst case of a whole-set change.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "commands/Commands.h"
#include "commands/EditorState.h"
#include "commands/PresetDesktop.h"
#include "storage/IconSetFile.h"

namespace tavmiro {
namespace {

constexpr int kSteps = EditHistory::kMaxSteps;

EditorState StartedEditor() {
  EditorState state;
  LoadStoredLayout(state);
  CreateScratchBitmaps(state);
  state.History.Reset();
  return state;
}

// Step i: the icon of slot i % count gets one pixel of a colour no earlier step used.
void EditSteps(EditorState& state, Desktop& desktop, int count) {
  const int slots = state.ImageList1.ImageCount();
  for (int i = 0; i < count; ++i) {
    const int slot = i % slots;
    Bitmap image(16, 16);
    state.ImageList1.CopyImageToBitmap(slot, image);
    image.SetPixel(i % 16, (i / 16) % 16, Rgb(static_cast<std::uint8_t>(i), 1, 2));
    Bitmap mask(16, 16);
    mask.SetFillColour(colours::kBlack);
    mask.FillRect({0, 0, 16, 16});
    ApplyIconEdit(state, desktop, slot, image, mask);
  }
}

void ReportMemory(benchmark::State& run, const EditorState& state) {
  run.counters["steps"] = state.History.StepCount();
  run.counters["history_bytes"] = static_cast<double>(state.History.MemoryBytes());
  run.counters["bytes_per_step"] =
      static_cast<double>(state.History.MemoryBytes()) / state.History.StepCount();
}

void BM_HistoryMemoryOfEditSteps(benchmark::State& run) {
  EditorState state;
  PresetDesktop desktop;
  for (auto _ : run) {
    state = StartedEditor();
    EditSteps(state, desktop, kSteps);
    benchmark::DoNotOptimize(state.History.StepCount());
  }
  ReportMemory(run, state);
}
BENCHMARK(BM_HistoryMemoryOfEditSteps)->Unit(benchmark::kMillisecond);

// Two files of 87 icons, every icon of one unlike the same icon of the other.
class SetFiles {
 public:
  SetFiles() {
    folder_ = std::filesystem::temp_directory_path() /
              ("tavmiro-history-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    EditorState state = StartedEditor();
    SaveIconSetFile(File(0), state.ImageList1);
    PresetDesktop desktop;
    EditSteps(state, desktop, state.ImageList1.ImageCount());
    SaveIconSetFile(File(1), state.ImageList1);
  }
  ~SetFiles() { std::filesystem::remove_all(folder_); }
  std::string File(int which) const {
    return (folder_ / ("set" + std::to_string(which) + ".cmp")).string();
  }

 private:
  std::filesystem::path folder_;
};

void BM_HistoryMemoryOfOpenSteps(benchmark::State& run) {
  const SetFiles files;
  EditorState state;
  PresetDesktop desktop;
  for (auto _ : run) {
    state = StartedEditor();
    for (int i = 0; i < kSteps; ++i) OpenIconSetFile(state, desktop, files.File(1 - i % 2));
    benchmark::DoNotOptimize(state.History.StepCount());
  }
  ReportMemory(run, state);
}
BENCHMARK(BM_HistoryMemoryOfOpenSteps)->Unit(benchmark::kMillisecond);

// One undo with a full history: the set rebuilt from its snapshot, in place of the current one.
// The redo that brings the position back is not timed.
void BM_Undo(benchmark::State& run) {
  EditorState state = StartedEditor();
  PresetDesktop desktop;
  EditSteps(state, desktop, kSteps);
  for (auto _ : run) {
    Undo(state, desktop);
    run.PauseTiming();
    Redo(state, desktop);
    run.ResumeTiming();
  }
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMicrosecond);

// An undo and its redo together, without the cost of pausing the clock.
void BM_UndoThenRedo(benchmark::State& run) {
  EditorState state = StartedEditor();
  PresetDesktop desktop;
  EditSteps(state, desktop, kSteps);
  for (auto _ : run) {
    Undo(state, desktop);
    Redo(state, desktop);
  }
}
BENCHMARK(BM_UndoThenRedo)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavmiro
