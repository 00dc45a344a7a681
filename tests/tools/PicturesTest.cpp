// The tool's pictures: any picture format into a slot (with its transparency and a matte), and a
// folder of one PNG per slot out and back in.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "base/Errors.h"
#include "pictures/PictureReaders.h"
#include "storage/IconSetFile.h"
#include "tools/PictureModule.h"
#include "tools/SpriteSheet.h"
#include "tools/ToolCommands.h"

namespace tavmiro::tool {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PicturesTest : public testing::Test {
 protected:
  PicturesTest() {
    std::string pattern = (fs::temp_directory_path() / "tavmiro-pictures-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    set_ = Path("set.cmp");
    SaveBuiltInSet(set_);
  }
  ~PicturesTest() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (fs::path(folder_) / name).string(); }

  std::string folder_;
  std::string set_;
};

// A black outline on a transparent background (hidden colour black), blue inside at alpha 192.
QImage Outlined() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(qRgba(0, 0, 0, 0));
  for (int y = 1; y < 15; ++y) {
    for (int x = 1; x < 15; ++x) {
      const bool edge = x == 1 || y == 1 || x == 14 || y == 14;
      image.setPixel(x, y, edge ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 255, 192));
    }
  }
  return image;
}

TEST_F(PicturesTest, ReplaceTakesAPngWithItsTransparencyOverTheMatte) {
  ASSERT_TRUE(Outlined().save(QString::fromStdString(Path("outlined.png")), "PNG"));
  struct Case {
    const char* matte;
    Colour blendedBlue;
  };
  // 192/255 of blue over the matte, per channel rounded.
  const auto over = [](int matte, int colour) {
    return static_cast<std::uint8_t>((colour * 192 + matte * 63 + 127) / 255);
  };
  const Case cases[] = {
      {"#F0F0F0", Rgb(over(0xF0, 0), over(0xF0, 0), over(0xF0, 255))},
      {"#000000", Rgb(0, 0, over(0, 255))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matte);
    const std::string out = Path("out.cmp");
    ReplaceSlot(set_, 7, Path("outlined.png"), *ParseTransparencyChoice("bottom-left"), out,
                *ParseMatte(c.matte), ReadPictureWithQt);
    // The expected icon goes through the same file, which keeps colours at its own depth.
    Bitmap image(16, 16);
    Bitmap mask(16, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool background = x == 0 || y == 0 || x == 15 || y == 15;
        const bool edge = x == 1 || y == 1 || x == 14 || y == 14;
        image.SetPixel(x, y, background || edge ? colours::kBlack : c.blendedBlue);
        mask.SetPixel(x, y, background ? colours::kWhite : colours::kBlack);
      }
    }
    TImageList expected = LoadSetFile(set_);
    expected.ReplaceImage(7, image, mask);
    SaveIconSetFile(Path("expected.cmp"), expected);
    EXPECT_EQ(LoadSetFile(out).ImageAt(7), LoadSetFile(Path("expected.cmp")).ImageAt(7));
    EXPECT_EQ(LoadSetFile(out).ImageAt(7).mask[0], 1);
  }
  // Without the platform's readers (a build without the GUI) only bitmap files are taken.
  EXPECT_THROW(ReplaceSlot(set_, 7, Path("outlined.png"), *ParseTransparencyChoice("none"),
                           Path("plain.cmp")),
               EInvalidGraphic);
  EXPECT_FALSE(fs::exists(Path("plain.cmp")));
}

TEST(PicturesMatte, ParsesHashAndSixHexDigits) {
  EXPECT_EQ(ParseMatte("#F0f0A1"), Rgb(0xF0, 0xF0, 0xA1));
  for (const char* wrong : {"F0F0F0", "#F0F0F", "#F0F0F00", "#G0F0F0", "", "#"}) {
    EXPECT_EQ(ParseMatte(wrong), std::nullopt) << wrong;
  }
}

TEST(PicturesFileNames, NumberAndCaptionMakeASafeName) {
  struct Case {
    int index;
    std::string caption;  // code page 932
    std::string name;
  };
  const Case cases[] = {
      {0, "", "00.png"},
      {7, "\x83\x65\x83\x58\x83\x67", "07-テスト.png"},
      {86,
       "a/b\x01"
       "c\x7F",
       "86-a_b_c_.png"},
      {123, "x", "123-x.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(EachFileName(c.index, c.caption), c.name);

  // 200 kanji of 2 bytes each decode to 600 bytes: the name is cut to 255 bytes, never inside one
  // of the three bytes of a character.
  std::string kanji;
  for (int i = 0; i < 200; ++i) kanji += "\x8A\xBF";  // 漢
  const std::string name = EachFileName(3, kanji);
  EXPECT_LE(name.size(), 255u);
  EXPECT_GT(name.size(), 250u);
  EXPECT_EQ(name.substr(0, 3), "03-");
  EXPECT_EQ(name.substr(name.size() - 4), ".png");
  EXPECT_EQ((name.size() - 3 - 4) % 3, 0u);
  EXPECT_EQ(name.substr(name.size() - 7, 3), "漢");
}

TEST(PicturesFileNames, SlotNumberComesBeforeTheFirstDash) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"05-印刷.png", 5},
      {"5-a-b.png", 5},
      {"012.PNG", 12},
      {"86-.png", 86},
      {"-5.png", std::nullopt},
      {"x5-a.png", std::nullopt},
      {"05-a.bmp", 5},
      {"07.BMP", 7},
      {"05-a.gif", std::nullopt},
      {"5a-b.png", std::nullopt},
      {".png", std::nullopt},
      {"05", std::nullopt},
  };
  for (const auto& [name, slot] : cases) EXPECT_EQ(SlotOfFileName(name), slot) << name;
}

TEST_F(PicturesTest, EachSlotOutAndBackIsByteIdenticalAndAnEditedOneLandsInItsSlot) {
  const std::string folder = Path("icons");
  const std::vector<std::string> names = ExportEach(set_, folder);
  ASSERT_EQ(names.size(), 87u);
  const QImage first(QString::fromStdString((fs::path(folder) / names[0]).string()));
  EXPECT_EQ(first.size(), QSize(16, 16));
  EXPECT_TRUE(first.hasAlphaChannel());

  const DirectoryImport unchanged = ImportDirectory(folder, set_, Path("same.cmp"));
  EXPECT_EQ(unchanged.replaced.size(), 87u);
  EXPECT_TRUE(unchanged.skipped.empty());
  EXPECT_EQ(Bytes(Path("same.cmp")), Bytes(set_));

  // Slot 3's picture becomes the outline; other files are skipped and left alone.
  ASSERT_TRUE(
      Outlined().save(QString::fromStdString((fs::path(folder) / names[3]).string()), "PNG"));
  std::ofstream(fs::path(folder) / "notes.txt") << "not a picture";
  ASSERT_TRUE(
      Outlined().save(QString::fromStdString((fs::path(folder) / "87-past.png").string()), "PNG"));
  const DirectoryImport edited = ImportDirectory(folder, set_, Path("edited.cmp"));
  EXPECT_EQ(edited.skipped, (std::vector<std::string>{"87-past.png", "notes.txt"}));
  const TImageList before = LoadSetFile(set_);
  const TImageList after = LoadSetFile(Path("edited.cmp"));
  for (int i = 0; i < 87; ++i) {
    if (i != 3) {
      EXPECT_EQ(after.ImageAt(i), before.ImageAt(i)) << i;
    }
  }
  const Image& slot3 = after.ImageAt(3);
  EXPECT_EQ(slot3.mask[0], 1);
  EXPECT_EQ(slot3.mask[17], 0);
  EXPECT_EQ(slot3.pixels[17], colours::kBlack);
  // import-dir takes colours as they are (alpha 192 is opaque), as import-sheet does.
  EXPECT_EQ(slot3.pixels[2 * 16 + 2], Rgb(0, 0, 255));
}

// A PNG whose header claims width x height pixels and holds none of them (an empty IDAT: the
// header is read up to there): a reader that trusted the header would go on to decode it.
std::string ClaimedPng(std::uint32_t width, std::uint32_t height) {
  const auto bigEndian = [](std::uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 8), static_cast<char>(value)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc);
  };
  // 8 bits a channel, RGBA, no interlace.
  const std::string header =
      bigEndian(width) + bigEndian(height) + std::string("\x08\x06\0\0\0", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", "") +
         chunk("IEND", "");
}

// Every command that reads a picture holds it to the readers' bound, as replace does.
struct OverBudgetCase {
  const char* name;
  // Reads the picture at `png` in its own way and writes the set to `out`.
  std::function<void(const std::string& set, const std::string& png, const std::string& out)> read;
};
void PrintTo(const OverBudgetCase& row, std::ostream* out) {
  *out << row.name;
}

class OverBudgetTest : public PicturesTest, public testing::WithParamInterface<OverBudgetCase> {};

TEST_P(OverBudgetTest, PicturePastTheBudgetIsRefusedBeforeDecoding) {
  fs::create_directory(Path("icons"));
  const std::string png = Path("icons/03-big.png");
  std::ofstream(png, std::ios::binary) << ClaimedPng(5790, 5790);
  try {
    GetParam().read(set_, png, Path("out.cmp"));
    ADD_FAILURE() << "the picture was taken";
  } catch (const EImageTooLarge& error) {
    EXPECT_EQ(error.Message(), "イメージが大きすぎます (5790×5790、1 個)");
  }
  EXPECT_FALSE(fs::exists(Path("out.cmp")));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OverBudgetTest,
    testing::Values(
        OverBudgetCase{"Replace",
                       [](const std::string& set, const std::string& png, const std::string& out) {
                         ReplaceSlot(set, 3, png, *ParseTransparencyChoice("none"), out,
                                     colours::kMatte, ReadPictureWithQt);
                       }},
        OverBudgetCase{"ImportDir",
                       [](const std::string& set, const std::string& png, const std::string& out) {
                         ImportDirectory(fs::path(png).parent_path().string(), set, out);
                       }},
        OverBudgetCase{"ImportSheet",
                       [](const std::string&, const std::string& png, const std::string& out) {
                         ImportSheet(png, out, std::nullopt, std::nullopt, std::nullopt);
                       }},
        OverBudgetCase{"ImportSheetOnto",
                       [](const std::string& set, const std::string& png, const std::string& out) {
                         ImportSheet(png, out, std::nullopt, std::nullopt, set);
                       }}),
    [](const testing::TestParamInfo<OverBudgetCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tavmiro::tool

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tavmiro::EnsureGuiApplication();
  // The module's readers linked in, not opened from a file.
  tavmiro::tool::UsePictureModule(*tavmiro_picture_module_readers());
  return RUN_ALL_TESTS();
}
