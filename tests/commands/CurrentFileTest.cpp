// The file the window works on: where Save's dialog starts, which file a drop opens, and the
// question before Save overwrites a file that another program changed since.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"

namespace tavmiro::test {
namespace {

class CurrentFileTest : public CommandTest {
 protected:
  std::string SetFile(const std::string& name, int count = 87, std::uint8_t seed = 0x33) {
    const std::string path = scratch.File(name);
    SaveIconSetFile(path, SolidSet(count, seed));
    return path;
  }
  void Open(const std::string& path) {
    desktop.iconSetsToOpen.push_back(path);
    OpenIconSet(state, desktop);
  }
  bool Save(const std::string& path) {
    desktop.iconSetsToSave.push_back(path);
    return SaveIconSet(state, desktop);
  }
};

TEST_F(CurrentFileTest, EverySuccessfulOpenAndSaveNamesTheFileAndAFailureKeepsIt) {
  EXPECT_EQ(state.CurrentFile, "");
  EXPECT_FALSE(state.CurrentFileIdentity.has_value());

  const std::string started = SetFile("started.cmp");
  OpenIconSetAtStart(state, desktop, started);
  EXPECT_EQ(state.CurrentFile, started);
  EXPECT_EQ(state.CurrentFileIdentity, IdentifyFile(started));

  const std::string opened = SetFile("opened.cmp");
  Open(opened);
  EXPECT_EQ(state.CurrentFile, opened);

  const std::string dropped = SetFile("dropped.cmp");
  DropFileOnRow(state, desktop, 4, dropped);
  EXPECT_EQ(state.CurrentFile, dropped);

  const std::string saved = scratch.File("saved");
  EXPECT_TRUE(Save(saved));
  EXPECT_EQ(state.CurrentFile, saved + ".cmp");  // as written, its extension added
  EXPECT_EQ(state.CurrentFileIdentity, IdentifyFile(saved + ".cmp"));

  // Failed opens and a failed save name nothing new.
  const std::string damaged = scratch.File("damaged.cmp");
  SaveBytes(damaged, Bytes{'T', 'P', 'F', '0', 1, 2, 3});
  EXPECT_NE(ErrorOf([&] { Open(damaged); }), "");
  EXPECT_NE(ErrorOf([&] { Open(scratch.File("missing.cmp")); }), "");
  EXPECT_NE(ErrorOf([&] { Save(scratch.File("no-folder/set.cmp")); }), "");
  desktop.iconSetsToOpen.push_back(std::nullopt);
  OpenIconSet(state, desktop);
  EXPECT_EQ(state.CurrentFile, saved + ".cmp");
}

// A relative name is kept as the full path: the dialog and the question name the same file
// whatever folder the program is in later.
TEST_F(CurrentFileTest, ARelativeNameIsKeptAsItsFullPath) {
  const std::string path = SetFile("relative.cmp");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  OpenIconSetAtStart(state, desktop, "./relative.cmp");
  std::filesystem::current_path(previous);
  EXPECT_EQ(state.CurrentFile, path);
}

TEST_F(CurrentFileTest, SaveDialogStartsAtTheFileLastOpenedOrSaved) {
  RecordSomeStep(state);
  desktop.iconSetsToSave.push_back(std::nullopt);
  EXPECT_FALSE(SaveIconSet(state, desktop));
  const std::string opened = SetFile("opened.cmp");
  OpenIconSetAtStart(state, desktop, opened);
  RecordSomeStep(state);
  EXPECT_TRUE(Save(opened));  // Enter in the dialog: the file the user works on
  const std::string other = scratch.File("other.cmp");
  EXPECT_TRUE(Save(other));
  desktop.iconSetsToSave.push_back(std::nullopt);
  EXPECT_FALSE(SaveIconSet(state, desktop));
  EXPECT_EQ(desktop.saveDialogStarts, (std::vector<std::string>{"", opened, opened, other}));
  EXPECT_TRUE(desktop.overwriteQuestions.empty());
}

// A file that starts with "TPF0" opens as Open opens one, the selection kept; any other file is
// imported into the row it was dropped on.
TEST_F(CurrentFileTest, ADroppedIconSetFileOpensAndAPictureGoesIntoItsRow) {
  desktop.selectedSlot = 2;
  TImageList asRead;
  const std::string set = SetFile("dropped.cmp", 3);
  LoadIconSetFile(set, asRead, {});
  DropFileOnRow(state, desktop, 9, set);
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"RefreshSlotList"});
  EXPECT_EQ(state.ImageList1.ImageAt(0), asRead.ImageAt(0));
  EXPECT_EQ(desktop.selectedSlot, 2);
  EXPECT_EQ(UndoItemText(state), "元に戻す: 開く");
  EXPECT_EQ(state.History.StepCount(), 1);
  EXPECT_TRUE(state.Modified());

  // A definition file starts the same way: its icons open as Open would open them.
  const std::string definition = scratch.File("Quenlar.def");
  SaveDefinitionFileCommand(state, definition);
  desktop.calls.clear();
  DropFileOnRow(state, desktop, 9, definition);
  EXPECT_EQ(state.CurrentFile, definition);
  EXPECT_EQ(state.History.StepCount(), 2);

  const std::string picture = scratch.File("red.bmp");
  SaveBytes(picture, BitmapFile24(4, 4, [](int, int) { return Rgb(0xD0, 0x20, 0x20); }));
  state.TransparencyMode = 5;
  DropFileOnRow(state, desktop, 9, picture);
  EXPECT_EQ(desktop.selectedSlot, 9);
  EXPECT_EQ(state.ImageList1.ImageAt(9).pixels[0], Rgb(0xD0, 0x20, 0x20));
  EXPECT_EQ(UndoItemText(state).rfind("元に戻す: ファイルから読込む (", 0), 0u);
  EXPECT_EQ(state.CurrentFile, definition);

  // A file too short for the signature is a picture file (and the bitmap reader's error).
  const std::string shortFile = scratch.File("TPF");
  SaveBytes(shortFile, Bytes{'T', 'P', 'F'});
  EXPECT_EQ(ErrorOf([&] { DropFileOnRow(state, desktop, 1, shortFile); }),
            "ストリームからの読み込みエラー");
  const std::string missing = scratch.File("missing.cmp");
  EXPECT_EQ(ErrorOf([&] { DropFileOnRow(state, desktop, 1, missing); }),
            "ファイル " + missing + " は開けません");
}

TEST_F(CurrentFileTest, ADamagedFileOnTheCommandLineIsNamedAboveItsMessage) {
  const std::string damaged = scratch.File("damaged.cmp");
  SaveBytes(damaged, Bytes{'T', 'P', 'F', '1'});
  EXPECT_EQ(ErrorOf([&] { OpenIconSetAtStart(state, desktop, damaged); }),
            damaged + "\n不正なストリーム フォーマット");
  // The message of a file that cannot be opened names it already.
  const std::string missing = scratch.File("missing.cmp");
  EXPECT_EQ(ErrorOf([&] { OpenIconSetAtStart(state, desktop, missing); }),
            "ファイル " + missing + " は開けません");
  EXPECT_EQ(state.CurrentFile, "");
  EXPECT_FALSE(state.Modified());
}

// ---------------------------------------------------------------------------------------------
// Changed on disk

// What another program does to the opened file before Save.
struct ChangeCase {
  const char* name;
  void (*change)(const std::string& path, const std::string& spare);
  bool asks;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
  *out << c.name;
}

void Unchanged(const std::string&, const std::string&) {}
void Grown(const std::string& path, const std::string&) {
  Bytes bytes = LoadBytes(path);
  bytes.push_back(0);
  SaveBytes(path, bytes);
}
// The same bytes written again, an hour later by the clock.
void Touched(const std::string& path, const std::string&) {
  const auto time = std::filesystem::last_write_time(path);
  SaveBytes(path, LoadBytes(path));
  std::filesystem::last_write_time(path, time + std::chrono::hours(1));
}
// Another file of the same size and time renamed over it.
void Replaced(const std::string& path, const std::string& spare) {
  SaveBytes(spare, LoadBytes(path));
  std::filesystem::last_write_time(spare, std::filesystem::last_write_time(path));
  std::filesystem::rename(spare, path);
}
void Deleted(const std::string& path, const std::string&) {
  std::filesystem::remove(path);
}

class ChangedOnDiskTest : public CurrentFileTest,
                          public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedOnDiskTest, SaveAsksOnlyWhenTheFileItWouldOverwriteChanged) {
  const ChangeCase& c = GetParam();
  const std::string path = SetFile("opened.cmp", 87, 0x10);
  OpenIconSetAtStart(state, desktop, path);
  desktop.selectedSlot = 3;
  ClearSlot(state, desktop);
  c.change(path, scratch.File("spare.cmp"));
  const bool existed = std::filesystem::exists(path);
  const Bytes before = existed ? LoadBytes(path) : Bytes{};

  const std::string written = scratch.File("written.cmp");
  SaveIconSetFile(written, state.ImageList1);
  if (c.asks) {
    // いいえ: nothing written, the set still unsaved.
    desktop.overwriteAnswers.push_back(false);
    EXPECT_FALSE(Save(path));
    EXPECT_EQ(LoadBytes(path), before);
    EXPECT_TRUE(state.Modified());
    EXPECT_EQ(desktop.overwriteQuestions, std::vector<std::string>{path});
    // はい: written as usual, and the file as now written is the one remembered.
    desktop.overwriteAnswers.push_back(true);
  }
  EXPECT_TRUE(Save(path));
  EXPECT_EQ(LoadBytes(path), LoadBytes(written));
  EXPECT_FALSE(state.Modified());
  EXPECT_EQ(desktop.overwriteQuestions.size(), c.asks ? 2u : 0u);
  EXPECT_EQ(state.CurrentFileIdentity, IdentifyFile(path));

  // Saved again at once: nothing changed since, nothing asked.
  RecordSomeStep(state);
  EXPECT_TRUE(Save(path));
  EXPECT_EQ(desktop.overwriteQuestions.size(), c.asks ? 2u : 0u);
  EXPECT_TRUE(desktop.overwriteAnswers.empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedOnDiskTest,
                         ::testing::Values(ChangeCase{"unchanged", Unchanged, false},
                                           ChangeCase{"size changed", Grown, true},
                                           ChangeCase{"time changed", Touched, true},
                                           ChangeCase{"replaced by rename", Replaced, true},
                                           ChangeCase{"deleted", Deleted, false}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           std::string name = info.param.name;
                           for (char& letter : name) {
                             if (letter == ' ') letter = '_';
                           }
                           return name;
                         });

TEST_F(CurrentFileTest, SavingToAnotherFileAsksNothing) {
  const std::string path = SetFile("opened.cmp");
  Open(path);
  Grown(path, {});
  const std::string other = SetFile("other.cmp");
  EXPECT_TRUE(Save(other));
  EXPECT_TRUE(desktop.overwriteQuestions.empty());
  // The other file is now the one watched, and the changed one is just another file.
  RecordSomeStep(state);
  EXPECT_TRUE(Save(path));
  EXPECT_TRUE(desktop.overwriteQuestions.empty());
}

// The close prompt's はい saves through the same question; いいえ there keeps the window open.
TEST_F(CurrentFileTest, TheClosePromptsSaveAsksToo) {
  const std::string path = SetFile("opened.cmp");
  Open(path);
  Grown(path, {});
  const Bytes changed = LoadBytes(path);
  desktop.saveAnswers.push_back(SaveAnswer::Save);
  desktop.iconSetsToSave.push_back(path);
  desktop.overwriteAnswers.push_back(false);
  EXPECT_FALSE(QueryClose(state, desktop));
  EXPECT_EQ(desktop.calls.back(), "ConfirmOverwriteChangedFile");
  EXPECT_EQ(LoadBytes(path), changed);
  EXPECT_TRUE(state.Modified());
  EXPECT_EQ(state.WorkBitmap.Width(), 16);  // the window stays, its scratch bitmaps made again

  desktop.saveAnswers.push_back(SaveAnswer::Save);
  desktop.iconSetsToSave.push_back(path);
  desktop.overwriteAnswers.push_back(true);
  EXPECT_TRUE(QueryClose(state, desktop));
  EXPECT_FALSE(state.Modified());
  EXPECT_NE(LoadBytes(path), changed);
}

}  // namespace
}  // namespace tavmiro::test
