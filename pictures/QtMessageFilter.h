#pragma once
// Qt's own notes (debug, info and warning messages of Qt and the libraries it reads pictures with:
// "qt.svg: ...", "libpng warning: ...", "TIFFReadDirectory: ...") are for developers: a release
// build drops them, so that the user's terminal shows our message alone. Critical and fatal
// messages pass on to Qt's own handler.

namespace tavmiro {

// Installs the filter in a release build (NDEBUG); does nothing in a debug build.
void InstallQtMessageFilter();

}  // namespace tavmiro
