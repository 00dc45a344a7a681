#pragma once
// How large the pixel editor draws the icon's cells: the zooms it offers and the zoom it opens at
// for the room a screen leaves beside the tools and the previews.

namespace tavmiro {

// Screen pixels per icon pixel.
inline constexpr int kDefaultZoom = 20;
inline constexpr int kMinZoom = 8;
inline constexpr int kMaxZoom = 40;
inline constexpr int kZoomStep = 4;

// The canvas's length on the screen for `cells` pixels at `zoom`: the grid's closing line is the
// one screen pixel more.
constexpr int CanvasExtent(int cells, int zoom) {
  return cells * zoom + 1;
}

struct ZoomChoice {
  int zoom = kDefaultZoom;
  // The zoom the user may zoom out to: kMinZoom, or less for an icon whose cells fit only below
  // it, so that the whole icon can still be seen at once.
  int smallestZoom = kMinZoom;
  // True when the canvas at `zoom` is larger than the room and scrolls.
  bool scrolls = false;
};

// The zoom an icon of width x height pixels opens at when the canvas may take roomWidth x
// roomHeight screen pixels: kDefaultZoom when it fits, otherwise the largest zoom down to
// kMinZoom that fits, otherwise kMinZoom with a scrolling canvas.
ZoomChoice ChooseZoom(int width, int height, int roomWidth, int roomHeight);

}  // namespace tavmiro
