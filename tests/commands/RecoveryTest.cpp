/*
 * Runs editor commands against a state in a scratch folder and checks the pair of files, set and
 * record, that a RecoveryKeeper leaves in a RecoveryStore, then how OfferRecovery hands such pairs
 * back. A step runs the command, lets the keeper follow the state and waits until it is idle; only
 * then is the disk compared with what Save would write. The offer tests instead store pairs under
 * the id of an ended child process and queue the answers in desktop before the offer starts. The
 * closing group checks the text of a step's time in a fixed time zone.
 */
#include "commands/Recovery.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <vector>

#include "commands/ReservedNames.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"
#include "tests/commands/CommandTestSupport.h"

namespace tavmiro::test {
namespace {

namespace fs = std::filesystem;

Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The local time zone for one scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The old value is copied at once, because the pointer from getenv may not survive the setenv
    // below. A missing TZ leaves old_ empty, which is a different state from a TZ set to "".
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Puts the zone back as it was, so tests that run later in the process see the zone they started
  // with. The closing tzset makes the C library read the variable again.
  ~ScopedTimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// The window's part: a keeper that follows the set after every command, its failures noted.
class RecoveryTest : public CommandTest {
 protected:
  RecoveryTest() : store(scratch.File("state/tavmiro")), keeper(store, Reporter()) {}

  // Gives the keeper a callback that collects failure texts in order. The lock lets a report
  // arrive on another thread than the test's; the tests read the list after WaitUntilIdle.
  RecoveryKeeper::FailureReport Reporter() {
    return [this](const std::string& message) {
      const std::lock_guard lock(reportsMutex);
      reports.push_back(message);
    };
  }

  // A command as the window runs it: the keeper follows, and the test waits for the disk.
  template <typename Command>
  void Run(Command command) {
    command();
    // Follow comes after the command, so it sees the state the command left. Without the wait
    // below, the checks on the files would race with the writing.
    keeper.Follow(state);
    keeper.WaitUntilIdle();
  }
  void ClearSlot(int slot) {
    desktop.selectedSlot = slot;
    // The qualified name is needed: inside the fixture, plain ClearSlot would find this member and
    // hide the command. The command takes its slot from desktop, so that is set first.
    Run([&] { tavmiro::ClearSlot(state, desktop); });
  }

  std::string SetFile(const std::string& id) const {
    return scratch.File("state/tavmiro/" + id + ".cmp");
  }
  std::string RecordFile(const std::string& id) const {
    return scratch.File("state/tavmiro/" + id + ".record");
  }
  bool PairExists(const std::string& id) const {
    return fs::exists(SetFile(id)) && fs::exists(RecordFile(id));
  }
  RecoveryRecord RecordOf(const std::string& id) const {
    const Bytes bytes = LoadBytes(RecordFile(id));
    const std::optional<RecoveryRecord> record =
        ParseRecoveryRecord(std::string(bytes.begin(), bytes.end()));
    // ASSERT_TRUE can't be used in a function that returns a value. A record that doesn't parse
    // fails the test here, and the default record lets the caller's checks go on without reading
    // an empty optional.
    EXPECT_TRUE(record) << id;
    return record.value_or(RecoveryRecord{});
  }
  // The set as Open reads it from the file.
  static TImageList SetIn(const std::string& path) {
    TImageList set;
    LoadIconSetFile(path, set, kMainWindowReservedNames);
    return set;
  }
  // The bytes Save writes for the set as it is now.
  Bytes SavedBytes() {
    // Goes through a real file so that the comparison covers the same bytes a user's file would
    // hold. Each call overwrites compare.cmp, so the result is returned as a copy in memory.
    SaveIconSetFile(scratch.File("compare.cmp"), state.ImageList1);
    return LoadBytes(scratch.File("compare.cmp"));
  }

  // A pair left by a program that has ended: its process id is one no process has any more.
  static std::int64_t DeadProcessId() {
    const pid_t child = ::fork();
    // _exit ends the child without running the test program's exit handlers or flushing its copied
    // buffers. The waitpid after it matters too: an unreaped child would stay as a zombie and its
    // id would still be in use.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }
  RecoveryRecord DeadRecord(std::int64_t stepTime, std::string file = "") const {
    RecoveryRecord record;
    record.processId = DeadProcessId();
    record.processStart = 1;
    record.stepTime = stepTime;
    record.file = std::move(file);
    return record;
  }

  // How the window runs each part of the offer: an error is reported, then the part is over.
  std::function<bool(const std::function<void()>&)> Runner() {
    // ErrorOf turns a failure of the part into text, and an empty text means success. The false
    // tells OfferRecovery that this part failed, so it can go on to the next pair.
    return [this](const std::function<void()>& part) {
      const std::string error = ErrorOf(part);
      if (error.empty()) return true;
      offerErrors.push_back(error);
      return false;
    };
  }

  // Declared before keeper, since members are built in this order and the keeper's construction
  // takes the store.
  RecoveryStore store;
  RecoveryKeeper keeper;
  std::mutex reportsMutex;
  std::vector<std::string> reports;
  std::vector<std::string> offerErrors;
};

TEST_F(RecoveryTest, AStepWritesTheSetAsSaveWouldAndARecordOfThisProcess) {
  // The step time is in whole seconds, so the two readings around the command bound it and
  // equality is allowed at both ends.
  const auto before = std::time(nullptr);
  ClearSlot(5);
  const auto after = std::time(nullptr);

  ASSERT_TRUE(PairExists(keeper.Id()));
  EXPECT_EQ(LoadBytes(SetFile(keeper.Id())), SavedBytes());
  const RecoveryRecord record = RecordOf(keeper.Id());
  EXPECT_EQ(record.processId, ::getpid());
  // The id alone can't identify a process, as ids are reused. The start time beside it tells two
  // holders of one id apart.
  EXPECT_EQ(record.processStart, ProcessStartTime(::getpid()));
  EXPECT_TRUE(RecordedProcessRuns(record));
  EXPECT_EQ(record.setName, keeper.Id() + ".cmp");
  EXPECT_EQ(record.file, "");
  EXPECT_GE(record.stepTime, before);
  EXPECT_LE(record.stepTime, after);
  EXPECT_TRUE(reports.empty());
}

TEST_F(RecoveryTest, NothingIsWrittenWhileTheSetIsUnmodified) {
  Run([] {});
  SaveBytes(scratch.File("start.cmp"), SavedBytes());
  Run([&] { OpenIconSetAtStart(state, desktop, scratch.File("start.cmp")); });
  // Looks for the outer folder, not just the pair: neither building the store nor following an
  // unmodified set may create anything on the disk.
  EXPECT_FALSE(fs::exists(scratch.File("state")));
}

TEST_F(RecoveryTest, TheRecordNamesTheFileLastOpenedOrSavedByItsFullPath) {
  SaveBytes(scratch.File("opened.cmp"), SavedBytes());
  const fs::path before = fs::current_path();
  // The relative name is opened from inside the scratch folder, and the old folder is restored
  // before the check. The record must therefore hold the full path, or a later start from
  // elsewhere couldn't find the file.
  fs::current_path(scratch.File(""));
  Run([&] { OpenIconSetFile(state, desktop, "opened.cmp"); });
  fs::current_path(before);
  // The open by itself leaves a record here, with no further step, unlike OpenIconSetAtStart in
  // the test above.
  EXPECT_EQ(RecordOf(keeper.Id()).file, scratch.File("opened.cmp"));

  desktop.iconSetsToSave.push_back(scratch.File("saved"));
  Run([&] { SaveIconSet(state, desktop); });
  // Saving removes the pair, so a new step is needed before there is a record to read. The name
  // "saved" has gained its .cmp by then.
  ClearSlot(0);
  EXPECT_EQ(RecordOf(keeper.Id()).file, scratch.File("saved.cmp"));
}

TEST_F(RecoveryTest, UndoAndRedoWriteTheSetTheyLeave) {
  ClearSlot(1);
  const Bytes afterFirst = SavedBytes();
  // Two steps are made so that one Undo still leaves the set modified. Undoing back to the saved
  // state would remove the pair and leave nothing to compare.
  ClearSlot(2);
  Run([&] { Undo(state, desktop); });
  EXPECT_EQ(LoadBytes(SetFile(keeper.Id())), afterFirst);
  Run([&] { Redo(state, desktop); });
  EXPECT_EQ(LoadBytes(SetFile(keeper.Id())), SavedBytes());
}

// The ways a window's set stops needing its recovery file.
enum class End { kSave, kUndoToTheSavedState, kCloseWithoutSaving, kCloseAfterSaving };
struct Removal {
  const char* name;
  End end;
};
void PrintTo(const Removal& row, std::ostream* out) {
  *out << row.name;
}

class RecoveryRemoval : public RecoveryTest, public ::testing::WithParamInterface<Removal> {
 protected:
  // Queues the answers the command will ask for, then runs it. Save and undo must remove the pair
  // through Follow alone; the two closes also call Finish, as a closing window does.
  void EndWith(End end) {
    switch (end) {
      case End::kSave:
        desktop.iconSetsToSave.push_back(scratch.File("saved.cmp"));
        Run([&] { SaveIconSet(state, desktop); });
        break;
      case End::kUndoToTheSavedState:
        // The test made a single step, so one Undo is enough to reach the unmodified start.
        Run([&] { Undo(state, desktop); });
        break;
      case End::kCloseWithoutSaving:
        desktop.saveAnswers.push_back(SaveAnswer::DontSave);
        Run([&] { EXPECT_TRUE(QueryClose(state, desktop)); });
        keeper.Finish();
        break;
      case End::kCloseAfterSaving:
        // Two answers are needed: one for the question whether to save, one for the file dialog,
        // as the set has no file yet.
        desktop.saveAnswers.push_back(SaveAnswer::Save);
        desktop.iconSetsToSave.push_back(scratch.File("saved.cmp"));
        Run([&] { EXPECT_TRUE(QueryClose(state, desktop)); });
        keeper.Finish();
        break;
    }
  }
};

TEST_P(RecoveryRemoval, RemovesThePair) {
  ClearSlot(3);
  ASSERT_TRUE(PairExists(keeper.Id()));
  EndWith(GetParam().end);
  EXPECT_FALSE(fs::exists(SetFile(keeper.Id())));
  EXPECT_FALSE(fs::exists(RecordFile(keeper.Id())));
  // Besides the two paths, the store must list nothing, which would also catch a leftover under
  // another id.
  EXPECT_TRUE(store.List().empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, RecoveryRemoval,
                         ::testing::Values(Removal{"Save", End::kSave},
                                           Removal{"UndoToTheSavedState",
                                                   End::kUndoToTheSavedState},
                                           Removal{"CloseWithoutSaving", End::kCloseWithoutSaving},
                                           Removal{"CloseAfterSaving", End::kCloseAfterSaving}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, AfterTheCloseNothingMoreIsWritten) {
  ClearSlot(0);
  keeper.Finish();
  // Still calls Follow on a modified set, which must stay without effect once Finish has run.
  ClearSlot(1);
  EXPECT_TRUE(store.List().empty());
}

TEST_F(RecoveryTest, FastStepsEndWithTheLastSetOnTheDisk) {
  desktop.selectedSlot = 0;
  for (int slot = 0; slot < 40; ++slot) {
    desktop.selectedSlot = slot;
    tavmiro::ClearSlot(state, desktop);
    keeper.Follow(state);  // no wait: requests come faster than the disk takes them
  }
  keeper.WaitUntilIdle();
  // Sets in between may or may not have reached the disk; the check asks just that the last of the
  // 40 is the one left there.
  EXPECT_EQ(LoadBytes(SetFile(keeper.Id())), SavedBytes());
}

TEST_F(RecoveryTest, TwoWindowsKeepTwoPairsAndNeitherIsOfferedWhileTheyRun) {
  EditorState other;
  LoadStoredLayout(other);
  FormCreate(other, scratch.File("Quenlar.def"));
  RecoveryKeeper otherKeeper(store, Reporter());
  ClearSlot(0);
  // Both windows share one desktop, so the slot is moved for the second command; the two sets then
  // differ.
  desktop.selectedSlot = 1;
  tavmiro::ClearSlot(other, desktop);
  otherKeeper.Follow(other);
  otherKeeper.WaitUntilIdle();

  EXPECT_NE(keeper.Id(), otherKeeper.Id());
  EXPECT_TRUE(PairExists(keeper.Id()));
  EXPECT_TRUE(PairExists(otherKeeper.Id()));
  EXPECT_EQ(store.List().size(), 2u);
  // Both pairs are in the store, yet none is offered, because each record names this running test
  // process.
  EXPECT_TRUE(PairsToOffer(store).empty());

  otherKeeper.Finish();
  EXPECT_TRUE(PairExists(keeper.Id()));
  EXPECT_FALSE(PairExists(otherKeeper.Id()));
}

TEST_F(RecoveryTest, APairOfAnEndedProgramOrOfAReusedProcessIdIsOffered) {
  store.Save("dead", SolidSet(3, 1), DeadRecord(100));
  RecoveryRecord reused;
  reused.processId = ::getpid();
  // The id belongs to a running process, but the start time is off by one, so the record must
  // count as left by an earlier holder of that id.
  reused.processStart = *ProcessStartTime(::getpid()) + 1;
  reused.stepTime = 200;
  store.Save("reused", SolidSet(3, 2), reused);
  ClearSlot(0);  // this window's own pair

  std::vector<std::string> offered;
  for (const RecoveryPair& pair : PairsToOffer(store)) offered.push_back(pair.id);
  // The step times are 200 and 100, so "reused" comes before "dead". This window's own pair is
  // absent, as its process runs.
  EXPECT_EQ(offered, (std::vector<std::string>{"reused", "dead"}));  // newest first
}

TEST_F(RecoveryTest, YesRestoresTheSetAsOneStepThatCountsAsModified) {
  store.Save("dead", SolidSet(87, 9), DeadRecord(1798931100, "/home/user/icons.cmp"));
  desktop.restoreAnswers.push_back(RestoreAnswer::Restore);

  // The offer shows local time, so the zone is fixed: 1798931100 is 23:05 on 2 January 2027 in
  // UTC, but already 3 January in Tokyo.
  const ScopedTimeZone utc("UTC");
  const std::optional<std::string> restored = OfferRecovery(state, desktop, store, Runner());

  EXPECT_EQ(restored, "dead");
  EXPECT_EQ(desktop.restoreOffers, (std::vector<std::pair<std::string, std::string>>{
                                       {"/home/user/icons.cmp", "2027-01-02 23:05"}}));
  ExpectSameSet(state.ImageList1, SetIn(SetFile("dead")));
  EXPECT_EQ(SavedBytes(), LoadBytes(SetFile("dead")));
  // The recorded file becomes the current one, but its contents aren't the restored set, so the
  // set must still count as unsaved.
  EXPECT_TRUE(state.Modified());
  EXPECT_EQ(state.CurrentFile, "/home/user/icons.cmp");
  EXPECT_EQ(state.History.StepCount(), 1);
  EXPECT_EQ(UndoItemText(state), "元に戻す: 復元");
  EXPECT_TRUE(offerErrors.empty());

  // Save offers the recorded file.
  desktop.iconSetsToSave.push_back(std::nullopt);
  // The empty entry cancels the dialog, hence false; the point is the path the dialog started
  // from.
  EXPECT_FALSE(SaveIconSet(state, desktop));
  EXPECT_EQ(desktop.saveDialogStarts, std::vector<std::string>{"/home/user/icons.cmp"});
}

TEST_F(RecoveryTest, TheRestoredSetGoesOnUnderItsPair) {
  store.Save("dead", SolidSet(87, 9), DeadRecord(100));
  desktop.restoreAnswers.push_back(RestoreAnswer::Restore);
  // The keeper must take over the id before it follows the state. Otherwise it would write under
  // its own id and the store would hold two pairs, not the one checked below.
  keeper.TakeOver(*OfferRecovery(state, desktop, store, Runner()));
  keeper.Follow(state);
  keeper.WaitUntilIdle();

  EXPECT_EQ(keeper.Id(), "dead");
  EXPECT_EQ(store.List().size(), 1u);
  // The rewritten record now names this process, which keeps another window from offering the same
  // pair.
  EXPECT_TRUE(RecordedProcessRuns(RecordOf("dead")));
  // Closing without saving is a clean exit: the pair goes.
  keeper.Finish();
  EXPECT_TRUE(store.List().empty());
}

TEST_F(RecoveryTest, AsksNewestFirstAndStopsAtTheFirstYes) {
  store.Save("oldest", SolidSet(87, 1), DeadRecord(100));
  store.Save("middle", SolidSet(87, 2), DeadRecord(200, "/b.cmp"));
  store.Save("newest", SolidSet(87, 3), DeadRecord(300, "/c.cmp"));
  // The answers are used in the order of the questions: Later goes to "newest" at 300, Restore to
  // "middle" at 200, and "oldest" at 100 is not reached.
  desktop.restoreAnswers = {RestoreAnswer::Later, RestoreAnswer::Restore};

  EXPECT_EQ(OfferRecovery(state, desktop, store, Runner()), "middle");
  ASSERT_EQ(desktop.restoreOffers.size(), 2u);
  EXPECT_EQ(desktop.restoreOffers[0].first, "/c.cmp");
  EXPECT_EQ(desktop.restoreOffers[1].first, "/b.cmp");
  ExpectSameSet(state.ImageList1, SetIn(SetFile("middle")));
  // The one left for later and the one never asked about wait for the next start.
  EXPECT_TRUE(fs::exists(RecordFile("newest")));
  EXPECT_TRUE(fs::exists(RecordFile("oldest")));
}

TEST_F(RecoveryTest, NoRemovesThePairAndEscapeLeavesIt) {
  // A copy taken before the offer, to show that neither answer touches the set.
  const TImageList start = state.ImageList1;
  store.Save("declined", SolidSet(87, 1), DeadRecord(200));
  store.Save("later", SolidSet(87, 2), DeadRecord(100));
  desktop.restoreAnswers = {RestoreAnswer::Discard, RestoreAnswer::Later};

  EXPECT_EQ(OfferRecovery(state, desktop, store, Runner()), std::nullopt);
  EXPECT_FALSE(fs::exists(RecordFile("declined")));
  EXPECT_FALSE(fs::exists(SetFile("declined")));
  EXPECT_TRUE(PairExists("later"));
  ExpectSameSet(state.ImageList1, start);
  EXPECT_FALSE(state.Modified());
  EXPECT_EQ(state.History.StepCount(), 0);
}

TEST_F(RecoveryTest, ADamagedPairIsReportedAsOpenReportsItThenRemovedWithoutAQuestion) {
  store.Save("damaged-set", SolidSet(87, 1), DeadRecord(300));
  // Breaks one half of a pair at a time: here the set under a sound record, below the record
  // beside a sound set.
  SaveBytes(SetFile("damaged-set"), BytesOf("TPF0 not a set"));
  store.Save("damaged-record", SolidSet(87, 1), DeadRecord(200));
  SaveBytes(RecordFile("damaged-record"), BytesOf("tavmiro recovery 1\n"));
  store.Save("good", SolidSet(87, 2), DeadRecord(100));
  desktop.restoreAnswers.push_back(RestoreAnswer::Restore);

  // What Open says of the same file.
  SaveBytes(scratch.File("damaged.cmp"), BytesOf("TPF0 not a set"));
  // The expected text is taken from a real Open of the same bytes under another name, so the
  // comparison holds only if the message doesn't depend on the path.
  const std::string openError =
      ErrorOf([&] { OpenIconSetFile(state, desktop, scratch.File("damaged.cmp")); });
  ASSERT_FALSE(openError.empty());

  EXPECT_EQ(OfferRecovery(state, desktop, store, Runner()), "good");
  // The damaged record first: it has no time to be sorted by.
  EXPECT_EQ(
      offerErrors,
      (std::vector<std::string>{
          messages::Format(messages::kFileOpenError, {RecordFile("damaged-record")}), openError}));
  // The one question is for "good"; both damaged pairs were passed over without using up the
  // single queued answer.
  EXPECT_EQ(desktop.restoreOffers.size(), 1u);
  EXPECT_FALSE(fs::exists(SetFile("damaged-set")));
  EXPECT_FALSE(fs::exists(RecordFile("damaged-set")));
  EXPECT_FALSE(fs::exists(RecordFile("damaged-record")));
  ExpectSameSet(state.ImageList1, SetIn(SetFile("good")));
}

TEST_F(RecoveryTest, AnUnwritableStateFolderIsReportedOnceAndTheProgramWorksOn) {
  // A plain file where the parent folder should be makes creating the folder fail whatever the
  // permissions, so the test also holds for a user who may write anywhere.
  SaveBytes(scratch.File("state"), BytesOf("a file where the folder should be"));
  for (int slot = 0; slot < 5; ++slot) ClearSlot(slot);
  Run([&] { Undo(state, desktop); });

  // Five clears and an undo give six chances to fail, but one report is expected.
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "復元用のファイルを書き込めません (" + scratch.File("state/tavmiro") +
                         ")。異常終了すると保存されていない変更は失われます"}));
  // The undone step still counts, as it can be redone.
  EXPECT_EQ(state.History.StepCount(), 5);
  EXPECT_TRUE(state.Modified());
  desktop.iconSetsToSave.push_back(scratch.File("saved.cmp"));
  Run([&] { EXPECT_TRUE(SaveIconSet(state, desktop)); });
  EXPECT_EQ(LoadBytes(scratch.File("saved.cmp")), SavedBytes());
}

struct StepTime {
  const char* name;
  std::int64_t time;
  const char* text;
};
void PrintTo(const StepTime& row, std::ostream* out) {
  *out << row.name;
}

class StepTimeTextTest : public ::testing::TestWithParam<StepTime> {};

// Tokyo is nine hours ahead of UTC and has no summer time today, so time 0 reads 09:00.
TEST_P(StepTimeTextTest, IsTheLocalDateAndMinute) {
  const ScopedTimeZone tokyo("Asia/Tokyo");
  EXPECT_EQ(StepTimeText(GetParam().time), GetParam().text);
}

// 1798931159 is 08:05:59 in Tokyo and must give 08:05, so seconds are cut, not rounded. Sixteen
// hours after 08:05 is 00:05, which must move the date on to 4 January.
INSTANTIATE_TEST_SUITE_P(
    Times, StepTimeTextTest,
    ::testing::Values(StepTime{"Epoch", 0, "1970-01-01 09:00"},
                      StepTime{"SecondsAreDropped", 1798931159, "2027-01-03 08:05"},
                      StepTime{"NextDay", 1798931100 + 16 * 3600, "2027-01-04 00:05"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavmiro::test
