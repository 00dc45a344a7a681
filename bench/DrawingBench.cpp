// Drawing on the largest icon the pixel editor takes (256 x 256): what one pointer move costs in
// a stroke (a segment of the pixel-perfect pencil, a rectangle dragged afresh from the stroke's
// start), and the whole-icon actions. A pointer reports a move every few milliseconds; every case
// here must stay far below that.

#include <benchmark/benchmark.h>

#include "editing/Drawing.h"
#include "editing/EditorTools.h"
#include "editing/IconEditSession.h"

namespace tavmiro {
namespace {

constexpr int kSide = kMaxEditableSide;
constexpr Colour kInk = Rgb(0x20, 0x40, 0x60);

// A canvas with something on every row, so that nothing is trivially uniform.
IconCanvas Busy() {
  IconCanvas canvas(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if ((x * 7 + y * 3) % 11 < 5) canvas.Set({x, y}, Rgb(static_cast<std::uint8_t>(x), 0x80, 0));
    }
  }
  return canvas;
}

// A pixel-perfect pencil stroke across the canvas, one long segment per move, as a fast pointer
// gives them: every move draws the stroke afresh without its corners.
void BM_PencilStroke(benchmark::State& state) {
  EditorTools tools(Busy());
  tools.SetPaint(kInk);
  for (auto _ : state) {
    tools.Press({0, 0}, PointerButton::kLeft);
    for (int move = 1; move <= 64; ++move) {
      benchmark::DoNotOptimize(tools.Move({(move * 37) % kSide, (move * 53) % kSide}));
    }
    tools.Release(PointerButton::kLeft);
    tools.Undo();
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_PencilStroke);

// One move of a rectangle being dragged: back to the stroke's start, then the new outline.
void BM_RectangleDragMove(benchmark::State& state) {
  IconEditSession session(Busy());
  session.BeginStroke();
  int move = 0;
  for (auto _ : state) {
    session.RevertStroke();
    const PixelPoint to{10 + move % 200, 20 + move % 150};
    benchmark::DoNotOptimize(session.Apply([&](IconCanvas& c) {
      return DrawRectangleOutline(c, {5, 5}, to, kInk);
    }));
    ++move;
  }
  session.EndStroke();
}
BENCHMARK(BM_RectangleDragMove);

void BM_FloodFillWholeCanvas(benchmark::State& state) {
  const IconCanvas empty(kSide, kSide);
  for (auto _ : state) {
    IconCanvas canvas = empty;
    benchmark::DoNotOptimize(FloodFill(canvas, {kSide / 2, kSide / 2}, kInk));
  }
}
BENCHMARK(BM_FloodFillWholeCanvas);

void BM_RotateClockwise(benchmark::State& state) {
  IconCanvas canvas = Busy();
  for (auto _ : state) benchmark::DoNotOptimize(RotateClockwise(canvas));
}
BENCHMARK(BM_RotateClockwise);

}  // namespace
}  // namespace tavmiro
