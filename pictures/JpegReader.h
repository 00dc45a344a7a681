#pragma once
// JPEG files read with libjpeg-turbo, to the pixels Qt's own reader gives (its default settings:
// no EXIF rotation, grey as grey, CMYK taken as Adobe's inverted CMYK and multiplied by K), with
// the work a small file may ask bounded: a file of more than kMaxJpegScans scans, counted from
// its markers before anything is decoded, is refused.

#include <QImage>
#include <cstdint>
#include <optional>

#include "pictures/SizeCheck.h"

class QIODevice;

namespace tavmiro {

// libjpeg-turbo's own tools suggest a few hundred scans as a limit; a progressive picture uses
// about ten.
inline constexpr int kMaxJpegScans = 1000;

// The scans of the JPEG the device holds from its current position on, counted from its markers
// up to one past kMaxJpegScans; 0 when it does not start as a JPEG file. Moves the device.
int CountJpegScans(QIODevice& device);

// The JPEG the device holds from its current position on, or nothing when it has more scans
// than kMaxJpegScans or libjpeg gives up on it.
std::optional<QImage> ReadJpeg(QIODevice& device, const SizeCheck& checkSize);

// A side of the picture decoded at eighths / 8 of its size (libjpeg scales in the DCT): rounded up.
std::uint32_t JpegScaledSide(std::uint32_t side, int eighths);
// The smallest scale, in eighths (1 to 8), at which the decoded picture still has at least as
// many columns and rows as a stretch onto side x side samples of the whole one.
int JpegScaleEighths(std::int64_t width, std::int64_t height, int side);

// The same JPEG decoded at JpegScaleEighths of its size, then only the pixels a stretch onto
// side x side samples of that image. Below full scale each is the average of a small block of the
// picture (8 x 8 at an eighth), where a stretch of the whole picture would take one of its pixels.
// The rows after the last sampled one are not decoded.
std::optional<QImage> ReadSampledJpeg(QIODevice& device, const SizeCheck& checkSize, int side);

}  // namespace tavmiro
