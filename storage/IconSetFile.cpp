#include "storage/IconSetFile.h"

#include "storage/ComponentStream.h"

namespace tavmiro {

void LoadIconSetFile(const std::string& path, TImageList& set, const ReservedNames& reserved) {
  FileStream file = FileStream::OpenForReading(path);
  ReadComponentStream(file, set, reserved);
}

void SaveIconSetFile(const std::string& path, const TImageList& set, FinalLink finalLink) {
  FileWriter file(path, finalLink);
  WriteComponentStream(file.GetStream(), set);
  file.Commit();
}

}  // namespace tavmiro
