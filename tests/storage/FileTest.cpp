#include "storage/File.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "StorageTestSupport.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/ReservedNames.h"
#include "resources/Resources.h"
#include "storage/ComponentStream.h"
#include "storage/IconSetFile.h"
#include "storage/Payload.h"

namespace tavmiro {
namespace {

using namespace tavmiro::test;
namespace msg = tavmiro::messages;
namespace fs = std::filesystem;

TImageList BuiltInSet() {
  TImageList set = SampleSet(0);
  ReadPayload(set, resources::DefaultIconsPayload());
  return set;
}

// ---- Reading

TEST(FileTest, OpenForReadingFailsWithTheFullPath) {
  TemporaryFolder folder;
  fs::create_directory(folder / "folder");
  ExpectError<EFOpenError>([&] { FileStream::OpenForReading(folder / "missing.cmp"); },
                           OpenError(folder / "missing.cmp"));
  ExpectError<EFOpenError>([&] { FileStream::OpenForReading(folder / "folder"); },
                           OpenError(folder / "folder"));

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
  EXPECT_EQ(file.Position(), record.size());
  EXPECT_EQ(file.ReadToEnd().size(), 9000u);
}

// ---- Writing

TEST(FileTest, WriterCreatesANewFileWithTheUsualPermissions) {
  TemporaryFolder folder;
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
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{writer.TemporaryName(), "a.cmp"}));
  }
  EXPECT_EQ(LoadRawFile(folder / "a.cmp"), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.cmp"});
}

TEST(FileTest, CreateFailsWithTheFullPath) {
  TemporaryFolder folder;
  fs::create_directory(folder / "folder");
  for (const std::string& path :
       {folder / "missing/a.cmp", folder / "folder", std::string("/dev/null")}) {
    ExpectError<EFCreateError>([&] { FileWriter writer(path); }, CreateError(path));
  }
}

// Replaced by rename, and rewritten in place (a second hard link): a failed save leaves every
// name of the file with its previous bytes.
TEST(FileTest, FailedSaveLeavesThePreviousFileByteIdentical) {
  for (const bool secondLink : {false, true}) {
    SCOPED_TRACE(secondLink ? "rewritten in place" : "replaced");
    TemporaryFolder folder;
    const TImageList set = BuiltInSet();
    SaveIconSetFile(folder / "icons.cmp", SampleSet(2));
    std::vector<std::string> names{"icons.cmp"};
    if (secondLink) {
      fs::create_hard_link(folder / "icons.cmp", folder / "other.cmp");
      names.push_back("other.cmp");
    }
    const std::string before = LoadRawFile(folder / "icons.cmp");
    ASSERT_LT(before.size(), 10000u);
    {
      FileSizeLimit limit(20000);  // the 50,267-byte file cannot be written in full
      ExpectError<EWriteError>([&] { SaveIconSetFile(folder / "icons.cmp", set); },
                               std::string(msg::kWriteError));
    }
    for (const std::string& name : names) EXPECT_TRUE(LoadRawFile(folder / name) == before) << name;
    EXPECT_EQ(folder.Names(), names);

    SaveIconSetFile(folder / "icons.cmp", set);
    EXPECT_EQ(LoadRawFile(folder / "icons.cmp").size(), 50267u);
  }
}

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
