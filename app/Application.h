#pragma once
// Application-wide set-up shared by the program and its window tests.

namespace tavmiro {

// The style, the UI font and its substitute, the code page 932 decoder, the desktop's colours as
// system colours, the window icon. Needs a QApplication, and comes before the first widget.
void SetUpApplication();

}  // namespace tavmiro
