#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "storage/IconSetFile.h"

namespace tavmiro::test {
namespace {

constexpr int kSlot = 6;

// A set of count images of side x side, image i filled with a colour of seed and i.
TImageList SquareSet(int count, int side, std::uint8_t seed) {
  TImageList set;
  set.SetSize(side, side);
  const auto pixels = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  for (int i = 0; i < count; ++i) {
    Image image;
    image.pixels.assign(pixels, Rgb(seed, static_cast<std::uint8_t>(i), 1));
    image.mask.assign(pixels, 0);
    set.AddImage(std::move(image));
  }
  return set;
}

// What one image of side x side holds: 4 bytes of colour and 1 of mask a pixel.
std::size_t ImageBytes(int side) {
  return static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 5;
}

// Image slot of the set made fully transparent, as Clear does it.
TImageList Cleared(const TImageList& set, int slot) {
  TImageList cleared = set;
  const Bitmap white(set.Width(), set.Height());
  cleared.ReplaceImage(slot, white, white);
  return cleared;
}

class HistoryTest : public CommandTest {
 protected:
  // The window as start-up leaves it, the selection on kSlot.
  void Restart() {
    LoadStoredLayout(state);
    FormCreate(state, scratch.File("Quenlar.def"));
    desktop = ScriptedDesktop();
    desktop.watched = &state;
    desktop.selectedSlot = kSlot;
  }

  // The bytes Save writes for the set as it is now.
  Bytes SavedBytes() {
    const std::string path = scratch.File("probe.cmp");
    SaveIconSetFile(path, state.ImageList1);
    return LoadBytes(path);
  }

  // An icon set file unlike the default set in every attribute a file carries.
  std::string OtherSetFile(int count, const std::string& name) {
    TImageList set = SolidSet(count, 0x33);
    set.SetName("Other");
    set.SetLeft(9);
    set.SetTag(-5);
    set.SetAllocBy(7);
    set.SetBkColor(Rgb(1, 2, 3));
    set.SetBlendColor(Rgb(4, 5, 6));
    set.SetDrawingStyle(DrawingStyle::dsSelected);
    set.SetMasked(false);
    const std::string path = scratch.File(name);
    SaveIconSetFile(path, set);
    return path;
  }

  std::string PictureFile(const std::string& name) {
    const std::string path = scratch.File(name);
    SaveBytes(path, BitmapFile24(16, 16, [](int x, int y) { return Rgb(17 * x, 17 * y, 99); }));
    return path;
  }

  void Clear(int slot) {
    desktop.selectedSlot = slot;
    ClearSlot(state, desktop);
  }

  // An icon set file of one side x side image: opened, it stretches the set to its size.
  std::string OneImageSetFile(int side, const std::string& name) {
    const std::string path = scratch.File(name);
    SaveIconSetFile(path, SquareSet(1, side, static_cast<std::uint8_t>(side)));
    return path;
  }
};

// Every command that changes the set, undone and redone: the set saves to exactly the bytes it
// saved to before and after the command, and the step is named for the command and its slot.
TEST_F(HistoryTest, EachCommandUndoneAndRedoneRestoresTheSavedBytes) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::string undoText;
    std::function<void()> setup = [] {};
  };
  const Picture picture = PictureOf(BitmapFile24(16, 16, [](int x, int) { return Rgb(x, 0, 0); }));
  Bitmap edited(16, 16);
  edited.SetPixel(3, 3, Rgb(200, 10, 10));
  const Bitmap opaque = [] {
    Bitmap mask(16, 16);
    mask.SetFillColour(colours::kBlack);
    mask.FillRect({0, 0, 16, 16});
    return mask;
  }();
  const Case cases[] = {
      {"import from a file",
       [&] {
         desktop.pictureFiles.push_back(PictureFile("import.bmp"));
         ImportFromFile(state, desktop);
       },
       "元に戻す: ファイルから読込む (G)"},
      {"a file dropped on a row",
       [&] { ImportPictureFile(state, desktop, PictureFile("dropped.bmp")); },
       "元に戻す: ファイルから読込む (G)"},
      {"paste",
       [&] {
         desktop.clipboardPicture = picture;
         PasteFromClipboard(state, desktop);
       },
       "元に戻す: 貼り付け (G)"},
      {"image data dropped on a row", [&] { ImportPicture(state, desktop, picture); },
       "元に戻す: 貼り付け (G)"},
      {"clear", [&] { ClearSlot(state, desktop); }, "元に戻す: 削除 (G)"},
      {"clear of a clear slot", [&] { ClearSlot(state, desktop); }, "元に戻す: 削除 (G)",
       [&] {
         ClearSlot(state, desktop);
         state.History.Reset();
       }},
      {"open of a longer file",
       [&] {
         desktop.iconSetsToOpen.push_back(OtherSetFile(90, "long.cmp"));
         OpenIconSet(state, desktop);
       },
       "元に戻す: 開く"},
      {"open of a shorter file",
       [&] {
         desktop.iconSetsToOpen.push_back(OtherSetFile(3, "short.cmp"));
         OpenIconSet(state, desktop);
       },
       "元に戻す: 開く"},
      {"icon edit", [&] { ApplyIconEdit(state, desktop, kSlot, edited, opaque); },
       "元に戻す: アイコンの編集 (G)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    state.ListBox1.Assign({"A", "B", "C", "D", "E", "F", "G"});
    c.setup();
    const TImageList setBefore = state.ImageList1;
    const Bytes before = SavedBytes();

    c.run();
    EXPECT_TRUE(state.Modified());
    const Bytes after = SavedBytes();
    EXPECT_EQ(UndoItemText(state), c.undoText);
    EXPECT_EQ(RedoItemText(state), "やり直し");

    desktop.selectedSlot = 2;
    desktop.calls.clear();
    Undo(state, desktop);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_TRUE(state.ImageList1 == setBefore);
    EXPECT_EQ(desktop.selectedSlot, c.undoText.ends_with("開く") ? 2 : kSlot);
    EXPECT_EQ(desktop.calls.front(), "RefreshSlotList");
    EXPECT_EQ(UndoItemText(state), "元に戻す");
    EXPECT_EQ(RedoItemText(state), "やり直し" + c.undoText.substr(std::string("元に戻す").size()));

    desktop.selectedSlot = 2;
    Redo(state, desktop);
    EXPECT_EQ(SavedBytes(), after);
    EXPECT_EQ(desktop.selectedSlot, c.undoText.ends_with("開く") ? 2 : kSlot);
    EXPECT_EQ(UndoItemText(state), c.undoText);
  }
}

TEST_F(HistoryTest, UndoOfOpenOfAShorterFileBringsBackTheLaterSlots) {
  Restart();
  const TImageList defaults = state.ImageList1;
  desktop.iconSetsToOpen.push_back(OtherSetFile(3, "short.cmp"));
  OpenIconSet(state, desktop);
  ASSERT_EQ(state.ImageList1.ImageCount(), 87);
  // The later slots kept their icons, at the file's attributes.
  EXPECT_EQ(state.ImageList1.ImageAt(50), defaults.ImageAt(50));
  EXPECT_FALSE(state.ImageList1 == defaults);

  Clear(50);
  Undo(state, desktop);
  Undo(state, desktop);
  EXPECT_TRUE(state.ImageList1 == defaults);
  EXPECT_FALSE(state.Modified());
}

TEST_F(HistoryTest, AFailedCommandRecordsNothing) {
  Restart();
  state.ListBox1.Assign({"A", "B"});
  Clear(1);
  const Bytes afterClear = SavedBytes();
  const std::string damaged = scratch.File("damaged.cmp");
  SaveBytes(damaged, {'T', 'P', 'F', '0', 1, 2});
  desktop.iconSetsToOpen.push_back(damaged);
  EXPECT_NE(ErrorOf([&] { OpenIconSet(state, desktop); }), "");
  EXPECT_NE(ErrorOf([&] { Clear(-1); }), "");
  desktop.pictureFiles.push_back(scratch.File("missing.bmp"));
  EXPECT_NE(ErrorOf([&] { ImportFromFile(state, desktop); }), "");
  EXPECT_NE(ErrorOf([&] { ApplyIconEdit(state, desktop, 87, Bitmap(16, 16), Bitmap(16, 16)); }),
            "");

  EXPECT_EQ(state.History.StepCount(), 1);
  EXPECT_EQ(UndoItemText(state), "元に戻す: 削除 (B)");
  EXPECT_EQ(SavedBytes(), afterClear);
  Undo(state, desktop);
  EXPECT_FALSE(state.History.CanUndo());
  EXPECT_FALSE(state.Modified());
}

TEST_F(HistoryTest, ModifiedFollowsThePositionMarkedSaved) {
  Restart();
  EXPECT_FALSE(state.Modified());
  Clear(3);
  EXPECT_TRUE(state.Modified());
  desktop.iconSetsToSave.push_back(scratch.File("saved.cmp"));
  ASSERT_TRUE(SaveIconSet(state, desktop));
  EXPECT_FALSE(state.Modified());

  struct Move {
    void (*command)(EditorState&, Desktop&);
    bool modified;
  };
  Clear(4);
  EXPECT_TRUE(state.Modified());
  // Back to the saved position, past it, and forward again.
  for (const Move& move : {Move{Undo, false}, Move{Undo, true}, Move{Redo, false}, Move{Redo, true},
                           Move{Undo, false}}) {
    move.command(state, desktop);
    EXPECT_EQ(state.Modified(), move.modified);
  }
  // A new step after undoing past the saved position leaves it behind for good.
  Undo(state, desktop);
  Clear(5);
  EXPECT_TRUE(state.Modified());
  Undo(state, desktop);
  EXPECT_TRUE(state.Modified());
  ASSERT_TRUE(state.History.CanRedo());
  EXPECT_EQ(state.History.NextRedo().slot, 5);
}

TEST_F(HistoryTest, OpenNeverCountsAsSavedAndTheCommandLineOpenStartsTheHistory) {
  Restart();
  desktop.iconSetsToOpen.push_back(OtherSetFile(3, "short.cmp"));
  OpenIconSet(state, desktop);
  EXPECT_TRUE(state.Modified());
  Undo(state, desktop);
  EXPECT_FALSE(state.Modified());

  Restart();
  OpenIconSetAtStart(state, desktop, OtherSetFile(3, "start.cmp"));
  EXPECT_FALSE(state.Modified());
  // Nothing to take back: the opened set is where the history starts.
  EXPECT_FALSE(state.History.CanUndo());
  EXPECT_FALSE(state.History.CanRedo());
  EXPECT_EQ(UndoItemText(state), "元に戻す");
  const TImageList opened = state.ImageList1;
  desktop.calls.clear();
  Undo(state, desktop);
  EXPECT_TRUE(desktop.calls.empty());
  ExpectSameSet(state.ImageList1, opened);
  EXPECT_FALSE(state.Modified());
  // The first change after it is the first step, and taking it back is the opened set again.
  Clear(3);
  EXPECT_TRUE(state.Modified());
  Undo(state, desktop);
  ExpectSameSet(state.ImageList1, opened);
  EXPECT_FALSE(state.Modified());
  EXPECT_FALSE(state.History.CanUndo());
}

TEST_F(HistoryTest, TheCloseQuestionFollowsTheHistory) {
  Restart();
  Clear(3);
  Undo(state, desktop);
  // Back at the start: nothing to save, nothing asked.
  EXPECT_TRUE(QueryClose(state, desktop));
  EXPECT_TRUE(desktop.saveAnswers.empty());
}

TEST_F(HistoryTest, ANewStepAfterUndoDropsTheStepsToRedo) {
  Restart();
  state.ListBox1.Assign({"A", "B", "C", "D"});
  Clear(1);
  Clear(2);
  Undo(state, desktop);
  EXPECT_EQ(RedoItemText(state), "やり直し: 削除 (C)");
  Clear(3);
  EXPECT_FALSE(state.History.CanRedo());
  EXPECT_EQ(RedoItemText(state), "やり直し");
  EXPECT_EQ(state.History.StepCount(), 2);
  Undo(state, desktop);
  EXPECT_EQ(UndoItemText(state), "元に戻す: 削除 (B)");
}

TEST_F(HistoryTest, ItemTextsWithoutACaption) {
  Restart();
  state.ListBox1.Assign({"A", ""});
  Clear(1);
  EXPECT_EQ(UndoItemText(state), "元に戻す: 削除");
  Clear(5);
  EXPECT_EQ(UndoItemText(state), "元に戻す: 削除");
}

TEST_F(HistoryTest, NothingToUndoOrRedoDoesNothing) {
  Restart();
  desktop.calls.clear();
  const Bytes before = SavedBytes();
  Undo(state, desktop);
  Redo(state, desktop);
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_EQ(SavedBytes(), before);
  EXPECT_FALSE(state.Modified());
}

TEST_F(HistoryTest, AnIconEditThatChangesNothingIsNoStep) {
  Restart();
  Bitmap image(16, 16);
  state.ImageList1.CopyImageToBitmap(kSlot, image);
  Bitmap mask(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (state.ImageList1.ImageAt(kSlot).mask[static_cast<std::size_t>(y * 16 + x)] == 0) {
        mask.SetPixel(x, y, colours::kBlack);
      }
    }
  }
  // CopyImageToBitmap draws transparent pixels as white; the mask hides them again.
  desktop.calls.clear();
  ApplyIconEdit(state, desktop, kSlot, image, mask);
  EXPECT_TRUE(desktop.calls.empty());
  EXPECT_FALSE(state.History.CanUndo());
  EXPECT_FALSE(state.Modified());

  image.SetPixel(0, 0, Rgb(1, 2, 3));
  mask.SetPixel(0, 0, colours::kBlack);
  ApplyIconEdit(state, desktop, kSlot, image, mask);
  EXPECT_EQ(state.ImageList1.ImageAt(kSlot).pixels[0], Rgb(1, 2, 3));
  EXPECT_TRUE(state.Modified());
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"RefreshSlotList"}));
}

TEST_F(HistoryTest, KeepsTheNewestHundredSteps) {
  Restart();
  state.ImageList1 = SolidSet(EditHistory::kMaxSteps + 1, 7);
  // Step i clears slot i, so each undo brings back one icon.
  const TImageList defaults = state.ImageList1;
  for (int slot = 0; slot <= EditHistory::kMaxSteps; ++slot) Clear(slot);
  EXPECT_EQ(state.History.StepCount(), EditHistory::kMaxSteps);
  int undone = 0;
  while (state.History.CanUndo()) {
    Undo(state, desktop);
    ++undone;
  }
  EXPECT_EQ(undone, EditHistory::kMaxSteps);
  // The oldest step (slot 0) is gone: its slot stays clear, every later one is back.
  EXPECT_NE(state.ImageList1.ImageAt(0), defaults.ImageAt(0));
  for (int slot = 1; slot < state.ImageList1.ImageCount(); ++slot) {
    EXPECT_EQ(state.ImageList1.ImageAt(slot), defaults.ImageAt(slot)) << slot;
  }
  // The start can no longer be reached: the set counts as modified.
  EXPECT_TRUE(state.Modified());
}

TEST_F(HistoryTest, DisabledHistoryKeepsNoStepsButModifiedStillWorks) {
  Restart();
  state.History.SetKeepsSteps(false);
  Clear(1);
  EXPECT_FALSE(state.History.CanUndo());
  EXPECT_TRUE(state.Modified());
  desktop.iconSetsToSave.push_back(scratch.File("saved.cmp"));
  ASSERT_TRUE(SaveIconSet(state, desktop));
  EXPECT_FALSE(state.Modified());
}

// The history on its own, with limits small enough to reach.
TEST(EditHistoryTest, TheMemoryLimitDropsTheOldestButKeepsTheNewest) {
  const TImageList set = SolidSet(4, 1);
  EditHistory history(EditHistory::kMaxSteps, 1);  // every step is over the limit
  TImageList first = set;
  first.ReplaceImage(0, Bitmap(16, 16), Bitmap(16, 16));
  history.Record("a", 0, history.Capture(set), first);
  TImageList second = first;
  second.ReplaceImage(1, Bitmap(16, 16), Bitmap(16, 16));
  history.Record("b", 1, history.Capture(first), second);

  EXPECT_EQ(history.StepCount(), 1);
  EXPECT_EQ(history.NextUndo().name, "b");
  EXPECT_TRUE(history.Undo() == first);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.Redo() == second);
}

TEST(EditHistoryTest, UnchangedImagesAreSharedBetweenSteps) {
  // A limit of three times one step: a step that changes one image costs about one image, so
  // twenty such steps fit; whole copies of the set would not.
  TImageList set = SolidSet(40, 2);
  EditHistory measure;
  TImageList changed = set;
  changed.ReplaceImage(0, Bitmap(16, 16), Bitmap(16, 16));
  measure.Record("x", 0, measure.Capture(set), changed);
  const std::size_t oneStep = measure.MemoryBytes();

  EditHistory history(EditHistory::kMaxSteps, 3 * oneStep);
  for (int slot = 0; slot < 20; ++slot) {
    TImageList next = set;
    next.ReplaceImage(slot, Bitmap(16, 16), Bitmap(16, 16));
    history.Record("x", slot, history.Capture(set), next);
    set = std::move(next);
  }
  EXPECT_EQ(history.StepCount(), 20);
  EXPECT_LE(history.MemoryBytes(), 3 * oneStep);
}

// Opens of sets of 87 images of 512 x 512 and 500 x 500 (over 100 MB each, none sharing an image
// with the set before it): the set and its history together stay within the bound, the oldest
// steps go first, and the newest Open is always kept.
TEST_F(HistoryTest, BigSetsKeepFewerStepsWithinTheBound) {
  Restart();
  const std::string files[] = {OneImageSetFile(512, "512.cmp"), OneImageSetFile(500, "500.cmp")};
  std::vector<int> widths;
  for (int open = 0; open < 6; ++open) {
    SCOPED_TRACE(open);
    desktop.iconSetsToOpen.push_back(files[open % 2]);
    OpenIconSet(state, desktop);
    ASSERT_EQ(state.ImageList1.ImageCount(), 87);
    widths.push_back(state.ImageList1.Width());
    EXPECT_LE(state.History.MemoryBytes(state.ImageList1), EditHistory::kMaxBytes);
    EXPECT_EQ(UndoItemText(state), "元に戻す: 開く");
  }
  // Five sets of about 110 MB pass 512 MB: the history keeps fewer than the six steps.
  const int kept = state.History.StepCount();
  EXPECT_GE(kept, 2);
  EXPECT_LT(kept, 6);
  // Each undo brings back the set opened before, until the oldest kept step.
  for (int step = 0; step < kept; ++step) {
    Undo(state, desktop);
    if (step + 1 < kept) {
      EXPECT_EQ(state.ImageList1.Width(), widths[widths.size() - 2 - step]);
    }
  }
  EXPECT_FALSE(state.History.CanUndo());
}

// The history on its own, with sets small enough to count.
TEST(EditHistoryTest, ASnapshotSharesTheSetsUnchangedImages) {
  const TImageList set = SquareSet(87, 64, 1);
  EditHistory history;
  const std::size_t setAlone = history.MemoryBytes(set);
  EXPECT_GT(setAlone, 87 * ImageBytes(64));

  const TImageList cleared = Cleared(set, 3);
  history.Record("削除", 3, history.Capture(set), cleared);
  // Clearing one slot adds that slot's new image, held as the file holds it (16 bits a pixel and
  // a mask bit), and the step's own bookkeeping (its two lists of 87 image pointers); the set
  // itself is the newest snapshot and adds no image of its own.
  const std::size_t storedSlot = 64 * 64 * 2 + 64 * 64 / 8;
  const std::size_t bookkeeping = 2 * 87 * sizeof(std::shared_ptr<const void>) + 1024;
  const std::size_t withStep = history.MemoryBytes(cleared);
  EXPECT_GE(withStep - setAlone, storedSlot);
  EXPECT_LE(withStep - setAlone, storedSlot + bookkeeping);
  EXPECT_LT(withStep - history.MemoryBytes(), ImageBytes(64));

  const TImageList undone = history.Undo();
  const TImageList redone = history.Redo();
  for (int i = 0; i < set.ImageCount(); ++i) {
    EXPECT_EQ(&undone.ImageAt(i), &set.ImageAt(i)) << i;
    EXPECT_EQ(&redone.ImageAt(i), &cleared.ImageAt(i)) << i;
  }
}

// Opens (a whole new set) and clears under a bound of two and a half sets: after each step the
// set and its history hold no more than the bound, the newest step kept; an Open whose own step
// passes the bound (a set twice as large) is kept alone, until the next step drops it.
TEST(EditHistoryTest, TheSetAndItsStepsStayWithinTheBound) {
  const std::size_t bound = 5 * EditHistory().MemoryBytes(SquareSet(87, 64, 0)) / 2;
  EditHistory history(EditHistory::kMaxSteps, bound);
  TImageList set = SquareSet(87, 64, 0);
  struct Step {
    const char* name;
    std::function<TImageList(const TImageList&)> change;
    int stepsAfter;
  };
  const Step steps[] = {
      {"open", [](const TImageList&) { return SquareSet(87, 64, 1); }, 1},
      {"clear", [](const TImageList& s) { return Cleared(s, 1); }, 2},
      {"open", [](const TImageList&) { return SquareSet(87, 64, 2); }, 2},
      {"clear", [](const TImageList& s) { return Cleared(s, 2); }, 3},
      {"open", [](const TImageList&) { return SquareSet(87, 64, 3); }, 2},
      {"open of a larger set", [](const TImageList&) { return SquareSet(87, 90, 4); }, 1},
      // The set and the larger Open pass the bound together: the Open goes, older than the clear.
      {"clear", [](const TImageList& s) { return Cleared(s, 3); }, 1},
  };
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(index++) + " " + step.name);
    TImageList next = step.change(set);
    history.Record(step.name, 0, history.Capture(set), next);
    set = std::move(next);
    EXPECT_EQ(history.StepCount(), step.stepsAfter);
    EXPECT_EQ(history.NextUndo().name, step.name);
    if (history.StepCount() > 1) {
      EXPECT_LE(history.MemoryBytes(set), bound);
    }
  }
  EXPECT_EQ(history.Undo().Width(), 90);
  EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistoryTest, MakeRoomDropsTheOldestStepsBeforeANewSetIsMade) {
  const std::size_t setBytes = EditHistory().MemoryBytes(SquareSet(87, 64, 0));
  EditHistory history(EditHistory::kMaxSteps, 5 * setBytes / 2);
  const TImageList first = SquareSet(87, 64, 0);
  const TImageList opened = SquareSet(87, 64, 1);
  const TImageList cleared = Cleared(opened, 1);
  history.Record("open", 0, history.Capture(first), opened);
  history.Record("clear", 1, history.Capture(opened), cleared);

  history.MakeRoom(setBytes, cleared);  // the first set goes with the oldest step
  EXPECT_EQ(history.StepCount(), 1);
  EXPECT_EQ(history.NextUndo().name, "clear");
  EXPECT_LE(history.MemoryBytes(cleared) + setBytes, 5 * setBytes / 2);
  history.MakeRoom(10 * setBytes, cleared);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.Modified());
}

}  // namespace
}  // namespace tavmiro::test
