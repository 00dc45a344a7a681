// Bitmap files: read, stretched onto the 16 x 16 work bitmap as an import does. Small pictures are
// also decoded whole, and the stretch must equal sampling the whole picture by the stretch rule.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Messages.h"
#include "graphics/Bitmap.h"
#include "graphics/BmpReader.h"
#include "graphics/ByteSource.h"
#include "graphics/Picture.h"
#include "graphics/Stretch.h"
#include "storage/PictureFile.h"

namespace tavmiro::fuzz {
namespace {

constexpr int kWork = 16;
constexpr std::uint64_t kMaxWholePixels = 64 * 64;

}  // namespace
}  // namespace tavmiro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavmiro;
  using namespace tavmiro::fuzz;
  Picture picture;
  try {
    picture = ReadBitmap(std::make_shared<MemoryByteSource>(std::vector(data, data + size)));
  } catch (const EInvalidGraphic& error) {
    Check(error.Message() == messages::kInvalidBitmap, "unexpected invalid-bitmap text");
    return 0;
  } catch (const EReadError& error) {
    Check(error.Message() == messages::kReadError, "unexpected read-error text");
    return 0;
  }
  Check(picture.Empty() == (size == 0), "only a file of 0 bytes gives the empty picture");
  if (picture.Empty()) return 0;
  Check(picture.Width() > 0 && picture.Height() > 0, "a picture without pixels");
  Check(picture.Palette().size() <= 256, "a palette of more than 256 entries");

  Bitmap work(kWork, kWork);
  work.StretchDraw({0, 0, kWork, kWork}, picture);
  for (Colour colour : work.Pixels()) Check((colour >> 24) == 0, "a pixel that is not plain");

  const auto pixels =
      static_cast<std::uint64_t>(picture.Width()) * static_cast<std::uint64_t>(picture.Height());
  if (kFollowUpChecks && pixels <= kMaxWholePixels) {
    const Bitmap whole = picture.ToBitmap();
    for (int y = 0; y < kWork; ++y) {
      for (int x = 0; x < kWork; ++x) {
        Check(
            work.Pixel(x, y) ==
                ExpectedStretchPixel(whole.Width(), whole.Height(), picture.BitsPerPixel(), x, y,
                                     [&](int column, int row) { return whole.Pixel(column, row); }),
            "the stretch differs from sampling the whole picture");
      }
    }
  }
  return 0;
}

#ifdef TAVMIRO_FUZZ_READ_ONLY
// The timing runs give a file too large to hold in memory by its name: it is imported as the
// window imports a file, through the file layer, which passes over the holes of a sparse file.
extern "C" int TavmiroReplayFile(const char* path) {
  using namespace tavmiro;
  try {
    const Picture picture = LoadPictureFile(path);
    Bitmap work(fuzz::kWork, fuzz::kWork);
    work.StretchDraw({0, 0, fuzz::kWork, fuzz::kWork}, picture);
  } catch (const Error&) {
  }
  return 0;
}
#endif
