/*
 * Checks reading and writing of files on disk, and the icon set files built on top. FileStream
 * opens a file and holds it exclusively until it is destroyed. FileWriter is constructed on a
 * path, filled through its stream and then committed; without the commit the old file stays as it
 * was. Failures to read are expected as EFOpenError and failures to write as EFCreateError, each
 * with the full path in its message. The size limit tests run the same saves with little room to
 * write.
 */
#include "storage/File.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>

#include "StorageTestSupport.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/ReservedNames.h"
#include "storage/ComponentStream.h"
#include "storage/IconSetFile.h"

namespace tavmiro {
namespace {

using namespace tavmiro::test;
namespace fs = std::filesystem;

// ---- Reading

TEST(FileTest, OpenForReadingFailsWithTheFullPath) {
  TemporaryFolder folder;
  fs::create_directory(folder / "folder");
  ExpectError<EFOpenError>([&] { FileStream::OpenForReading(folder / "missing.cmp"); },
                           OpenError(folder / "missing.cmp"));
  ExpectError<EFOpenError>([&] { FileStream::OpenForReading(folder / "folder"); },
                           OpenError(folder / "folder"));

  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  const fs::path previous = fs::current_path();
  fs::current_path(folder.Path());
  // ".." stays in the message: folded as text it could name another file than the kernel reaches.
  ExpectError<EFOpenError>([&] { FileStream::OpenForReading("./sub/../missing.cmp"); },
                           OpenError(folder / "sub/../missing.cmp"));
  fs::current_path(previous);
}

TEST(FileTest, OpenFileIsHeldExclusively) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.cmp", "abc");
  {
    FileStream held = FileStream::OpenForReading(folder / "a.cmp");
    // The second opener is this same process, so a lock owned by the process, such as one from
    // fcntl, would not make it fail. The hold ends with the block, and the open after it succeeds.
    ExpectError<EFOpenError>([&] { FileStream::OpenForReading(folder / "a.cmp"); },
                             OpenError(folder / "a.cmp"));
    ExpectError<EFCreateError>([&] { FileWriter writer(folder / "a.cmp"); },
                               CreateError(folder / "a.cmp"));
  }
  FileStream again = FileStream::OpenForReading(folder / "a.cmp");
  EXPECT_EQ(again.Size(), 3u);
  EXPECT_EQ(ToText(again.ReadToEnd()), "abc");
}

TEST(FileTest, ReadAheadIsGivenBackOnAFile) {
  TemporaryFolder folder;
  const std::string record = Head() + kEnds;
  SaveRawFile(folder / "a.def", record + std::string(9000, 'x'));
  FileStream file = FileStream::OpenForReading(folder / "a.def");
  TImageList set;
  ReadComponentStream(file, set, kMainWindowReservedNames);
  // The reader may fetch more than the record, but must leave the stream right behind it: in a
  // definition file the captions start there.
  EXPECT_EQ(file.Position(), record.size());
  EXPECT_EQ(file.ReadToEnd().size(), 9000u);
}

// ---- Writing

TEST(FileTest, WriterCreatesANewFileWithTheUsualPermissions) {
  TemporaryFolder folder;
  // With a mask of 022 a file asked for as 0666 comes out as 0644, the mode expected below. The
  // mask is process-wide and is therefore restored.
  const mode_t mask = ::umask(022);
  {
    FileWriter writer(folder / "new.cmp");
    writer.GetStream().WriteBuffer(ToBytes("hello"));
    EXPECT_FALSE(fs::exists(folder / "new.cmp"));
    writer.Commit();
  }
  ::umask(mask);
  EXPECT_EQ(LoadRawFile(folder / "new.cmp"), "hello");
  EXPECT_EQ(fs::status(folder / "new.cmp").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.cmp"});
}

TEST(FileTest, WriterReplacesAndKeepsPermissions) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.cmp", "old contents");
  // Mode 0640 differs from the 0644 of the test above, so it has to be taken over from the old
  // file.
  fs::permissions(folder / "a.cmp",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    FileWriter writer(folder / "a.cmp");
    writer.GetStream().WriteBuffer(ToBytes("new"));
    writer.Commit();
  }
  EXPECT_EQ(LoadRawFile(folder / "a.cmp"), "new");
  EXPECT_EQ(fs::status(folder / "a.cmp").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.cmp"});
}

TEST(FileTest, WriterWritesThroughASymbolicLink) {
  TemporaryFolder folder;
  fs::create_directory(folder / "real");
  SaveRawFile(folder / "real/a.cmp", "old");
  fs::create_symlink("real/a.cmp", folder / "link.cmp");
  // The target does not exist yet, so the save has to create real/b.cmp. In both cases the link
  // itself must survive; a rename onto the link's own name would turn it into a regular file.
  fs::create_symlink("real/b.cmp", folder / "dangling.cmp");
  for (const char* name : {"link.cmp", "dangling.cmp"}) {
    FileWriter writer(folder / name);
    writer.GetStream().WriteBuffer(ToBytes(name));
    writer.Commit();
  }
  EXPECT_TRUE(fs::is_symlink(folder / "link.cmp"));
  EXPECT_TRUE(fs::is_symlink(folder / "dangling.cmp"));
  EXPECT_EQ(LoadRawFile(folder / "real/a.cmp"), "link.cmp");
  EXPECT_EQ(LoadRawFile(folder / "real/b.cmp"), "dangling.cmp");
}

TEST(FileTest, WriterWithoutCommitLeavesNothingBehind) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.cmp", "old");
  {
    FileWriter writer(folder / "a.cmp");
    writer.GetStream().WriteBuffer(ToBytes("new and longer"));
    // Until the commit the new bytes sit in a temporary file in the same folder, as rename cannot
    // cross file systems. The writer's destructor removes it.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{writer.TemporaryName(), "a.cmp"}));
  }
  EXPECT_EQ(LoadRawFile(folder / "a.cmp"), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.cmp"});
}

TEST(FileTest, CreateFailsWithTheFullPath) {
  TemporaryFolder folder;
  fs::create_directory(folder / "folder");
  // A missing parent folder, a folder and a device: the constructor alone must refuse them, before
  // any byte is written.
  for (const std::string& path :
       {folder / "missing/a.cmp", folder / "folder", std::string("/dev/null")}) {
    ExpectError<EFCreateError>([&] { FileWriter writer(path); }, CreateError(path));
  }
}

// ---- Under a file-size limit (RLIMIT_FSIZE, SIGXFSZ ignored as our programs ignore it)
// Refused with the create error before a byte of the file changes, and no temporary file left.
// These rows stand for a full disk too: the devices that are full from the first byte (/dev/full)
// are refused before anything is written, as every file that is not a regular file is.

constexpr rlim_t kSizeLimit = 20000;
constexpr int kSmall = 2;   // images of a set well under the limit
constexpr int kLarge = 60;  // images of a set past it

struct SizeLimitCase {
  const char* name;
  bool secondLink;  // a second hard link: rewritten in place, else replaced by rename
  int oldImages;    // the set already in the file; -1 for no file yet
  int newImages;    // the set saved under the limit
  bool saved;       // else refused
};
// GoogleTest finds this by its name and prints a row by its label instead of its raw bytes.
void PrintTo(const SizeLimitCase& row, std::ostream* out) {
  *out << row.name;
}

class SizeLimitTest : public ::testing::TestWithParam<SizeLimitCase> {};

TEST_P(SizeLimitTest, SaveIsRefusedBeforeTheFileChanges) {
  const SizeLimitCase& row = GetParam();
  // Makes sure the two image counts still lie on either side of the limit; if the record format
  // changed, the rows could pass without testing it.
  for (const int images : {kSmall, kLarge}) {
    MemoryStream bytes;
    WriteComponentStream(bytes, SampleSet(images));
    ASSERT_EQ(bytes.Size() > kSizeLimit, images == kLarge) << images << " images";
  }
  TemporaryFolder folder;
  const std::string path = folder / "icons.cmp";
  std::vector<std::string> names;
  if (row.oldImages >= 0) {
    SaveIconSetFile(path, SampleSet(row.oldImages));
    names.push_back("icons.cmp");
  }
  if (row.secondLink) {
    fs::create_hard_link(path, folder / "other.cmp");
    names.push_back("other.cmp");
  }
  const std::string before = LoadRawFile(path);
  {
    // The limit covers the save alone. The files are set up before it and read back after it is
    // lifted.
    FileSizeLimit limit(kSizeLimit);
    if (row.saved) {
      SaveIconSetFile(path, SampleSet(row.newImages));
    } else {
      ExpectError<EFCreateError>([&] { SaveIconSetFile(path, SampleSet(row.newImages)); },
                                 CreateError(path));
    }
  }
  MemoryStream expected;
  WriteComponentStream(expected, SampleSet(row.newImages));
  // With a second link both names must show the same bytes. For a new file the list is empty, so
  // the check of the folder below does the work: neither the file nor a temporary one may be
  // there.
  for (const std::string& name : names) {
    EXPECT_TRUE(LoadRawFile(folder / name) == (row.saved ? ToText(expected.Bytes()) : before))
        << name;
  }
  EXPECT_EQ(folder.Names(), names);
}

// Written in place, both the old and the new bytes must fit under the limit; replaced, only the
// new ones. kSmall + 1 makes the saved set differ from the old one, so a save that did nothing
// would fail.
INSTANTIATE_TEST_SUITE_P(
    Saves, SizeLimitTest,
    ::testing::Values(SizeLimitCase{"InPlaceNewBytesPastTheLimit", true, kSmall, kLarge, false},
                      // Its old bytes could not be written back if the new ones failed.
                      SizeLimitCase{"InPlaceOldBytesPastTheLimit", true, kLarge, kSmall, false},
                      SizeLimitCase{"InPlaceUnderTheLimit", true, kSmall, kSmall + 1, true},
                      SizeLimitCase{"ReplacedNewBytesPastTheLimit", false, kSmall, kLarge, false},
                      // A replacement never writes the old bytes again.
                      SizeLimitCase{"ReplacedOldBytesPastTheLimit", false, kLarge, kSmall, true},
                      SizeLimitCase{"NewFilePastTheLimit", false, -1, kLarge, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Icon set files

TEST(IconSetFileTest, WrittenFileReadsBackTheSameSet) {
  TemporaryFolder folder;
  TImageList source = SampleSet(5);
  source.SetBkColor(0x00123456);
  source.SetTag(-7);
  SaveIconSetFile(folder / "a.cmp", source);
  MemoryStream expected;
  WriteComponentStream(expected, source);
  EXPECT_TRUE(LoadRawFile(folder / "a.cmp") == ToText(expected.Bytes()));

  TImageList read;
  LoadIconSetFile(folder / "a.cmp", read, kMainWindowReservedNames);
  // The set that was read is written once more, so the two sets are compared by all that a record
  // stores of them.
  MemoryStream again;
  WriteComponentStream(again, read);
  EXPECT_TRUE(again.Bytes() == expected.Bytes());
}

TEST(IconSetFileTest, MissingFileLeavesTheSetUntouched) {
  TemporaryFolder folder;
  TImageList set = SampleSet(3);
  ExpectError<EFOpenError>(
      [&] { LoadIconSetFile(folder / "none.cmp", set, kMainWindowReservedNames); },
      OpenError(folder / "none.cmp"));
  EXPECT_EQ(set.ImageCount(), 3);
}

}  // namespace
}  // namespace tavmiro
