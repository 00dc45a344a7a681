// The import of picture files other than bitmap files onto the 16 x 16 work bitmap, in-process:
// open and lock the file as the import does, read it with Qt's readers (the platform decoders),
// stretch it and take its alpha. A 256 x 256 PNG with alpha and an ICO of 16, 32 and 48 pixels
// (the 16 x 16 image is chosen), with a 16 x 16 PNG for scale. Files written once by Qt into a
// temporary folder.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Picture.h"
#include "pictures/PictureReaders.h"
#include "storage/PictureFile.h"

namespace tavmiro {
namespace {

QImage Gradient(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int alpha = x < side / 3 ? 0 : x < 2 * side / 3 ? 128 : 255;
      image.setPixel(x, y, qRgba(x * 255 / side, y * 255 / side, 0x80, alpha));
    }
  }
  return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// One icon file of several images, from the single-image files Qt writes.
QByteArray IconFile(const std::vector<int>& sides) {
  QByteArray directory;
  QByteArray data;
  const qsizetype start = 6 + 16 * static_cast<qsizetype>(sides.size());
  for (const int side : sides) {
    const QByteArray single = Encoded(Gradient(side), "ico");
    QByteArray entry = single.mid(6, 12);
    const auto offset = static_cast<quint32>(start + data.size());
    for (int shift = 0; shift < 32; shift += 8) entry.append(static_cast<char>(offset >> shift));
    directory.append(entry);
    data.append(single.mid(6 + 16));
  }
  QByteArray file("\0\0\1\0", 4);
  file.append(static_cast<char>(sides.size()));
  file.append('\0');
  return file + directory + data;
}

class Folder {
 public:
  Folder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavmiro-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    Write("gradient-256.png", Encoded(Gradient(256), "png"));
    Write("gradient-16.png", Encoded(Gradient(16), "png"));
    Write("sizes-16-32-48.ico", IconFile({16, 32, 48}));
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  void Write(const std::string& name, const QByteArray& bytes) {
    QFile file(QString::fromStdString(File(name)));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
  }
  std::filesystem::path path_;
};

const Folder& Files() {
  static const Folder folder;
  return folder;
}

void Import(benchmark::State& state, const std::string& name) {
  const std::string path = Files().File(name);
  for (auto _ : state) {
    const Picture picture = LoadPictureFile(path, ReadPictureWithQt);
    Bitmap work(16, 16);
    work.StretchDraw({0, 0, 16, 16}, picture);
    std::vector<std::uint8_t> alpha = picture.StretchedAlpha(16, 16);
    benchmark::DoNotOptimize(work);
    benchmark::DoNotOptimize(alpha);
  }
}

BENCHMARK_CAPTURE(Import, png_256x256, std::string("gradient-256.png"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Import, png_16x16, std::string("gradient-16.png"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Import, ico_16_32_48, std::string("sizes-16-32-48.ico"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavmiro
