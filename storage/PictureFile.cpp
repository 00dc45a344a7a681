#include "storage/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "graphics/BmpReader.h"
#include "storage/File.h"

namespace tavmiro {
namespace {

// A bitmap file held open with a shared lock while the picture that reads from it lives: other
// programs may read it, but one that locks for writing cannot have it.
class LockedFileSource final : public ByteSource {
 public:
  LockedFileSource(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  LockedFileSource(const LockedFileSource&) = delete;
  LockedFileSource& operator=(const LockedFileSource&) = delete;
  ~LockedFileSource() override { ::close(descriptor_); }

  std::uint64_t Size() const override { return size_; }

  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
    std::size_t done = 0;
    while (done < buffer.size() && offset + done < size_) {
      const ssize_t got = ::pread(descriptor_, buffer.data() + done, buffer.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  std::uint64_t NextDataOffset(std::uint64_t offset) const override {
    if (offset >= size_) return size_;
    const off_t data = ::lseek(descriptor_, static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0) return std::min(static_cast<std::uint64_t>(data), size_);
    return errno == ENXIO ? size_ : offset;  // ENXIO: nothing but a hole up to the end
  }

 private:
  int descriptor_;
  std::uint64_t size_;
};

// A file the bitmap reader refuses for its signature alone: long enough for the file header, and
// not starting with "BM".
bool HasOtherSignature(const ByteSource& source) {
  constexpr std::uint64_t kBitmapFileHeaderSize = 14;
  if (source.Size() < kBitmapFileHeaderSize) return false;
  std::array<std::uint8_t, 2> signature{};
  if (source.ReadAt(0, signature) != signature.size()) return false;
  return signature[0] != 'B' || signature[1] != 'M';
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Picture LoadPictureFile(const std::string& path, const OtherPictureReader& otherFormats) {
  const int descriptor = OpenRegularFile(path, FileLock::Shared);
  struct stat info {};
  ::fstat(descriptor, &info);
  auto source =
      std::make_shared<LockedFileSource>(descriptor, static_cast<std::uint64_t>(info.st_size));
  if (otherFormats && HasOtherSignature(*source)) {
    if (std::optional<Picture> picture = otherFormats(*source, FileName(path))) return *picture;
  }
  return ReadBitmap(std::move(source));
}

}  // namespace tavmiro
