#pragma once
// What the window installs in the core at start: the code page 932 decoder for display, the
// desktop's colours as the system colours, and the UI font's substitute.

#include <QFont>

class QPalette;

namespace tavmiro {

// Captions and messages are decoded from code page 932 through Qt's "windows-31j" converter.
void InstallTextDecoder();

// System colours 0 ... 24 from the palette (highlight, highlight text, button face, window
// text...).
void InstallSystemColours(const QPalette& palette);

// Maps "ＭＳ Ｐゴシック" to the metric-compatible Japanese gothic font and returns the UI font
// (12-pixel character height).
QFont UiFont();

}  // namespace tavmiro
