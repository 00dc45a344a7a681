#pragma once
// The few kinds of error the program raises. Each carries its user-visible message (UTF-8).
// Commands never catch them; the application's event loop shows them in the error box.

#include <stdexcept>
#include <string>

namespace tavmiro {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Reading a stream, a payload or a bitmap file that ends early or is malformed.
class EReadError : public Error {
  using Error::Error;
};
// Writing a stream or a payload.
class EWriteError : public Error {
  using Error::Error;
};
// A picture that cannot be read.
class EInvalidGraphic : public Error {
  using Error::Error;
};
// Misuse of an icon set: an index out of range, an image smaller than the set's image size.
class EInvalidOperation : public Error {
  using Error::Error;
};
// A number that cannot be read.
class EConvertError : public Error {
  using Error::Error;
};
// A file that cannot be opened for reading.
class EFOpenError : public Error {
  using Error::Error;
};
// A file that cannot be created for writing.
class EFCreateError : public Error {
  using Error::Error;
};
// A caption that cannot be added to the slot catalogue.
class EStringListError : public Error {
  using Error::Error;
};
// Component names and classes in a component stream.
class EComponentError : public Error {
  using Error::Error;
};
// The clipboard cannot be opened or gives no bitmap.
class EClipboardError : public Error {
  using Error::Error;
};

// A small input that would make a large allocation: refused before allocating.
class EImageTooLarge : public Error {
  using Error::Error;
};
// An allocation the machine refused (std::bad_alloc turned into ours where it is caught).
class EOutOfMemory : public Error {
  using Error::Error;
};

}  // namespace tavmiro
