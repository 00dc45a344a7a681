// An icon theme's index.theme, which any user's ~/.icons may hold: read leniently, whatever it
// holds. Every folder it keeps has a size and a scale, and it raises nothing at all.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "themes/IndexTheme.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavmiro;
  using namespace tavmiro::fuzz;
  const themes::ThemeIndex index =
      themes::ParseIndexTheme(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!kFollowUpChecks) return 0;
  for (const themes::ThemeDirectory& directory : index.directories) {
    Check(!directory.path.empty(), "a folder without a path");
    Check(directory.size > 0 && directory.scale > 0, "a folder without a size or a scale");
    Check(directory.minSize >= 0 && directory.maxSize >= 0 && directory.threshold >= 0,
          "a folder with a negative size");
  }
  return 0;
}
