#pragma once
// A pass over an SVG document before Qt's renderer sees it, with the parser the renderer uses
// (QXmlStreamReader, so entities expand the same way). The renderer of Qt 6.4 reads the file an
// <image> names (absolute, relative or file: URL; a named pipe blocks it for good) and the style
// sheet an <?xml-stylesheet?> names, decodes embedded pictures of any format Qt knows up to its
// own 128 MB, and spends time growing with the square of a gradient's stops. A document that asks
// any of that is refused here, whole: nothing is rewritten.
//
// What the renderer does not follow is left alone: <use>, fill="url(...)", CSS url() and
// @import name nothing but the document's own ids there.

#include <QByteArray>
#include <cstdint>

namespace tavmiro {

// More than an icon could need; each refusal reads "イメージが大きすぎます".
inline constexpr int kMaxSvgElements = 100'000;
inline constexpr int kMaxStopsInGradient = 1'000;
inline constexpr int kMaxSvgStops = 10'000;

struct SvgSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  bool Known() const { return width > 0 && height > 0; }
};

// The size the root element declares: its width and height (their numbers, whatever the unit;
// not percentages), else its viewBox's; unknown (0 x 0) when it declares neither. Reads only as
// far as the root element, so the head of a document cut short is enough.
SvgSize DeclaredSvgSize(const QByteArray& text);

// Raises EImageTooLarge for a document too large to take: "イメージが大きすぎます (W×H、1 個)"
// with its declared size, or the plain "イメージが大きすぎます" when it declares none. text is as
// much of the document's head as is at hand.
[[noreturn]] void RefuseLargeSvg(const QByteArray& text);

// False when the document reads anything outside itself (an <image> whose link is not a data:
// URI, an <?xml-stylesheet?>) or embeds a picture that is not PNG, JPEG, GIF, BMP or WebP (by
// its bytes, whatever the URI's type says) or whose header gives no size. Raises EImageTooLarge
// past kMaxSvgElements elements or the gradient-stop bounds (RefuseLargeSvg), and when the
// embedded pictures together would decode past kQtPictureBudget: "(W×H、N 個)", the picture that
// passes it and the number of pictures counted so far.
bool CheckSvgDocument(const QByteArray& text);

}  // namespace tavmiro
