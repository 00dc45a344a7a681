#include "tools/ToolCommands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/EditorState.h"
#include "storage/IconSetFile.h"

namespace tavmiro::tool {
namespace {

namespace fs = std::filesystem;
namespace msg = tavmiro::messages;

class ToolTest : public ::testing::Test {
 protected:
  ToolTest() {
    std::string pattern = (fs::temp_directory_path() / "tavmiro-tool-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~ToolTest() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  // A 16 x 16 bitmap file of 24 bits per pixel; pixel (x, y) from the function, y from the top.
  static std::string Bitmap16(const std::function<Colour(int, int)>& pixel) {
    const auto u32 = [](std::uint32_t v) {
      return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                         static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    std::string bytes = "BM" + u32(54 + 768) + u32(0) + u32(54);
    bytes += u32(40) + u32(16) + u32(16) + std::string("\x01\x00\x18\x00", 4) + u32(0) + u32(768) +
             u32(0) + u32(0) + u32(0) + u32(0);
    for (int y = 15; y >= 0; --y) {
      for (int x = 0; x < 16; ++x) {
        const Colour c = pixel(x, y);
        bytes +=
            {static_cast<char>(Blue(c)), static_cast<char>(Green(c)), static_cast<char>(Red(c))};
      }
    }
    return bytes;
  }

  // A set of `count` images, image i filled with Rgb(8i, 0, 0) and opaque.
  static TImageList Filled(int count) {
    TImageList set;
    set.SetName("ImageList1");
    for (int i = 0; i < count; ++i) {
      Image image;
      image.pixels.assign(256, Rgb(static_cast<std::uint8_t>(8 * i), 0, 0));
      image.mask.assign(256, 0);
      set.AddImage(image);
    }
    return set;
  }

  fs::path folder_;
};

// Channels of 0 and 255 come back unchanged from the 5-bit channels of a file.
const Colour kFrame = Rgb(0, 0xFF, 0);
const Colour kInside = Rgb(0xFF, 0xFF, 0);
// Green frame, light grey inside, one frame-coloured pixel at (8, 8).
Colour FramedPixel(int x, int y) {
  const bool frame = x == 0 || y == 0 || x == 15 || y == 15 || (x == 8 && y == 8);
  return frame ? kFrame : kInside;
}

int TransparentCount(const Image& image) {
  int count = 0;
  for (const auto bit : image.mask) count += bit;
  return count;
}

TEST_F(ToolTest, ReplaceImportsLikeTheEditorInEveryMode) {
  WriteFile(Path("pic.bmp"), Bitmap16(FramedPixel));
  struct Case {
    std::string mode;
    int transparent;
  };
  const Case cases[] = {{"bottom-left", 61},  {"top-left", 61}, {"top-right", 61},
                        {"bottom-right", 61}, {"none", 0},      {"16,3", 0},
                        {"3,-1", 0},          {"3,4", 195},     {" 0, 0", 61}};
  for (const Case& c : cases) {
    WriteIconSetFile(Path("set.cmp"), Filled(3));
    const auto choice = ParseTransparencyChoice(c.mode);
    ASSERT_TRUE(choice) << c.mode;
    ReplaceSlot(Path("set.cmp"), 1, Path("pic.bmp"), *choice, "");
    const TImageList set = ReadSetFile(Path("set.cmp"));
    ASSERT_EQ(set.ImageCount(), 3);
    EXPECT_EQ(TransparentCount(set.ImageAt(1)), c.transparent) << c.mode;
    // Transparent pixels are stored black.
    EXPECT_EQ(set.ImageAt(1).pixels[16 * 5 + 5], c.transparent == 195 ? colours::kBlack : kInside)
        << c.mode;
    EXPECT_EQ(set.ImageAt(0), Filled(3).ImageAt(0));
    EXPECT_EQ(set.ImageAt(2), Filled(3).ImageAt(2));
  }
  EXPECT_FALSE(ParseTransparencyChoice("middle"));
}

TEST_F(ToolTest, ReplaceWritesElsewhereWithOutputAndFailsAsTheEditorDoes) {
  WriteFile(Path("pic.bmp"), Bitmap16(FramedPixel));
  WriteIconSetFile(Path("set.cmp"), Filled(2));
  ReplaceSlot(Path("set.cmp"), 0, Path("pic.bmp"), {}, Path("out.cmp"));
  EXPECT_EQ(ReadSetFile(Path("set.cmp")).ImageAt(0), Filled(2).ImageAt(0));
  EXPECT_EQ(TransparentCount(ReadSetFile(Path("out.cmp")).ImageAt(0)), 61);

  try {
    ReplaceSlot(Path("set.cmp"), 2, Path("pic.bmp"), {}, "");
    ADD_FAILURE() << "slot 2 of a set of 2 was replaced";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(), msg::kReplaceImageFailed);
  }
  try {
    ReplaceSlot(Path("set.cmp"), 0, Path("pic.bmp"), {4, "3 ,4"}, "");
    ADD_FAILURE() << "a position with a blank after X was read";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), msg::Format(msg::kNotAnInteger, {"3 "}));
  }
}

TEST_F(ToolTest, RoundtripMergesAShortFileOverTheBuiltInSet) {
  WriteIconSetFile(Path("short.cmp"), Filled(80));
  Roundtrip(Path("short.cmp"), Path("out.cmp"));
  const TImageList out = ReadSetFile(Path("out.cmp"));
  EditorState builtIn;
  LoadStoredLayout(builtIn);
  ASSERT_EQ(out.ImageCount(), 87);
  EXPECT_EQ(out.ImageAt(79), ReadSetFile(Path("short.cmp")).ImageAt(79));
  EXPECT_EQ(out.ImageAt(80), builtIn.ImageList1.ImageAt(80));
  EXPECT_EQ(out.ImageAt(86), builtIn.ImageList1.ImageAt(86));
}

TEST_F(ToolTest, RoundtripRefusesAMergePastTheBudgetAndWritesNothing) {
  // No images, only an image size the 87 built-in icons would be merged at: 5.8 GB.
  TImageList sizeOnly = Filled(0);
  sizeOnly.SetSize(4096, 4096);
  WriteIconSetFile(Path("size-only.cmp"), sizeOnly);
  try {
    Roundtrip(Path("size-only.cmp"), Path("out.cmp"));
    ADD_FAILURE() << "no error";
  } catch (const EImageTooLarge& error) {
    EXPECT_EQ(error.Message(), "イメージが大きすぎます (4096×4096、87 個)");
  }
  EXPECT_FALSE(fs::exists(Path("out.cmp")));
}

TEST_F(ToolTest, InfoReportsTheRecordAndCaptionsAsJson) {
  TImageList set = Filled(5);
  set.SetBkColor(0x00123456);
  set.SetLeft(200);
  WriteIconSetFile(Path("a.cmp"), set);
  std::FILE* file = std::fopen(Path("a.cmp").c_str(), "ab");
  std::fputs("First \"one\"\r\nSecond\r\n", file);
  std::fclose(file);
  fs::copy_file(Path("a.cmp"), Path("a.def"));

  const std::string json = FormatReport(InspectFile(Path("a.def")), true);
  for (const std::string expected :
       {"\"kind\": \"definition file\",", "\"componentName\": \"ImageList1\",",
        "\"BkColor\": \"0x00123456\",", "\"BlendColor\": \"clNone\",", "\"Left\": 200,",
        "\"Top\": 0,", "\"imageCount\": 5,", "\"payloadLayout\": \"current\",",
        "\"stripDepth\": 16,", "\"flags\": \"0x10FF\",", "\"Masked\": true,",
        "\"captions\": [\n    \"First \\\"one\\\"\",\n    \"Second\"\n  ]\n}\n"}) {
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
  }
  const std::string text = FormatReport(InspectFile(Path("a.cmp")), false);
  EXPECT_NE(text.find("kind: icon set file\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("captions"), std::string::npos) << text;
}

TEST_F(ToolTest, InfoOfASetWithoutImages) {
  WriteIconSetFile(Path("empty.cmp"), Filled(0));
  const std::string json = FormatReport(InspectFile(Path("empty.cmp")), true);
  EXPECT_NE(json.find("\"payloadLayout\": \"none\",\n  \"payloadBytes\": null,"), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"captions\": null\n}"), std::string::npos) << json;
}

TEST(ErrorBoxTextTest, AddsAFullStopUnlessTheLastCharacterSortsAtOrBeforeIt) {
  EXPECT_EQ(ErrorBoxText("ストリームからの読み込みエラー"), "ストリームからの読み込みエラー.");
  EXPECT_EQ(ErrorBoxText("done."), "done.");
  EXPECT_EQ(ErrorBoxText("end-"), "end-");
  EXPECT_EQ(ErrorBoxText("abc"), "abc.");
  EXPECT_EQ(ErrorBoxText(""), "");
}

}  // namespace
}  // namespace tavmiro::tool
