#pragma once
// TImageList: an ordered list of images of one size, each with a one-bit mask (1 = transparent),
// plus the attributes that icon set files carry.
//
// A copy of a set shares its images with the original: an image is never changed in place, a
// replacement puts a new one in its slot. So the history's snapshots and the set hold each
// unchanged image once, however large the images are. An image read from an icon set file may
// stay in the form the file stores it in (StoredImage) until its colours are first asked for, so
// a set that is only read and written again costs about its file's size.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Colour.h"

namespace tavmiro {

enum class DrawingStyle { dsFocus = 0, dsSelected = 1, dsNormal = 2, dsTransparent = 3 };
enum class ImageType { itImage = 0, itMask = 1 };

// One image: width x height plain colours (row-major, top row first) and a mask of the same
// size (1 = transparent). Transparent pixels hold black.
struct Image {
  std::vector<Colour> pixels;
  std::vector<std::uint8_t> mask;
  friend bool operator==(const Image&, const Image&) = default;
};

// What a current-layout payload header leaves in the set until its images are next replaced by a
// payload read: capacity, growth step and flags (the background colour goes to BkColor).
struct PayloadHeaderState {
  int capacity = 0;
  int growthStep = 4;
  std::uint16_t flags = 0x10FF;
  friend bool operator==(const PayloadHeaderState&, const PayloadHeaderState&) = default;
};

// An image as the icon set file stores it: each pixel's colour in PackPixel's 16-bit form (0 where
// transparent, the top bit clear), and the mask as rows of Width / 8 bytes, the leftmost pixel in
// the top bit, 1 = transparent. Only images whose width is a multiple of 8 are held so.
struct StoredImage {
  std::vector<std::uint16_t> colours;
  std::vector<std::uint8_t> maskBits;
  friend bool operator==(const StoredImage&, const StoredImage&) = default;
};

class SharedImage;  // one image of a set and of its copies: stored or expanded (ImageList.cpp)

class TImageList {
 public:
  static constexpr int kDefaultSize = 16;
  static constexpr int kDefaultAllocBy = 4;
  // The largest image side the set accepts (a file may ask for more; it is refused).
  static constexpr int kMaxImageSide = 4096;

  TImageList() = default;

  // Image size. Setting a different value removes every image; a value below 1 or above
  // kMaxImageSide is refused with EInvalidOperation and changes nothing.
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width);
  void SetHeight(int height);
  // Both at once (payload reads); same rules.
  void SetSize(int width, int height);

  int ImageCount() const { return static_cast<int>(images_.size()); }

  // Attributes
  bool Masked() const { return masked_; }
  void SetMasked(bool masked) { masked_ = masked; }
  int AllocBy() const { return allocBy_; }
  void SetAllocBy(int allocBy);  // below 1: EInvalidOperation
  // As reported: none, default, or a plain colour (a system colour is resolved when set).
  Colour BkColor() const { return bkColor_; }
  void SetBkColor(Colour colour);
  Colour BlendColor() const { return blendColor_; }
  void SetBlendColor(Colour colour) { blendColor_ = colour; }
  tavmiro::DrawingStyle DrawingStyle() const { return drawingStyle_; }
  void SetDrawingStyle(tavmiro::DrawingStyle style) { drawingStyle_ = style; }
  tavmiro::ImageType ImageType() const { return imageType_; }
  void SetImageType(tavmiro::ImageType type) { imageType_ = type; }
  bool ShareImages() const { return shareImages_; }
  void SetShareImages(bool share) { shareImages_ = share; }
  std::int32_t Tag() const { return tag_; }
  void SetTag(std::int32_t tag) { tag_ = tag; }

  // Component name (code page 932 bytes) and design position, carried for the file format.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::uint16_t Left() const { return left_; }
  void SetLeft(std::uint16_t left) { left_ = left; }
  std::uint16_t Top() const { return top_; }
  void SetTop(std::uint16_t top) { top_ = top; }

  // Header state kept from the last current-layout payload read, if any.
  const std::optional<PayloadHeaderState>& KeptPayloadHeader() const { return keptHeader_; }
  void SetKeptPayloadHeader(std::optional<PayloadHeaderState> header) { keptHeader_ = header; }

  // Operations
  // Draws image i at natural size with its top-left at (x, y), as the drawing settings say:
  // opaque pixels are copied (dsFocus blends 25 % and dsSelected 50 % of BlendColor into them,
  // the highlight colour when BlendColor is none or default); transparent pixels leave the
  // surface alone unless BkColor is set (default: the window colour). itMask draws the mask
  // instead, black opaque and white transparent. An index outside 0 ... n-1 draws nothing.
  void DrawImage(Bitmap& surface, int x, int y, int index) const;
  // Sets the bitmap's size to Width x Height (keeping its top-left content), then DrawImage at
  // (0, 0). An index outside the set leaves the content as it was.
  void CopyImageToBitmap(int index, Bitmap& bitmap) const;
  // Image i takes the top-left block of image (colours) and mask (white = transparent).
  void ReplaceImage(int index, const Bitmap& image, const Bitmap& mask);
  // Image i takes the top-left block of the bitmap; pixels equal to colour become transparent
  // (none for colours::kOutside).
  void ReplaceWithTransparentColor(int index, const Bitmap& bitmap, Colour colour);
  // Appends the images of the other set from index `first` on (every one by default), copied at
  // this set's image size (shared when both sets have the same size). Refused with EImageTooLarge,
  // before anything is copied, when the set would pass the decoded-image budget.
  void AppendImages(const TImageList& other, int first = 0);
  // Removes image i; EInvalidOperation when i is not an image of the set.
  void DeleteImage(int index);
  // Empties this set and takes Masked, ImageType, DrawingStyle, ShareImages, the image size,
  // BkColor and BlendColor of the other, then AppendImages of the other.
  void AssignFrom(const TImageList& other);

  // Raw access for the payload reader and writer. Copies of the set that share an image give the
  // same address for it. An image still in its stored form is expanded here, once for every copy
  // of the set that shares it, and no longer holds its stored form.
  const Image& ImageAt(int index) const;
  // Image i's stored form while nothing has asked for its colours; nothing after that, or for an
  // image that never had one. The writer copies it as it is.
  std::shared_ptr<const StoredImage> StoredImageAt(int index) const;
  // What image i holds in memory, in whichever form, and an address that every copy of the set
  // sharing it gives (the history counts a shared image once). Neither expands the image.
  std::size_t HeldBytes(int index) const;
  const void* ImageIdentity(int index) const;
  // False when the set has no image at index or every pixel of it is transparent: the slot shows
  // nothing.
  bool HasVisiblePixel(int index) const;
  // Removes every image (the size and attributes stay).
  void Clear();
  // Appends an image of exactly Width x Height pixels; transparent pixels are stored black.
  void AddImage(Image image);
  // Appends an image in its stored form, for Width a multiple of 8: Width x Height colours and
  // Height rows of mask bits (else EInvalidOperation); colours of transparent pixels become 0 and
  // every top bit is cleared.
  void AddStoredImage(StoredImage image);
  // A copy of the set with every attribute (size, colours, name, position, kept header) and no
  // image.
  TImageList WithoutImages() const;

  // Equal attributes and equal images, shared or not.
  friend bool operator==(const TImageList& a, const TImageList& b);

 private:
  // The two steps both replacements share: the source must cover the image size (else
  // EInvalidOperation), and the taken block goes into slot `index` (else EInvalidOperation).
  void CheckCoversImageSize(const Bitmap& bitmap) const;
  void PutReplacement(int index, Image candidate);
  // An image of the other set at this set's size: the overlap kept, the rest transparent.
  Image Resized(const Image& source, const TImageList& other) const;

  // Every member but images_ is an attribute, compared by operator== through this list.
  auto Attributes() const {
    return std::tie(width_, height_, masked_, allocBy_, bkColor_, blendColor_, drawingStyle_,
                    imageType_, shareImages_, tag_, name_, left_, top_, keptHeader_);
  }

  int width_ = kDefaultSize;
  int height_ = kDefaultSize;
  std::vector<std::shared_ptr<const SharedImage>> images_;
  bool masked_ = true;
  int allocBy_ = kDefaultAllocBy;
  Colour bkColor_ = colours::kNone;
  Colour blendColor_ = colours::kNone;
  tavmiro::DrawingStyle drawingStyle_ = tavmiro::DrawingStyle::dsNormal;
  tavmiro::ImageType imageType_ = tavmiro::ImageType::itImage;
  bool shareImages_ = false;
  std::int32_t tag_ = 0;
  std::string name_;
  std::uint16_t left_ = 0;
  std::uint16_t top_ = 0;
  std::optional<PayloadHeaderState> keptHeader_;
};

}  // namespace tavmiro
