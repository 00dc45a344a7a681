#include "graphics/Picture.h"

#include <string>
#include <utility>

#include "base/Errors.h"
#include "base/Messages.h"
#include "graphics/PictureDecoder.h"

namespace tavmiro {

Picture::Picture(std::shared_ptr<const PictureDecoder> decoder) : decoder_(std::move(decoder)) {}

bool Picture::Empty() const {
  return decoder_ == nullptr;
}

int Picture::Width() const {
  return decoder_ ? static_cast<int>(decoder_->Layout().width) : 0;
}

int Picture::Height() const {
  return decoder_ ? static_cast<int>(decoder_->Layout().height) : 0;
}

int Picture::BitsPerPixel() const {
  return decoder_ ? decoder_->Layout().bitsPerPixel : 0;
}

const std::vector<Colour>& Picture::Palette() const {
  static const std::vector<Colour> kNoPalette;
  return decoder_ ? decoder_->Layout().palette : kNoPalette;
}

Bitmap Picture::ToBitmap() const {
  if (Empty()) return Bitmap();
  const std::uint64_t width = static_cast<std::uint64_t>(Width());
  const std::uint64_t height = static_cast<std::uint64_t>(Height());
  if (width > kMaxDecodedPixels / height) {
    throw EInvalidGraphic(std::string(messages::kInvalidBitmap));
  }
  Bitmap bitmap(Width(), Height());
  bitmap.StretchDraw({0, 0, Width(), Height()}, *this);
  return bitmap;
}

}  // namespace tavmiro
