// The selection, the paste, colour replace, mirror drawing and the pixel-perfect pencil, driven
// as the editor drives them: small scripts of pointer events and actions over drawn canvases.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editing/EditorTools.h"
#include "tests/editing/CanvasArt.h"

namespace tavmiro {
namespace {

using test::ArtOf;
using test::CanvasOf;

// The paint that every script is given before its first action; it is the letter r in the expected
// pictures.
constexpr Colour kRed = Rgb(0xFF, 0x00, 0x00);
using Action = std::function<EditorTools::Outcome(EditorTools&)>;

// The functions from here on do nothing to an editor themselves. They return an action that the
// test runs later, in the order of the script, so the arguments are captured by value and outlive
// the call.
Action Press(int x, int y, HeldKeys keys = {}) {
  return [=](EditorTools& tools) { return tools.Press({x, y}, PointerButton::kLeft, keys); };
}
Action ShiftPress(int x, int y) {
  // The second flag of HeldKeys is the shift key.
  return Press(x, y, {false, true});
}
Action RightPress(int x, int y) {
  // The right button is pressed without any keys held. A script that needs both has to build the
  // press itself.
  return [=](EditorTools& tools) { return tools.Press({x, y}, PointerButton::kRight, {}); };
}
Action Move(int x, int y) {
  return [=](EditorTools& tools) { return tools.Move({x, y}); };
}
// Lets go of both buttons, so a script can end a stroke without saying which button began it.
Action Release() {
  return [](EditorTools& tools) {
    const EditorTools::Outcome left = tools.Release(PointerButton::kLeft);
    const EditorTools::Outcome right = tools.Release(PointerButton::kRight);
    // One outcome has to stand for two calls: the left button's if that release ended a step,
    // otherwise the right button's. Were the left one always returned, a stroke drawn with the
    // right button would lose its changed area and its step.
    return left.stepEnded ? left : right;
  };
}
// A drag with the left button: press, moves through the points, release.
std::vector<Action> Drag(std::vector<PixelPoint> points) {
  // The list needs at least one point, as the first is read without a check. A single point makes
  // a click: a press and a release with no move between them.
  std::vector<Action> actions{Press(points[0].x, points[0].y)};
  for (std::size_t i = 1; i < points.size(); ++i) actions.push_back(Move(points[i].x, points[i].y));
  actions.push_back(Release());
  return actions;
}
// Changing a setting is wrapped as an action too, so that a script can do it between two strokes.
// The empty outcome adds nothing to the area the test collects.
Action Use(DrawingTool tool) {
  return [=](EditorTools& tools) {
    tools.SetTool(tool);
    return EditorTools::Outcome{};
  };
}
// The first flag mirrors columns and the second mirrors rows. With both set, a cell can have up to
// three images.
Action MirrorOn(bool leftRight, bool topBottom) {
  return [=](EditorTools& tools) {
    tools.SetMirror({leftRight, topBottom});
    return EditorTools::Outcome{};
  };
}
// A new EditorTools has pixel-perfect drawing on: the scripts that expect corners to be left out
// never switch it on.
Action PixelPerfectOff() {
  return [](EditorTools& tools) {
    tools.SetPixelPerfect(false);
    return EditorTools::Outcome{};
  };
}
// Works whatever tool is chosen; one script selects everything with the pencil in hand.
Action SelectAll() {
  return [](EditorTools& tools) { return tools.SelectAll(); };
}
// Moves by whole cells, as the arrow keys do. Each call that moves something is a history step of
// its own, so two moves need two undos.
Action MoveSelection(int dx, int dy) {
  return [=](EditorTools& tools) { return tools.MoveSelection(dx, dy); };
}
Action DeleteSelection() {
  return [](EditorTools& tools) { return tools.DeleteSelection(); };
}
// Sets floating pixels down on the canvas, which is where those beyond the edge are lost. The
// scripts expect no history step for it, since the paste or the move before it has been recorded
// already.
Action PlaceSelection() {
  return [](EditorTools& tools) { return tools.PlaceSelection(); };
}
// What becomes of the pixels depends on where they came from. Pasted ones are taken away again,
// which is a step in the history. Pixels that were moved stay where they went, and dropping them
// adds no step.
Action DropSelection() {
  return [](EditorTools& tools) { return tools.DropSelection(); };
}
// The corner counts when nothing was selected before. After a selection, the paste goes to that
// selection's corner instead, as the script that selects (4, 2) and then pastes at (0, 0) shows.
Action Paste(std::vector<std::string> art, PixelPoint corner = {0, 0}) {
  return [=](EditorTools& tools) { return tools.Paste(CanvasOf(art), corner); };
}
Action Undo() {
  return [](EditorTools& tools) { return tools.Undo(); };
}

// Takes the first list by value and appends to that copy, so calls can be nested to build a script
// from drags and single actions in the order they are read.
std::vector<Action> Then(std::vector<Action> first, const std::vector<Action>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// One script and what it must leave behind. In the rectangles, right and bottom are one past the
// last cell: a drag over columns 1 to 3 and rows 1 to 2 is written 1, 1, 4, 3. A changed area can
// be given although the expected picture equals the start, because cells that changed and changed
// back were still reported.
struct ScriptCase {
  const char* name;
  std::vector<std::string> start;
  // The tool in hand when the script starts; an action may change it on the way.
  DrawingTool tool;
  std::vector<Action> actions;
  std::vector<std::string> expected;
  int steps;                      // steps of the editor's history the script recorded
  std::optional<Rect> selection;  // the selection the script leaves
  Rect changed;                   // every area reported changed, together
};

void PrintTo(const ScriptCase& row, std::ostream* out) {
  *out << row.name;
}

int StepsToUndo(const IconEditSession& session) {
  // Counting means undoing everything, so it is done on a copy and the editor under test keeps its
  // history.
  IconEditSession copy = session;
  int steps = 0;
  for (; copy.CanUndo(); ++steps) copy.Undo();
  return steps;
}

// Turns an optional area into text, so a failed check prints both areas as readable coordinates
// and a missing selection compares as plainly as a present one.
std::string Describe(const std::optional<Rect>& area) {
  if (!area) return "none";
  return std::to_string(area->left) + "," + std::to_string(area->top) + " - " +
         std::to_string(area->right) + "," + std::to_string(area->bottom);
}

class EditorScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(EditorScriptTest, LeavesTheCanvasAndTheSelection) {
  const ScriptCase& row = GetParam();
  // Tool and paint are set before the first action, so no script depends on what a new editor
  // starts with for these two.
  EditorTools tools(CanvasOf(row.start));
  tools.SetTool(row.tool);
  tools.SetPaint(kRed);
  // Starts out empty and grows with each outcome, so that it ends as the smallest rectangle around
  // the reported areas.
  Rect changed;
  int stepsEnded = 0;
  for (const Action& action : row.actions) {
    const EditorTools::Outcome outcome = action(tools);
    changed = Union(changed, outcome.changed);
    if (outcome.stepEnded) ++stepsEnded;
  }
  // A script that forgot its release would be compared in the middle of a stroke, so this is
  // checked before the canvas.
  EXPECT_FALSE(tools.InStroke());
  EXPECT_EQ(ArtOf(tools.Canvas()), ArtOf(CanvasOf(row.expected)));
  EXPECT_EQ(StepsToUndo(tools.Session()), row.steps);
  // More steps may have ended than the history still holds: a script with an undo ends a step and
  // then takes it back, leaving 0 to undo.
  EXPECT_GE(stepsEnded, row.steps);
  EXPECT_EQ(Describe(tools.Selection()), Describe(row.selection));
  // Empty rectangles can differ in their coordinates and still mean the same, so they are all
  // turned into no area before the texts are compared.
  const auto area = [](const Rect& rect) {
    return IsEmpty(rect) ? std::optional<Rect>{} : std::optional<Rect>{rect};
  };
  EXPECT_EQ(Describe(area(changed)), Describe(area(row.changed)));
}

// A 6 x 4 icon with a 2 x 2 blue block at (1, 1) and a green cell at (4, 2).
const std::vector<std::string> kBlock = {"......", ".bb...", ".bb.g.", "......"};

// Selecting records no step; a drag that moves pixels records one, however many moves it has.
// Floating pixels keep what lies beyond the edge until they are placed. In
// PlacedPixelsAreCutByTheEdge the block goes two columns left, to columns -1 and 0. Placing it
// loses column -1, so moving everything right by one then shows a single blue column at x = 1. The
// green cell goes from 4 to 5, and the selection reaches to 7 on a canvas 6 wide.
INSTANTIATE_TEST_SUITE_P(
    Selection, EditorScriptTest,
    ::testing::Values(
        ScriptCase{"DragSelectsTheCellsItCovers",
                   kBlock,
                   DrawingTool::kSelect,
                   Drag({{3, 2}, {1, 1}}),
                   kBlock,
                   0,
                   Rect{1, 1, 4, 3},
                   {}},
        ScriptCase{"DragBeyondTheCanvasSelectsToItsEdge",
                   kBlock,
                   DrawingTool::kSelect,
                   Drag({{4, 1}, {20, -5}}),
                   kBlock,
                   0,
                   Rect{4, 0, 6, 2},
                   {}},
        ScriptCase{"ClickOutsideDropsTheSelection",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{1, 1}, {2, 2}}), Drag({{5, 3}})),
                   kBlock,
                   0,
                   std::nullopt,
                   {}},
        ScriptCase{"DragInsideMovesThePixelsAndLeavesTransparentCells",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{1, 1}, {2, 2}}), Drag({{1, 1}, {2, 1}, {3, 1}})),
                   {"......", "...bb.", "...bb.", "......"},
                   1,
                   Rect{3, 1, 5, 3},
                   {1, 1, 5, 3}},
        ScriptCase{"MovedPixelsTransparentCellsShowWhatIsUnder",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{1, 1}, {2, 2}}), {MoveSelection(2, 0), MoveSelection(1, 0)}),
                   {"......", "....bb", "....bb", "......"},
                   2,
                   Rect{4, 1, 6, 3},
                   {1, 1, 6, 3}},
        ScriptCase{"ArrowMovesOffTheCanvasAndBackKeepThePixels",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{1, 1}, {2, 2}}), {MoveSelection(-1, 0), MoveSelection(-1, 0),
                                                 MoveSelection(1, 0), MoveSelection(1, 0)}),
                   kBlock,
                   4,
                   Rect{1, 1, 3, 3},
                   {0, 1, 3, 3}},
        ScriptCase{"PlacedPixelsAreCutByTheEdge",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{1, 1}, {2, 2}}),
                        {MoveSelection(-2, 0), PlaceSelection(), SelectAll(), MoveSelection(1, 0)}),
                   {"......", ".b....", ".b...g", "......"},
                   2,
                   Rect{1, 0, 7, 4},
                   {0, 1, 6, 3}},
        ScriptCase{"DeleteClearsTheSelectedCellsAndDropsTheSelection",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{2, 1}, {4, 2}}), {DeleteSelection()}),
                   {"......", ".b....", ".b....", "......"},
                   1,
                   std::nullopt,
                   {2, 1, 5, 3}},
        ScriptCase{"DeleteAfterAMoveClearsWhereThePixelsWent",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{1, 1}, {2, 2}}), {MoveSelection(0, 1), DeleteSelection()}),
                   {"......", "......", "....g.", "......"},
                   2,
                   std::nullopt,
                   {1, 1, 3, 4}},
        ScriptCase{"SelectAllThenDeleteClearsTheIcon",
                   kBlock,
                   DrawingTool::kPencil,
                   {SelectAll(), DeleteSelection()},
                   {"......", "......", "......", "......"},
                   1,
                   std::nullopt,
                   {1, 1, 5, 3}},
        ScriptCase{
            "PencilDrawsOnlyInsideTheSelection",
            kBlock,
            DrawingTool::kSelect,
            Then(Then(Drag({{1, 1}, {2, 2}}), {Use(DrawingTool::kPencil)}), Drag({{0, 2}, {5, 2}})),
            {"......", ".bb...", ".rr.g.", "......"},
            1,
            Rect{1, 1, 3, 3},
            {1, 2, 3, 3}},
        ScriptCase{"FillSpreadsOnlyInsideTheSelection",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Then(Drag({{3, 0}, {5, 1}}), {Use(DrawingTool::kFill)}), Drag({{5, 0}})),
                   {"...rrr", ".bbrrr", ".bb.g.", "......"},
                   1,
                   Rect{3, 0, 6, 2},
                   {3, 0, 6, 2}},
        ScriptCase{
            "DrawingPlacesMovedPixelsAndKeepsTheSelection",
            kBlock,
            DrawingTool::kSelect,
            Then(Then(Drag({{1, 1}, {2, 2}}), {MoveSelection(1, 0), Use(DrawingTool::kEraser)}),
                 Then(Drag({{2, 1}}), {MoveSelection(0, 1)})),
            {"......", "......", "...bg.", "..bb.."},
            3,
            Rect{2, 2, 4, 4},
            {1, 1, 4, 4}},
        ScriptCase{"UndoDropsTheSelection",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{1, 1}, {2, 2}}), {MoveSelection(1, 0), Undo()}),
                   kBlock,
                   0,
                   std::nullopt,
                   {1, 1, 4, 3}}));

// A pasted picture floats like moved pixels, but over cells that keep their own colours. In
// LargerPictureIsClippedWhenPlaced a 7 x 5 picture moved by (1, 1) covers columns 1 to 5 and rows
// 1 to 3 once placed; the rest is cut. Moving the whole icon back by (-1, -1) then leaves column 5
// and row 3 transparent, where a picture that had kept its cut cells would still show white. The
// paste and the two moves make the three steps.
INSTANTIATE_TEST_SUITE_P(
    Paste, EditorScriptTest,
    ::testing::Values(
        ScriptCase{"PasteFloatsAtTheCornerGiven",
                   kBlock,
                   DrawingTool::kPencil,
                   {Paste({"kk", "k."}, {3, 0})},
                   {"...kk.", ".bbk..", ".bb.g.", "......"},
                   1,
                   Rect{3, 0, 5, 2},
                   {3, 0, 5, 2}},
        ScriptCase{"PasteGoesWhereTheLastSelectionWas",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{4, 2}, {5, 3}}), {PlaceSelection(), Paste({"k"}, {0, 0})}),
                   {"......", ".bb...", ".bb.k.", "......"},
                   1,
                   Rect{4, 2, 5, 3},
                   {4, 2, 5, 3}},
        ScriptCase{"LargerPictureIsClippedWhenPlaced",
                   kBlock,
                   DrawingTool::kSelect,
                   Then({Paste({"wwwwwww", "wwwwwww", "wwwwwww", "wwwwwww", "wwwwwww"}),
                         MoveSelection(1, 1), PlaceSelection()},
                        {SelectAll(), MoveSelection(-1, -1)}),
                   {"wwwww.", "wwwww.", "wwwww.", "......"},
                   3,
                   Rect{-1, -1, 5, 3},
                   {0, 0, 6, 4}},
        ScriptCase{
            "PasteIsDraggedThenPlacedByAClickOutside",
            kBlock,
            DrawingTool::kSelect,
            Then(Then({Paste({"kk"}, {0, 3})}, Drag({{0, 3}, {2, 3}, {2, 0}})), Drag({{5, 3}})),
            {"..kk..", ".bb...", ".bb.g.", "......"},
            2,
            std::nullopt,
            {0, 0, 4, 4}},
        ScriptCase{"EscapeTakesThePasteAway",
                   kBlock,
                   DrawingTool::kPencil,
                   {Paste({"kkk"}, {0, 0}), MoveSelection(0, 1), DropSelection()},
                   kBlock,
                   3,
                   std::nullopt,
                   {0, 0, 3, 2}},
        ScriptCase{"EscapeKeepsMovedPixels",
                   kBlock,
                   DrawingTool::kSelect,
                   Then(Drag({{1, 1}, {2, 2}}), {MoveSelection(0, -1), DropSelection()}),
                   {".bb...", ".bb...", "....g.", "......"},
                   1,
                   std::nullopt,
                   {1, 0, 3, 3}}));

// With shift held, the fill takes the colour under the pointer and replaces it wherever it occurs,
// transparent included. In the first picture the corner pixels touch the middle pair only
// diagonally, so a plain fill from (1, 1) changes just those two. In the selection case the press
// at (0, 0) lies outside the selection: it still chooses the colour, but only cells inside are
// replaced.
INSTANTIATE_TEST_SUITE_P(
    ColourReplace, EditorScriptTest,
    ::testing::Values(ScriptCase{"ShiftFillReplacesTheColourConnectedOrNot",
                                 {"b..b", ".bb.", "b..b"},
                                 DrawingTool::kFill,
                                 {ShiftPress(0, 0), Release()},
                                 {"r..r", ".rr.", "r..r"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 4, 3}},
                      ScriptCase{"ShiftFillReplacesEveryTransparentPixel",
                                 {"b..b", ".bb.", "b..b"},
                                 DrawingTool::kFill,
                                 {ShiftPress(1, 0), Release()},
                                 {"brrb", "rbbr", "brrb"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 4, 3}},
                      ScriptCase{"RightShiftFillMakesTheColourTransparent",
                                 {"bg.b", ".bb.", "b.gb"},
                                 DrawingTool::kFill,
                                 {[](EditorTools& tools) {
                                   // Built by hand because RightPress holds no keys. The right
                                   // button replaces with transparent instead of the paint, so the
                                   // blue pixels vanish and the green ones stay.
                                   return tools.Press({0, 0}, PointerButton::kRight, {false, true});
                                 }},
                                 {".g..", "....", "..g."},
                                 1,
                                 std::nullopt,
                                 {0, 0, 4, 3}},
                      ScriptCase{"ShiftFillKeepsToTheSelection",
                                 {"bbbb", "bbbb"},
                                 DrawingTool::kSelect,
                                 Then(Then(Drag({{1, 0}, {2, 1}}), {Use(DrawingTool::kFill)}),
                                      {ShiftPress(0, 0), Release()}),
                                 {"brrb", "brrb"},
                                 1,
                                 Rect{1, 0, 3, 2},
                                 {1, 0, 3, 2}},
                      ScriptCase{"PlainFillStaysConnected",
                                 {"b..b", ".bb.", "b..b"},
                                 DrawingTool::kFill,
                                 {Press(1, 1), Release()},
                                 {"b..b", ".rr.", "b..b"},
                                 1,
                                 std::nullopt,
                                 {1, 1, 3, 2}}));

// An image of column x lies at width - 1 - x and one of row y at height - 1 - y, so on 5 columns 0
// pairs with 4 and 2 is its own image. The mirror belongs to the canvas, not to the selection:
// with columns 0 and 1 of 4 selected, the image of column 0 is column 3, which is outside and
// stays undrawn. A stroke and its images are a single step to undo.
INSTANTIATE_TEST_SUITE_P(
    Mirror, EditorScriptTest,
    ::testing::Values(ScriptCase{"PencilBothAxes",
                                 {".....", ".....", "....."},
                                 DrawingTool::kPencil,
                                 Then({MirrorOn(true, true)}, Drag({{0, 0}, {1, 0}})),
                                 {"rr.rr", ".....", "rr.rr"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 5, 3}},
                      ScriptCase{"PencilOnTheAxisDrawsOnce",
                                 {".....", "....."},
                                 DrawingTool::kPencil,
                                 Then({MirrorOn(true, false)}, Drag({{2, 1}})),
                                 {".....", "..r.."},
                                 1,
                                 std::nullopt,
                                 {2, 1, 3, 2}},
                      ScriptCase{"EraserLeftRight",
                                 {"bbbbbb", "bbbbbb"},
                                 DrawingTool::kEraser,
                                 Then({MirrorOn(true, false)}, Drag({{0, 0}, {0, 1}})),
                                 {".bbbb.", ".bbbb."},
                                 1,
                                 std::nullopt,
                                 {0, 0, 6, 2}},
                      ScriptCase{"LineTopBottom",
                                 {"....", "....", "....", "...."},
                                 DrawingTool::kLine,
                                 Then({MirrorOn(false, true)}, Drag({{0, 0}, {3, 1}})),
                                 {"rr..", "..rr", "..rr", "rr.."},
                                 1,
                                 std::nullopt,
                                 {0, 0, 4, 4}},
                      ScriptCase{"LineBothAxes",
                                 {".....", ".....", ".....", "....."},
                                 DrawingTool::kLine,
                                 Then({MirrorOn(true, true)}, Drag({{0, 0}, {1, 1}})),
                                 {"r...r", ".r.r.", ".r.r.", "r...r"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 5, 4}},
                      ScriptCase{"RectangleBothAxes",
                                 {"......", "......", "......", "......", "......"},
                                 DrawingTool::kRectangle,
                                 Then({MirrorOn(true, true)}, Drag({{0, 0}, {1, 1}})),
                                 {"rr..rr", "rr..rr", "......", "rr..rr", "rr..rr"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 6, 5}},
                      ScriptCase{"FillBothAxesFillsEachMirroredArea",
                                 {".b.b.", "bb.bb", ".....", "bb.bb", ".b.b."},
                                 DrawingTool::kFill,
                                 Then({MirrorOn(true, true)}, Drag({{0, 0}})),
                                 {"rb.br", "bb.bb", ".....", "bb.bb", "rb.br"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 5, 5}},
                      ScriptCase{"FillLeftRightOfTheSameAreaIsOneFill",
                                 {"..b..", "..b.."},
                                 DrawingTool::kFill,
                                 Then({MirrorOn(true, false)}, Drag({{0, 1}})),
                                 {"rrbrr", "rrbrr"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 5, 2}},
                      ScriptCase{"MirrorImagesKeepToTheSelection",
                                 {"....", "...."},
                                 DrawingTool::kSelect,
                                 Then(Then(Drag({{0, 0}, {1, 1}}),
                                           {Use(DrawingTool::kPencil), MirrorOn(true, false)}),
                                      Drag({{0, 0}})),
                                 {"r...", "...."},
                                 1,
                                 Rect{0, 0, 2, 2},
                                 {0, 0, 1, 1}}));

// A cell is left out when the kept cells on both sides of it turn a corner there. In the
// staircase, (1, 0) goes first; (0, 0) to (1, 1) is then a diagonal, so (1, 1) stays and (2, 1)
// goes next. Judging by the cells as drawn would call (1, 1) a corner as well and break the line.
// A cell left out shows the colour it had before the stroke, blue in the row that draws over blue,
// not transparent.
INSTANTIATE_TEST_SUITE_P(
    PixelPerfect, EditorScriptTest,
    ::testing::Values(ScriptCase{"CornerOfAStrokeIsLeftOut",
                                 {"....", "....", "...."},
                                 DrawingTool::kPencil,
                                 Drag({{0, 0}, {1, 0}, {1, 1}, {1, 2}}),
                                 {"r...", ".r..", ".r.."},
                                 1,
                                 std::nullopt,
                                 {0, 0, 2, 3}},
                      ScriptCase{"StaircaseBecomesADiagonal",
                                 {"....", "....", "....", "...."},
                                 DrawingTool::kPencil,
                                 Drag({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}}),
                                 {"r...", ".r..", "..r.", "...r"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 4, 4}},
                      ScriptCase{"CornerBetweenLongSegmentsIsLeftOut",
                                 {".....", ".....", "....."},
                                 DrawingTool::kPencil,
                                 Drag({{0, 0}, {4, 0}, {4, 2}}),
                                 {"rrrr.", "....r", "....r"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 5, 3}},
                      ScriptCase{"StraightAndDiagonalStrokesKeepEveryCell",
                                 {"....", "....", "...."},
                                 DrawingTool::kPencil,
                                 Drag({{0, 0}, {3, 0}, {1, 2}}),
                                 {"rrrr", "..r.", ".r.."},
                                 1,
                                 std::nullopt,
                                 {0, 0, 4, 3}},
                      ScriptCase{"CornerUnderThePencilKeepsItsColourBeforeTheStroke",
                                 {"bbbb", "bbbb"},
                                 DrawingTool::kPencil,
                                 Drag({{0, 0}, {1, 0}, {1, 1}}),
                                 {"rbbb", "brbb"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 2, 2}},
                      ScriptCase{"EraserIsPixelPerfectToo",
                                 {"bbb", "bbb"},
                                 DrawingTool::kEraser,
                                 Drag({{0, 0}, {1, 0}, {1, 1}}),
                                 {".bb", "b.b"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 2, 2}},
                      ScriptCase{"MirroredCornerIsLeftOutOnBothSides",
                                 {"......", "......"},
                                 DrawingTool::kPencil,
                                 Then({MirrorOn(true, false)}, Drag({{0, 0}, {1, 0}, {1, 1}})),
                                 {"r....r", ".r..r."},
                                 1,
                                 std::nullopt,
                                 {0, 0, 6, 2}},
                      ScriptCase{"OffDrawsEveryCellOfTheCorner",
                                 {"....", "....", "...."},
                                 DrawingTool::kPencil,
                                 Then({PixelPerfectOff()}, Drag({{0, 0}, {1, 0}, {1, 1}})),
                                 {"rr..", ".r..", "...."},
                                 1,
                                 std::nullopt,
                                 {0, 0, 2, 2}},
                      ScriptCase{"RightButtonStrokeErasesPixelPerfect",
                                 {"bbb", "bbb"},
                                 DrawingTool::kPencil,
                                 {RightPress(0, 0), Move(1, 0), Move(1, 1), Release()},
                                 {".bb", "b.b"},
                                 1,
                                 std::nullopt,
                                 {0, 0, 2, 2}}));

// Over every path of up to five cells in a 3 x 3 area, step by step as a pointer gives them (each
// cell beside or diagonal to the one before), no three consecutive cells of the kept path turn
// an L corner.
TEST(PixelPerfectPathTest, NeverLeavesACorner) {
  // Every path begins at the centre, from which all the other cells are one step away.
  std::vector<std::vector<PixelPoint>> paths{{{1, 1}}};
  int checked = 0;
  for (int length = 2; length <= 5; ++length) {
    std::vector<std::vector<PixelPoint>> longer;
    for (const auto& path : paths) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const PixelPoint next{path.back().x + dx, path.back().y + dy};
          // The pointer has to go to another cell within columns and rows 0 to 2. Going back to an
          // earlier cell is allowed, so paths that double back are tried too.
          if ((dx == 0 && dy == 0) || next.x < 0 || next.y < 0 || next.x > 2 || next.y > 2) {
            continue;
          }
          // Each next cell extends its own copy; appending to the path itself would mix the
          // branches.
          auto extended = path;
          extended.push_back(next);
          longer.push_back(extended);
        }
      }
    }
    // The longer paths become the start of the next round, so each round checks one length, and
    // short paths are checked before they are extended.
    paths = longer;
    for (const auto& path : paths) {
      const std::vector<PixelPoint> kept = PixelPerfectPath(path);
      // Stops the test here if nothing was kept, since front and back must not be called on an
      // empty vector.
      ASSERT_FALSE(kept.empty());
      // Both ends have to survive, so that the line starts and stops where the pointer did.
      EXPECT_EQ(kept.front(), path.front());
      EXPECT_EQ(kept.back(), path.back());
      for (std::size_t i = 2; i < kept.size(); ++i) {
        const PixelPoint a = kept[i - 2];
        const PixelPoint b = kept[i - 1];
        const PixelPoint c = kept[i];
        // A corner is two steps to a side neighbour whose outer cells touch diagonally, such as
        // (0, 0), (1, 0), (1, 1). A straight run puts the outer cells two apart and a step back
        // puts them on the same cell, so neither counts.
        const bool corner = std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1 &&
                            std::abs(b.x - c.x) + std::abs(b.y - c.y) == 1 &&
                            std::abs(a.x - c.x) == 1 && std::abs(a.y - c.y) == 1;
        EXPECT_FALSE(corner) << "corner at cell " << i - 1 << " of a path of " << path.size();
      }
      ++checked;
    }
  }
  // The rounds give 8, 32, 168 and 784 paths, 992 together. The check keeps the test from passing
  // with loops that hardly ran.
  EXPECT_GT(checked, 500);
}

TEST(EditorSelectionTest, SelectedPixelsAreTheSelectionOrTheWholeIcon) {
  EditorTools tools(CanvasOf(kBlock));
  // With nothing selected, the whole icon is returned, so a copy always has something to take.
  EXPECT_EQ(tools.SelectedPixels(), CanvasOf(kBlock));
  tools.SetTool(DrawingTool::kSelect);
  tools.Press({1, 1}, PointerButton::kLeft);
  tools.Move({2, 2});
  tools.Release(PointerButton::kLeft);
  // The drag from (1, 1) to (2, 2) includes both end cells, which gives the 2 x 2 blue block.
  EXPECT_EQ(ArtOf(tools.SelectedPixels()), ArtOf(CanvasOf({"bb", "bb"})));
  // Pasted pixels are taken whole, also where they reach beyond the canvas.
  tools.Paste(CanvasOf({"kkkkkkkk"}), {0, 0});
  // The pasted row is 8 cells wide on a canvas of 6. Floating pixels are not cut yet, so all 8
  // come back; the text ends each row with a line break.
  EXPECT_EQ(ArtOf(tools.SelectedPixels()), "kkkkkkkk\n");
}

TEST(EditorSelectionTest, NothingWithoutASelectionAndNothingDuringAStroke) {
  EditorTools tools(CanvasOf(kBlock));
  // Without a selection these calls have nothing to act on. They must report no change and, as the
  // history check below shows, record no step that would make undo appear to do nothing.
  EXPECT_TRUE(IsEmpty(tools.MoveSelection(1, 0).changed));
  EXPECT_FALSE(tools.DeleteSelection().selectionChanged);
  EXPECT_FALSE(tools.DropSelection().selectionChanged);
  EXPECT_FALSE(tools.Session().CanUndo());
  tools.SelectAll();
  // Leaves a stroke open on purpose. Until the release, a move or a deletion from the keyboard
  // must be ignored, or it would change the pixels the stroke is working on.
  tools.Press({0, 0}, PointerButton::kLeft);
  EXPECT_TRUE(IsEmpty(tools.MoveSelection(1, 0).changed));
  EXPECT_FALSE(tools.DeleteSelection().stepEnded);
  tools.Release(PointerButton::kLeft);
  // Stops here if the selection is gone. The text after it shows that the ignored calls neither
  // moved nor shrank it: it still covers all 6 x 4 cells.
  ASSERT_TRUE(tools.Selection().has_value());
  EXPECT_EQ(Describe(tools.Selection()), "0,0 - 6,4");
}

TEST(EditorSelectionTest, ChoosingAnotherToolKeepsTheSelection) {
  EditorTools tools(CanvasOf(kBlock));
  tools.SelectAll();
  for (const DrawingTool tool :
       {DrawingTool::kPencil, DrawingTool::kFill, DrawingTool::kPicker, DrawingTool::kSelect}) {
    // The selection has to outlast the change of tool, because drawing and filling inside a
    // selection begin by choosing it with one tool and then taking another.
    tools.SetTool(tool);
    EXPECT_TRUE(tools.Selection().has_value());
  }
}

}  // namespace
}  // namespace tavmiro
