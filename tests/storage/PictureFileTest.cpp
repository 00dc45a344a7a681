/*
 * Runs LoadPictureFile on real files in a temporary folder and checks the picture, the error or
 * the file lock that results. Each test writes its bytes with SaveRawFile, loads them by full
 * path, and compares pixels or the exact message. Two threads run through the tests: a loaded
 * picture keeps its file open against writers, and an optional callback may decode files that lack
 * the bitmap signature. That callback answers with a picture, with an empty optional to decline,
 * or with an exception that ends the load.
 */
#include "storage/PictureFile.h"

#include <gtest/gtest.h>

#include "tests/graphics/BmpBuilder.h"

#include "StorageTestSupport.h"
#include "base/Errors.h"
#include "base/ImageBudget.h"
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
  // A folder that carries a bitmap's name exists on disk, yet must fail with the same open error
  // as a missing file.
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
    // Both pictures must be named objects: the lock lasts as long as they do, and the closing
    // brace releases it before the last writer opens.
    const Picture picture = LoadPictureFile(folder / "a.bmp");
    const Picture second = LoadPictureFile(folder / "a.bmp");  // shared reading is fine
    EXPECT_THROW(FileWriter writer(folder / "a.bmp"), EFCreateError);
    // OpenForReading asks for the file exclusively, so it fails even though a second
    // LoadPictureFile succeeds.
    EXPECT_THROW(FileStream::OpenForReading(folder / "a.bmp"), EFOpenError);
  }
  FileWriter writer(folder / "a.bmp");  // released with the pictures
}

TEST(PictureFileTest, ExclusivelyHeldFileCannotBeLoaded) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.bmp", TwoPixelBitmap());
  // Held in a variable so that the exclusive lock is still in force when the load is tried.
  const FileStream held = FileStream::OpenForReading(folder / "a.bmp");
  EXPECT_THROW(LoadPictureFile(folder / "a.bmp"), EFOpenError);
}

TEST(PictureFileTest, ReaderErrorsPassThrough) {
  TemporaryFolder folder;
  // The signature letters are swapped, and with 62 bytes the file is long enough for the 14-byte
  // file header, so the signature is what fails.
  SaveRawFile(folder / "a.bmp", "MB" + std::string(60, '\0'));
  ExpectError<EInvalidGraphic>([&] { LoadPictureFile(folder / "a.bmp"); },
                               std::string(msg::kInvalidBitmap));
  // Zero bytes are no error: the load returns an empty picture.
  SaveRawFile(folder / "empty.bmp", "");
  EXPECT_TRUE(LoadPictureFile(folder / "empty.bmp").Empty());
}

// Which files reach the other picture readers: only those the bitmap reader would refuse for their
// first two bytes. The readers see the file's bytes through the open, locked file and its name.
TEST(PictureFileTest, OnlyFilesWithoutTheBitmapSignatureReachTheOtherReaders) {
  // Eight signature bytes and twelve of filler make 20; cutting this to 13 below leaves it one
  // byte short of a bitmap file header.
  const std::string png = "\x89PNG\r\n\x1a\n" + std::string(12, 'p');
  struct Case {
    const char* name;
    std::string bytes;
    bool offered;
  };
  // "BX" matches only the first signature byte and is still offered, so both bytes must match to
  // keep a file from the other readers.
  const Case cases[] = {
      {"empty", "", false},
      {"short.png", png.substr(0, 13), false},  // too short for a file header: the read error
      {"bitmap", TwoPixelBitmap(), false},
      {"damaged.bmp", "BM" + std::string(60, '\0'), false},
      {"picture.png", png, true},
      {"one-B.bmp", "BX" + std::string(60, '\0'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    SaveRawFile(folder / c.name, c.bytes);
    bool offered = false;
    const OtherPictureReader reader = [&](const ByteSource& source, std::string_view name) {
      offered = true;
      EXPECT_EQ(name, c.name);
      std::string read(source.Size(), '\0');
      EXPECT_EQ(
          source.ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(read.data()), read.size())),
          read.size());
      EXPECT_EQ(read, c.bytes);
      // The file stays locked against writers while it is read.
      EXPECT_THROW(FileWriter writer(folder / c.name), EFCreateError);
      // An empty optional declines the file, which then goes on to the bitmap reader.
      return std::optional<Picture>();
    };
    std::string withReader;
    std::string without;
    // Loads each file with the callback and then without it. A load that succeeds leaves its
    // message empty, so the comparison below also catches a case where only one of the two fails.
    for (auto [message, with] : {std::pair{&withReader, true}, std::pair{&without, false}}) {
      try {
        LoadPictureFile(folder / c.name, with ? reader : OtherPictureReader());
      } catch (const Error& error) {
        *message = error.Message();
      }
    }
    EXPECT_EQ(offered, c.offered);
    // Refused by every other reader, a file fails exactly as the bitmap reader alone fails it.
    EXPECT_EQ(withReader, without);
  }
}

TEST(PictureFileTest, ThePictureAnOtherReaderTakesIsTheResult) {
  TemporaryFolder folder;
  SaveRawFile(folder / "a.png", "\x89PNG\r\n\x1a\n" + std::string(12, 'p'));
  auto pixels = std::make_shared<RgbaPixels>(RgbaPixels{1, 1, {Rgb(1, 2, 3)}, {7}});
  const Picture picture = LoadPictureFile(
      folder / "a.png", [&](const ByteSource&, std::string_view) { return Picture(pixels); });
  ASSERT_TRUE(picture.HasAlpha());
  // The single alpha value 7 stretched to 2 x 2 gives four sevens.
  EXPECT_EQ(picture.StretchedAlpha(2, 2), std::vector<std::uint8_t>(4, 7));
  EXPECT_EQ(picture.ToBitmap().Pixel(0, 0), Rgb(1, 2, 3));

  SaveRawFile(folder / "big.png", "\x89PNG\r\n\x1a\n" + std::string(12, 'p'));
  ExpectError<EImageTooLarge>(
      [&] {
        LoadPictureFile(folder / "big.png", [](const ByteSource&, std::string_view) {
          // Throws before the return is reached, so the error must come out of the load unchanged
          // and not count as a refusal, which would end in the bitmap reader's message instead.
          CheckDecodedImageBudget(100000, 100000, 1);
          return std::optional<Picture>();
        });
      },
      msg::Format(msg::kImageTooLarge, {"100000", "100000", "1"}));
}

}  // namespace
}  // namespace tavmiro
