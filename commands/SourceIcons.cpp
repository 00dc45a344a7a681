/*
 * Gathers candidate 16 x 16 icons for the slots, from an icon theme or from another icon set, and
 * tells whether taking one would alter a set. For a theme, the slot number becomes a list of
 * names, the lookup picks a file, and the picture is read, recoloured if symbolic, cut to image
 * and mask, and rounded to storable colours. The lookup alone also serves the count of exact
 * slots. Nothing here modifies the caller's set.
 */
#include "commands/SourceIcons.h"

#include <memory>

#include "base/Errors.h"
#include "commands/PictureImport.h"
#include "editing/IconCanvas.h"
#include "iconset/ColourPacking.h"
#include "resources/Resources.h"

namespace tavmiro {
namespace {

constexpr std::string_view kSymbolicSuffix = "-symbolic";

bool IsSymbolic(const std::string& name) {
  // The strict comparison keeps the subtraction below from wrapping round and rejects a name that
  // is nothing but the suffix.
  return name.size() > kSymbolicSuffix.size() &&
         name.compare(name.size() - kSymbolicSuffix.size(), kSymbolicSuffix.size(),
                      kSymbolicSuffix) == 0;
}

// A one-colour icon in the colour: every pixel takes it, each keeping its own alpha.
Picture Recoloured(const Picture& picture, Colour colour) {
  if (picture.Rgba() == nullptr) return picture;
  // The pixels are copied first, since the picture's own may be shared; only the copy is painted.
  auto pixels = std::make_shared<RgbaPixels>(*picture.Rgba());
  for (Colour& pixel : pixels->colours) pixel = colour;
  return Picture(std::shared_ptr<const RgbaPixels>(std::move(pixels)));
}

// The colours as a saved set gives them back, so the slot holds what Quenlar will show.
void RoundAsStored(Bitmap& image) {
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) image.SetPixel(x, y, StoredColour(image.Pixel(x, y)));
  }
}

}  // namespace

std::vector<std::string> SlotIconNamesToTry(int slot, bool symbolic) {
  const auto& map = resources::SlotIconNames();
  if (slot < 0 || slot >= static_cast<int>(map.size())) return {};
  std::vector<std::string> names = map[static_cast<std::size_t>(slot)];
  if (!symbolic) return names;
  // Taken before the loop because push_back grows the list: names a, b become a, b, a-symbolic,
  // b-symbolic, and the loop ends after two rounds.
  const std::size_t colourNames = names.size();
  for (std::size_t i = 0; i < colourNames; ++i) {
    names.push_back(names[i] + std::string(kSymbolicSuffix));
  }
  return names;
}

std::optional<themes::FoundIcon> FindSlotIcon(const themes::IconThemes& themes,
                                              const std::string& theme, int slot,
                                              const ThemeTakeOptions& options) {
  return themes.Find(theme, SlotIconNamesToTry(slot, options.symbolicColour.has_value()),
                     options.allowScaled);
}

SourceIcon IconFromTheme(const themes::IconThemes& themes, const std::string& theme, int slot,
                         const ThemeTakeOptions& options, const OtherPictureReader& reader) {
  SourceIcon icon;
  icon.slot = slot;
  const std::optional<themes::FoundIcon> found = FindSlotIcon(themes, theme, slot, options);
  if (!found) return icon;
  icon.name = found->name;
  icon.file = found->file;
  icon.scaled = found->scaled;
  Picture picture;
  try {
    picture = LoadPictureFile(found->file, reader);
  } catch (const Error&) {
    return icon;  // a broken file of the theme: this slot has nothing to take
  }
  if (picture.Empty()) return icon;
  // Without a colour in the options, a symbolic name listed in the map itself keeps the colours of
  // its file.
  if (IsSymbolic(found->name) && options.symbolicColour) {
    picture = Recoloured(picture, ResolveColour(*options.symbolicColour));
  }
  ImportSettings settings;
  settings.matte = colours::kMatte;
  MaskedBitmap taken = TakePicture(picture, kImportSide, kImportSide, settings);
  // Rounding comes last, because blending partial alpha over the matte can produce new colours.
  RoundAsStored(taken.image);
  icon.picture = std::move(taken);
  return icon;
}

int CountExactSlots(const themes::IconThemes& themes, const std::string& theme) {
  int count = 0;
  const int slots = static_cast<int>(resources::SlotIconNames().size());
  for (int slot = 0; slot < slots; ++slot) {
    // Empty options mean no scaled icons and no symbolic names, so only exact colour drawings
    // count.
    if (FindSlotIcon(themes, theme, slot, {})) ++count;
  }
  return count;
}

std::vector<SourceIcon> IconsFromSet(const TImageList& other, const std::string& file) {
  TImageList sixteen;  // 16 x 16, as new
  sixteen.AppendImages(other);
  std::vector<SourceIcon> icons;
  for (int slot = 0; slot < sixteen.ImageCount(); ++slot) {
    SourceIcon icon;
    icon.slot = slot;
    icon.file = file;
    icon.picture = BitmapsFromCanvas(CanvasFromSlot(sixteen, slot));
    icons.push_back(std::move(icon));
  }
  return icons;
}

bool WouldChangeSlot(const TImageList& set, int slot, const MaskedBitmap& picture) {
  if (slot < 0 || slot >= set.ImageCount()) return false;
  // A set of larger images cannot take a 16 x 16 picture.
  if (set.Width() > picture.image.Width() || set.Height() > picture.image.Height()) return false;
  TImageList changed = set;  // shares the images: only the slot's own is copied
  // The comparison uses the image as ReplaceImage leaves it, not the incoming bitmaps.
  changed.ReplaceImage(slot, picture.image, picture.mask);
  return !(changed.ImageAt(slot) == set.ImageAt(slot));
}

}  // namespace tavmiro
