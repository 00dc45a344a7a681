/*
 * Checks opening, saving and closing icon sets, using real files in a scratch folder and dialog
 * answers queued on the scripted desktop. A test queues its answers first, because the commands
 * take them while they run, then compares the set in memory, the bytes on disk, the Modified flag
 * and the recorded desktop calls. An open merges the file into the current set, a save writes the
 * whole set, and closing goes through the save when the answer asks for it. Failures and cancelled
 * dialogs must leave both the set and its modified state as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "CommandTestSupport.h"
#include "commands/ReservedNames.h"
#include "storage/IconSetFile.h"

namespace tavmiro::test {
namespace {

class FileCommandsTest : public CommandTest {
 protected:
  // An icon set file of count images (the images as a read gives them back).
  std::string IconSetFile(int count, const std::string& name, TImageList* asRead = nullptr) {
    const std::string path = scratch.File(name);
    SaveIconSetFile(path, SolidSet(count, 0x55));
    // The file is read back instead of handing out the set it was made from, so that tests compare
    // an open with what reading really yields.
    if (asRead != nullptr) LoadIconSetFile(path, *asRead, kMainWindowReservedNames);
    return path;
  }

  void Open(const std::string& path) {
    // The path is queued as the answer of the open dialog, so it has to be in place before
    // OpenIconSet asks for it.
    desktop.iconSetsToOpen.push_back(path);
    OpenIconSet(state, desktop);
  }
};

TEST_F(FileCommandsTest, OpenMergesShortFiles) {
  struct Case {
    int fileImages;
    int resultImages;
    int fromFile;
  };
  // With 80 images in the file, slots 0 to 79 come from it and 80 to 86 keep their icons. 90
  // images make the set grow to 90, and an empty file replaces no icon but still counts as a
  // change.
  const Case cases[] = {{80, 87, 80}, {87, 87, 87}, {90, 90, 90}, {0, 87, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileImages);
    // Each case starts again from the stored set, since the case before has replaced icons or,
    // with 90 images, made the set longer.
    LoadStoredLayout(state);
    state.History.MarkSaved();
    desktop.calls.clear();
    const std::vector<Image> before = ImagesOf(state.ImageList1);
    TImageList asRead;
    const std::string path =
        IconSetFile(c.fileImages, "set" + std::to_string(c.fileImages) + ".cmp", &asRead);

    Open(path);

    ASSERT_EQ(state.ImageList1.ImageCount(), c.resultImages);
    for (int i = 0; i < c.resultImages; ++i) {
      const Image& expected = i < c.fromFile ? asRead.ImageAt(i) : before[static_cast<size_t>(i)];
      EXPECT_EQ(state.ImageList1.ImageAt(i), expected) << "image " << i;
    }
    EXPECT_TRUE(state.Modified());
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"ChooseIconSetToOpen", "RefreshSlotList"}));
  }
}

TEST_F(FileCommandsTest, OpenKeepsAttributesTheFileDoesNotMention) {
  state.ImageList1.SetTag(7);
  state.ImageList1.SetAllocBy(9);
  // This set leaves its tag and AllocBy at their defaults, so the 7 and 9 above survive the open,
  // while the name and left position given here replace the current ones.
  TImageList file = SolidSet(3, 1);
  file.SetName("Icons");
  file.SetLeft(5);
  const std::string path = scratch.File("named.cmp");
  SaveIconSetFile(path, file);
  Open(path);
  EXPECT_EQ(state.ImageList1.Tag(), 7);
  EXPECT_EQ(state.ImageList1.AllocBy(), 9);
  EXPECT_EQ(state.ImageList1.Name(), "Icons");
  EXPECT_EQ(state.ImageList1.Left(), 5);
  EXPECT_EQ(state.ImageList1.ImageCount(), 87);
}

TEST_F(FileCommandsTest, OpenAtStartMergesLikeOpenButCountsAsSaved) {
  const std::vector<Image> before = ImagesOf(state.ImageList1);
  TImageList asRead;
  OpenIconSetAtStart(state, desktop, IconSetFile(80, "start.cmp", &asRead));
  ASSERT_EQ(state.ImageList1.ImageCount(), 87);
  EXPECT_EQ(state.ImageList1.ImageAt(0), asRead.ImageAt(0));
  EXPECT_EQ(state.ImageList1.ImageAt(86), before[86]);
  EXPECT_FALSE(state.Modified());
  // The path comes from the caller, so no dialog is asked and the list refresh is the only desktop
  // call.
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"RefreshSlotList"});

  // A damaged file changes nothing; the error goes to the error box.
  const std::string missing = scratch.File("missing.cmp");
  const TImageList kept = state.ImageList1;
  EXPECT_EQ(ErrorOf([&] { OpenIconSetAtStart(state, desktop, missing); }),
            "ファイル " + missing + " は開けません");
  ExpectSameSet(state.ImageList1, kept);
  EXPECT_FALSE(state.Modified());
}

TEST_F(FileCommandsTest, ShortFileThenSaveWritesEverySlot) {
  // The merge leaves 87 images in memory, and the save must write all of them, not just the 80
  // that came from this file.
  Open(IconSetFile(80, "short.cmp"));
  const std::string saved = scratch.File("saved.cmp");
  desktop.iconSetsToSave.push_back(saved);
  EXPECT_TRUE(SaveIconSet(state, desktop));
  TImageList reread;
  LoadIconSetFile(saved, reread, kMainWindowReservedNames);
  EXPECT_EQ(reread.ImageCount(), 87);
  EXPECT_FALSE(state.Modified());
}

TEST_F(FileCommandsTest, DamagedFileLeavesEverythingAsBefore) {
  const Bytes good = LoadBytes(IconSetFile(80, "good.cmp"));
  Bytes badSignature = good;
  badSignature[0] = 'X';
  // The payload follows "Bitmap", its tag and its 4-byte length; it begins with "IL".
  const std::string_view bitmapName = "Bitmap";
  // From the start of "Bitmap" the payload is 6 letters, 1 tag byte and 4 length bytes away, 11 in
  // all; the assertion below confirms the spot before a byte is changed there.
  const auto payload = std::search(good.begin(), good.end(), bitmapName.begin(), bitmapName.end()) +
                       static_cast<std::ptrdiff_t>(bitmapName.size() + 5);
  ASSERT_EQ(*payload, 'I');
  Bytes badPayload = good;
  badPayload[static_cast<std::size_t>(payload - good.begin())] = 'X';
  // Half the file ends inside the image data, so the error names the Bitmap entry. With only the
  // last byte gone, below, the entry itself reads whole and the error comes without that name.
  const Bytes cutInImages(good.begin(),
                          good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  const Bytes cutAtEnd(good.begin(), good.end() - 1);
  const std::string missing = scratch.File("missing.cmp");

  struct Case {
    std::string path;
    std::string error;
  };
  const std::vector<Case> cases = {
      {missing, "ファイル " + missing + " は開けません"},
      {scratch.File("signature.cmp"), "不正なストリーム フォーマット"},
      // Which payload error comes is the payload reader's business; it names the entry.
      {scratch.File("payload.cmp"), "ImageList1.Bitmap の読み込み中のエラー : "},
      {scratch.File("images.cmp"),
       "ImageList1.Bitmap の読み込み中のエラー : ストリームからの読み込みエラー"},
      {scratch.File("end.cmp"), "ストリームからの読み込みエラー"},
  };
  // The indexes follow the order of the table above. The first case gets no file, because its path
  // has to be missing.
  SaveBytes(cases[1].path, badSignature);
  SaveBytes(cases[2].path, badPayload);
  SaveBytes(cases[3].path, cutInImages);
  SaveBytes(cases[4].path, cutAtEnd);

  state.ImageList1.SetTag(3);
  const TImageList before = state.ImageList1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    desktop.calls.clear();
    const std::string error = ErrorOf([&] { Open(c.path); });
    // An expected text that ends in " : " is only the start of the message; the others must match
    // in full.
    if (c.error.ends_with(" : ")) {
      EXPECT_TRUE(error.starts_with(c.error)) << error;
    } else {
      EXPECT_EQ(error, c.error);
    }
    ExpectSameSet(state.ImageList1, before);
    EXPECT_FALSE(state.Modified());
    // The dialog was asked, but the list is not refreshed, because the read failed before anything
    // was merged.
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"ChooseIconSetToOpen"});
  }
}

TEST_F(FileCommandsTest, OpenRefusesAMergePastTheBudgetAndChangesNothing) {
  // A file of a few bytes: no images, only an image size, which the current icons would take.
  struct Case {
    int side;
    const char* error;  // none: merged
  };
  // The cost comes from the 87 icons already in the set: at 1024 a side they would need 87 x 1024
  // x 1024 = 91,226,112 pixels, at 64 only 356,352.
  const Case cases[] = {{4096, "イメージが大きすぎます (4096×4096、87 個)"},
                        {1024, "イメージが大きすぎます (1024×1024、87 個)"},
                        {64, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    LoadStoredLayout(state);
    state.ListBox1.Append("caption");
    state.History.MarkSaved();
    desktop.calls.clear();
    TImageList sizeOnly;
    sizeOnly.SetName("ImageList1");
    sizeOnly.SetSize(c.side, c.side);
    const std::string path = scratch.File("size-only.cmp");
    SaveIconSetFile(path, sizeOnly);
    // The file stays tiny whatever side it names, so its length cannot give the refusal away; the
    // merged size has to be worked out.
    ASSERT_LT(LoadBytes(path).size(), 64u);
    const TImageList before = state.ImageList1;
    const SlotCatalogue captions = state.ListBox1;

    if (c.error == nullptr) {
      Open(path);
      EXPECT_EQ(state.ImageList1.ImageCount(), 87);
      // The file brings no image, yet its size becomes the size of the whole set, and the 87 icons
      // stay.
      EXPECT_EQ(state.ImageList1.Width(), c.side);
      EXPECT_TRUE(state.Modified());
      continue;
    }
    EXPECT_EQ(ErrorOf([&] { Open(path); }), c.error);
    ExpectSameSet(state.ImageList1, before);
    EXPECT_EQ(state.ListBox1, captions);
    EXPECT_FALSE(state.Modified());
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"ChooseIconSetToOpen"});
  }
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothing) {
  // An empty answer stands for a cancelled dialog.
  desktop.iconSetsToOpen.push_back(std::nullopt);
  const TImageList before = state.ImageList1;
  OpenIconSet(state, desktop);
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.Modified());

  // Without a recorded step Modified would be false anyway, and the check after the cancelled save
  // would show nothing.
  RecordSomeStep(state);
  desktop.iconSetsToSave.push_back(std::nullopt);
  EXPECT_FALSE(SaveIconSet(state, desktop));
  EXPECT_TRUE(state.Modified());
  EXPECT_EQ(desktop.calls,
            (std::vector<std::string>{"ChooseIconSetToOpen", "ChooseIconSetToSave"}));
}

TEST_F(FileCommandsTest, SaveWritesTheSetAndAddsTheExtension) {
  const std::string reference = scratch.File("reference.bin");
  // Written directly, without the command, so the comparison below shows that the chosen name has
  // no effect on the bytes.
  SaveIconSetFile(reference, state.ImageList1);
  struct Case {
    std::string chosen;
    std::string written;
  };
  // Only a name without an extension gets ".cmp" added; "other.bin" keeps its own and "kept.cmp"
  // does not get a second one.
  const Case cases[] = {
      {scratch.File("plain"), scratch.File("plain.cmp")},
      {scratch.File("other.bin"), scratch.File("other.bin")},
      {scratch.File("kept.cmp"), scratch.File("kept.cmp")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    RecordSomeStep(state);
    desktop.iconSetsToSave.push_back(c.chosen);
    EXPECT_TRUE(SaveIconSet(state, desktop));
    EXPECT_FALSE(state.Modified());
    EXPECT_EQ(LoadBytes(c.written), LoadBytes(reference));
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.File("plain")));

  // Saving again to the same name replaces the file without a question.
  state.ImageList1.DeleteImage(0);
  desktop.iconSetsToSave.push_back(scratch.File("plain"));
  EXPECT_TRUE(SaveIconSet(state, desktop));
  TImageList reread;
  LoadIconSetFile(scratch.File("plain.cmp"), reread, kMainWindowReservedNames);
  EXPECT_EQ(reread.ImageCount(), 86);
}

TEST_F(FileCommandsTest, FailedSaveKeepsModified) {
  RecordSomeStep(state);
  // The folder does not exist and the save does not create it, so the file cannot be created.
  const std::string path = scratch.File("no-such-folder/set.cmp");
  desktop.iconSetsToSave.push_back(path);
  EXPECT_EQ(ErrorOf([&] { SaveIconSet(state, desktop); }),
            "ファイル " + path + " を作成できません");
  EXPECT_TRUE(state.Modified());
}

// A set too large for the file format fails while writing; the previous file stays whole.
TEST_F(FileCommandsTest, FailedWriteKeepsPreviousFile) {
  const std::string path = scratch.File("previous.cmp");
  desktop.iconSetsToSave.push_back(path);
  EXPECT_TRUE(SaveIconSet(state, desktop));
  const Bytes previous = LoadBytes(path);

  // The set is swapped directly, not by a command, so a step is recorded after it to make the
  // state count as modified.
  state.ImageList1 = SolidSet(32767, 2);
  RecordSomeStep(state);
  desktop.iconSetsToSave.push_back(path);
  EXPECT_EQ(ErrorOf([&] { SaveIconSet(state, desktop); }),
            "ストリームへの ImageList データの書き込みに失敗しました");
  EXPECT_TRUE(state.Modified());
  // The same path was chosen again, so a save that wrote straight over the old file would have
  // damaged it by the time the error came.
  EXPECT_EQ(LoadBytes(path), previous);
}

TEST_F(FileCommandsTest, ClearThenSaveWritesFullyTransparentSlot) {
  desktop.selectedSlot = 5;
  ClearSlot(state, desktop);
  const std::string path = scratch.File("cleared.cmp");
  desktop.iconSetsToSave.push_back(path);
  EXPECT_TRUE(SaveIconSet(state, desktop));
  TImageList reread;
  LoadIconSetFile(path, reread, kMainWindowReservedNames);
  ASSERT_EQ(reread.ImageCount(), 87);
  // A cleared slot is still written as an image, transparent in all 256 pixels, so the slots after
  // it keep their numbers.
  EXPECT_EQ(reread.ImageAt(5).mask, std::vector<std::uint8_t>(256, 1));
  EXPECT_EQ(reread.ImageAt(5).pixels, std::vector<Colour>(256, colours::kBlack));
  EXPECT_EQ(reread.ImageAt(4), state.ImageList1.ImageAt(4));
}

// ---------------------------------------------------------------------------------------------
// The close sequence

TEST_F(FileCommandsTest, CloseWithoutChangesAsksNothing) {
  EXPECT_TRUE(QueryClose(state, desktop));
  EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(FileCommandsTest, CloseAnsweredNoClosesWithoutSaving) {
  RecordSomeStep(state);
  desktop.saveAnswers.push_back(SaveAnswer::DontSave);
  EXPECT_TRUE(QueryClose(state, desktop));
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"ConfirmSave"});
  // Declining to save does not mark the set as saved; the close goes ahead with the change still
  // pending.
  EXPECT_TRUE(state.Modified());
  // The window goes: its scratch bitmaps are released.
  EXPECT_EQ(state.WorkBitmap.Width(), 0);
  EXPECT_EQ(state.BlankBitmap.Width(), 0);
}

TEST_F(FileCommandsTest, CloseAnsweredYesSavesThenCloses) {
  // An opened set counts as modified, and that is what makes the close ask.
  Open(IconSetFile(87, "opened.cmp"));
  const std::string path = scratch.File("closing");
  desktop.saveAnswers.push_back(SaveAnswer::Save);
  desktop.iconSetsToSave.push_back(path);
  EXPECT_TRUE(QueryClose(state, desktop));
  EXPECT_FALSE(state.Modified());
  TImageList reread;
  // The save made while closing adds the extension as the plain save command does.
  LoadIconSetFile(path + ".cmp", reread, kMainWindowReservedNames);
  EXPECT_TRUE(ImagesOf(reread) == ImagesOf(state.ImageList1));
}

TEST_F(FileCommandsTest, CloseAnsweredCancelKeepsTheWindowOpenWithNothingChanged) {
  RecordSomeStep(state);
  const TImageList before = state.ImageList1;
  const Bitmap work = state.WorkBitmap;
  desktop.saveAnswers.push_back(SaveAnswer::Cancel);
  EXPECT_FALSE(QueryClose(state, desktop));
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"ConfirmSave"});
  EXPECT_TRUE(state.Modified());
  // The scratch bitmaps are released only when the close goes ahead, so a cancelled one must leave
  // them as they were.
  EXPECT_EQ(state.WorkBitmap, work);
  ExpectSameSet(state.ImageList1, before);
}

// After "はい(&Y)" a cancelled or failed save keeps the window open with the work intact, and
// every command still works afterwards.
TEST_F(FileCommandsTest, CloseKeepsWindowOpenWhenSaveDoesNotHappen) {
  const Bitmap work = state.WorkBitmap;
  const Bitmap blank = state.BlankBitmap;
  RecordSomeStep(state);
  const TImageList before = state.ImageList1;

  desktop.saveAnswers.push_back(SaveAnswer::Save);
  desktop.iconSetsToSave.push_back(std::nullopt);
  // A cancelled save dialog makes QueryClose return false, whereas the failed save further down
  // leaves it as an error.
  EXPECT_FALSE(QueryClose(state, desktop));
  EXPECT_TRUE(state.Modified());
  EXPECT_EQ(state.BlankBitmap, blank);
  EXPECT_EQ(state.WorkBitmap, work);

  const std::string failing = scratch.File("no-such-folder/set.cmp");
  desktop.saveAnswers.push_back(SaveAnswer::Save);
  desktop.iconSetsToSave.push_back(failing);
  EXPECT_EQ(ErrorOf([&] { QueryClose(state, desktop); }),
            "ファイル " + failing + " を作成できません");
  EXPECT_TRUE(state.Modified());
  EXPECT_EQ(state.BlankBitmap, blank);
  EXPECT_EQ(state.WorkBitmap.Width(), 16);
  ExpectSameSet(state.ImageList1, before);

  // Clearing and copying show that the state is still usable after two closes that did not happen;
  // the copy needs WorkBitmap at its 16 x 16 size.
  desktop.selectedSlot = 2;
  ClearSlot(state, desktop);
  EXPECT_EQ(state.ImageList1.ImageAt(2).mask, std::vector<std::uint8_t>(256, 1));
  CopyToClipboard(state, desktop);
  EXPECT_EQ(desktop.clipboardWrites.back(), Bitmap(16, 16));

  // The earlier attempts left nothing behind that blocks a later close.
  desktop.saveAnswers.push_back(SaveAnswer::DontSave);
  EXPECT_TRUE(QueryClose(state, desktop));
}

}  // namespace
}  // namespace tavmiro::test
