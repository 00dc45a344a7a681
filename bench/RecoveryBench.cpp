// The recovery file: one write of the pair (the set as Save writes it, then the record, each by
// the file layer's safe save, flushed to the disk) for the built-in set and for 87 icons of
// 256 x 256, and what a step costs the window's thread (the set's snapshot handed to the worker).
// The pair goes to a folder under the system's temporary folder; its disk decides the flush.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "commands/Commands.h"
#include "commands/EditorState.h"
#include "commands/Recovery.h"
#include "storage/RecoveryStore.h"

namespace tavmiro {
namespace {

class BenchFolder {
 public:
  BenchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("tavmiro-recovery-bench-" + std::to_string(::getpid()))) {}
  ~BenchFolder() { std::filesystem::remove_all(path_); }
  std::string Path() const { return (path_ / "tavmiro").string(); }

 private:
  std::filesystem::path path_;
};

TImageList BuiltInSet() {
  EditorState state;
  LoadStoredLayout(state);
  return state.ImageList1;
}

// 87 icons of 256 x 256, each of its own colours, as a set from large pictures would hold.
TImageList LargeSet() {
  TImageList set = BuiltInSet();
  set.SetSize(256, 256);
  for (int i = 0; i < 87; ++i) {
    Image image;
    image.pixels.resize(256 * 256);
    image.mask.assign(256 * 256, 0);
    for (std::size_t p = 0; p < image.pixels.size(); ++p) {
      image.pixels[p] = Rgb(static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(i * 3),
                            static_cast<std::uint8_t>(p >> 8));
    }
    set.AddImage(std::move(image));
  }
  return set;
}

void WritePair(benchmark::State& run, const TImageList& set) {
  const BenchFolder folder;
  const RecoveryStore store(folder.Path());
  RecoveryRecord record;
  record.processId = ::getpid();
  record.processStart = ProcessStartTime(::getpid()).value_or(0);
  record.file = "/home/user/icons.cmp";
  for (auto _ : run) {
    record.stepTime++;
    store.Save("bench", set, record);
  }
  run.counters["set_bytes"] =
      static_cast<double>(std::filesystem::file_size(folder.Path() + "/bench.cmp"));
}

void BM_RecoveryWriteOfTheBuiltInSet(benchmark::State& run) {
  WritePair(run, BuiltInSet());
}
BENCHMARK(BM_RecoveryWriteOfTheBuiltInSet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecoveryWriteOf87Icons256(benchmark::State& run) {
  WritePair(run, LargeSet());
}
BENCHMARK(BM_RecoveryWriteOf87Icons256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's part of one step of the large set: the snapshot and the hand-over, while the
// worker writes (and folds the requests that come faster than the disk takes them).
void BM_RecoveryFollowOf87Icons256(benchmark::State& run) {
  const BenchFolder folder;
  RecoveryKeeper keeper(RecoveryStore(folder.Path()), nullptr);
  EditorState state;
  state.ImageList1 = LargeSet();
  for (auto _ : run) {
    state.History.Record("削除", 0, state.History.Capture(state.ImageList1), state.ImageList1);
    keeper.Follow(state);
  }
  keeper.Finish();
}
BENCHMARK(BM_RecoveryFollowOf87Icons256)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavmiro
