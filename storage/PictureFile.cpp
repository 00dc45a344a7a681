#include "storage/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace

Picture LoadPictureFile(const std::string& path) {
  const int descriptor = OpenRegularFile(path, FileLock::Shared);
  struct stat info {};
  ::fstat(descriptor, &info);
  auto source =
      std::make_shared<LockedFileSource>(descriptor, static_cast<std::uint64_t>(info.st_size));
  return ReadBitmap(std::move(source));
}

}  // namespace tavmiro
