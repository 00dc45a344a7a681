/*
 * Finds the picture module on disk, opens it and hands out its table of readers. PictureModule and
 * UsePictureModule share one pointer: while it is null, the next PictureModule call runs
 * OpenModule, and once set it is returned as it is. Readers given before the first call therefore
 * keep the library from being opened.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <string>

#include "base/Errors.h"
#include "tools/PictureModule.h"

namespace tavmiro::tool {
namespace {

const PictureModuleReaders*& ChosenReaders() {
  static const PictureModuleReaders* readers = nullptr;
  return readers;
}

// The folder the running program lies in, read from the kernel (as $ORIGIN is).
std::string ProgramFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  // readlink writes no closing zero, so the string is built from the returned length.
  const std::string program(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = program.find_last_of('/');
  return slash == std::string::npos ? "." : program.substr(0, slash);
}

const PictureModuleReaders* OpenModule() {
  const std::string folder = ProgramFolder();
  const std::array<std::string, 2> places = {
      folder + "/../lib/tavmiro/" + kPictureModuleFile,
      folder + "/" + kPictureModuleFile,
  };
  std::string trouble;
  for (const std::string& place : places) {
    if (::access(place.c_str(), F_OK) != 0) continue;
    // Never closed: pictures it made keep code of the module (their deleters) to the end.
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A file that is there but does not open ends the search, so the error tells dlopen's reason
    // and not the list of places.
    if (module == nullptr) {
      trouble = std::string(": ") + ::dlerror();
      break;
    }
    using Entry = const PictureModuleReaders* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, kPictureModuleEntry));
    if (entry != nullptr) return entry();
    trouble = std::string(": ") + place + " has no readers";
    break;
  }
  throw Error(
      "the picture module, which reads pictures other than bitmap files, is missing" +
      (trouble.empty() ? " (looked for " + places[0] + " and " + places[1] + ")" : trouble));
}

}  // namespace

const PictureModuleReaders& PictureModule() {
  const PictureModuleReaders*& readers = ChosenReaders();
  // If OpenModule throws, the pointer stays null and the next call searches again.
  if (readers == nullptr) readers = OpenModule();
  return *readers;
}

void UsePictureModule(const PictureModuleReaders& readers) {
  // Only the address is kept, so the readers must outlive every later use.
  ChosenReaders() = &readers;
}

}  // namespace tavmiro::tool
