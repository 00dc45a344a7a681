#pragma once
// The image-list payload: every image and mask of an icon set, the value of the property "Bitmap".

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "iconset/ImageList.h"

namespace tavmiro {

// The most images a payload holds: its count is a signed 16-bit field, and the capacity above the
// count must fit as well.
inline constexpr int kMaxPayloadImages = 32766;

// The set's images in the current layout ("IL" header, image strip, mask strip, 22 zero bytes).
// Errors: the write error, and the decoded-image budget's (naming the image size and the cells the
// strips hold, images or not) when the payload would be larger than that budget.
std::vector<std::uint8_t> WritePayload(const TImageList& set);

// The same payload handed to `write` piece by piece as it is made, so that it is never held
// whole: the pieces together are WrittenPayloadSize(set) bytes. The errors come before the first
// piece.
using PayloadWriter = std::function<void(std::span<const std::uint8_t> bytes)>;
void WritePayload(const TImageList& set, const PayloadWriter& write);
// The length of the set's payload, with the errors WritePayload would raise.
std::uint64_t WrittenPayloadSize(const TImageList& set);

// The cells the strips of WritePayload(set) hold: its capacity rounded up to whole rows of cells.
std::uint64_t WrittenPayloadCells(const TImageList& set);

// Replaces the set's images by those of the payload, current or older layout, decoding from the
// payload's bytes in place. Images that would pass the decoded-image budget are refused before
// they are made (EImageTooLarge). On failure the set has no images and the error (EReadError and
// the like) is raised.
void ReadPayload(TImageList& set, std::span<const std::uint8_t> payload);

enum class PayloadLayout { kCurrent, kOlder };

// What a payload says of itself, for inspection: its layout as ReadPayload tells it, and the
// header fields as stored. A field the bytes are too short for, or that the layout does not have,
// is empty; nothing is checked, so any bytes have a description.
struct PayloadDescription {
  PayloadLayout layout = PayloadLayout::kOlder;
  std::optional<std::uint16_t> version;     // current layout
  std::optional<std::int32_t> count;        // signed; older layout: negative = every whole cell
  std::optional<std::uint16_t> capacity;    // current layout
  std::optional<std::uint16_t> growthStep;  // current layout, unsigned as stored
  std::optional<std::uint32_t> background;  // current layout: the background colour field
  std::optional<std::uint16_t> flags;       // current layout
  std::optional<std::uint16_t> stripDepth;  // bits per pixel of the image strip
};
PayloadDescription DescribePayload(std::span<const std::uint8_t> payload);

}  // namespace tavmiro
