// Saves over what the file system can throw at them: symbolic links and "..", loops, overlong
// names, files that are not regular, folders we may not write, hard links, other owners and
// extended attributes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "StorageTestSupport.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"
#include "storage/PictureFile.h"

namespace tavmiro {
namespace {

using namespace tavmiro::test;
namespace msg = tavmiro::messages;
namespace fs = std::filesystem;

// One complete save. Without the Commit the writer would drop the new bytes.
void Save(const std::string& path, std::string_view bytes) {
  FileWriter writer(path);
  writer.GetStream().WriteBuffer(ToBytes(bytes));
  writer.Commit();
}

// ---- Symbolic links are followed as the kernel follows them

struct LinkCase {
  const char* name;
  const char* path;       // what the user names
  const char* written;    // the file open(path) reaches
  const char* untouched;  // the file a textual folding of the path would reach
};
// Lets GoogleTest print a failing row by its label rather than as raw pointers.
void PrintTo(const LinkCase& row, std::ostream* out) {
  *out << row.name;
}

class LinkedPathTest : public ::testing::TestWithParam<LinkCase> {};

// In the folder:  link -> real/deep,  real/deep/set.cmp -> ../shared/set.cmp,
// real/deep/fresh.cmp -> ../shared/fresh.cmp (dangling),  chain.cmp -> link/set.cmp,
// absolute.cmp -> <folder>/link/../icons.cmp;  decoys icons.cmp and shared/set.cmp.
TEST_P(LinkedPathTest, SaveWritesTheFileThatOpenReaches) {
  const LinkCase& row = GetParam();
  TemporaryFolder folder;
  fs::create_directories(folder / "real/deep");
  fs::create_directories(folder / "real/shared");
  fs::create_directories(folder / "shared");
  // The decoys lie where folding the path as text would lead. "link/../icons.cmp" folds to
  // icons.cmp, but the kernel enters real/deep through the link and goes up from there, to
  // real/icons.cmp.
  SaveRawFile(folder / "icons.cmp", "decoy");
  SaveRawFile(folder / "shared/set.cmp", "decoy");
  SaveRawFile(folder / "real/icons.cmp", "old");
  SaveRawFile(folder / "real/shared/set.cmp", "old");
  fs::create_symlink("real/deep", folder / "link");
  // A relative target counts from the folder that holds the link, so this one leads to
  // real/shared/set.cmp, whichever path was used to reach the link.
  fs::create_symlink("../shared/set.cmp", folder / "real/deep/set.cmp");
  fs::create_symlink("../shared/fresh.cmp", folder / "real/deep/fresh.cmp");
  fs::create_symlink("link/set.cmp", folder / "chain.cmp");
  fs::create_symlink(folder / "link/../icons.cmp", folder / "absolute.cmp");

  Save(folder / row.path, "new");

  EXPECT_EQ(LoadRawFile(folder / row.written), "new");
  EXPECT_EQ(LoadRawFile(folder / row.path), "new");  // as the kernel reads it
  // Compared with the new bytes rather than with "decoy", because shared/fresh.cmp is not set up
  // at all.
  EXPECT_NE(LoadRawFile(folder / row.untouched), "new");
  // The save must go through the links and not put a regular file in their place.
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_TRUE(fs::is_symlink(folder / "real/deep/set.cmp"));
}

// The chain takes three steps: chain.cmp leads to link/set.cmp, link turns that into
// real/deep/set.cmp, and that link ends at real/shared/set.cmp. A writer that resolved only the
// first link, or took each target from the top folder, would reach another file.
INSTANTIATE_TEST_SUITE_P(Paths, LinkedPathTest,
                         ::testing::Values(LinkCase{"DotDotAfterALinkedFolder", "link/../icons.cmp",
                                                    "real/icons.cmp", "icons.cmp"},
                                           LinkCase{"RelativeLinkInALinkedFolder", "link/set.cmp",
                                                    "real/shared/set.cmp", "shared/set.cmp"},
                                           LinkCase{"DanglingLinkInALinkedFolder", "link/fresh.cmp",
                                                    "real/shared/fresh.cmp", "shared/fresh.cmp"},
                                           LinkCase{"ChainOfLinks", "chain.cmp",
                                                    "real/shared/set.cmp", "shared/set.cmp"},
                                           LinkCase{"AbsoluteLinkWithDotDot", "absolute.cmp",
                                                    "real/icons.cmp", "icons.cmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileWriterTest, MessagesShowThePathUnfolded) {
  // Single dots, doubled slashes and a slash at the end can go without changing the file that is
  // meant. ".." has to stay, since what it reaches depends on links before it. A relative path
  // gets the current folder in front.
  EXPECT_EQ(FullPath("/a/./b//../c/"), "/a/b/../c");
  EXPECT_EQ(FullPath("/"), "/");
  const std::string current = fs::current_path().string();
  EXPECT_EQ(FullPath("link/../x.cmp"), current + "/link/../x.cmp");
}

// ---- Whatever the path, an error of ours and no wait

TEST(FileWriterTest, LoopsAndOverlongPathsAreOurErrors) {
  TemporaryFolder folder;
  // Two links that point at each other, here as the file itself and below as a folder on the way
  // to it. The kernel gives up on both with an error.
  fs::create_symlink("b.cmp", folder / "a.cmp");
  fs::create_symlink("a.cmp", folder / "b.cmp");
  fs::create_symlink("loop2", folder / "loop1");
  fs::create_symlink("loop1", folder / "loop2");
  // 300 bytes are too long for one name on Linux, where 255 is the usual limit. The 256-byte name
  // in the list below is one past it, as the last part of the path.
  const std::string longFolder = folder / (std::string(300, 'f') + "/x.cmp");
  // Each part is short here, but the whole grows past the 4096 bytes that Linux takes for a path.
  std::string deep = folder.Path().string();
  while (deep.size() < 5000) deep += "/sub";
  deep += "/x.cmp";
  for (const std::string& path : {folder / "a.cmp", folder / "loop1/x.cmp", longFolder, deep,
                                  folder / std::string(256, 'n')}) {
    // Cut to 80 bytes, or a failure would print a path of some 5000.
    SCOPED_TRACE(path.substr(0, 80));
    ExpectError<EFOpenError>([&] { FileStream::OpenForReading(path); }, OpenError(path));
    ExpectError<EFOpenError>([&] { LoadPictureFile(path); }, OpenError(path));
    ExpectError<EFCreateError>([&] { FileWriter writer(path); }, CreateError(path));
  }
}

TEST(FileWriterTest, OnlyRegularFilesAreReadOrReplacedAndNothingWaits) {
  TemporaryFolder folder;
  fs::create_directory(folder / "folder.cmp");
  // A plain open of a pipe for reading waits until somebody opens it for writing, so a wrong order
  // of checks would hang this test rather than fail it.
  ASSERT_EQ(::mkfifo((folder / "pipe.cmp").c_str(), 0644), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder / "socket.cmp";
  // The path must be shorter than the array, so that a zero byte of the cleared address is left to
  // end it.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what creates the socket's file in the folder.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // The two devices would deliver bytes without end, so a reader that went on to the end of the
  // file would not come back.
  for (const std::string& path : {folder / "pipe.cmp", folder / "folder.cmp", socketPath,
                                  std::string("/dev/zero"), std::string("/dev/urandom")}) {
    SCOPED_TRACE(path);
    ExpectError<EFOpenError>([&] { FileStream::OpenForReading(path); }, OpenError(path));
    ExpectError<EFOpenError>([&] { LoadPictureFile(path); }, OpenError(path));
    ExpectError<EFCreateError>([&] { FileWriter writer(path); }, CreateError(path));
  }
  ::close(listener);
  // A link to a pipe is no better than the pipe.
  fs::create_symlink("pipe.cmp", folder / "link.cmp");
  ExpectError<EFCreateError>([&] { FileWriter writer(folder / "link.cmp"); },
                             CreateError(folder / "link.cmp"));
  // The message names the link that was asked for, not the pipe behind it.
  ExpectError<EFOpenError>([&] { FileStream::OpenForReading(folder / "link.cmp"); },
                           OpenError(folder / "link.cmp"));
}

TEST(FileWriterTest, FolderWithoutSearchPermissionIsOurError) {
  TemporaryFolder folder;
  // Opens the temporary folder to everybody, so the other user is stopped by "locked" and not on
  // the way to it.
  fs::permissions(folder.Path(), fs::perms::all);
  fs::create_directory(folder / "locked");
  SaveRawFile(folder / "locked/a.cmp", "old");
  // Mode 0644 on a folder lets its names be listed, but without the search bit nothing inside can
  // be reached, not even to look at its type.
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::others_read);
  const std::string path = folder / "locked/a.cmp";
  // Run as another user because root passes such permission checks. The function reports a problem
  // as text, and an empty string means that both refusals came with the right message.
  const std::string problem = AsUnprivilegedUser([&]() -> std::string {
    try {
      FileStream::OpenForReading(path);
      return "read without search permission";
    } catch (const EFOpenError& error) {
      if (error.Message() != OpenError(path)) return error.Message();
    }
    try {
      FileWriter writer(path);
      return "wrote without search permission";
    } catch (const EFCreateError& error) {
      if (error.Message() != CreateError(path)) return error.Message();
    }
    return "";
  });
  EXPECT_EQ(problem, "");
  // Gives the owner the search bit back, without which the file inside could not be removed.
  fs::permissions(folder / "locked", fs::perms::owner_all);
}

TEST(FileWriterTest, NamesOfEveryLengthTheFolderTakesCanBeSaved) {
  TemporaryFolder folder;
  // 255 bytes is the longest name common Linux file systems take. A temporary name made by adding
  // to the file's own name would be too long here. The first save creates the file and the second
  // replaces it.
  const std::string name(255, 'n');
  Save(folder / name, "first");
  Save(folder / name, "second");
  EXPECT_EQ(LoadRawFile(folder / name), "second");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
}

// ---- Folders and the names a program chooses in them

struct FolderCase {
  const char* name;
  std::function<void(const TemporaryFolder& folder)> operation;
  const char* failing;  // the path the error names, in the folder
  bool create;          // the create error, else the open error
};
void PrintTo(const FolderCase& row, std::ostream* out) {
  *out << row.name;
}

class FolderErrorTest : public ::testing::TestWithParam<FolderCase> {};

// In the folder: afile, dir/ holding 05-loop (a link to itself), link.png -> afile, pipe.png.
TEST_P(FolderErrorTest, FailsWithOurErrorAndTouchesNothing) {
  const FolderCase& row = GetParam();
  TemporaryFolder folder;
  SaveRawFile(folder / "afile", "old");
  fs::create_directory(folder / "dir");
  // The link names itself, so following it fails however often it is tried.
  fs::create_symlink("05-loop", folder / "dir/05-loop");
  fs::create_symlink("afile", folder / "link.png");
  ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0644), 0);
  // Taken before the operation; comparing it afterwards shows that a refused call left no new
  // entry and removed none.
  const std::vector<std::string> names = folder.Names();
  const std::string path = folder / row.failing;
  if (row.create) {
    ExpectError<EFCreateError>([&] { row.operation(folder); }, CreateError(path));
  } else {
    ExpectError<EFOpenError>([&] { row.operation(folder); }, OpenError(path));
  }
  EXPECT_EQ(LoadRawFile(folder / "afile"), "old");
  EXPECT_EQ(folder.Names(), names);
}

// The error names the path at fault: for the loop that is the entry, not the folder being listed,
// and for MakeUnderAFile the whole path asked for, not the file in its way. SaveRefusingALink
// names a link to a good regular file, which a plain FileWriter would follow; kRefuse makes the
// link itself the error.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderErrorTest,
    ::testing::Values(
        FolderCase{"ListMissingFolder", [](auto& f) { ListFolder(f / "nope"); }, "nope", false},
        FolderCase{"ListAFile", [](auto& f) { ListFolder(f / "afile"); }, "afile", false},
        FolderCase{"ListAPipe", [](auto& f) { ListFolder(f / "pipe.png"); }, "pipe.png", false},
        FolderCase{"ListALoopOfLinks", [](auto& f) { ListFolder(f / "dir"); }, "dir/05-loop",
                   false},
        FolderCase{"MakeOverAFile", [](auto& f) { MakeFolder(f / "afile"); }, "afile", true},
        FolderCase{"MakeUnderAFile", [](auto& f) { MakeFolder(f / "afile/sub/deeper"); },
                   "afile/sub/deeper", true},
        FolderCase{"PlainNameIsALink", [](auto& f) { CheckPlainFileName(f / "link.png"); },
                   "link.png", true},
        FolderCase{"PlainNameIsAPipe", [](auto& f) { CheckPlainFileName(f / "pipe.png"); },
                   "pipe.png", true},
        FolderCase{"PlainNameIsAFolder", [](auto& f) { CheckPlainFileName(f / "dir"); }, "dir",
                   true},
        FolderCase{"SaveRefusingALink",
                   [](auto& f) { SaveFile(f / "link.png", ToBytes("new"), FinalLink::kRefuse); },
                   "link.png", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderTest, ListingIsSortedAndMakingKeepsWhatIsThere) {
  TemporaryFolder folder;
  // Creates the missing parent too and accepts a slash at the end. The next call finds the folder
  // there and leaves b in it alone.
  MakeFolder(folder / "a/b/");
  MakeFolder(folder / "a");
  // The entries are made out of order, so the sorted result below is not merely the order of
  // creation.
  SaveRawFile(folder / "a/2.png", "");
  fs::create_symlink("2.png", folder / "a/1.png");
  fs::create_symlink("none.png", folder / "a/3.png");
  std::vector<std::pair<std::string, bool>> listed;
  for (const FolderEntry& entry : ListFolder(folder / "a")) {
    listed.emplace_back(entry.name, entry.regularFile);
  }
  // A link counts as what it leads to, so 1.png is a regular file. The dangling 3.png is listed as
  // not regular, without the error that a loop of links gives.
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, bool>>{
                        {"1.png", true}, {"2.png", true}, {"3.png", false}, {"b", false}}));
  // An existing regular file passes, and so does a name that is still free.
  CheckPlainFileName(folder / "a/2.png");
  CheckPlainFileName(folder / "a/4.png");
  SaveFile(folder / "a/2.png", ToBytes("new"), FinalLink::kRefuse);
  EXPECT_EQ(LoadRawFile(folder / "a/2.png"), "new");
}

// ---- The saved file stays the file it was

TEST(FileWriterTest, SecondHardLinkSeesTheNewBytes) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.cmp", "old");
  // Two names for one file. A rename onto a.cmp would split them and leave the old bytes under
  // b.cmp, so the writer has to choose writing in place.
  fs::create_hard_link(folder / "a.cmp", folder / "b.cmp");
  {
    FileWriter writer(folder / "a.cmp");
    EXPECT_TRUE(writer.InPlace());
    writer.GetStream().WriteBuffer(ToBytes("new and longer"));
    writer.Commit();
  }
  EXPECT_EQ(LoadRawFile(folder / "a.cmp"), "new and longer");
  EXPECT_EQ(LoadRawFile(folder / "b.cmp"), "new and longer");
  // Still 2, so both names belong to one file and not to two equal copies.
  EXPECT_EQ(fs::hard_link_count(folder / "a.cmp"), 2u);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.cmp", "b.cmp"}));
}

TEST(FileWriterTest, ReplacementKeepsExtendedAttributes) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.cmp", "old");
  const std::string path = folder / "a.cmp";
  // Five bytes without a terminating zero. File systems without user attributes cannot run this
  // test, so it is skipped there.
  if (::setxattr(path.c_str(), "user.origin", "drawn", 5, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes";
  }
  {
    FileWriter writer(path);
    // This file is replaced by a new one, which has no attributes unless the writer copies them
    // over.
    EXPECT_FALSE(writer.InPlace());
    writer.GetStream().WriteBuffer(ToBytes("new"));
    writer.Commit();
  }
  // Cleared and larger than the value, so the five bytes read into it end in a zero and can be
  // compared as a string.
  char value[16] = {};
  ASSERT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 5);
  EXPECT_EQ(std::string(value), "drawn");
  EXPECT_EQ(LoadRawFile(path), "new");
}

TEST(FileWriterTest, FolderWeMayNotWriteOverAFileWeMay) {
  TemporaryFolder folder;
  fs::permissions(folder.Path(), fs::perms::all);
  fs::create_directory(folder / "shared");
  SaveRawFile(folder / "shared/a.cmp", "old contents");
  // Mode 0666: the other user may write the file itself.
  fs::permissions(folder / "shared/a.cmp", fs::perms::all & ~fs::perms::owner_exec &
                                               ~fs::perms::group_exec & ~fs::perms::others_exec);
  // Mode 0755: the other user may enter the folder but not create or rename in it. That rules out
  // a temporary file and leaves writing in place as the way to save.
  fs::permissions(folder / "shared", fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
  const std::string problem = AsUnprivilegedUser([&]() -> std::string {
    {
      FileWriter writer(folder / "shared/a.cmp");
      if (!writer.InPlace()) return "not written in place";
      writer.GetStream().WriteBuffer(ToBytes("new"));
      writer.Commit();
    }
    // Here there is no file to write in place and none can be created, so the save must fail.
    try {
      FileWriter writer(folder / "shared/b.cmp");
      return "created a file in a folder we may not write";
    } catch (const EFCreateError&) {
    }
    return "";
  });
  EXPECT_EQ(problem, "");
  EXPECT_EQ(LoadRawFile(folder / "shared/a.cmp"), "new");
  std::vector<std::string> names;
  // Looks in the subfolder itself, where a temporary file would have been left behind.
  for (const auto& entry : fs::directory_iterator(folder / "shared")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"a.cmp"});
}

TEST(FileWriterTest, SavesKeepTheOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of two owners";
  constexpr uid_t kNobody = 65534;
  TemporaryFolder folder;
  // Everybody may create and rename in this folder, so the writing in place expected below comes
  // from the owner of the file and not from the folder's permissions.
  fs::permissions(folder.Path(), fs::perms::all);
  SaveRawFile(folder / "root.cmp", "old");
  fs::permissions(folder / "root.cmp", fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::group_write |
                                           fs::perms::others_read | fs::perms::others_write);
  SaveRawFile(folder / "nobody.cmp", "old");
  // Giving a file to another user needs root, hence the skip above.
  ASSERT_EQ(::chown((folder / "nobody.cmp").c_str(), kNobody, kNobody), 0);

  // Another user may write our file, but cannot give a new one our name: written in place.
  EXPECT_EQ(AsUnprivilegedUser([&]() -> std::string {
              FileWriter writer(folder / "root.cmp");
              if (!writer.InPlace()) return "replaced";
              writer.GetStream().WriteBuffer(ToBytes("by nobody"));
              writer.Commit();
              return "";
            }),
            "");
  // We may give the replacement the other user's name: replaced, owner kept.
  {
    FileWriter writer(folder / "nobody.cmp");
    // Replaced although the owner differs, since root can hand the new file to nobody. The checks
    // below expect both the user and the group to be carried over.
    EXPECT_FALSE(writer.InPlace());
    writer.GetStream().WriteBuffer(ToBytes("by root"));
    writer.Commit();
  }
  struct stat info {};
  ASSERT_EQ(::stat((folder / "root.cmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(LoadRawFile(folder / "root.cmp"), "by nobody");
  ASSERT_EQ(::stat((folder / "nobody.cmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNobody);
  EXPECT_EQ(LoadRawFile(folder / "nobody.cmp"), "by root");
}

}  // namespace
}  // namespace tavmiro
