#include "pictures/QtText.h"

#include <QStringDecoder>
#include <memory>

namespace tavmiro {

TextDecoder CodePage932Decoder() {
  // Opening the converter loads its tables (about a megabyte): only when there is text to decode.
  auto decoder = std::make_shared<std::unique_ptr<QStringDecoder>>();
  return [decoder](std::string_view bytes) {
    if (*decoder == nullptr) *decoder = std::make_unique<QStringDecoder>("windows-31j");
    const QString text =
        (**decoder).decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    (**decoder).resetState();
    return text.toStdString();
  };
}

}  // namespace tavmiro
