#include "iconset/ImageList.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "base/Messages.h"
#include "iconset/ColourPacking.h"

namespace tavmiro {
namespace {

// Drawing with no blend colour of its own, or the default one, blends with the highlight colour:
// that is what a focused or selected item shows on the desktop.
constexpr Colour kFallbackBlendColour = colours::kHighlight;
// A default background fills the transparent pixels with the window colour, the background the
// set's images normally sit on.
constexpr Colour kDefaultBackground = colours::kSystemBase + 5;

void CheckImageSide(int side) {
  if (side < 1 || side > TImageList::kMaxImageSide) {
    throw EInvalidOperation(
        messages::Format(messages::kImageSizeOutOfRange, {std::to_string(side)}));
  }
}

// The plain colour a colour value stands for when drawing.
Colour PlainColour(Colour colour, Colour fallback) {
  if (colour == colours::kNone || colour == colours::kDefault) colour = fallback;
  return ResolveColour(colour) & 0x00FFFFFF;
}

// Mixes share/4 of the blend colour into the colour, channel by channel.
Colour Blend(Colour colour, Colour blend, int share) {
  const auto mix = [share](int a, int b) {
    return static_cast<std::uint8_t>((a * (4 - share) + b * share) / 4);
  };
  return Rgb(mix(Red(colour), Red(blend)), mix(Green(colour), Green(blend)),
             mix(Blue(colour), Blue(blend)));
}

std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The top-left width x height block of a bitmap that is at least that large, with a mask
// computed per pixel.
template <typename MaskOf>
Image TakeBlock(const Bitmap& bitmap, int width, int height, MaskOf maskOf) {
  Image image;
  image.pixels.resize(PixelCount(width, height));
  image.mask.resize(PixelCount(width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x);
      image.pixels[at] = bitmap.Pixel(x, y) & 0x00FFFFFF;
      image.mask[at] = maskOf(x, y) ? 1 : 0;
    }
  }
  return image;
}

// Transparent pixels hold black; colours are plain.
void Normalise(Image& image) {
  // Plain pointers and count: stores through the mask's bytes may alias anything, so the loop
  // must not read the vectors' own fields again on every pixel.
  Colour* pixels = image.pixels.data();
  std::uint8_t* mask = image.mask.data();
  const std::size_t count = image.pixels.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t transparent = mask[i] != 0 ? 1 : 0;
    mask[i] = static_cast<std::uint8_t>(transparent);
    pixels[i] &= (transparent - 1) & 0x00FFFFFF;  // black when transparent
  }
}

Image Expand(const StoredImage& stored) {
  Image image;
  const std::size_t count = stored.colours.size();
  image.pixels.resize(count);
  image.mask.resize(count);
  Colour* pixels = image.pixels.data();
  const std::uint16_t* colours = stored.colours.data();
  for (std::size_t i = 0; i < count; ++i) pixels[i] = UnpackPixel(colours[i]);
  // The mask rows have no padding: the width is a multiple of 8.
  std::uint8_t* mask = image.mask.data();
  for (std::size_t byte = 0; byte < stored.maskBits.size(); ++byte) {
    SpreadMaskByte(stored.maskBits[byte], mask + 8 * byte);
  }
  return image;
}

// The image in the stored form when that form holds it exactly (a width of a multiple of 8, every
// opaque colour one the file keeps as it is: a cleared slot, an edit in the editor's rounded
// colours); nothing otherwise, as for most imported pictures, whose colours the file would round.
std::optional<StoredImage> ExactStoredForm(const Image& image, int width) {
  if (width % 8 != 0) return std::nullopt;
  const std::size_t count = image.pixels.size();
  StoredImage stored;
  stored.colours.resize(count);
  stored.maskBits.resize(count / 8);
  const Colour* pixels = image.pixels.data();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t packed = PackPixel(pixels[i]);
    if (UnpackPixel(packed) != pixels[i]) return std::nullopt;  // transparent pixels are black
    stored.colours[i] = packed;
  }
  for (std::size_t byte = 0; byte < count / 8; ++byte) {
    stored.maskBits[byte] = PackMaskByte(image.mask.data() + 8 * byte);
  }
  return stored;
}

// The stored image holds the expanded one's pixels and mask, compared without expanding it.
bool StoresTheSame(const StoredImage& stored, const Image& image) {
  const std::size_t count = stored.colours.size();
  if (image.pixels.size() != count || image.mask.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned transparent = (stored.maskBits[i / 8] >> (7 - i % 8)) & 1u;
    if (image.mask[i] != transparent || image.pixels[i] != UnpackPixel(stored.colours[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// One image shared by a set and its copies (the history's snapshots, a recovery writer's copy on
// its worker), held in its stored form or expanded. Expanding replaces the stored form for every
// copy at once, under the image's own lock, since copies may live on two threads.
class SharedImage {
 public:
  explicit SharedImage(Image image) : expanded_(std::make_shared<const Image>(std::move(image))) {}
  explicit SharedImage(StoredImage stored)
      : stored_(std::make_shared<const StoredImage>(std::move(stored))) {}

  const Image& Expanded() const {
    const std::lock_guard lock(mutex_);
    if (expanded_ == nullptr) {
      expanded_ = std::make_shared<const Image>(Expand(*stored_));
      stored_.reset();
    }
    return *expanded_;  // never replaced once made
  }

  std::shared_ptr<const StoredImage> Stored() const {
    const std::lock_guard lock(mutex_);
    return stored_;
  }

  std::size_t HeldBytes() const {
    const std::lock_guard lock(mutex_);
    std::size_t bytes = sizeof(SharedImage);
    if (stored_ != nullptr) {
      bytes += sizeof(StoredImage) + stored_->colours.capacity() * sizeof(std::uint16_t) +
               stored_->maskBits.capacity();
    }
    if (expanded_ != nullptr) {
      bytes += sizeof(Image) + expanded_->pixels.capacity() * sizeof(Colour) +
               expanded_->mask.capacity();
    }
    return bytes;
  }

  // Both images the same, compared in the stored form while both still have it.
  bool SameAs(const SharedImage& other) const {
    if (this == &other) return true;
    const std::shared_ptr<const StoredImage> mine = Stored();
    const std::shared_ptr<const StoredImage> theirs = other.Stored();
    if (mine != nullptr && theirs != nullptr) return *mine == *theirs;
    if (mine != nullptr) return StoresTheSame(*mine, other.Expanded());
    if (theirs != nullptr) return StoresTheSame(*theirs, Expanded());
    return Expanded() == other.Expanded();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const StoredImage> stored_;
  mutable std::shared_ptr<const Image> expanded_;
};

void TImageList::SetWidth(int width) {
  SetSize(width, height_);
}

void TImageList::SetHeight(int height) {
  SetSize(width_, height);
}

void TImageList::SetSize(int width, int height) {
  CheckImageSide(width);
  CheckImageSide(height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  images_.clear();
  keptHeader_.reset();
}

void TImageList::SetAllocBy(int allocBy) {
  if (allocBy < 1) {
    throw EInvalidOperation(
        messages::Format(messages::kAllocByOutOfRange, {std::to_string(allocBy)}));
  }
  allocBy_ = allocBy;
}

void TImageList::SetBkColor(Colour colour) {
  if (colour == colours::kNone || colour == colours::kDefault) {
    bkColor_ = colour;
  } else {
    bkColor_ = ResolveColour(colour) & 0x00FFFFFF;
  }
}

bool TImageList::HasVisiblePixel(int index) const {
  if (index < 0 || index >= ImageCount()) return false;
  const SharedImage& image = *images_[static_cast<std::size_t>(index)];
  if (const std::shared_ptr<const StoredImage> stored = image.Stored()) {
    const std::vector<std::uint8_t>& bits = stored->maskBits;
    return std::any_of(bits.begin(), bits.end(), [](std::uint8_t byte) { return byte != 0xFF; });
  }
  const std::vector<std::uint8_t>& mask = image.Expanded().mask;
  return std::any_of(mask.begin(), mask.end(), [](std::uint8_t bit) { return bit == 0; });
}

void TImageList::DrawImage(Bitmap& surface, int x, int y, int index) const {
  if (index < 0 || index >= ImageCount()) return;
  const bool drawMask = imageType_ == tavmiro::ImageType::itMask;
  const bool fillBackground = bkColor_ != colours::kNone;
  const Colour background = PlainColour(bkColor_, kDefaultBackground);
  const Colour blend = PlainColour(blendColor_, kFallbackBlendColour);
  int blendShare = 0;  // in quarters
  if (drawingStyle_ == tavmiro::DrawingStyle::dsFocus) blendShare = 1;
  if (drawingStyle_ == tavmiro::DrawingStyle::dsSelected) blendShare = 2;

  const auto draw = [&](const auto& colourAt, const auto& transparentAt) {
    for (int row = 0; row < height_; ++row) {
      for (int column = 0; column < width_; ++column) {
        const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                               static_cast<std::size_t>(column);
        const bool transparent = transparentAt(at);
        if (drawMask) {
          surface.SetPixel(x + column, y + row, transparent ? colours::kWhite : colours::kBlack);
        } else if (transparent) {
          if (fillBackground) surface.SetPixel(x + column, y + row, background);
        } else {
          Colour colour = colourAt(at);
          if (blendShare != 0) colour = Blend(colour, blend, blendShare);
          surface.SetPixel(x + column, y + row, colour);
        }
      }
    }
  };
  // A stored image is drawn from its stored form: the list shows a set without expanding it.
  const SharedImage& shared = *images_[static_cast<std::size_t>(index)];
  if (const std::shared_ptr<const StoredImage> stored = shared.Stored()) {
    draw([&](std::size_t at) { return UnpackPixel(stored->colours[at]); },
         [&](std::size_t at) { return ((stored->maskBits[at / 8] >> (7 - at % 8)) & 1u) != 0; });
    return;
  }
  const Image& image = shared.Expanded();
  draw([&](std::size_t at) { return image.pixels[at]; },
       [&](std::size_t at) { return image.mask[at] != 0; });
}

void TImageList::CopyImageToBitmap(int index, Bitmap& bitmap) const {
  bitmap.SetSize(width_, height_);
  DrawImage(bitmap, 0, 0, index);
}

void TImageList::ReplaceImage(int index, const Bitmap& image, const Bitmap& mask) {
  CheckCoversImageSize(image);
  CheckCoversImageSize(mask);
  PutReplacement(index, TakeBlock(image, width_, height_, [&mask](int x, int y) {
                   return mask.Pixel(x, y) == colours::kWhite;
                 }));
}

void TImageList::ReplaceWithTransparentColor(int index, const Bitmap& bitmap, Colour colour) {
  CheckCoversImageSize(bitmap);
  PutReplacement(index, TakeBlock(bitmap, width_, height_, [&bitmap, colour](int x, int y) {
                   return colour != colours::kOutside && bitmap.Pixel(x, y) == colour;
                 }));
}

void TImageList::CheckCoversImageSize(const Bitmap& bitmap) const {
  if (bitmap.Width() < width_ || bitmap.Height() < height_) {
    throw EInvalidOperation(std::string(messages::kInvalidImageSize));
  }
}

// The index is checked only after the block is taken: a bad index with a bitmap too small
// reports the bitmap.
void TImageList::PutReplacement(int index, Image candidate) {
  if (index < 0 || index >= ImageCount()) {
    throw EInvalidOperation(std::string(messages::kReplaceImageFailed));
  }
  Normalise(candidate);
  std::optional<StoredImage> stored = ExactStoredForm(candidate, width_);
  images_[static_cast<std::size_t>(index)] =
      stored ? std::make_shared<const SharedImage>(std::move(*stored))
             : std::make_shared<const SharedImage>(std::move(candidate));
}

void TImageList::AppendImages(const TImageList& other, int first) {
  const auto from = std::min(static_cast<std::size_t>(std::max(first, 0)), other.images_.size());
  const std::span<const std::shared_ptr<const SharedImage>> sources =
      std::span(other.images_).subspan(from);
  // The copies take this set's image size, which may be far larger than the other's.
  CheckDecodedImageBudget(static_cast<std::uint64_t>(width_), static_cast<std::uint64_t>(height_),
                          images_.size() + sources.size());
  // Built aside first, so that appending a set to itself reads a stable source and a failure
  // leaves this set as it was. Images of this set's size are shared, never copied.
  std::vector<std::shared_ptr<const SharedImage>> copies;
  copies.reserve(sources.size());
  const bool sameSize = width_ == other.width_ && height_ == other.height_;
  for (const std::shared_ptr<const SharedImage>& source : sources) {
    copies.push_back(sameSize
                         ? source
                         : std::make_shared<const SharedImage>(Resized(source->Expanded(), other)));
  }
  images_.insert(images_.end(), copies.begin(), copies.end());
}

void TImageList::DeleteImage(int index) {
  // A negative index is refused as well: it names no image.
  if (index < 0 || index >= ImageCount()) {
    throw EInvalidOperation(std::string(messages::kInvalidImageListIndex));
  }
  images_.erase(images_.begin() + index);
}

Image TImageList::Resized(const Image& source, const TImageList& other) const {
  Image copy;
  copy.pixels.assign(PixelCount(width_, height_), colours::kBlack);
  copy.mask.assign(PixelCount(width_, height_), 1);
  const int width = std::min(width_, other.width_);
  const int height = std::min(height_, other.height_);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t from =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(other.width_) +
          static_cast<std::size_t>(x);
      const std::size_t to = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(x);
      copy.pixels[to] = source.pixels[from];
      copy.mask[to] = source.mask[from];
    }
  }
  return copy;
}

void TImageList::AssignFrom(const TImageList& other) {
  if (&other == this) return;  // a set is already a copy of itself
  images_.clear();
  masked_ = other.masked_;
  imageType_ = other.imageType_;
  drawingStyle_ = other.drawingStyle_;
  shareImages_ = other.shareImages_;
  if (other.width_ != width_ || other.height_ != height_) {
    width_ = other.width_;
    height_ = other.height_;
    keptHeader_.reset();
  }
  bkColor_ = other.bkColor_;
  blendColor_ = other.blendColor_;
  AppendImages(other);
}

void TImageList::Clear() {
  images_.clear();
}

void TImageList::AddImage(Image image) {
  const std::size_t count = PixelCount(width_, height_);
  if (image.pixels.size() != count || image.mask.size() != count) {
    throw EInvalidOperation(std::string(messages::kInvalidImageSize));
  }
  Normalise(image);
  images_.push_back(std::make_shared<const SharedImage>(std::move(image)));
}

void TImageList::AddStoredImage(StoredImage image) {
  const std::size_t count = PixelCount(width_, height_);
  if (width_ % 8 != 0 || image.colours.size() != count || image.maskBits.size() != count / 8) {
    throw EInvalidOperation(std::string(messages::kInvalidImageSize));
  }
  // Eight pixels to a mask byte, in a loop of fixed shifts that the compiler unrolls.
  std::uint16_t* colours = image.colours.data();
  const std::uint8_t* bits = image.maskBits.data();
  for (std::size_t byte = 0; byte < count / 8; ++byte) {
    std::uint16_t* eight = colours + 8 * byte;
    const unsigned mask = bits[byte];
    for (unsigned k = 0; k < 8; ++k) {
      const unsigned transparent = (mask >> (7 - k)) & 1u;
      eight[k] &= static_cast<std::uint16_t>((transparent - 1u) & 0x7FFFu);
    }
  }
  images_.push_back(std::make_shared<const SharedImage>(std::move(image)));
}

const Image& TImageList::ImageAt(int index) const {
  return images_.at(static_cast<std::size_t>(index))->Expanded();
}

std::shared_ptr<const StoredImage> TImageList::StoredImageAt(int index) const {
  return images_.at(static_cast<std::size_t>(index))->Stored();
}

std::size_t TImageList::HeldBytes(int index) const {
  return images_.at(static_cast<std::size_t>(index))->HeldBytes();
}

const void* TImageList::ImageIdentity(int index) const {
  return images_.at(static_cast<std::size_t>(index)).get();
}

TImageList TImageList::WithoutImages() const {
  TImageList copy = *this;  // shares the images, which are let go at once
  copy.images_.clear();
  return copy;
}

bool operator==(const TImageList& a, const TImageList& b) {
  return a.Attributes() == b.Attributes() &&
         std::equal(a.images_.begin(), a.images_.end(), b.images_.begin(), b.images_.end(),
                    [](const std::shared_ptr<const SharedImage>& x,
                       const std::shared_ptr<const SharedImage>& y) { return x->SameAs(*y); });
}

}  // namespace tavmiro
