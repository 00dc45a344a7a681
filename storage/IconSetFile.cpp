#include "storage/IconSetFile.h"

#include "storage/ComponentStream.h"
#include "storage/File.h"

namespace tavmiro {

void ReadIconSetFile(const std::string& path, TImageList& set) {
  FileStream file = FileStream::OpenForReading(path);
  ReadComponentStream(file, set);
}

void WriteIconSetFile(const std::string& path, const TImageList& set) {
  FileWriter file(path);
  WriteComponentStream(file.GetStream(), set);
  file.Commit();
}

}  // namespace tavmiro
