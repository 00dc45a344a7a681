// Sprite sheets: the cell size travels with the sheet, a sheet that does not fit its layout is
// refused before anything is written, and --onto gives an unchanged set its own bytes back.

#include "tools/SpriteSheet.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "base/Errors.h"
#include "storage/IconSetFile.h"
#include "tools/PictureModule.h"
#include "tools/ToolCommands.h"

namespace tavmiro::tool {
namespace {

namespace fs = std::filesystem;

// The module's readers linked in, not opened from a file.
const bool kReadersLinked = (UsePictureModule(*tavmiro_picture_module_readers()), true);

// `count` images of side x side, image i with its own colours (from `first` on) and a diagonal of
// transparency.
TImageList Patterned(int count, int side, int first = 0) {
  TImageList set;
  set.SetName("ImageList1");
  set.SetSize(side, side);
  for (int i = 0; i < count; ++i) {
    Image image;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const bool transparent = x == y;
        // Pixels and mask grow together row by row, so position (x, y) is at y * side + x in both.
        // A mask of 1 means transparent.
        image.mask.push_back(transparent ? 1 : 0);
        // Steps of 8 move a channel by one of the 32 levels that 5 bits can hold, so neighbouring
        // values stay distinct in a file. first + i and side - 1 must stay below 32, or the
        // product no longer fits a byte: 8 * 31 = 248.
        image.pixels.push_back(transparent ? colours::kBlack
                                           : Rgb(static_cast<std::uint8_t>(8 * (first + i)),
                                                 static_cast<std::uint8_t>(8 * x),
                                                 static_cast<std::uint8_t>(8 * y)));
      }
    }
    set.AddImage(image);
  }
  return set;
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a folder of its own and removes it with everything in it afterwards.
class SpriteSheetTest : public testing::Test {
 protected:
  SpriteSheetTest() {
    // mkdtemp writes the final name over the six X characters, so it needs a writable string and
    // not a literal.
    std::string pattern = (fs::temp_directory_path() / "tavmiro-sheet-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~SpriteSheetTest() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // The sheet the export makes of the set, as a picture.
  QImage ExportedSheet(const TImageList& set, int columns = 16) {
    // Both files stay in the test's folder under fixed names. Tests go on to read exported.cmp and
    // exported.png, and a second call overwrites them.
    SaveIconSetFile(Path("exported.cmp"), set);
    ExportSheet(Path("exported.cmp"), Path("exported.png"), columns);
    QImage sheet;
    // An ASSERT cannot be used here, because it returns without a value and this method returns a
    // picture.
    EXPECT_TRUE(sheet.load(QString::fromStdString(Path("exported.png")), "PNG"));
    return sheet;
  }

  fs::path folder_;
};

TEST_F(SpriteSheetTest, SheetOf32x32ImagesComesBackWhole) {
  const QImage sheet = ExportedSheet(Patterned(5, 32), 2);
  // Colours as the file holds them (its channels have 5 bits).
  const TImageList set = LoadSetFile(Path("exported.cmp"));
  EXPECT_EQ(sheet.text("Tavmiro-CellSize"), "32x32");
  EXPECT_EQ(sheet.text("Tavmiro-Columns"), "2");
  // Five images in 2 columns take 3 rows: 2 * 32 = 64 wide and 3 * 32 = 96 high, with one cell
  // left over.
  EXPECT_EQ(sheet.size(), QSize(64, 96));

  // No option is passed, so the layout has to come from the sheet's own text entries.
  ImportSheet(Path("exported.png"), Path("back.cmp"), std::nullopt, std::nullopt, std::nullopt);
  const TImageList back = LoadSetFile(Path("back.cmp"));
  ASSERT_EQ(back.Width(), 32);
  ASSERT_EQ(back.Height(), 32);
  // The sheet has six cells; the spare one must not come back as an image.
  ASSERT_EQ(back.ImageCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(back.ImageAt(i), set.ImageAt(i)) << i;
}

TEST_F(SpriteSheetTest, SetSmallerThanOneRowRecordsTheColumnsItUses) {
  const QImage sheet = ExportedSheet(Patterned(3, 16), 16);
  // Three images fill only part of a row of 16, so the sheet records 3 columns.
  EXPECT_EQ(sheet.text("Tavmiro-Columns"), "3");
  ImportSheet(Path("exported.png"), Path("back.cmp"), std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(LoadSetFile(Path("back.cmp")).ImageCount(), 3);
}

// A way to spoil a good sheet, with the exact message the import must then give.
struct RefusedSheet {
  const char* name;
  std::function<QImage(const QImage& exported)> make;  // from the sheet of 20 16 x 16 images
  std::string message;
};
void PrintTo(const RefusedSheet& c, std::ostream* out) {
  *out << c.name;
}

class RefusedSheetTest : public SpriteSheetTest,
                         public testing::WithParamInterface<RefusedSheet> {};

// Puts the text entries of the exported sheet on a cut picture, so that it still claims the full
// layout and only its size is wrong. The image is taken by value, so the caller's picture does not
// change.
QImage WithTextOf(QImage image, const QImage& from) {
  for (const QString& key : from.textKeys()) image.setText(key, from.text(key));
  return image;
}

TEST_P(RefusedSheetTest, NothingIsWritten) {
  const QImage exported = ExportedSheet(Patterned(20, 16));
  // The messages below rely on this size: 20 images in 16 columns make 2 rows, so 16 * 16 = 256 by
  // 2 * 16 = 32.
  ASSERT_EQ(exported.size(), QSize(256, 32));
  ASSERT_TRUE(GetParam().make(exported).save(QString::fromStdString(Path("sheet.png")), "PNG"));
  try {
    ImportSheet(Path("sheet.png"), Path("out.cmp"), std::nullopt, std::nullopt, std::nullopt);
    // Reached only when the import does not throw.
    ADD_FAILURE() << "the sheet was taken";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(), GetParam().message);
  }
  // The refusal has to come before the output file is created.
  EXPECT_FALSE(fs::exists(Path("out.cmp")));
}

// A width of 240 is exactly 15 cells, yet it is refused because the sheet records 16 columns. A
// height of 31 is one pixel short of the two rows that 20 cells need.
INSTANTIATE_TEST_SUITE_P(
    Sheets, RefusedSheetTest,
    testing::Values(
        RefusedSheet{"CutByOnePixelColumn",
                     [](const QImage& e) { return WithTextOf(e.copy(0, 0, 255, 32), e); },
                     "the sheet is 255 pixels wide, not 16 cells of 16x16 (256 pixels)"},
        RefusedSheet{"CutByOneCellColumn",
                     [](const QImage& e) { return WithTextOf(e.copy(0, 0, 240, 32), e); },
                     "the sheet is 240 pixels wide, not 16 cells of 16x16 (256 pixels)"},
        RefusedSheet{"CutByOnePixelRow",
                     [](const QImage& e) { return WithTextOf(e.copy(0, 0, 256, 31), e); },
                     "the sheet is 31 pixels high, too few for 20 cells of 16x16 in 16 columns "
                     "(32 pixels)"},
        RefusedSheet{"PictureOf15x15",
                     [](const QImage&) {
                       // This picture has no text entries, so its message shows the layout assumed
                       // without them: 16 columns of 16x16.
                       QImage picture(15, 15, QImage::Format_ARGB32);
                       picture.fill(Qt::red);
                       return picture;
                     },
                     "the sheet is 15 pixels wide, not 16 cells of 16x16 (256 pixels)"},
        RefusedSheet{"CellSizeNotWxH",
                     [](const QImage& e) {
                       // QImage shares its data until it is changed, so setting a text on this
                       // copy leaves the exported sheet as it was.
                       QImage sheet = e;
                       sheet.setText("Tavmiro-CellSize", "16x");
                       return sheet;
                     },
                     "the sheet records a cell size of \"16x\", which no icon set has"},
        RefusedSheet{"MoreCellsThanASetHolds",
                     [](const QImage&) {
                       // 256 x 128 cells of one pixel: 32,768.
                       QImage sheet(256, 128, QImage::Format_ARGB32);
                       sheet.fill(Qt::blue);
                       // Cells of one pixel in 256 columns fit the picture exactly, so only the
                       // number of cells, 256 * 128 = 32768, can be the reason for refusal.
                       sheet.setText("Tavmiro-CellSize", "1x1");
                       sheet.setText("Tavmiro-Columns", "256");
                       return sheet;
                     },
                     "too many images: the sheet holds 32768 cells and an icon set at most "
                     "32766"}),
    [](const testing::TestParamInfo<RefusedSheet>& info) { return info.param.name; });

TEST_F(SpriteSheetTest, UnchangedSheetOntoItsSetGivesTheSameBytes) {
  TImageList set = Patterned(6, 16);
  // The tag, background colour, left position and payload header are not part of the picture. They
  // can reach the output only from the base set.
  set.SetTag(-5);
  set.SetBkColor(0x00123456);
  set.SetLeft(300);
  set.SetKeptPayloadHeader(PayloadHeaderState{40, 8, 0x10FF});
  SaveIconSetFile(Path("base.cmp"), set);
  // Six images in 4 columns leave two spare cells in the second row, which must not be added to
  // the set.
  ExportSheet(Path("base.cmp"), Path("sheet.png"), 4);
  ImportSheet(Path("sheet.png"), Path("out.cmp"), std::nullopt, std::nullopt, Path("base.cmp"));
  // Compared inside EXPECT_TRUE, so a failure does not print two binary files.
  EXPECT_TRUE(Bytes(Path("out.cmp")) == Bytes(Path("base.cmp")));
}

TEST_F(SpriteSheetTest, OntoReplacesTheSheetsCellsAndKeepsOrAppendsTheRest) {
  TImageList written = Patterned(6, 16);
  written.SetKeptPayloadHeader(PayloadHeaderState{40, 4, 0x10FF});
  SaveIconSetFile(Path("base.cmp"), written);
  // Colours as the files hold them (their channels have 5 bits).
  const TImageList base = LoadSetFile(Path("base.cmp"));
  // One sheet is smaller than the base set of six and one is larger. With 3 cells, images 3 to 5
  // stay those of the base; with 9, all six are replaced and three are appended.
  for (const int cells : {3, 9}) {
    // Starting at 10 gives red values from 80 up, while those of the base end at 40, so no image
    // of the sheet equals one of the base.
    ExportedSheet(Patterned(cells, 16, 10));
    const TImageList sheetSet = LoadSetFile(Path("exported.cmp"));
    ImportSheet(Path("exported.png"), Path("out.cmp"), std::nullopt, std::nullopt,
                Path("base.cmp"));
    const TImageList out = LoadSetFile(Path("out.cmp"));
    // Fatal, so that the loop below does not read past the end of either set.
    ASSERT_EQ(out.ImageCount(), std::max(cells, 6)) << cells;
    for (int i = 0; i < out.ImageCount(); ++i) {
      EXPECT_EQ(out.ImageAt(i), i < cells ? sheetSet.ImageAt(i) : base.ImageAt(i))
          << cells << " cells, image " << i;
    }
    ASSERT_TRUE(out.KeptPayloadHeader());
    // The capacity of 40 has room for six or nine images, and the import keeps it in both cases.
    EXPECT_EQ(out.KeptPayloadHeader()->capacity, 40) << cells;
  }
}

// Both sets hold two images, so only the image size differs.
TEST_F(SpriteSheetTest, OntoASetOfAnotherImageSizeIsRefused) {
  SaveIconSetFile(Path("base.cmp"), Patterned(2, 32));
  ExportedSheet(Patterned(2, 16));
  try {
    ImportSheet(Path("exported.png"), Path("out.cmp"), std::nullopt, std::nullopt,
                Path("base.cmp"));
    ADD_FAILURE() << "16 x 16 cells went onto a set of 32 x 32 images";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(),
              "the sheet's cells are 16x16 but the images of " + Path("base.cmp") + " are 32x32");
  }
  EXPECT_FALSE(fs::exists(Path("out.cmp")));
}

}  // namespace
}  // namespace tavmiro::tool
