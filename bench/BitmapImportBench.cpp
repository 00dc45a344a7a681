// The import of a bitmap file onto the 16 x 16 work bitmap: read the headers, then stretch.
// Files are written once into a temporary folder; the 20000 x 20000 one is sparse (its header
// is followed by a hole of 1.2 GB), so only the pixels the stretch samples are ever read.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/BmpReader.h"
#include "graphics/ByteSource.h"
#include "graphics/Picture.h"

namespace tavmiro {
namespace {

// A file read with pread, kept open while the source lives.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    size_ = static_cast<std::uint64_t>(::lseek(fd_, 0, SEEK_END));
  }
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t got = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// File header and 40-byte info header, then the palette.
std::vector<std::uint8_t> Headers(std::int32_t width, std::int32_t height, int depth,
                                  std::uint32_t compression, std::uint32_t imageSize,
                                  const std::vector<std::uint32_t>& palette) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(14 + 40 + 4 * palette.size()));
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(depth));
  Put32(out, compression);
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<std::uint32_t>(palette.size()));
  Put32(out, 0);
  for (std::uint32_t entry : palette) Put32(out, entry);
  return out;
}

struct Files {
  std::filesystem::path folder;
  std::string huge24;
  std::string runLength8;
  std::string oneBit;

  Files() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavmiro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder = pattern;
    huge24 = (folder / "huge24.bmp").string();
    runLength8 = (folder / "rle8.bmp").string();
    oneBit = (folder / "onebit.bmp").string();
    std::mt19937 random(7);

    Write(huge24, Headers(20000, 20000, 24, 0, 0, {}));
    std::filesystem::resize_file(huge24, 14 + 40 + std::uint64_t{60000} * 20000);

    // Rows of runs of random length and colour, with an absolute run of 16 pixels in each.
    std::vector<std::uint8_t> data;
    for (int y = 0; y < 2000; ++y) {
      int x = 0;
      while (x < 2000) {
        if (x % 7 == 3 && x + 16 <= 2000) {
          data.insert(data.end(), {0, 16});
          for (int i = 0; i < 16; ++i) data.push_back(static_cast<std::uint8_t>(random()));
          x += 16;
        } else {
          const int run = std::min(1 + static_cast<int>(random() % 40), 2000 - x);
          data.insert(data.end(),
                      {static_cast<std::uint8_t>(run), static_cast<std::uint8_t>(random())});
          x += run;
        }
      }
      data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    std::vector<std::uint32_t> palette(256);
    for (std::uint32_t& entry : palette) entry = random() & 0xFFFFFF;
    std::vector<std::uint8_t> file =
        Headers(2000, 2000, 8, 1, static_cast<std::uint32_t>(data.size()), palette);
    file.insert(file.end(), data.begin(), data.end());
    Write(runLength8, file);

    file = Headers(2000, 2000, 1, 0, 0, {0x000000, 0xFFFFFF});
    for (int i = 0; i < 252 * 2000; ++i) {  // rows of 2000 bits padded to 252 bytes
      file.push_back(random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : 0xFF);
    }
    Write(oneBit, file);
  }
  ~Files() { std::filesystem::remove_all(folder); }

  static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

void ImportOnto16(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const Picture picture = ReadBitmap(std::make_shared<FileSource>(path));
    Bitmap work(16, 16);
    work.StretchDraw({0, 0, 16, 16}, picture);
    benchmark::DoNotOptimize(work.Pixels().data());
  }
}

void BM_Import20000x20000Plain24(benchmark::State& state) {
  ImportOnto16(state, TheFiles().huge24);
}
void BM_Import2000x2000RunLength8(benchmark::State& state) {
  ImportOnto16(state, TheFiles().runLength8);
}
void BM_Import2000x2000OneBit(benchmark::State& state) {
  ImportOnto16(state, TheFiles().oneBit);
}

BENCHMARK(BM_Import20000x20000Plain24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import2000x2000RunLength8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import2000x2000OneBit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavmiro
