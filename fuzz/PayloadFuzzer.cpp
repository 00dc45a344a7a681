// The image-list payload (current and older layout). A payload that reads is written again; that
// writing must read back and write the very same bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzSupport.h"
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
  const std::vector<std::uint8_t> written = WritePayload(set);
  TImageList again;
  Check(Attempt([&] { ReadPayload(again, written); }), "a written payload does not read");
  Check(again.ImageCount() == set.ImageCount(), "the image count changed on the way back");
  Check(WritePayload(again) == written, "a written payload reads back differently");
  return 0;
}
