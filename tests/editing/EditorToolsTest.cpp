/*
 * Drives an EditorTools with scripted pointer events and checks the canvas, paint, tool and undo
 * history that come out. Two tables of rows feed two parameterized tests: one plays the events of
 * a drawing tool and compares the picture, the other checks which tool is active after a pick. In
 * both, helpers build PointerEvent values and Send turns them into calls on one editor, in order,
 * because a stroke or a Shift press depends on the events before it. Two plain tests at the end
 * cover what a single row cannot: changing tools during a stroke, and actions, undo and redo
 * around an open stroke. Expected pictures are rows of letters on a 16 by 16 canvas, where a dot
 * is a transparent pixel.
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
// The middle button has no value of its own in PointerButton; it arrives as kOther.
constexpr PointerButton kMiddle = PointerButton::kOther;

// One thing the pointer does over the canvas.
struct PointerEvent {
  enum Kind { kPress, kMove, kRelease } kind;
  // Used by presses and moves. A release has no position, so a stroke ends where the last press or
  // move left it.
  PixelPoint pixel;
  PointerButton button = kLeft;
  // Filled by position in the helpers below: Ctrl is the first flag, Shift the second. Swapping
  // the members of HeldKeys would silently swap the meaning of the rows.
  HeldKeys keys;
};
PointerEvent Press(int x, int y, PointerButton button = kLeft) {
  return {PointerEvent::kPress, {x, y}, button, {}};
}
PointerEvent CtrlPress(int x, int y) {
  return {PointerEvent::kPress, {x, y}, kLeft, {true, false}};
}
PointerEvent ShiftPress(int x, int y, PointerButton button = kLeft) {
  return {PointerEvent::kPress, {x, y}, button, {false, true}};
}
PointerEvent Move(int x, int y) {
  // The button is a filler here, since Send passes only the pixel of a move; which button is down
  // is for EditorTools to remember.
  return {PointerEvent::kMove, {x, y}, kLeft, {}};
}
PointerEvent Release(PointerButton button = kLeft) {
  return {PointerEvent::kRelease, {}, button, {}};
}

// Plays one event and hands back what the editor reported, so that the tests can add up outcomes
// over a whole gesture.
EditorTools::Outcome Send(EditorTools& tools, const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::kPress:
      return tools.Press(event.pixel, event.button, event.keys);
    case PointerEvent::kMove:
      return tools.Move(event.pixel);
    case PointerEvent::kRelease:
      return tools.Release(event.button);
  }
  // Every kind returns inside the switch, so this is reached only by a value outside the enum.
  return {};
}

struct ToolCase {
  // Becomes part of the GoogleTest name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char* name;
  // A function rather than a canvas, so the picture is built when the test runs.
  std::function<IconCanvas()> start;
  DrawingTool tool;
  Colour paint;
  std::vector<PointerEvent> events;
  // Called twice by the test, so it has to return the same picture each time.
  std::function<IconCanvas()> expected;
  // Checked twice: against the undo history and against the number of outcomes that reported an
  // ended step.
  int steps;     // steps of the editor's history the events recorded
  // Right and bottom are exclusive: the single pixel (4, 4) is {4, 4, 5, 5}. Pixels drawn for a
  // moment and taken back count too, so the area can be larger than the final drawing.
  Rect changed;  // every area reported changed, together
  Colour paintAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToolCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ToolCase& row, std::ostream* out) {
  *out << row.name;
}

// The steps the session can take back.
int StepsToUndo(const IconEditSession& session) {
  // Undoing changes the session, so the count runs on a copy and the editor under test keeps its
  // history.
  IconEditSession copy = session;
  int steps = 0;
  while (copy.CanUndo()) {
    copy.Undo();
    ++steps;
  }
  return steps;
}

class EditorToolsTest : public ::testing::TestWithParam<ToolCase> {};

// Plays a row on a fresh editor and gathers the outcomes of its events, then compares the sums and
// the final state with the row.
TEST_P(EditorToolsTest, PointerEventsDrawWithTheTool) {
  const ToolCase& row = GetParam();
  EditorTools tools(row.start());
  tools.SetTool(row.tool);
  tools.SetPaint(row.paint);
  // Starts empty, and Union must treat an empty area as neutral: the first pencil row expects left
  // to be 1, not 0. Rows that draw nothing expect the fields of an empty Rect exactly.
  Rect changed;
  int stepsEnded = 0;
  for (const PointerEvent& event : row.events) {
    const EditorTools::Outcome outcome = Send(tools, event);
    changed = Union(changed, outcome.changed);
    // Counting here checks that the editor announces a step as often as it records one. The two
    // numbers can match because no row undoes anything.
    if (outcome.stepEnded) ++stepsEnded;
  }
  // A row therefore has to end with the release of the button that started its stroke.
  EXPECT_FALSE(tools.InStroke());
  // The art is compared first for a picture in the failure message; the canvases themselves
  // follow, to catch a difference the art might not show.
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(row.expected()));
  EXPECT_EQ(tools.Canvas(), row.expected());
  EXPECT_EQ(StepsToUndo(tools.Session()), row.steps);
  EXPECT_EQ(stepsEnded, row.steps);
  EXPECT_EQ(changed.left, row.changed.left);
  EXPECT_EQ(changed.top, row.changed.top);
  EXPECT_EQ(changed.right, row.changed.right);
  EXPECT_EQ(changed.bottom, row.changed.bottom);
  // Read back from the editor because a pick replaces the paint and the stored form of a colour
  // can differ from the one that was set.
  EXPECT_EQ(tools.Paint(), row.paintAfter);
}

// The frame the fill and picker rows start from.
IconCanvas GreenFrame() {
  // A ring 4 wide and 3 high around a transparent hole of two pixels, (1, 1) and (2, 1). The hole
  // gives the fill a closed area and the picker a transparent pixel inside the canvas.
  return Canvas16({{0, "gggg............"}, {1, "g..g............"}, {2, "gggg............"}});
}

// The values of a row follow the field order of ToolCase: name, start, tool, paint, events,
// expected, steps, changed, paintAfter.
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
                   // From (1, 1) to (9, 5) is 8 across and 4 down, so the joined line moves two
                   // pixels across for about each row. The last pixel, x 9 and y 5, gives the
                   // exclusive edges 10 and 6.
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
                   // The row is painted beforehand because transparent pixels would not show on an
                   // empty canvas.
                   return Canvas16({{8, "qqqqqqqqqqqqqqqq"}});
                 },
                 DrawingTool::kPencil,
                 kRed,
                 {Press(0, 8, kRight), Move(3, 8), Release(kRight)},
                 [] {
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
                   // The eraser clears (0, 0) and (1, 0) and leaves the blue paint as it was, both
                   // on the canvas and in paintAfter.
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
                   // The second left press closes the stroke at (1, 1) and opens one at (5, 5),
                   // hence two steps. Nothing appears at (2, 2), where the right button went down
                   // meanwhile.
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
                   // Only the two pixels of the hole turn blue. The later move to (5, 5) is
                   // outside the ring and must not fill or draw there.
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
                   // The final line covers x 5 to 12 on row 5, yet the changed area reaches down
                   // to 13: the diagonal to (12, 12) was drawn and then removed, and both need
                   // repainting.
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
                   // The last pointer position is up and left of the press, so the corners must be
                   // put in order: (5, 8) to (7, 10). The changed area also covers the earlier
                   // outline from (7, 10) to (9, 12).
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
                   // Set by value, as the exact stored colour is the point of this row. The paint
                   // reads back as the same colour, so the editor shows what it will draw.
                   canvas.Set({4, 4}, Rgb(0x10, 0x31, 0x52));
                   return canvas;
                 },
                 1,
                 {4, 4, 5, 5},
                 Rgb(0x10, 0x31, 0x52)},
        // Shift and a press draws a straight line from where the last stroke ended, as one step
        // with the pointer's moves after it.
        ToolCase{"ShiftPressWithThePencilDrawsALineFromTheLastPoint",
                 [] { return Canvas16({}); },
                 DrawingTool::kPencil,
                 kRed,
                 {Press(1, 1), Move(3, 1), Release(), ShiftPress(7, 1), Move(7, 3), Release()},
                 // The corner at (7, 1) is left out: the pencil is pixel-perfect.
                 [] {
                   // The first stroke ends at (3, 1). The Shift press draws on to (7, 1), and the
                   // move down to (7, 3) turns that pixel into a corner, so row 1 stops at x 6.
                   return Canvas16(
                       {{1, ".rrrrrr........."}, {2, ".......r........"}, {3, ".......r........"}});
                 },
                 2,
                 {1, 1, 8, 4},
                 kRed},
        ToolCase{"ShiftPressWithTheEraserErasesALineFromTheLastPoint",
                 [] {
                   return Canvas16({{8, "qqqqqqqqqqqqqqqq"}});
                 },
                 DrawingTool::kEraser,
                 kRed,
                 {Press(2, 8), Release(), ShiftPress(9, 8, kRight), Release(kRight)},
                 [] {
                   // The line runs from (2, 8) to (9, 8), eight pixels. The right button erases
                   // just as the left one does with this tool.
                   return Canvas16({{8, "qq........qqqqqq"}});
                 },
                 2,
                 {2, 8, 10, 9},
                 kRed},
        ToolCase{"ShiftPressWithTheLineStartsAtTheEndOfTheLastLine",
                 [] { return Canvas16({}); },
                 DrawingTool::kLine,
                 kBlue,
                 {Press(2, 2), Move(6, 2), Release(), ShiftPress(6, 6), Move(6, 4), Release()},
                 [] {
                   // The second line starts at (6, 2), where the first ended, and not at the
                   // pressed pixel (6, 6). Its end then follows the pointer back to (6, 4), while
                   // the changed area keeps the bottom 7 from the longer line.
                   return Canvas16(
                       {{2, "..bbbbb........."}, {3, "......b........."}, {4, "......b........."}});
                 },
                 2,
                 {2, 2, 7, 7},
                 kBlue},
        // The right button's line is transparent, and a release elsewhere still leaves the point.
        ToolCase{"ShiftPressAfterALostReleaseStartsWhereThatStrokeEnded",
                 [] {
                   return Canvas16({{0, "qqqqqqqqqqqqqqqq"}});
                 },
                 DrawingTool::kPencil,
                 kRed,
                 {Press(0, 0, kRight), Move(1, 0), ShiftPress(5, 0, kRight), Release(kRight)},
                 [] {
                   // The Shift press first ends the open stroke at (1, 0) and then draws from
                   // there to (5, 0). Pixels 0 to 5 become transparent, in two steps.
                   return Canvas16({{0, "......qqqqqqqqqq"}});
                 },
                 2,
                 {0, 0, 6, 1},
                 kRed},
        ToolCase{"ShiftPressWithoutALastPointDrawsOnlyThePixel",
                 [] { return Canvas16({}); },
                 DrawingTool::kPencil,
                 kRed,
                 {ShiftPress(4, 4), Release()},
                 [] {
                   // With no earlier stroke there is no point to start from, so the press acts
                   // like a plain one.
                   return Canvas16({{4, "....r..........."}});
                 },
                 1,
                 {4, 4, 5, 5},
                 kRed},
        ToolCase{"ShiftPressWithTheRectangleDrawsFromThePressedPixel",
                 [] { return Canvas16({}); },
                 DrawingTool::kRectangle,
                 kBlue,
                 {Press(0, 0), Release(), ShiftPress(3, 3), Move(4, 4), Release()},
                 [] {
                   // Shift has no effect here: the second rectangle spans (3, 3) to (4, 4), not
                   // from (0, 0). At two by two the outline has no inside, and a press without a
                   // move gives the single pixel at (0, 0).
                   return Canvas16(
                       {{0, "b..............."}, {3, "...bb..........."}, {4, "...bb..........."}});
                 },
                 2,
                 {0, 0, 5, 5},
                 kBlue},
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

// The picker gives back the tool used before it once it has picked a colour.
struct ToolChoiceCase {
  const char* name;
  // Choosing the picker twice in a row must not make the picker its own predecessor.
  std::vector<DrawingTool> chosen;  // in this order
  std::vector<PointerEvent> events;
  DrawingTool toolAfter;
  Colour paintAfter;
  // Gathered from the pointer events alone; the SetTool calls made before them do not count.
  bool toolChanged;  // whether an outcome said so
};

void PrintTo(const ToolChoiceCase& row, std::ostream* out) {
  *out << row.name;
}

class ToolChoiceTest : public ::testing::TestWithParam<ToolChoiceCase> {};

// Sets up the tools in order, plays the events and checks which tool and paint are left.
TEST_P(ToolChoiceTest, PickerGivesBackTheToolBeforeIt) {
  const ToolChoiceCase& row = GetParam();
  EditorTools tools(GreenFrame());
  // Blue is not in the frame, so a paint that is still blue afterwards means nothing was picked.
  tools.SetPaint(kBlue);
  for (const DrawingTool tool : row.chosen) tools.SetTool(tool);
  bool toolChanged = false;
  // The |= operator does not short-circuit, so later events are still sent after one has reported
  // a change. Writing it with || could skip the release.
  for (const PointerEvent& event : row.events) toolChanged |= Send(tools, event).toolChanged;
  EXPECT_EQ(tools.Tool(), row.toolAfter);
  EXPECT_EQ(tools.Paint(), row.paintAfter);
  EXPECT_EQ(toolChanged, row.toolChanged);
  EXPECT_EQ(tools.Canvas(), GreenFrame());  // a pick draws nothing
}

// In GreenFrame (0, 0) is green and (1, 1) is transparent, so the paint tells which pixel was
// picked; (16, 0) is the first position past the right edge. The first row chooses nothing before
// the picker, so it also fixes the pencil as the tool a new editor starts with.
INSTANTIATE_TEST_SUITE_P(
    Picks, ToolChoiceTest,
    ::testing::Values(ToolChoiceCase{"PencilAtStart",
                                     {DrawingTool::kPicker},
                                     {Press(0, 0), Release()},
                                     DrawingTool::kPencil,
                                     kGreen,
                                     true},
                      ToolChoiceCase{"FillBeforeThePicker",
                                     {DrawingTool::kFill, DrawingTool::kPicker},
                                     {Press(0, 0), Release()},
                                     DrawingTool::kFill,
                                     kGreen,
                                     true},
                      ToolChoiceCase{"RightButtonPicksAndGivesBackToo",
                                     {DrawingTool::kRectangle, DrawingTool::kPicker},
                                     {Press(1, 1, kRight), Release(kRight)},
                                     DrawingTool::kRectangle,
                                     kTransparent,
                                     true},
                      ToolChoiceCase{
                          "PickerChosenTwiceGivesBackTheToolBeforeBoth",
                          {DrawingTool::kLine, DrawingTool::kPicker, DrawingTool::kPicker},
                          {Press(0, 0), Release()},
                          DrawingTool::kLine,
                          kGreen,
                          true},
                      ToolChoiceCase{"PickerWithCtrlGivesBackAsWell",
                                     {DrawingTool::kEraser, DrawingTool::kPicker},
                                     {CtrlPress(0, 0), Release()},
                                     DrawingTool::kEraser,
                                     kGreen,
                                     true},
                      // Nothing picked: the picker stays for the next click.
                      ToolChoiceCase{"PressOutsideTheCanvasKeepsThePicker",
                                     {DrawingTool::kLine, DrawingTool::kPicker},
                                     {Press(16, 0), Release()},
                                     DrawingTool::kPicker,
                                     kBlue,
                                     false},
                      ToolChoiceCase{"MiddleButtonKeepsThePicker",
                                     {DrawingTool::kLine, DrawingTool::kPicker},
                                     {Press(0, 0, kMiddle), Release(kMiddle)},
                                     DrawingTool::kPicker,
                                     kBlue,
                                     false},
                      // Ctrl picks with any tool, which stays.
                      ToolChoiceCase{"CtrlPressKeepsTheTool",
                                     {DrawingTool::kFill},
                                     {CtrlPress(0, 0), Release()},
                                     DrawingTool::kFill,
                                     kGreen,
                                     false}),
    [](const ::testing::TestParamInfo<ToolChoiceCase>& info) { return info.param.name; });

// Only the pencil, the eraser and the line leave the point a Shift+click starts from; a stroke
// keeps its tool when another one is chosen during it.
TEST(EditorToolsTest, LastPointAcrossTools) {
  // No paint is set, so the black pixels expected below also check the paint of a new editor.
  EditorTools tools(Canvas16({}));
  // Leaves (1, 1) as the last point, which has to survive the rectangle and the fill that follow.
  tools.Press({1, 1}, kLeft);
  tools.Release(kLeft);
  tools.SetTool(DrawingTool::kRectangle);
  tools.Press({10, 10}, kLeft);
  // The open stroke remains a rectangle, so the move to (12, 12) gives an outline of three by
  // three pixels and not a pencil line.
  tools.SetTool(DrawingTool::kPencil);  // a key during the drag
  tools.Move({12, 12});
  tools.Release(kLeft);
  tools.SetTool(DrawingTool::kFill);
  // A transparent fill on transparent pixels changes nothing visible. Its only possible trace
  // would be a wrong last point at (15, 0).
  tools.Press({15, 0}, kRight);
  tools.Release(kRight);
  tools.SetTool(DrawingTool::kPencil);
  // Shift draws from (1, 1) down to (1, 4). Had the rectangle or the fill left a point, the line
  // would come from the right side of the canvas instead.
  tools.Press({1, 4}, kLeft, {false, true});
  tools.Release(kLeft);
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(Canvas16({{1, ".k.............."},
                                                   {2, ".k.............."},
                                                   {3, ".k.............."},
                                                   {4, ".k.............."},
                                                   {10, "..........kkk..."},
                                                   {11, "..........k.k..."},
                                                   {12, "..........kkk..."}})));
}

// Checks that the calls are refused while a button is down and work again, one step at a time,
// once the stroke is finished.
TEST(EditorToolsTest, ActionsUndoAndRedoWaitForTheStrokeToEnd) {
  EditorTools tools(Canvas16({}));
  tools.Press({1, 1}, kLeft);
  EXPECT_TRUE(tools.InStroke());
  // Moves the picture one pixel to the right, which makes a shift applied too early easy to see.
  const auto shift = [](IconCanvas& canvas) { return Shift(canvas, 1, 0); };
  // The braces make the three calls from left to right before the loop body runs. Each must report
  // no changed area and no step.
  for (const EditorTools::Outcome& outcome : {tools.Apply(shift), tools.Undo(), tools.Redo()}) {
    EXPECT_TRUE(IsEmpty(outcome.changed));
    EXPECT_FALSE(outcome.stepEnded);
  }
  // The pixel shows before the release, as a stroke draws straight away, and it is still at x 1,
  // so the shift was not applied.
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(Canvas16({{1, ".k.............."}})));

  // Closing during a stroke ends it as its release would.
  const EditorTools::Outcome finished = tools.FinishStroke();
  EXPECT_TRUE(finished.stepEnded);
  EXPECT_FALSE(tools.InStroke());
  // With no stroke open a second call does nothing, so closing may call it without asking first.
  EXPECT_TRUE(IsEmpty(tools.FinishStroke().changed));

  const EditorTools::Outcome shifted = tools.Apply(shift);
  EXPECT_TRUE(shifted.stepEnded);
  // One pixel to the right, not two: the shift refused during the stroke was dropped and not kept
  // for later.
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(Canvas16({{1, "..k............."}})));
  // The first undo takes back the shift and the second the pencil stroke, which leads back to the
  // starting canvas. An undo also reports stepEnded, although it records no new step.
  EXPECT_TRUE(tools.Undo().stepEnded);
  EXPECT_TRUE(tools.Undo().stepEnded);
  EXPECT_EQ(tools.Canvas(), tools.Session().Original());
  const EditorTools::Outcome redone = tools.Redo();
  EXPECT_TRUE(redone.stepEnded);
  // Redo brings back the older step first, the stroke at (1, 1), so the area is one pixel wide:
  // left 1, right 2. The shift is not redone along with it.
  EXPECT_EQ(redone.changed.left, 1);
  EXPECT_EQ(redone.changed.right, 2);
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(Canvas16({{1, ".k.............."}})));
}

}  // namespace
}  // namespace tavmiro
