#pragma once
// The window's recovery file: kept in step with the set while it has unsaved changes, written on
// a worker thread so that a step never waits on the disk, and offered at the next start when the
// program that wrote it has died (storage/RecoveryStore.h holds the files themselves).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/Desktop.h"
#include "commands/EditorState.h"
#include "storage/RecoveryStore.h"

namespace tavmiro {

// One window's pair. Follow() is called on the window's thread after every handler; the writes
// run on one worker thread, started with the first of them: at most one write in flight, and
// requests that come while it runs are folded into one (the latest set wins).
class RecoveryKeeper {
 public:
  // Called on the worker thread, once in the keeper's life: the first write that failed, with
  // the error box's message "復元用のファイルを書き込めません (<folder>)。...".
  using FailureReport = std::function<void(const std::string& message)>;

  RecoveryKeeper(RecoveryStore store, FailureReport report);
  RecoveryKeeper(const RecoveryKeeper&) = delete;
  RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;
  // A clean exit: Finish().
  ~RecoveryKeeper();

  // After a handler: when the set's history moved (a step, undo, redo) or the saved mark did,
  // the pair is written if the set is modified and removed if it is not. The set is taken here,
  // on the caller's thread (a copy that shares the images); the disk is the worker's.
  void Follow(const EditorState& state);
  // A restored set goes on under the pair it came from (so no moment holds neither).
  void TakeOver(const std::string& id);
  // The clean exit: waits for the write in flight, removes the pair and ends the worker. Later
  // calls of Follow do nothing.
  void Finish();
  // Waits until every request so far is on the disk (tests and benchmarks).
  void WaitUntilIdle();

  const std::string& Id() const { return id_; }
  const RecoveryStore& Store() const { return store_; }

 private:
  struct Job {
    bool remove = false;
    std::string id;
    TImageList set;
    RecoveryRecord record;
  };

  void Request(Job job);
  void Work();
  void Run(const Job& job);

  const RecoveryStore store_;
  const FailureReport report_;
  std::string id_;
  const std::int64_t processId_;
  const std::uint64_t processStart_;

  // The window's thread only.
  std::optional<std::uint64_t> followedState_;
  bool followedModified_ = false;
  bool pairMayExist_ = false;
  bool finished_ = false;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Job> pending_;
  bool busy_ = false;
  bool stopping_ = false;
  bool reported_ = false;  // the worker's only
  std::thread worker_;
};

// The step's time as the restore offer shows it, in local time: "2027-01-02 23:05".
std::string StepTimeText(std::int64_t stepTime);

// The pairs the restore offer asks about: every pair whose program no longer runs, newest step
// first, after the damaged records (to be reported).
std::vector<RecoveryPair> PairsToOffer(const RecoveryStore& store);

// The restore offer at start, after the definition file (before a file named on the command
// line, which is not opened when a set is restored). One question per pair, newest first, until
// the first "はい(&Y)": its set replaces ImageList1 as one step "復元" (so it counts as modified),
// with the recorded file as CurrentFile. "いいえ(&N)" removes that pair; Escape leaves it. A pair
// that cannot be read is not asked about: its error goes through `run` (the window's error box)
// and the pair is removed once that has been shown. `run` runs one part and returns false when
// it raised an error (already reported). Returns the restored pair's id.
std::optional<std::string> OfferRecovery(
    EditorState& state, Desktop& desktop, const RecoveryStore& store,
    const std::function<bool(const std::function<void()>&)>& run);

}  // namespace tavmiro
