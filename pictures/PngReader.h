#pragma once
// PNG files read with libpng, to the pixels Qt's own reader gives (ARGB32, not premultiplied:
// palettes, grey and tRNS expanded, 16 bits rounded to the nearest 8-bit value as Qt converts
// its 64-bit images, no gamma), with the work a small file may ask bounded: text chunks are
// never decompressed (only short tEXt entries named Tavmiro-* are kept, as the image's texts),
// and nothing past the image's last row is read, so surplus compressed data is never inflated.

#include <QByteArray>
#include <QImage>
#include <optional>

#include "pictures/SizeCheck.h"

class QIODevice;

namespace tavmiro {

// Whether a PNG in memory asks only bounded work of any reader, its rows included: no compressed
// text, and pixel data that inflates to no more than its rows need (found by inflating it up to
// one byte past that, nothing kept). For pictures that another reader decodes (those embedded in
// an SVG document): readers that read to the end of the data would inflate every surplus byte.
bool PngWorkIsBounded(const QByteArray& bytes);

// The PNG the device holds from its current position on, or nothing when libpng gives up on it.
std::optional<QImage> ReadPng(QIODevice& device, const SizeCheck& checkSize);

// The same PNG read row by row, keeping only the pixels a stretch onto side x side samples
// (SampledSourceIndices, graphics/Stretch.h): the image is the sampled columns of the sampled
// rows, and the whole picture is never held.
std::optional<QImage> ReadSampledPng(QIODevice& device, const SizeCheck& checkSize, int side);

}  // namespace tavmiro
