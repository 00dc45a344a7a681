#include "editing/CanvasZoom.h"

#include <algorithm>

namespace tavmiro {
namespace {

// The largest zoom at which `cells` fit `room` (0 when not even one screen pixel a cell does).
int LargestFittingZoom(int cells, int room) {
  return std::max(room - 1, 0) / std::max(cells, 1);
}

}  // namespace

ZoomChoice ChooseZoom(int width, int height, int roomWidth, int roomHeight) {
  const int fitting =
      std::min(LargestFittingZoom(width, roomWidth), LargestFittingZoom(height, roomHeight));
  ZoomChoice choice;
  choice.zoom = std::clamp(fitting, kMinZoom, kDefaultZoom);
  choice.scrolls = fitting < kMinZoom;
  choice.smallestZoom = std::clamp(fitting, 1, kMinZoom);
  return choice;
}

}  // namespace tavmiro
