/*
 * Checks what an editor state holds after start-up. LoadStoredLayout fills in the built-in image
 * sets and captions, and FormCreate then reads the definition file at the path it is given. Tests
 * that call both do so in that order, so the built-in contents are what remains when the file
 * cannot be used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "resources/Resources.h"
#include "storage/IconSetFile.h"

namespace tavmiro::test {
namespace {

TEST(StoredLayoutTest, HoldsTheBuiltInSetsAndCaptions) {
  EditorState state;
  RecordSomeStep(state);
  // Mode 3 and the recorded step are there to be undone: the load must put the mode back to 1 and
  // leave the state unmodified.
  state.TransparencyMode = 3;
  LoadStoredLayout(state);
  EXPECT_EQ(state.ImageList1.ImageCount(), 87);
  EXPECT_EQ(state.ImageList1.Name(), "ImageList1");
  EXPECT_EQ(state.ImageList1.Left(), 120);
  EXPECT_EQ(state.ImageList1.Top(), 72);
  EXPECT_EQ(state.ImageList2.ImageCount(), 7);
  EXPECT_EQ(state.ImageList2.Name(), "ImageList2");
  EXPECT_EQ(state.ListBox1.Captions(), resources::DefaultCaptions());
  EXPECT_FALSE(state.Modified());
  EXPECT_EQ(state.TransparencyMode, 1);
}

TEST(DefinitionFilePathTest, IsBesideTheExecutable) {
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(DefinitionFilePath(), (executable.parent_path() / "Quenlar.def").string());
}

TEST_F(CommandTest, StartUpMakesWhiteScratchBitmaps) {
  EXPECT_EQ(state.WorkBitmap, Bitmap(16, 16));
  EXPECT_EQ(state.BlankBitmap, Bitmap(16, 16));
  EXPECT_EQ(state.ImageList1.ImageCount(), 87);
  EXPECT_EQ(state.ListBox1.Count(), 87);
  EXPECT_FALSE(state.Modified());
}

TEST_F(CommandTest, DefinitionFileWrittenThenReadAtStartUp) {
  const std::string path = scratch.File("Quenlar.def");
  state.ImageList1 = SolidSet(3, 9);
  state.ListBox1.Assign({"A", "B"});
  RecordSomeStep(state);
  SaveDefinitionFileCommand(state, path);
  // Writing the definition file does not clear the modified flag.
  EXPECT_TRUE(state.Modified());

  EditorState next;
  LoadStoredLayout(next);
  RecordSomeStep(next);
  FormCreate(next, path);
  // Three images in place of the 87 built-in ones show that the file's contents replaced them.
  EXPECT_EQ(next.ImageList1.ImageCount(), 3);
  EXPECT_EQ(next.ListBox1.Captions(), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(next.Modified());
}

TEST_F(CommandTest, DamagedOrFolderDefinitionFile) {
  const std::string folder = scratch.File("folder.def");
  std::filesystem::create_directory(folder);
  EditorState next;
  LoadStoredLayout(next);
  // A folder at the path raises no error and is passed over.
  FormCreate(next, folder);
  EXPECT_EQ(next.ImageList1.ImageCount(), 87);

  const std::string damaged = scratch.File("damaged.def");
  SaveBytes(damaged, {'T', 'P', 'F', '1', 0, 0});
  // The error reaches the caller, and the failed read leaves the built-in sets and captions as
  // they were.
  EXPECT_EQ(ErrorOf([&] { FormCreate(next, damaged); }), "不正なストリーム フォーマット");
  EXPECT_EQ(next.ImageList1.ImageCount(), 87);
  EXPECT_EQ(next.ListBox1.Count(), 87);
  EXPECT_EQ(next.BlankBitmap, Bitmap(16, 16));
  EXPECT_FALSE(next.Modified());
}

}  // namespace
}  // namespace tavmiro::test
