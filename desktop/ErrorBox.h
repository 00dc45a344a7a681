#pragma once
// The application's one error report: every error a handler raises ends that handler and is shown
// here; the program then carries on.

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace tavmiro {

// A modal box captioned with the application title, with the critical icon and an OK button, and
// the message with its "." (messages::ErrorBoxText).
void ShowErrorBox(QWidget* parent, std::string_view message);

// Runs one event handler. A tavmiro::Error (or any other standard exception) that escapes it is
// shown in the error box; nothing is rolled back. Returns false when the handler failed.
bool RunHandler(QWidget* parent, const std::function<void()>& handler);

}  // namespace tavmiro
