// The import of a bitmap file onto the 16 x 16 work bitmap: open and read the headers as the
// import does, then stretch.
//
// - Files on disk, written once into a temporary folder. The 20000 x 20000 one and the 2 GB ones
//   are sparse (headers, then a hole made by extending the file), so they cost no disk; their
//   pixels are all zero, and the palettes are chosen so that zero pixels never settle a 1-bit AND.
// - Dense pixel data in memory (64 MB), reported in bytes of the file per second: run-length data
//   and the 1-bit AND must both be read through whole.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "graphics/Bitmap.h"
#include "graphics/BmpReader.h"
#include "graphics/ByteSource.h"
#include "graphics/Picture.h"
#include "storage/PictureFile.h"
#include "tests/graphics/BmpBuilder.h"

namespace tavmiro {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kHuge = 0x7FFFFFFF;
constexpr std::uint64_t kTwoGigabytes = std::uint64_t{1} << 31;

// File header and 40-byte info header, the masks of bit fields, then the palette (0x00RRGGBB).
Bytes Headers(std::int32_t width, std::int32_t height, int depth, std::uint32_t compression,
              std::uint32_t imageSize, const std::vector<std::uint32_t>& palette) {
  bmptest::BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = static_cast<std::uint16_t>(depth);
  file.compression = compression;
  file.imageSize = imageSize;
  file.coloursUsed = static_cast<std::uint32_t>(palette.size());
  if (compression == 3) file.masks = {{0xF800u, 0x07E0u, 0x001Fu}};
  for (std::uint32_t entry : palette) {
    file.palette.push_back(Rgb(static_cast<std::uint8_t>(entry >> 16),
                               static_cast<std::uint8_t>(entry >> 8),
                               static_cast<std::uint8_t>(entry)));
  }
  return bmptest::Build(file);
}

// Index 0 is not black and index 1 takes bits from it: zero pixels alone never settle the AND of
// a 1-bit picture, so nothing but the whole span (or knowing it is a hole) decides it.
std::vector<std::uint32_t> UnsettlingPalette(int depth) {
  if (depth > 8) return {};
  std::vector<std::uint32_t> palette(std::size_t{1} << depth, 0x00FFFFFF);
  palette[0] = 0x00FFFF00;
  palette[1] = 0x0000FFFF;
  return palette;
}

void Write(const std::string& path, const Bytes& bytes, std::uint64_t size = 0) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (size > bytes.size()) std::filesystem::resize_file(path, size);
}

struct SparseFile {
  const char* name;
  std::int32_t width;
  std::int32_t height;
  int depth;
  std::uint32_t compression;
};

// Every depth and compression at 2 GB: the tallest and the widest shapes that fit.
const std::vector<SparseFile>& SparseFiles() {
  static const std::vector<SparseFile> files = {
      {"1bit-16x2147483647", 16, kHuge, 1, 0},
      {"1bit-2147483647x8", kHuge, 8, 1, 0},
      {"4bit-16x2147483647", 16, kHuge, 4, 0},
      {"4bit-2147483647x2", kHuge, 2, 4, 0},
      {"8bit-16x2147483647", 16, kHuge, 8, 0},
      {"8bit-2147483647x1", kHuge, 1, 8, 0},
      {"16bit-16x2147483647", 16, kHuge, 16, 0},
      {"16bit-fields-1073741823x1", kHuge / 2, 1, 16, 3},
      {"24bit-16x2147483647", 16, kHuge, 24, 0},
      {"24bit-715827882x1", kHuge / 3, 1, 24, 0},
      {"32bit-16x2147483647", 16, kHuge, 32, 0},
      {"32bit-fields-536870911x1", kHuge / 4, 1, 32, 3},
      {"rle8-2147483647x2147483647", kHuge, kHuge, 8, 1},
      {"rle4-2147483647x2147483647", kHuge, kHuge, 4, 2},
      {"rle8-top-down-16x2147483647", 16, -kHuge, 8, 1},
  };
  return files;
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

    Write(huge24, Headers(20000, 20000, 24, 0, 0, {}), 14 + 40 + std::uint64_t{60000} * 20000);

    // Rows of runs of random length and colour, with an absolute run of 16 pixels in each.
    Bytes data;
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
    Bytes file = Headers(2000, 2000, 8, 1, static_cast<std::uint32_t>(data.size()), palette);
    file.insert(file.end(), data.begin(), data.end());
    Write(runLength8, file);

    file = Headers(2000, 2000, 1, 0, 0, {0x000000, 0xFFFFFF});
    for (int i = 0; i < 252 * 2000; ++i) {  // rows of 2000 bits padded to 252 bytes
      file.push_back(random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : 0xFF);
    }
    Write(oneBit, file);

    for (const SparseFile& sparse : SparseFiles()) {
      Write(Sparse(sparse),
            Headers(sparse.width, sparse.height, sparse.depth, sparse.compression, 0,
                    UnsettlingPalette(sparse.depth)),
            kTwoGigabytes);
    }
  }
  ~Files() { std::filesystem::remove_all(folder); }

  std::string Sparse(const SparseFile& sparse) const {
    return (folder / (std::string(sparse.name) + ".bmp")).string();
  }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

void StretchOnto16(const Picture& picture) {
  Bitmap work(16, 16);
  work.StretchDraw({0, 0, 16, 16}, picture);
  benchmark::DoNotOptimize(work.Pixels().data());
}

void ImportOnto16(benchmark::State& state, const std::string& path) {
  for (auto _ : state) StretchOnto16(LoadPictureFile(path));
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

// Dense pixel data held in memory: the whole of it is read on every import.
constexpr std::size_t kDenseBytes = 64 << 20;

Bytes Repeated(const Bytes& unit, std::size_t size) {
  Bytes out;
  out.reserve(size);
  while (out.size() + unit.size() <= size) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

void ImportFromMemory(benchmark::State& state, Bytes file) {
  const std::size_t size = file.size();
  const auto source = std::make_shared<const MemoryByteSource>(std::move(file));
  for (auto _ : state) StretchOnto16(ReadBitmap(source));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

Bytes WithPixels(Bytes headers, const Bytes& pixels) {
  headers.insert(headers.end(), pixels.begin(), pixels.end());
  return headers;
}

// Runs of one pixel: the most commands a byte of run-length data can hold.
void BM_DenseRunLength8Runs(benchmark::State& state) {
  ImportFromMemory(state, WithPixels(Headers(kHuge, kHuge, 8, 1, 0, UnsettlingPalette(8)),
                                     Repeated({0x01, 0x07}, kDenseBytes)));
}
// Line ends, each a command of its own.
void BM_DenseRunLength8Lines(benchmark::State& state) {
  ImportFromMemory(state, WithPixels(Headers(kHuge, kHuge, 8, 1, 0, UnsettlingPalette(8)),
                                     Repeated({0x00, 0x00}, kDenseBytes)));
}
// One sampled row, 2^31 - 1 pixels wide, of runs of 255 pixels: past its end the runs set nothing.
void BM_DenseRunLength8OneWideRow(benchmark::State& state) {
  ImportFromMemory(state, WithPixels(Headers(kHuge, 1, 8, 1, 0, UnsettlingPalette(8)),
                                     Repeated({0xFF, 0x07}, kDenseBytes)));
}
// Lines of one run each: a line end every four bytes.
void BM_DenseRunLength8ShortLines(benchmark::State& state) {
  ImportFromMemory(state, WithPixels(Headers(300, kHuge, 8, 1, 0, UnsettlingPalette(8)),
                                     Repeated({0x01, 0x07, 0x00, 0x00}, kDenseBytes)));
}
// Absolute runs of 254 pixels and short runs, in rows of 300 pixels.
void BM_DenseRunLength4Mixed(benchmark::State& state) {
  Bytes unit(2 + 128 + 4, 0x21);  // 127 bytes of pixels and one of padding
  unit[0] = 0x00;
  unit[1] = 0xFE;
  unit[130] = 0x2E;
  unit[131] = 0x35;
  unit[132] = 0x00;
  unit[133] = 0x00;
  ImportFromMemory(state, WithPixels(Headers(300, kHuge, 4, 2, 0, UnsettlingPalette(4)),
                                     Repeated(unit, kDenseBytes)));
}
// Zero bits under a palette that zero bits never settle: every bit is looked at. Rows of 4 bytes,
// and two rows of 32 MB.
void BM_DenseOneBitTall(benchmark::State& state) {
  constexpr auto kRows = static_cast<std::int32_t>(kDenseBytes / 4);
  ImportFromMemory(
      state, WithPixels(Headers(16, kRows, 1, 0, 0, UnsettlingPalette(1)), Bytes(kDenseBytes, 0)));
}
void BM_DenseOneBitWide(benchmark::State& state) {
  constexpr auto kColumns = static_cast<std::int32_t>(kDenseBytes / 2 * 8);
  ImportFromMemory(state, WithPixels(Headers(kColumns, 2, 1, 0, 0, UnsettlingPalette(1)),
                                     Bytes(kDenseBytes, 0)));
}

BENCHMARK(BM_DenseRunLength8Runs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseRunLength8Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseRunLength8OneWideRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseRunLength8ShortLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseRunLength4Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseOneBitTall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseOneBitWide)->Unit(benchmark::kMillisecond);

// The 2 GB sparse files, one benchmark each.
const bool kSparseRegistered = [] {
  for (const SparseFile& sparse : SparseFiles()) {
    benchmark::RegisterBenchmark(
        (std::string("BM_Import2GBSparse/") + sparse.name).c_str(),
        [&sparse](benchmark::State& state) { ImportOnto16(state, TheFiles().Sparse(sparse)); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace tavmiro
