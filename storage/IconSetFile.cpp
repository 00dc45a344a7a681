#include "storage/IconSetFile.h"

#include "base/Errors.h"
#include "storage/ComponentStream.h"
#include "storage/File.h"

namespace tavmiro {

FileIdentity LoadIconSetFile(const std::string& path, TImageList& set,
                             const ReservedNames& reserved) {
  FileStream file = FileStream::OpenForReading(path);
  ReadComponentStream(file, set, reserved);
  // Taken while the file is still open and locked: what was read is this state of the file.
  return file.Identity();
}

std::optional<FileIdentity> SaveIconSetFile(const std::string& path, const TImageList& set) {
  {
    FileWriter file(path);
    WriteComponentStream(file.GetStream(), set);
    file.Commit();
  }
  return IdentifyFile(path);
}

bool StartsAsIconSetFile(const std::string& path) {
  try {
    FileStream file = FileStream::OpenForReading(path);
    return StartsWithComponentSignature(file);
  } catch (const EFOpenError&) {
    // Whatever reads the file next reports why it cannot be opened.
    return false;
  }
}

}  // namespace tavmiro
