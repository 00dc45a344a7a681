#pragma once
// JPEG files read with libjpeg-turbo, to the pixels Qt's own reader gives (its default settings:
// no EXIF rotation, grey as grey, CMYK taken as Adobe's inverted CMYK and multiplied by K), with
// the work a small file may ask bounded: a file of more than kMaxJpegScans scans, counted from
// its markers before anything is decoded, is refused.

#include <QImage>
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

}  // namespace tavmiro
