/*
 * Checks how recovery records turn into text and back, which folder the environment selects, how a
 * store saves, lists and removes pairs of an icon set and its record, and how a running process is
 * told from one that has ended. The store tests work on real files in a Folder that lasts for one
 * test, and plant or inspect files directly where the store's own calls would hide the detail.
 * SampleRecord supplies the values for the text and store tests; its text form, kWhole, is the
 * base of the damaged rows. The process tests fork real children and must reap them.
 */
#include "storage/RecoveryStore.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "base/Errors.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"
#include "tests/storage/StorageTestSupport.h"

namespace tavmiro {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Needs a running test, because current_test_info() is null outside one. The test's name keeps
    // tests of one run apart, and the process id keeps apart runs that go on at the same time.
    path_ = fs::temp_directory_path() /
            (std::string("tavmiro-recovery-") + info->name() + "-" + std::to_string(::getpid()));
    // An earlier run that died before its destructor may have left a folder of this name, since
    // process ids are reused.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as empty text, so a missing file shows up as a mismatch only
// against text that is not empty.
std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An environment variable set (or unset) for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, as setenv and unsetenv may invalidate the pointer
    // that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive the
  // object; string literals do.
  const char* name_;
  // Empty when the variable was unset before, which the destructor restores as unset rather than
  // as an empty value.
  std::optional<std::string> old_;
};

RecoveryRecord SampleRecord() {
  RecoveryRecord record;
  record.processId = 4321;
  record.processStart = 987654;
  record.stepTime = 1798931100;
  record.setName = "4321-0000abcd.cmp";
  record.file = "/home/user/icons.cmp";
  return record;
}

void ExpectSameRecord(const RecoveryRecord& actual, const RecoveryRecord& expected) {
  EXPECT_EQ(actual.processId, expected.processId);
  EXPECT_EQ(actual.processStart, expected.processStart);
  EXPECT_EQ(actual.stepTime, expected.stepTime);
  EXPECT_EQ(actual.setName, expected.setName);
  EXPECT_EQ(actual.file, expected.file);
}

TEST(RecoveryRecordText, IsAFewLinesAndReadsBack) {
  const RecoveryRecord record = SampleRecord();
  EXPECT_EQ(RecoveryRecordText(record),
            "tavmiro recovery 1\nprocess 4321\nstarted 987654\ntime 1798931100\n"
            "set 4321-0000abcd.cmp\nfile /home/user/icons.cmp\n");
  const std::optional<RecoveryRecord> read = ParseRecoveryRecord(RecoveryRecordText(record));
  ASSERT_TRUE(read);
  ExpectSameRecord(*read, record);
}

TEST(RecoveryRecordText, ASetWithoutAFileHasNoFileLine) {
  RecoveryRecord record = SampleRecord();
  record.file.clear();
  EXPECT_EQ(RecoveryRecordText(record).find("file"), std::string::npos);
  const std::optional<RecoveryRecord> read = ParseRecoveryRecord(RecoveryRecordText(record));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->file, "");
}

TEST(RecoveryRecordText, AnyPathReadsBackByteForByte) {
  RecoveryRecord record = SampleRecord();
  // The path holds a real newline, a backslash before an ordinary letter, a backslash followed by
  // "n" that must not come back as a newline, and two bytes that are not valid UTF-8.
  record.file = "/tmp/two\nlines\\and a backslash \\n/\x82\xa0.cmp";
  const std::string text = RecoveryRecordText(record);
  // Six newlines end the six lines: signature, process, started, time, set and file. A newline
  // from the path written as it is would make seven.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
  const std::optional<RecoveryRecord> read = ParseRecoveryRecord(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->file, record.file);
}

struct DamagedRecord {
  const char* name;
  std::string text;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages, instead of the raw text or bytes.
void PrintTo(const DamagedRecord& row, std::ostream* out) {
  *out << row.name;
}

class DamagedRecordTest : public ::testing::TestWithParam<DamagedRecord> {};

TEST_P(DamagedRecordTest, IsNoRecord) {
  EXPECT_FALSE(ParseRecoveryRecord(GetParam().text));
}

// Built during static initialisation, so RecoveryRecordText already runs before main.
const std::string kWhole = RecoveryRecordText(SampleRecord());

// Changes the first occurrence. If `from` is absent, find returns npos and replace throws
// std::out_of_range, so a row whose pattern no longer matches the record's text cannot quietly
// test an undamaged record.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Apart from the empty text, each row is kWhole with a single change, so a refusal points to one
// rule. LastLineUnended drops just the final newline: every value is still complete, yet the text
// must be refused. The row names become test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedRecordTest,
    ::testing::Values(
        DamagedRecord{"Empty", ""}, DamagedRecord{"CutShort", kWhole.substr(0, kWhole.size() / 2)},
        DamagedRecord{"LastLineUnended", kWhole.substr(0, kWhole.size() - 1)},
        DamagedRecord{"OtherSignature", Replaced(kWhole, "recovery 1", "recovery 2")},
        DamagedRecord{"LinesSwapped", Replaced(kWhole, "process 4321\nstarted 987654",
                                               "started 987654\nprocess 4321")},
        DamagedRecord{"ProcessZero", Replaced(kWhole, "process 4321", "process 0")},
        DamagedRecord{"ProcessNegative", Replaced(kWhole, "process 4321", "process -4")},
        DamagedRecord{"StartNotANumber", Replaced(kWhole, "started 987654", "started soon")},
        DamagedRecord{"TimeWithSpace", Replaced(kWhole, "time 1798931100", "time 17 98")},
        DamagedRecord{"SetInAnotherFolder", Replaced(kWhole, "set 4321", "set ../4321")},
        DamagedRecord{"SetEmpty", Replaced(kWhole, "set 4321-0000abcd.cmp", "set ")},
        DamagedRecord{"FileEmpty", Replaced(kWhole, "file /home/user/icons.cmp", "file ")},
        DamagedRecord{"FileUnknownEscape", Replaced(kWhole, "/home/user", "/home\\t")},
        DamagedRecord{"FileEndsInEscape", Replaced(kWhole, "icons.cmp\n", "icons.cmp\\\n")},
        DamagedRecord{"ExtraLine", kWhole + "more\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
  const char* name;
  const char* stateHome;  // nullptr: unset
  std::string expected;
};
void PrintTo(const FolderCase& row, std::ostream* out) {
  *out << row.name;
}

class RecoveryFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(RecoveryFolderTest, FollowsTheStateHome) {
  // HOME is fixed as well, so that the default folder does not depend on who runs the tests. Both
  // variables get their old values back when the test ends.
  const ScopedVariable home("HOME", "/home/user");
  const ScopedVariable state("XDG_STATE_HOME", GetParam().stateHome);
  EXPECT_EQ(RecoveryFolder(), GetParam().expected);
}

// A trailing slash in the state home must not be doubled, and an empty value counts as unset: both
// lead to the folder under HOME's .local/state.
INSTANTIATE_TEST_SUITE_P(
    Variables, RecoveryFolderTest,
    ::testing::Values(FolderCase{"Set", "/var/state", "/var/state/tavmiro"},
                      FolderCase{"SetWithSlash", "/var/state/", "/var/state/tavmiro"},
                      FolderCase{"Unset", nullptr, "/home/user/.local/state/tavmiro"},
                      FolderCase{"Empty", "", "/home/user/.local/state/tavmiro"},
                      // A relative state home is invalid and ignored.
                      FolderCase{"Relative", "state", "/home/user/.local/state/tavmiro"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecoveryStore, SaveMakesAPrivateFolderTheSetAsSaveWritesItAndTheRecordLast) {
  const Folder folder;
  const RecoveryStore store(folder / "state/tavmiro");
  const TImageList set = test::SampleSet(5);
  store.Save("7-00000001", set, SampleRecord());

  struct stat info {};
  ASSERT_EQ(::stat((folder / "state/tavmiro").c_str(), &info), 0);
  // The mask drops the file type bits, leaving the permissions to compare.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((folder / "state").c_str(), &info), 0);
  // The parent did not exist either, so Save had to create it. Here it is enough that group and
  // others have no access; the owner's bits are left open.
  EXPECT_EQ(info.st_mode & 0077, 0u);

  SaveIconSetFile(folder / "saved.cmp", set);
  // The reference file comes from the ordinary save function, so the two must agree byte for byte
  // without the test knowing the format.
  EXPECT_EQ(TextOf(folder / "state/tavmiro/7-00000001.cmp"), TextOf(folder / "saved.cmp"));
  RecoveryRecord expected = SampleRecord();
  expected.setName = "7-00000001.cmp";  // a record names its own set
  EXPECT_EQ(TextOf(folder / "state/tavmiro/7-00000001.record"), RecoveryRecordText(expected));
}

TEST(RecoveryStore, ListsEveryPairWithBothFilesAndRemovesThem) {
  const Folder folder;
  const RecoveryStore store(folder / "tavmiro");
  store.Save("1-aa", test::SampleSet(1), SampleRecord());
  store.Save("2-bb", test::SampleSet(2), SampleRecord());
  // A set whose record is not written yet is not a pair, nor is a record without its set.
  WriteText(folder / "tavmiro/3-cc.cmp", "TPF0");
  store.Save("4-dd", test::SampleSet(1), SampleRecord());
  fs::remove(folder / "tavmiro/4-dd.cmp");

  std::vector<std::string> ids;
  for (const RecoveryPair& pair : store.List()) {
    EXPECT_FALSE(pair.damaged) << pair.id;
    // The slash operator binds before the plus, so the folder's path becomes a string first and
    // the id and ending are appended to it.
    EXPECT_EQ(store.SetPath(pair), folder / "tavmiro/" + pair.id + ".cmp");
    ids.push_back(pair.id);
  }
  // Sorting keeps the test independent of the order in which List returns the pairs.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"1-aa", "2-bb"}));

  store.Remove("1-aa");
  // Removing a pair that does not exist must pass quietly; an exception here would fail the test.
  store.Remove("5-never-written");
  EXPECT_FALSE(fs::exists(folder / "tavmiro/1-aa.cmp"));
  EXPECT_FALSE(fs::exists(folder / "tavmiro/1-aa.record"));
  ASSERT_EQ(store.List().size(), 1u);
  EXPECT_EQ(store.List()[0].id, "2-bb");
}

TEST(RecoveryStore, ADamagedRecordIsListedAsDamagedAndAMissingFolderHoldsNone) {
  const Folder folder;
  EXPECT_TRUE(RecoveryStore(folder / "missing").List().empty());

  const RecoveryStore store(folder / "tavmiro");
  store.Save("1-aa", test::SampleSet(1), SampleRecord());
  store.Save("2-bb", test::SampleSet(1), SampleRecord());
  WriteText(folder / "tavmiro/1-aa.record", "tavmiro recovery 1\nprocess");
  // A record that names another pair's set is not believed.
  RecoveryRecord other = SampleRecord();
  // This record is well formed and would parse by itself. It counts as damaged because it lies
  // under 2-bb but names the set of 1-aa.
  other.setName = "1-aa.cmp";
  WriteText(folder / "tavmiro/2-bb.record", RecoveryRecordText(other));

  const std::vector<RecoveryPair> pairs = store.List();
  ASSERT_EQ(pairs.size(), 2u);
  for (const RecoveryPair& pair : pairs) {
    EXPECT_TRUE(pair.damaged) << pair.id;
    // Even a damaged pair carries its own set's name: 2-bb must report "2-bb.cmp", not the
    // "1-aa.cmp" found in its record.
    EXPECT_EQ(pair.record.setName, pair.id + ".cmp");
  }
}

TEST(RecoveryStore, ARecordBeingSavedIsLeftForALaterLookNotTakenForDamaged) {
  const Folder folder;
  const RecoveryStore store(folder / "tavmiro");
  store.Save("1-aa", test::SampleSet(1), SampleRecord());
  {
    // Its window saves it again: the file layer holds the record locked meanwhile.
    FileWriter saving(store.RecordPath("1-aa"));
    // The pair is left out altogether, not listed as damaged. The writer goes out of scope after
    // this, and the next look must find the pair whole again.
    EXPECT_TRUE(store.List().empty());
  }
  ASSERT_EQ(store.List().size(), 1u);
  EXPECT_FALSE(store.List()[0].damaged);
}

TEST(RecoveryStore, ALinkUnderAPairsNameIsRefused) {
  const Folder folder;
  const RecoveryStore store(folder / "tavmiro");
  fs::create_directories(folder / "tavmiro");
  WriteText(folder / "elsewhere.cmp", "keep");
  fs::create_symlink(folder / "elsewhere.cmp", folder / "tavmiro/1-aa.cmp");
  EXPECT_THROW(store.Save("1-aa", test::SampleSet(1), SampleRecord()), EFCreateError);
  // Writing through the link would have replaced this text, so the refusal must come before the
  // target is touched.
  EXPECT_EQ(TextOf(folder / "elsewhere.cmp"), "keep");
}

TEST(RecoveryProcess, ARecordOfThisProcessRunsOneOfAnExitedChildOrAnotherStartDoesNot) {
  const std::optional<std::uint64_t> start = ProcessStartTime(::getpid());
  ASSERT_TRUE(start);
  RecoveryRecord record;
  record.processId = ::getpid();
  record.processStart = *start;
  EXPECT_TRUE(RecordedProcessRuns(record));

  // The same id taken by a process that started at another time is not the recorded process.
  record.processStart = *start + 1;
  EXPECT_FALSE(RecordedProcessRuns(record));

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and the stdio buffers inherited from the parent, which would
  // otherwise run or be flushed a second time.
  if (child == 0) ::_exit(0);
  // Until it is reaped, an exited child remains as a zombie that still holds its process id, so
  // the wait must come before the checks.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  record.processId = child;
  record.processStart = *start;
  EXPECT_FALSE(RecordedProcessRuns(record));
  EXPECT_FALSE(ProcessStartTime(child));
}

TEST(RecoveryProcess, TheStartTimeIsCountedPastBracketsInTheProgramsName) {
  // A program may call itself anything: counted from the first bracket, the fields would be off
  // by three here (the nice value, 0, would pass for the start time).
  int ready[2];
  // The pipe lets the parent wait until the child has renamed itself; without it the start time
  // might be read under the old name.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::prctl(PR_SET_NAME, "a) R 1 (b", 0, 0, 0);
    const char byte = 1;
    (void)!::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  // Read while the child is paused and alive. The result is asserted only after the kill and the
  // wait, because a failing ASSERT returns at once and would leave the child behind.
  const std::optional<std::uint64_t> start = ProcessStartTime(child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(start);
  // A child cannot start before its parent, but both may fall in the same clock tick, hence "at
  // least". A nice value of 0 taken by mistake would fall below the parent's start time.
  EXPECT_GE(*start, *ProcessStartTime(::getpid()));
}

}  // namespace
}  // namespace tavmiro
