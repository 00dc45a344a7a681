#pragma once
// An icon on the clipboard as this program puts it there besides the bitmap on white: a PNG of
// the icon whose alpha is its mask (transparent pixels alpha 0, every other pixel 255, colours as
// the set stores them). Other programs get it as image/png; this program's own type carries the
// same bytes, and a paste that finds them takes the icon back exactly. The one pair of functions
// for every clipboard of the program that holds an icon (the slot list's, the pixel editor's).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace tavmiro {

// The clipboard type of an icon copied by this program.
inline const QString kIconMimeType = QStringLiteral("application/x-tavmiro-icon");

// The icon (any format; its alpha kept, not premultiplied) as PNG bytes.
QByteArray EncodeIconPng(const QImage& icon);

// PNG bytes made by EncodeIconPng back as an ARGB32 image, read by the program's bounded PNG
// reader. Nothing for bytes that are not a PNG it reads. May raise EImageTooLarge.
std::optional<QImage> DecodeIconPng(const QByteArray& png);

}  // namespace tavmiro
