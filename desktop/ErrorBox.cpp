#include "desktop/ErrorBox.h"

#include <QMessageBox>
#include <QString>
#include <exception>
#include <new>

#include "base/Errors.h"
#include "base/Messages.h"
#include "desktop/WindowTexts.h"

namespace tavmiro {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (text.empty()) return text;
  // Compare whole characters: a Japanese message ends in a character far above ".".
  const QString decoded = FromUtf8(text);
  const QChar last = decoded.back();
  const char32_t lastCodePoint = last.isLowSurrogate() ? 0x10000 : last.unicode();
  if (lastCodePoint > U'.') text += '.';
  return text;
}

void ShowErrorBox(QWidget* parent, std::string_view message) {
  QMessageBox box(QMessageBox::Critical, FromUtf8(texts::kApplicationTitle),
                  FromUtf8(ErrorBoxText(message)), QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

bool RunHandler(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const Error& error) {
    ShowErrorBox(parent, error.Message());
  } catch (const std::bad_alloc&) {
    // What the handler had allocated is freed by now: there is memory for the box.
    ShowErrorBox(parent, messages::kOutOfMemory);
  } catch (const std::exception& error) {
    // Not one of ours (a library failure): still a box, never a crash.
    ShowErrorBox(parent, error.what());
  }
  return false;
}

}  // namespace tavmiro
