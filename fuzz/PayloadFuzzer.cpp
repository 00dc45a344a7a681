// The image-list payload (current and older layout). A payload that reads is written again; that
// writing must read back and write the very same bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "base/ImageBudget.h"
#include "iconset/ImageList.h"
#include "storage/Payload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavmiro;
  using namespace tavmiro::fuzz;
  TImageList set;
  if (!Attempt([&] { ReadPayload(set, std::span(data, size)); })) {
    Check(set.ImageCount() == 0, "a failed read left images");
    return 0;
  }
  if (!kFollowUpChecks) return 0;
  const std::uint64_t cellPixels =
      static_cast<std::uint64_t>(set.Width()) * static_cast<std::uint64_t>(set.Height());
  Check(DecodedImageBytes(set.Width(), set.Height(), set.ImageCount()) <= kDecodedImageBudget,
        "a read made images past the decoded-image budget");
  // Writing and reading again costs the same per cell of the written strips, images or not (a set
  // without images still gets a row of cells, of 4096 x 4096 pixels at the largest size); sets of
  // many large cells would spend most of the run there, so the round trip is checked on the
  // smaller ones.
  constexpr std::uint64_t kRoundTripPixels = 16384;
  if (WrittenPayloadCells(set) * cellPixels > kRoundTripPixels) return 0;
  const std::vector<std::uint8_t> written = WritePayload(set);
  TImageList again;
  Check(Attempt([&] { ReadPayload(again, written); }), "a written payload does not read");
  Check(again.ImageCount() == set.ImageCount(), "the image count changed on the way back");
  Check(WritePayload(again) == written, "a written payload reads back differently");
  return 0;
}
