/*
 * Checks the undo history behind the editor. Edits are functions that change a canvas and go in
 * through Apply; outside a stroke each one that changes something becomes a step, while
 * BeginStroke and EndStroke join the edits between them into one. Undo, Redo and RevertStroke
 * return the area they changed, empty when there was nothing to do. The last tests fill the
 * history past its limits on steps and on bytes.
 */
#include "editing/IconEditSession.h"

#include <gtest/gtest.h>

#include "editing/Drawing.h"
#include "tests/editing/CanvasArt.h"

namespace tavmiro {
namespace {

using test::ArtOf;
using test::Canvas16;

constexpr Colour kRed = Rgb(0xFF, 0x00, 0x00);
constexpr Colour kBlue = Rgb(0x00, 0x00, 0xFF);

IconEditSession::Edit Point(PixelPoint point, Colour paint) {
  // Captures by value, because the edit runs after this function has returned.
  return [=](IconCanvas& canvas) { return DrawPoint(canvas, point, paint); };
}

TEST(IconEditSessionTest, EveryActionIsOneStepBackAndForth) {
  IconEditSession session(Canvas16({}));
  EXPECT_FALSE(session.Changed());
  EXPECT_FALSE(session.CanUndo());
  session.Apply(Point({1, 1}, kRed));
  session.Apply([](IconCanvas& c) { return Shift(c, 1, 0); });
  EXPECT_EQ(ArtOf(session.Canvas()), ArtOf(Canvas16({{1, "..r............."}})));
  EXPECT_TRUE(session.Changed());

  const Rect undone = session.Undo();
  EXPECT_EQ(ArtOf(session.Canvas()), ArtOf(Canvas16({{1, ".r.............."}})));
  // Undoing the shift clears column 2 and restores column 1, so the area spans both, from 1 to 3.
  EXPECT_EQ(undone.left, 1);
  EXPECT_EQ(undone.right, 3);
  session.Undo();
  EXPECT_EQ(session.Canvas(), session.Original());
  EXPECT_FALSE(session.Changed());
  EXPECT_FALSE(session.CanUndo());
  // With nothing to undo the call is allowed and returns an empty area.
  EXPECT_TRUE(IsEmpty(session.Undo()));

  session.Redo();
  session.Redo();
  EXPECT_EQ(ArtOf(session.Canvas()), ArtOf(Canvas16({{1, "..r............."}})));
  EXPECT_FALSE(session.CanRedo());
  EXPECT_TRUE(IsEmpty(session.Redo()));
}

TEST(IconEditSessionTest, ANewStepDropsWhatWasUndone) {
  IconEditSession session(Canvas16({}));
  session.Apply(Point({0, 0}, kRed));
  session.Undo();
  EXPECT_TRUE(session.CanRedo());
  session.Apply(Point({5, 5}, kBlue));
  EXPECT_FALSE(session.CanRedo());
  // One undo empties the history: the red step was undone before the blue one and is not kept
  // beneath it.
  session.Undo();
  EXPECT_FALSE(session.CanUndo());
}

TEST(IconEditSessionTest, AnActionThatChangesNothingIsNoStep) {
  IconEditSession session(Canvas16({{0, "r..............."}}));
  session.Apply(Point({0, 0}, kRed));    // red already
  session.Apply(Point({20, 0}, kBlue));  // outside
  session.Apply([](IconCanvas& c) { return Shift(c, 0, 0); });
  EXPECT_FALSE(session.CanUndo());
  IconEditSession empty(Canvas16({}));
  // A fully transparent canvas looks the same mirrored or cleared, so neither edit counts.
  empty.Apply(FlipHorizontally);
  empty.Apply(ClearCanvas);
  EXPECT_FALSE(empty.CanUndo());
  EXPECT_FALSE(empty.Changed());
}

TEST(IconEditSessionTest, AStrokeIsOneStep) {
  IconEditSession session(Canvas16({}));
  session.BeginStroke();
  EXPECT_TRUE(session.InStroke());
  session.Apply(Point({0, 0}, kRed));
  session.Apply([](IconCanvas& c) { return DrawLine(c, {0, 0}, {3, 0}, kRed); });
  session.Apply(Point({3, 1}, kBlue));
  session.EndStroke();
  EXPECT_FALSE(session.InStroke());
  EXPECT_EQ(ArtOf(session.Canvas()),
            ArtOf(Canvas16({{0, "rrrr............"}, {1, "...b............"}})));
  // A single undo takes back the point, the line and the blue pixel together.
  session.Undo();
  EXPECT_EQ(session.Canvas(), session.Original());
  EXPECT_FALSE(session.CanUndo());
}

// A rectangle being dragged is drawn afresh from the stroke's start on every move.
TEST(IconEditSessionTest, RevertingAStrokeRedrawsTheShapeFromItsStart) {
  IconEditSession session(Canvas16({{2, "..q............."}}));
  session.BeginStroke();
  session.Apply([](IconCanvas& c) { return DrawRectangleOutline(c, {0, 0}, {5, 5}, kRed); });
  // Reverting restores the canvas to the stroke's start but leaves the stroke open, so the next
  // outline still belongs to the same step. The pixel at (2, 2) was there before the stroke and
  // survives.
  const Rect reverted = session.RevertStroke();
  EXPECT_EQ(reverted.left, 0);
  EXPECT_EQ(reverted.right, 6);
  EXPECT_EQ(reverted.bottom, 6);
  session.Apply([](IconCanvas& c) { return DrawRectangleOutline(c, {1, 1}, {3, 3}, kRed); });
  session.EndStroke();
  EXPECT_EQ(
      ArtOf(session.Canvas()),
      ArtOf(Canvas16({{1, ".rrr............"}, {2, ".rqr............"}, {3, ".rrr............"}})));
  session.Undo();
  EXPECT_EQ(session.Canvas(), session.Original());
}

TEST(IconEditSessionTest, AStrokeEndingAsItBeganIsNoStep) {
  IconEditSession session(Canvas16({}));
  session.BeginStroke();
  session.Apply(Point({4, 4}, kRed));
  // The canvas again equals the one the stroke began with, so EndStroke finds nothing to record.
  session.RevertStroke();
  session.EndStroke();
  EXPECT_FALSE(session.CanUndo());
  EXPECT_TRUE(IsEmpty(session.RevertStroke()));  // no stroke under way
}

TEST(IconEditSessionTest, UndoEndsAStrokeUnderWay) {
  IconEditSession session(Canvas16({}));
  session.BeginStroke();
  session.Apply(Point({4, 4}, kRed));
  // The open stroke is first recorded as a step and then taken back, which is why Redo can restore
  // its pixel.
  session.Undo();
  EXPECT_FALSE(session.InStroke());
  EXPECT_EQ(session.Canvas(), session.Original());
  session.Redo();
  EXPECT_EQ(session.Canvas().At({4, 4}), kRed);
}

TEST(IconEditSessionTest, HistoryKeepsItsNewestSteps) {
  IconEditSession session(IconCanvas(16, 16));
  const int steps = static_cast<int>(IconEditSession::kMaxSteps) + 20;
  // The colours alternate so that every edit changes the pixel; repeating one colour would record
  // no step.
  for (int i = 0; i < steps; ++i) session.Apply(Point({0, 0}, i % 2 == 0 ? kRed : kBlue));
  int undone = 0;
  while (session.CanUndo()) {
    session.Undo();
    ++undone;
  }
  // The 20 oldest steps were dropped, so undoing stops at the blue pixel left by i = 19 and not at
  // the empty canvas.
  EXPECT_EQ(undone, static_cast<int>(IconEditSession::kMaxSteps));
  EXPECT_TRUE(session.Changed());  // the oldest steps are gone
}

TEST(IconEditSessionTest, LargeCanvasesKeepFewerSteps) {
  IconEditSession session(IconCanvas(512, 512));  // 1 MiB a step
  // Each edit paints a new column, so each is a step. For the count below to be reached, the byte
  // limit must allow no more than these 80.
  for (int i = 0; i < 80; ++i) session.Apply(Point({i, 0}, kRed));
  int undone = 0;
  while (session.CanUndo()) {
    session.Undo();
    ++undone;
  }
  // A step costs 512 * 512 pixels of 4 bytes, which is 1 << 20 bytes, so the byte limit divided by
  // that is the number kept.
  EXPECT_EQ(undone, static_cast<int>(IconEditSession::kMaxHistoryBytes / (std::size_t{1} << 20)));
}

}  // namespace
}  // namespace tavmiro
