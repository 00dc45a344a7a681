#include "storage/PictureFile.h"

#include <gtest/gtest.h>

#include "tests/graphics/BmpBuilder.h"

#include "StorageTestSupport.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "storage/File.h"

namespace tavmiro {
namespace {

using namespace tavmiro::test;
namespace msg = tavmiro::messages;

// A 2 x 1 bitmap file of 24 bits per pixel: red, then blue.
std::string TwoPixelBitmap() {
  bmptest::BmpFile file;
  file.width = 2;
  file.height = 1;
  file.pixels =
      bmptest::PackRows(2, 1, 24, [](int x, int) { return x == 0 ? 0xFF0000u : 0x0000FFu; });
  const std::vector<std::uint8_t> bytes = bmptest::Build(file);
  return std::string(bytes.begin(), bytes.end());
}

TEST(PictureFileTest, LoadsABitmapFile) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.bmp", TwoPixelBitmap());
  const Picture picture = LoadPictureFile(folder / "a.bmp");
  ASSERT_EQ(picture.Width(), 2);
  ASSERT_EQ(picture.Height(), 1);
  const Bitmap bitmap = picture.ToBitmap();
  EXPECT_EQ(bitmap.Pixel(0, 0), Rgb(0xFF, 0, 0));
  EXPECT_EQ(bitmap.Pixel(1, 0), Rgb(0, 0, 0xFF));
}

TEST(PictureFileTest, MissingFileOrFolderFailsWithTheFullPath) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "dir.bmp");
  for (const char* name : {"none.bmp", "dir.bmp"}) {
    ExpectError<EFOpenError>([&] { LoadPictureFile(folder / name); },
                             msg::Format(msg::kFileOpenError, {folder / name}));
  }
}

TEST(PictureFileTest, OthersMayReadButNotWriteWhileThePictureLives) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.bmp", TwoPixelBitmap());
  {
    const Picture picture = LoadPictureFile(folder / "a.bmp");
    const Picture second = LoadPictureFile(folder / "a.bmp");  // shared reading is fine
    EXPECT_THROW(FileWriter writer(folder / "a.bmp"), EFCreateError);
    EXPECT_THROW(FileStream::OpenForReading(folder / "a.bmp"), EFOpenError);
  }
  FileWriter writer(folder / "a.bmp");  // released with the pictures
}

TEST(PictureFileTest, ExclusivelyHeldFileCannotBeLoaded) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.bmp", TwoPixelBitmap());
  const FileStream held = FileStream::OpenForReading(folder / "a.bmp");
  EXPECT_THROW(LoadPictureFile(folder / "a.bmp"), EFOpenError);
}

TEST(PictureFileTest, ReaderErrorsPassThrough) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.bmp", "MB" + std::string(60, '\0'));
  ExpectError<EInvalidGraphic>([&] { LoadPictureFile(folder / "a.bmp"); },
                               std::string(msg::kInvalidBitmap));
  SaveRawFile(folder / "empty.bmp", "");
  EXPECT_TRUE(LoadPictureFile(folder / "empty.bmp").Empty());
}

}  // namespace
}  // namespace tavmiro
