#pragma once
// The platform's readers of picture files other than bitmap files, for the window and the tool
// (Qt Gui and Qt SVG; no widgets). Only these formats are read, each found by its content: PNG,
// ICO and CUR, GIF (its first frame), JPEG, SVG and SVGZ, WebP and TIFF; TGA, which has no
// signature, by its name only. Anything else Qt could read (PBM, XPM ...) is not taken.
//
// Bounded: a picture whose decoded size passes kQtPictureBudget is refused before it is decoded
// ("イメージが大きすぎます"), Qt's own allocation limit stands behind that, and SVG text (also
// unpacked from SVGZ) is read up to kMaxSvgBytes only: past it, "イメージが大きすぎます" with the
// document's declared size when it has one. An SVG reads nothing outside itself and asks no
// unbounded work: CheckSvgDocument (SvgCheck.h) passes over it before Qt's renderer does.

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <optional>
#include <string_view>

#include "graphics/ByteSource.h"
#include "graphics/Picture.h"

class QIODevice;

namespace tavmiro {

// What the decoded picture may cost (4 bytes a pixel): 4,096 x 4,096 pixels. The decoded image,
// the picture's copy and its alpha stay well below the program's decoded-image budget together.
// A fuzzing build holds them to 1,024 x 1,024: decoding a picture of 64 MB under the sanitizers
// takes seconds, and a fuzzer that finds one would spend most of its time on it.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr std::uint64_t kQtPictureBudget = std::uint64_t{4} << 20;
#else
inline constexpr std::uint64_t kQtPictureBudget = std::uint64_t{64} << 20;
#endif
inline constexpr qint64 kMaxSvgBytes = qint64{16} << 20;
// The side SVG pictures are rendered at: the icon's, so they stay sharp.
inline constexpr int kSvgSide = 16;

// The image the device holds (read from its current position on), or nothing when no allowed
// reader takes it. Of a file with several images (ICO, CUR, TIFF pages) the one closest to
// 16 x 16: exactly 16 x 16 first, then the smallest larger one, then the largest smaller one; of
// equal sizes the deepest colour, then the first. Raises EImageTooLarge before decoding an image
// past the budget. SVG needs a QGuiApplication (its text uses the fonts): a program without any
// application object gets one (EnsureGuiApplication); under a QCoreApplication SVG is not taken.
std::optional<QImage> ReadAllowedImage(QIODevice& device, std::string_view fileName);

// The image's pixels and alpha copied as they are (ARGB, not premultiplied), for pictures that
// bring their own transparency: a bitmap file would lose the alpha.
Picture PictureFromImageWithAlpha(const QImage& image);

// A picture file's bytes, read through the source (a file the file layer opened and locked), for
// an import: ReadSampledImage onto kImportSide x kImportSide, as a picture with alpha. The
// picture stretches onto that size exactly as the whole image would (a JPEG's pixels are those of
// its reduced decode). The picture reader the window and the tool hand to the commands
// (EditorState::OtherFormats).
std::optional<Picture> ReadPictureWithQt(const ByteSource& source, std::string_view fileName);

// ReadPictureWithQt for an icon of a theme: an SVG rendered at kSvgSide x kSvgSide, a raster of
// another size scaled smoothly onto it (its alpha with it), so that a larger drawing keeps its
// detail where a stretch would drop pixels.
std::optional<Picture> ReadIconPictureWithQt(const ByteSource& source, std::string_view fileName);

// The whole image a picture file's bytes hold, read through the source as ReadAllowedImage reads
// a device.
std::optional<QImage> ReadAllowedImage(const ByteSource& source, std::string_view fileName);

// Bytes in memory (the clipboard's image/png), as ReadAllowedImage reads them.
std::optional<QImage> ReadAllowedImage(const QByteArray& bytes, std::string_view fileName);

// ReadAllowedImage, keeping only the pixels a nearest-sample stretch onto side x side reads
// (SampledSourceIndices, graphics/Stretch.h): the sampled columns of the sampled rows, the whole
// image when it is no larger. PNG is read row by row and keeps only those rows; JPEG is decoded at
// the smallest scale that still has as many columns and rows as the stretch samples
// (JpegScaleEighths), and sampled from that; every other format is decoded whole and only its
// sampled rows converted. The budget is checked on the picture's own size, as ReadAllowedImage
// checks it.
std::optional<QImage> ReadSampledImage(const QByteArray& bytes, std::string_view fileName,
                                       int side);

// A QGuiApplication for a program that has none (the tool), made the first time SVG is read:
// always on the offscreen platform (whatever QT_QPA_PLATFORM names), and without making a runtime
// folder. Returns false when another kind of application is already running.
bool EnsureGuiApplication();

}  // namespace tavmiro
