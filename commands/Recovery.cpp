#include "commands/Recovery.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <random>

#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/Commands.h"
#include "commands/ReservedNames.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"

namespace tavmiro {
namespace {

// The process id and a random part: two windows of one process have two pairs, and a later
// process that gets the same id never meets an earlier one's names.
std::string NewPairId(std::int64_t processId) {
  std::random_device random;
  const auto part = std::uniform_int_distribution<std::uint32_t>()(random);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", part);
  return std::to_string(processId) + "-" + text;
}

// The set of a pair as it was written; the reader's errors (or the open error of a damaged
// record) otherwise.
TImageList LoadRecoveredSet(const RecoveryStore& store, const RecoveryPair& pair) {
  if (pair.damaged) {
    throw EFOpenError(
        messages::Format(messages::kFileOpenError, {FullPath(store.RecordPath(pair.id))}));
  }
  // A new set: its file holds every attribute that differs from a new set's.
  TImageList set;
  LoadIconSetFile(store.SetPath(pair), set, kMainWindowReservedNames);
  return set;
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(RecoveryStore store, FailureReport report)
    : store_(std::move(store)),
      report_(std::move(report)),
      id_(NewPairId(::getpid())),
      processId_(::getpid()),
      processStart_(ProcessStartTime(::getpid()).value_or(0)) {}

RecoveryKeeper::~RecoveryKeeper() {
  Finish();
}

void RecoveryKeeper::Follow(const EditorState& state) {
  if (finished_) return;
  const std::uint64_t current = state.History.CurrentState();
  const bool modified = state.Modified();
  if (followedState_ == current && followedModified_ == modified) return;
  followedState_ = current;
  followedModified_ = modified;
  if (modified) {
    RecoveryRecord record;
    record.processId = processId_;
    record.processStart = processStart_;
    record.stepTime = static_cast<std::int64_t>(std::time(nullptr));
    // The path as this process reaches it: the next start may be in another folder.
    if (!state.CurrentFile.empty()) record.file = FullPath(state.CurrentFile);
    Request(Job{false, id_, state.ImageList1, std::move(record)});
    pairMayExist_ = true;
  } else if (pairMayExist_) {
    Request(Job{true, id_, {}, {}});
    pairMayExist_ = false;
  }
}

void RecoveryKeeper::TakeOver(const std::string& id) {
  id_ = id;
  pairMayExist_ = true;
}

void RecoveryKeeper::Finish() {
  if (finished_) return;
  finished_ = true;
  if (pairMayExist_) Request(Job{true, id_, {}, {}});
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void RecoveryKeeper::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void RecoveryKeeper::Request(Job job) {
  {
    const std::lock_guard lock(mutex_);
    // A request not yet begun is replaced: only the newest state is worth the disk.
    pending_ = std::move(job);
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  changed_.notify_all();
}

void RecoveryKeeper::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_.has_value() || stopping_; });
    if (!pending_) return;
    const Job job = std::move(*pending_);
    pending_.reset();
    busy_ = true;
    lock.unlock();
    Run(job);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void RecoveryKeeper::Run(const Job& job) {
  if (job.remove) {
    store_.Remove(job.id);
    return;
  }
  try {
    store_.Save(job.id, job.set, job.record);
  } catch (const std::exception&) {
    // The program goes on without its safety net; the user hears of it once, not at each step.
    if (reported_) return;
    reported_ = true;
    if (report_)
      report_(messages::Format(messages::kRecoveryWriteError, {FullPath(store_.Folder())}));
  }
}

std::string StepTimeText(std::int64_t stepTime) {
  const auto time = static_cast<std::time_t>(stepTime);
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return {};
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local));
}

std::vector<RecoveryPair> PairsToOffer(const RecoveryStore& store) {
  std::vector<RecoveryPair> pairs = store.List();
  std::erase_if(pairs, [](const RecoveryPair& pair) {
    return !pair.damaged && RecordedProcessRuns(pair.record);
  });
  // A damaged record has no time: it is reported first, as it needs no question.
  std::sort(pairs.begin(), pairs.end(), [](const RecoveryPair& a, const RecoveryPair& b) {
    if (a.damaged != b.damaged) return a.damaged;
    if (a.record.stepTime != b.record.stepTime) return a.record.stepTime > b.record.stepTime;
    return a.id < b.id;
  });
  return pairs;
}

std::optional<std::string> OfferRecovery(
    EditorState& state, Desktop& desktop, const RecoveryStore& store,
    const std::function<bool(const std::function<void()>&)>& run) {
  for (const RecoveryPair& pair : PairsToOffer(store)) {
    TImageList recovered;
    if (!run([&] { recovered = LoadRecoveredSet(store, pair); })) {
      store.Remove(pair);  // the user has seen why
      continue;
    }
    switch (desktop.AskToRestore(pair.record.file, StepTimeText(pair.record.stepTime))) {
      case RestoreAnswer::Later:
        continue;
      case RestoreAnswer::Discard:
        store.Remove(pair);
        continue;
      case RestoreAnswer::Restore:
        break;
    }
    bool restored = false;
    run([&] {
      ChangeIconSet(state, desktop, steps::kRestore, EditHistory::kNoSlot, [&](TImageList& set) {
        set = std::move(recovered);
        return true;
      });
      // Save starts at the recorded file, and never takes the file there now for the one the
      // dead program had opened.
      state.CurrentFile = pair.record.file;
      state.CurrentFileIdentity.reset();
      restored = true;
    });
    if (restored) return pair.id;
  }
  return std::nullopt;
}

}  // namespace tavmiro
