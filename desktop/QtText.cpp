/*
 * Turns code page 932 bytes into UTF-8 through one Qt decoder, shared by all copies of the
 * returned function.
 */
#include "desktop/QtText.h"

#include <QStringDecoder>
#include <memory>

namespace tavmiro {

TextDecoder CodePage932Decoder() {
  auto decoder = std::make_shared<QStringDecoder>("windows-31j");
  return [decoder](std::string_view bytes) {
    const QString text =
        decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Otherwise a lead byte cut off at the end would join the next call's text.
    decoder->resetState();
    return text.toStdString();
  };
}

}  // namespace tavmiro
