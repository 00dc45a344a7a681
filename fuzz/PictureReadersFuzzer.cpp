// Picture files other than bitmap files, as the import hands them to the platform's readers (PNG,
// JPEG and TGA by libpng, libjpeg-turbo and our own reader; ICO/CUR, GIF, SVG/SVGZ, WebP and TIFF
// by Qt's, behind the content sniffing). The
// input is the file; its name ends in ".tga", so that a file without any signature reaches the
// TGA reader too. A picture that reads keeps within the budget and stretches onto 16 x 16 with an
// alpha for every pixel; a picture past the budget is refused with the program's error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "FuzzSupport.h"
#include "base/ImageBudget.h"
#include "graphics/Bitmap.h"
#include "graphics/ByteSource.h"
#include "graphics/Picture.h"
#include "pictures/PictureReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavmiro;
  using namespace tavmiro::fuzz;
  const MemoryByteSource source(std::vector<std::uint8_t>(data, data + size));
  std::optional<Picture> picture;
  Attempt([&] { picture = ReadPictureWithQt(source, "input.tga"); });
  if (!kFollowUpChecks || !picture || picture->Empty()) return 0;
  Check(DecodedImageBytes(static_cast<std::uint64_t>(picture->Width()),
                          static_cast<std::uint64_t>(picture->Height()), 1) <= kQtPictureBudget,
        "a picture past the budget");
  Bitmap work(16, 16);
  work.StretchDraw({0, 0, 16, 16}, *picture);
  Check(picture->StretchedAlpha(16, 16).size() == 256, "an alpha missing");
  return 0;
}
