#include "storage/PictureFile.h"

#include <gtest/gtest.h>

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
  return "BM" + Raw({62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}) +       // file header
         Raw({40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0}) +  // size, 2 x 1, 24 bits
         Raw({0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +  // no compression
         Raw({0, 0, 0, 0}) + Raw({0, 0, 0xFF, 0xFF, 0, 0, 0, 0});             // pixels, padded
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
