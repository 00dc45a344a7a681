/*
 * Checks how pointer events become drawing, colour picking and history steps. Each table row gives
 * a starting canvas, a tool, a paint and a list of events. The parameterised test feeds those
 * events to EditorTools in order, joins the changed areas and counts the ended steps from the
 * returned outcomes, then compares canvas, history, area and paint with the row. A separate test
 * tries an action, undo and redo while a stroke is open, and again once it has ended.
 */
#include "editing/EditorTools.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "editing/Drawing.h"
#include "tests/editing/CanvasArt.h"

namespace tavmiro {
namespace {

using test::ArtOf;
using test::Canvas16;
using test::kUnstoredColour;

constexpr Colour kRed = Rgb(0xFF, 0x00, 0x00);
constexpr Colour kGreen = Rgb(0x00, 0xFF, 0x00);
constexpr Colour kBlue = Rgb(0x00, 0x00, 0xFF);
constexpr PointerButton kLeft = PointerButton::kLeft;
constexpr PointerButton kRight = PointerButton::kRight;
constexpr PointerButton kMiddle = PointerButton::kOther;

// One thing the pointer does over the canvas.
struct PointerEvent {
  // The kind decides which fields count: a press uses all three, a move only the pixel, a release
  // only the button.
  enum Kind { kPress, kMove, kRelease } kind;
  PixelPoint pixel;
  PointerButton button = kLeft;
  bool pick = false;
};
PointerEvent Press(int x, int y, PointerButton button = kLeft) {
  return {PointerEvent::kPress, {x, y}, button};
}
PointerEvent CtrlPress(int x, int y) {
  return {PointerEvent::kPress, {x, y}, kLeft, true};
}
PointerEvent Move(int x, int y) {
  return {PointerEvent::kMove, {x, y}};
}
PointerEvent Release(PointerButton button = kLeft) {
  return {PointerEvent::kRelease, {}, button};
}

struct ToolCase {
  const char* name;
  // The canvases come from functions, so they are built inside the running test and not while the
  // table is set up.
  std::function<IconCanvas()> start;
  DrawingTool tool;
  Colour paint;
  std::vector<PointerEvent> events;
  std::function<IconCanvas()> expected;
  int steps;     // steps of the editor's history the events recorded
  // Right and bottom lie one past the last pixel: a line from (1, 1) to (9, 5) gives {1, 1, 10,
  // 6}.
  Rect changed;  // every area reported changed, together
  Colour paintAfter;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in a
// failure instead of the struct's bytes.
void PrintTo(const ToolCase& row, std::ostream* out) {
  *out << row.name;
}

// The steps the session can take back.
int StepsToUndo(const IconEditSession& session) {
  // Undo alters the session, so the counting runs on a copy and the tools under test keep their
  // canvas and history.
  IconEditSession copy = session;
  int steps = 0;
  while (copy.CanUndo()) {
    copy.Undo();
    ++steps;
  }
  return steps;
}

class EditorToolsTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(EditorToolsTest, PointerEventsDrawWithTheTool) {
  const ToolCase& row = GetParam();
  EditorTools tools(row.start());
  tools.SetTool(row.tool);
  tools.SetPaint(row.paint);
  // Starts empty. Union leaves an empty rectangle out, so outcomes without a change do not stretch
  // the area to the origin.
  Rect changed;
  int stepsEnded = 0;
  for (const PointerEvent& event : row.events) {
    const EditorTools::Outcome outcome =
        event.kind == PointerEvent::kPress  ? tools.Press(event.pixel, event.button, event.pick)
        : event.kind == PointerEvent::kMove ? tools.Move(event.pixel)
                                            : tools.Release(event.button);
    changed = Union(changed, outcome.changed);
    if (outcome.stepEnded) ++stepsEnded;
  }
  EXPECT_FALSE(tools.InStroke());
  // The art gives a readable picture on failure; the next comparison is of the canvases
  // themselves.
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(row.expected()));
  EXPECT_EQ(tools.Canvas(), row.expected());
  EXPECT_EQ(StepsToUndo(tools.Session()), row.steps);
  // The steps are counted two ways: the outcomes must announce exactly as many as the history can
  // take back.
  EXPECT_EQ(stepsEnded, row.steps);
  // Rows that draw nothing expect {}, so their joined area must be four zeros and not just some
  // empty rectangle.
  EXPECT_EQ(changed.left, row.changed.left);
  EXPECT_EQ(changed.top, row.changed.top);
  EXPECT_EQ(changed.right, row.changed.right);
  EXPECT_EQ(changed.bottom, row.changed.bottom);
  EXPECT_EQ(tools.Paint(), row.paintAfter);
}

// The frame the fill and picker rows start from.
IconCanvas GreenFrame() {
  // A green ring, 4 wide and 3 high, around two transparent pixels, (1, 1) and (2, 1), which it
  // shuts off from the transparent area outside.
  return Canvas16({{0, "gggg............"}, {1, "g..g............"}, {2, "gggg............"}});
}

INSTANTIATE_TEST_SUITE_P(
    Tools, EditorToolsTest,
    ::testing::Values(
        // However fast the pointer moves, its positions are joined; a move to the same pixel
        // draws nothing more.
        ToolCase{"PencilJoinsPointerPositions",
                 [] { return Canvas16({}); },
                 DrawingTool::kPencil,
                 kRed,
                 {Press(1, 1), Move(9, 5), Move(9, 5), Release()},
                 [] {
                   // From (1, 1) to (9, 5) the line goes 8 across and 4 down, so the row advances
                   // every second column. At x = 2 the exact height is 1.5, which lands on row 2.
                   return Canvas16({{1, ".r.............."},
                                    {2, "..rr............"},
                                    {3, "....rr.........."},
                                    {4, "......rr........"},
                                    {5, "........rr......"}});
                 },
                 1,
                 {1, 1, 10, 6},
                 kRed},
        ToolCase{"RightButtonDrawsTransparent",
                 [] {
                   return Canvas16({{8, "qqqqqqqqqqqqqqqq"}});
                 },
                 DrawingTool::kPencil,
                 kRed,
                 {Press(0, 8, kRight), Move(3, 8), Release(kRight)},
                 [] {
                   // Columns 0 to 3 are cleared by the drag, while the paint stays red: the button
                   // changes what is drawn, not the paint.
                   return Canvas16({{8, "....qqqqqqqqqqqq"}});
                 },
                 1,
                 {0, 8, 4, 9},
                 kRed},
        ToolCase{"EraserDrawsTransparentWithTheLeftButton",
                 GreenFrame,
                 DrawingTool::kEraser,
                 kBlue,
                 {Press(0, 0), Move(1, 0), Release()},
                 [] {
                   // Only the two pixels passed over are cleared; the blue paint is neither used
                   // nor changed.
                   return Canvas16(
                       {{0, "..gg............"}, {1, "g..g............"}, {2, "gggg............"}});
                 },
                 1,
                 {0, 0, 2, 1},
                 kBlue},
        ToolCase{"APressWhoseReleaseWentElsewhereEndsItsStroke",
                 [] { return Canvas16({}); },
                 DrawingTool::kPencil,
                 colours::kBlack,
                 // The release of the first press never came; another button during a stroke
                 // draws nothing, and its release does not end the stroke.
                 {Press(1, 1), Press(5, 5), Press(2, 2, kRight), Release(kRight), Release()},
                 [] {
                   // Two steps: the second left press closes the stroke at (1, 1) and opens one at
                   // (5, 5), which the last release closes. Pixel (2, 2) stays empty because the
                   // right press came during that stroke.
                   return Canvas16({{1, ".k.............."}, {5, ".....k.........."}});
                 },
                 2,
                 {1, 1, 6, 6},
                 colours::kBlack},
        ToolCase{"MiddleButtonDrawsNothing",
                 [] { return Canvas16({}); },
                 DrawingTool::kPencil,
                 kRed,
                 {Press(3, 3, kMiddle), Move(4, 4), Release(kMiddle)},
                 [] { return Canvas16({}); },
                 0,
                 {},
                 kRed},
        ToolCase{"FillIsOneStepAtThePress",
                 GreenFrame,
                 DrawingTool::kFill,
                 kBlue,
                 {Press(1, 1), Move(5, 5), Release()},
                 [] {
                   // The fill takes the ring's two inner pixels and stops at the green. The move
                   // to (5, 5) lies outside the ring and must not fill there.
                   return Canvas16(
                       {{0, "gggg............"}, {1, "gbbg............"}, {2, "gggg............"}});
                 },
                 1,
                 {1, 1, 3, 2},
                 kBlue},
        ToolCase{"FillWithTheRightButtonMakesTransparent",
                 GreenFrame,
                 DrawingTool::kFill,
                 kBlue,
                 {Press(0, 0, kRight), Release(kRight)},
                 [] { return Canvas16({}); },
                 1,
                 {0, 0, 4, 3},
                 kBlue},
        // The line follows the pointer: the one drawn to an earlier position is gone.
        ToolCase{"LineFollowsThePointerFromThePressedPixel",
                 [] { return Canvas16({}); },
                 DrawingTool::kLine,
                 kBlue,
                 {Press(5, 5), Move(12, 12), Move(12, 5), Release()},
                 [] {
                   // The changed area reaches 13 down although the final line lies in row 5 alone:
                   // it also covers the diagonal to (12, 12) that was drawn and taken away, which
                   // a view has to repaint.
                   return Canvas16({{5, ".....bbbbbbbb..."}});
                 },
                 1,
                 {5, 5, 13, 13},
                 kBlue},
        ToolCase{"RectangleOutlineBetweenThePressedPixelAndThePointer",
                 [] { return Canvas16({}); },
                 DrawingTool::kRectangle,
                 kBlue,
                 {Press(7, 10), Move(9, 12), Move(5, 8), Release()},
                 [] {
                   // The pointer ends above and to the left of the pressed pixel, so the corners
                   // arrive in reverse order. The area joins the outline dropped, (7, 10) to (9,
                   // 12), with the one kept, (5, 8) to (7, 10).
                   return Canvas16({{8, ".....bbb........"},
                                    {9, ".....b.b........"},
                                    {10, ".....bbb........"}});
                 },
                 1,
                 {5, 8, 10, 13},
                 kBlue},
        // Drawing stores what the file keeps of the paint.
        ToolCase{"PaintIsTheColourTheFileKeeps",
                 [] { return Canvas16({}); },
                 DrawingTool::kPencil,
                 kUnstoredColour,
                 {Press(4, 4), Release()},
                 [] {
                   IconCanvas canvas = Canvas16({});
                   // The pixel must equal the colour that Paint() reports afterwards, not the one
                   // passed to SetPaint.
                   canvas.Set({4, 4}, Rgb(0x10, 0x31, 0x52));
                   return canvas;
                 },
                 1,
                 {4, 4, 5, 5},
                 Rgb(0x10, 0x31, 0x52)},
        // Ctrl and a press picks with any tool and draws nothing; the picker picks without it.
        ToolCase{"CtrlPressPicksWithAnyTool",
                 GreenFrame,
                 DrawingTool::kFill,
                 kBlue,
                 {CtrlPress(3, 0), Release()},
                 GreenFrame,
                 0,
                 {},
                 kGreen},
        ToolCase{"PickerPicksTransparentToo",
                 GreenFrame,
                 DrawingTool::kPicker,
                 kBlue,
                 {Press(1, 1), Release()},
                 GreenFrame,
                 0,
                 {},
                 kTransparent},
        ToolCase{"PickOutsideTheCanvasKeepsThePaint",
                 GreenFrame,
                 DrawingTool::kPicker,
                 kBlue,
                 {Press(-1, 0), Press(0, 16, kRight), Release()},
                 GreenFrame,
                 0,
                 {},
                 kBlue}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

TEST(EditorToolsTest, ActionsUndoAndRedoWaitForTheStrokeToEnd) {
  EditorTools tools(Canvas16({}));
  // No tool or paint has been set, so this also shows the initial state: a left press draws one
  // black pixel.
  tools.Press({1, 1}, kLeft, false);
  EXPECT_TRUE(tools.InStroke());
  const auto shift = [](IconCanvas& canvas) { return Shift(canvas, 1, 0); };
  // A braced list is evaluated from left to right, so all three calls are made, in this order,
  // before the first outcome is checked.
  for (const EditorTools::Outcome& outcome : {tools.Apply(shift), tools.Undo(), tools.Redo()}) {
    EXPECT_TRUE(IsEmpty(outcome.changed));
    EXPECT_FALSE(outcome.stepEnded);
  }
  // Had the shift been let through, the pixel would be at (2, 1).
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(Canvas16({{1, ".k.............."}})));

  // Closing during a stroke ends it as its release would.
  const EditorTools::Outcome finished = tools.FinishStroke();
  EXPECT_TRUE(finished.stepEnded);
  EXPECT_FALSE(tools.InStroke());
  // With no stroke left to finish, a second call is harmless and reports an empty area.
  EXPECT_TRUE(IsEmpty(tools.FinishStroke().changed));

  const EditorTools::Outcome shifted = tools.Apply(shift);
  EXPECT_TRUE(shifted.stepEnded);
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(Canvas16({{1, "..k............."}})));
  // The history holds two steps, the stroke and then the shift, so two undos lead back to the
  // original canvas.
  EXPECT_TRUE(tools.Undo().stepEnded);
  EXPECT_TRUE(tools.Undo().stepEnded);
  EXPECT_EQ(tools.Canvas(), tools.Session().Original());
  const EditorTools::Outcome redone = tools.Redo();
  EXPECT_TRUE(redone.stepEnded);
  // The first redo brings back the stroke, not the shift, so only column 1 changes.
  EXPECT_EQ(redone.changed.left, 1);
  EXPECT_EQ(redone.changed.right, 2);
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(Canvas16({{1, ".k.............."}})));
}

}  // namespace
}  // namespace tavmiro
