#pragma once
// Application-wide set-up shared by the program and its window tests.

namespace tavmiro {

// UI font and its substitute, the code page 932
// decoder, the desktop's colours as system colours, the window icon. Needs a QApplication.
void SetUpApplication();

}  // namespace tavmiro
