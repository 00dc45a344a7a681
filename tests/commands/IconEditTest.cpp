/*
 * Checks that editing an icon hands the slot's canvas to the pixel editor and writes the returned
 * canvas back as a single undoable step. A parameter row supplies the state's setup, a fake editor
 * and the calls and captions expected. The one test body copies the image list after setup, runs
 * EditIcon and compares what the desktop recorded. Rows that change nothing end there with an
 * empty history, while the drawing row goes on to compare pixels and undo the step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "editing/IconCanvas.h"

namespace tavmiro::test {
namespace {

// Counted from zero, so this is the seventh caption of SevenCaptions, the "G" that the rows and
// the undo text expect.
constexpr int kSlot = 6;
constexpr Colour kStored = Rgb(0x10, 0x31, 0x52);  // a colour the set keeps exactly

// The pixel editor's answers.
std::optional<IconCanvas> Cancel(const IconCanvas&) {
  return std::nullopt;
}
std::optional<IconCanvas> OkAsShown(const IconCanvas& canvas) {
  return canvas;
}
// Pixel (0, 0) drawn in kStored, pixel (1, 0) erased.
std::optional<IconCanvas> OkWithADrawing(const IconCanvas& canvas) {
  // The canvas arrives const, so the drawing is made on a copy. The two pixels land at indexes 0
  // and 1 of the icon, which the test body checks by number.
  IconCanvas edited = canvas;
  edited.Set({0, 0}, kStored);
  edited.Set({1, 0}, kTransparent);
  return edited;
}

struct IconEditCase {
  const char* name;
  int slot;
  std::function<void(EditorState&)> setup;
  std::function<std::optional<IconCanvas>(const IconCanvas&)> editor;  // none: never opened
  std::vector<std::string> calls;
  std::vector<std::string> captions;  // what the editor was shown
  bool changes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// check fails.
void PrintTo(const IconEditCase& row, std::ostream* out) {
  *out << row.name;
}

void SevenCaptions(EditorState& state) {
  state.ListBox1.Assign({"A", "B", "C", "D", "E", "F", "G"});
}

class IconEditTest : public CommandTest, public ::testing::WithParamInterface<IconEditCase> {};

TEST_P(IconEditTest, TheEditorGetsTheSlotsCanvasAndOkPutsItsCanvasBack) {
  const IconEditCase& row = GetParam();
  row.setup(state);
  // Copied after setup, because some rows replace the list there. Setup must write to the state
  // directly: a command would leave a history step and break the checks for unchanged rows.
  const TImageList before = state.ImageList1;
  std::optional<IconCanvas> shown;
  if (row.editor) {
    desktop.iconEditor = [&](const IconCanvas& canvas) {
      shown = canvas;
      return row.editor(canvas);
    };
  }
  EditIcon(state, desktop, row.slot);

  EXPECT_EQ(desktop.calls, row.calls);
  EXPECT_EQ(desktop.iconEditorCaptions, row.captions);
  // Stays empty when the editor never ran; the comparison of calls above already tells whether it
  // should have.
  if (shown) {
    EXPECT_EQ(*shown, CanvasFromSlot(before, row.slot));
  }
  if (!row.changes) {
    ExpectSameSet(state.ImageList1, before);
    EXPECT_FALSE(state.History.CanUndo());
    EXPECT_FALSE(state.Modified());
    return;
  }
  // The drawn pixel is opaque in its colour, the erased one transparent, all else as it was.
  const Image& icon = state.ImageList1.ImageAt(row.slot);
  EXPECT_EQ(icon.pixels[0], kStored);
  EXPECT_EQ(icon.mask[0], 0);
  EXPECT_EQ(icon.mask[1], 1);
  // 256 is 16 x 16, and the two edited pixels are skipped. Colours are compared only under an
  // opaque mask, so a transparent pixel's hidden colour may differ.
  for (std::size_t at = 2; at < 256; ++at) {
    EXPECT_EQ(icon.mask[at], before.ImageAt(row.slot).mask[at]) << at;
    if (icon.mask[at] == 0) {
      EXPECT_EQ(icon.pixels[at], before.ImageAt(row.slot).pixels[at]) << at;
    }
  }
  for (int slot = 0; slot < before.ImageCount(); ++slot) {
    if (slot != row.slot) {
      EXPECT_EQ(state.ImageList1.ImageAt(slot), before.ImageAt(slot)) << slot;
    }
  }
  // One step of the set's history, taken back as a whole.
  EXPECT_TRUE(state.Modified());
  EXPECT_EQ(UndoItemText(state), "元に戻す: アイコンの編集 (G)");
  Undo(state, desktop);
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.History.CanUndo());
  EXPECT_FALSE(state.Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, IconEditTest,
    ::testing::Values(
        IconEditCase{"OkWithADrawing",
                     kSlot,
                     SevenCaptions,
                     OkWithADrawing,
                     {"EditIconCanvas", "RefreshSlotList"},
                     {"G"},
                     true},
        IconEditCase{"Cancel", kSlot, SevenCaptions, Cancel, {"EditIconCanvas"}, {"G"}, false},
        IconEditCase{
            "OkWithoutAChange", kSlot, SevenCaptions, OkAsShown, {"EditIconCanvas"}, {"G"}, false},
        IconEditCase{"ASlotPastTheCaptionsHasNoCaption",
                     kSlot,
                     [](EditorState& state) {
                       state.ListBox1.Assign({"A", "B"});
                     },
                     Cancel,
                     {"EditIconCanvas"},
                     {""},
                     false},
        IconEditCase{"NoSelection", -1, SevenCaptions, nullptr, {}, {}, false},
        IconEditCase{"ASlotPastTheImages", 87, SevenCaptions, nullptr, {}, {}, false},
        // The editor takes images up to 256 x 256.
        IconEditCase{"ImagesTooLargeToEdit",
                     0,
                     [](EditorState& state) {
                       // A new list makes the added image number 0, the slot this row selects. At
                       // 257 pixels a side it is one past the limit.
                       state.ImageList1 = TImageList();
                       state.ImageList1.SetSize(257, 257);
                       state.ImageList1.AddImage({std::vector<Colour>(257 * 257, 0),
                                                  std::vector<std::uint8_t>(257 * 257, 0)});
                     },
                     nullptr,
                     {},
                     {},
                     false}),
    [](const ::testing::TestParamInfo<IconEditCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tavmiro::test
