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

  // Raises an error of this one's kind with another message (a reader that adds where an error
  // happened keeps what kind of error it was).
  [[noreturn]] virtual void RethrowWithMessage(const std::string& message) const {
    throw Error(message);
  }
};

// Every kind derives from this, so none can miss its own RethrowWithMessage.
template <class Kind>
class ErrorKind : public Error {
 public:
  explicit ErrorKind(const std::string& message) : Error(message) {}

  [[noreturn]] void RethrowWithMessage(const std::string& message) const override {
    throw Kind(message);
  }
};

// Reading a stream, a payload or a bitmap file that ends early or is malformed.
class EReadError : public ErrorKind<EReadError> {
  using ErrorKind::ErrorKind;
};
// Writing a stream or a payload.
class EWriteError : public ErrorKind<EWriteError> {
  using ErrorKind::ErrorKind;
};
// A picture that cannot be read.
class EInvalidGraphic : public ErrorKind<EInvalidGraphic> {
  using ErrorKind::ErrorKind;
};
// Misuse of an icon set: an index out of range, an image smaller than the set's image size.
class EInvalidOperation : public ErrorKind<EInvalidOperation> {
  using ErrorKind::ErrorKind;
};
// A number that cannot be read.
class EConvertError : public ErrorKind<EConvertError> {
  using ErrorKind::ErrorKind;
};
// A file that cannot be opened for reading.
class EFOpenError : public ErrorKind<EFOpenError> {
  using ErrorKind::ErrorKind;
};
// A file that cannot be created for writing.
class EFCreateError : public ErrorKind<EFCreateError> {
  using ErrorKind::ErrorKind;
};
// A caption that cannot be added to the slot catalogue.
class EStringListError : public ErrorKind<EStringListError> {
  using ErrorKind::ErrorKind;
};
// Component names and classes in a component stream.
class EComponentError : public ErrorKind<EComponentError> {
  using ErrorKind::ErrorKind;
};
// The clipboard cannot be opened or gives no bitmap.
class EClipboardError : public ErrorKind<EClipboardError> {
  using ErrorKind::ErrorKind;
};

// A small input that would make a large allocation: refused before allocating.
class EImageTooLarge : public ErrorKind<EImageTooLarge> {
  using ErrorKind::ErrorKind;
};
// An allocation the machine refused (std::bad_alloc turned into ours where it is caught).
class EOutOfMemory : public ErrorKind<EOutOfMemory> {
  using ErrorKind::ErrorKind;
};

}  // namespace tavmiro
