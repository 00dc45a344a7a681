/*
 * Checks the tool's commands through the files and values they leave behind. The file tests build
 * a set in memory, save it to a folder of their own, run a command on the paths, then load the
 * result and compare it image by image. The other tests call the parsing, escaping, image-putting
 * and comparing functions directly, with no files. Expected failures are caught by exception type
 * and then compared by message, so a changed wording fails here too.
 */
#include "tools/ToolCommands.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include "tests/graphics/BmpBuilder.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "commands/EditorState.h"
#include "commands/PictureImport.h"
#include "storage/IconSetFile.h"

namespace tavmiro::tool {
namespace {

namespace fs = std::filesystem;
namespace msg = tavmiro::messages;

// Every test gets a fixture object of its own, so fixed names such as set.cmp never meet between
// tests.
class ToolTest : public ::testing::Test {
 protected:
  ToolTest() {
    // mkdtemp overwrites the six X in place with a unique suffix, so it needs this writable string
    // and not a constant.
    std::string pattern = (fs::temp_directory_path() / "tavmiro-tool-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~ToolTest() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // A fatal assertion returns from the function it stands in, which must therefore return void. It
  // ends this helper only: the calling test runs on without the file.
  static void SaveFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  // A 16 x 16 bitmap file of 24 bits per pixel; pixel (x, y) from the function, y from the top.
  static std::string Bitmap16(const std::function<Colour(int, int)>& pixel) {
    bmptest::BmpFile file;
    file.width = 16;
    file.height = 16;
    // Each colour is packed as 0xRRGGBB whatever the layout of Colour is; kInside, for example,
    // becomes 0xFFFF00.
    file.pixels = bmptest::PackRows(16, 16, 24, [&](int x, int y) {
      const Colour c = pixel(x, y);
      return (std::uint32_t{Red(c)} << 16) | (std::uint32_t{Green(c)} << 8) | Blue(c);
    });
    const std::vector<std::uint8_t> bytes = bmptest::Build(file);
    return std::string(bytes.begin(), bytes.end());
  }

  // A set of `count` images, image i filled with Rgb(8i, 0, 0) and opaque.
  static TImageList Filled(int count) {
    TImageList set;
    set.SetName("ImageList1");
    for (int i = 0; i < count; ++i) {
      Image image;
      // 256 is 16 * 16, one entry per pixel. The cast wraps from image 32 on: image 79 gets 632 -
      // 512 = 120 as its red, and images 32 apart look the same.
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
  // The border has 4 * 16 - 4 = 60 pixels, so with (8, 8) the frame colour covers 61 pixels and
  // the inside colour 256 - 61 = 195. As (8, 8) does not touch the border, a count of 61 also
  // shows that transparency goes by colour and not by connected area.
  const bool frame = x == 0 || y == 0 || x == 15 || y == 15 || (x == 8 && y == 8);
  return frame ? kFrame : kInside;
}

// The sum is a count because a mask entry is 1 for a transparent pixel and 0 for an opaque one.
int TransparentCount(const Image& image) {
  int count = 0;
  for (const auto bit : image.mask) count += bit;
  return count;
}

TEST_F(ToolTest, ReplaceImportsLikeTheEditorInEveryMode) {
  SaveFile(Path("pic.bmp"), Bitmap16(FramedPixel));
  struct Case {
    std::string mode;
    int transparent;
  };
  // The four corners lie on the frame and give 61. Position 3,4 lies inside and gives 195.
  // Positions outside 0 to 15, such as 16,3 and 3,-1, are accepted and make nothing transparent.
  // Blanks before a number are allowed.
  const Case cases[] = {{"bottom-left", 61},  {"top-left", 61}, {"top-right", 61},
                        {"bottom-right", 61}, {"none", 0},      {"16,3", 0},
                        {"3,-1", 0},          {"3,4", 195},     {" 0, 0", 61}};
  for (const Case& c : cases) {
    // Written afresh for each mode, since an empty output path makes ReplaceSlot write back into
    // set.cmp.
    SaveIconSetFile(Path("set.cmp"), Filled(3));
    const auto choice = ParseTransparencyChoice(c.mode);
    ASSERT_TRUE(choice) << c.mode;
    ReplaceSlot(Path("set.cmp"), 1, Path("pic.bmp"), *choice, "");
    const TImageList set = LoadSetFile(Path("set.cmp"));
    ASSERT_EQ(set.ImageCount(), 3);
    // Index 16 * 5 + 5 below is pixel (5, 5), an inside pixel, so it turns black only in the mode
    // that picks the inside colour.
    EXPECT_EQ(TransparentCount(set.ImageAt(1)), c.transparent) << c.mode;
    // Transparent pixels are stored black.
    EXPECT_EQ(set.ImageAt(1).pixels[16 * 5 + 5], c.transparent == 195 ? colours::kBlack : kInside)
        << c.mode;
    EXPECT_EQ(set.ImageAt(0), Filled(3).ImageAt(0));
    EXPECT_EQ(set.ImageAt(2), Filled(3).ImageAt(2));
  }
  // An unknown word gives an empty result and no exception.
  EXPECT_FALSE(ParseTransparencyChoice("middle"));
}

TEST_F(ToolTest, ReplaceWritesElsewhereWithOutputAndFailsAsTheEditorDoes) {
  SaveFile(Path("pic.bmp"), Bitmap16(FramedPixel));
  SaveIconSetFile(Path("set.cmp"), Filled(2));
  // The default choice makes the frame transparent, as the corner modes do. With an output path
  // the input file must stay as it was.
  ReplaceSlot(Path("set.cmp"), 0, Path("pic.bmp"), {}, Path("out.cmp"));
  EXPECT_EQ(LoadSetFile(Path("set.cmp")).ImageAt(0), Filled(2).ImageAt(0));
  EXPECT_EQ(TransparentCount(LoadSetFile(Path("out.cmp")).ImageAt(0)), 61);

  try {
    // Slots count from 0, so 2 is the first one past a set of two; ReplaceSlot does not append.
    ReplaceSlot(Path("set.cmp"), 2, Path("pic.bmp"), {}, "");
    ADD_FAILURE() << "slot 2 of a set of 2 was replaced";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(), msg::kReplaceImageFailed);
  }
  try {
    // The choice is built by hand, so the text reaches ReplaceSlot without passing
    // ParseTransparencyChoice. The part before the comma is "3 ", and the message must quote it
    // with its blank.
    ReplaceSlot(Path("set.cmp"), 0, Path("pic.bmp"), {4, "3 ,4"}, "");
    ADD_FAILURE() << "a position with a blank after X was read";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), msg::Format(msg::kNotAnInteger, {"3 "}));
  }
}

TEST_F(ToolTest, RoundtripMergesAShortFileOverTheBuiltInSet) {
  // 80 images are 7 short of the built-in 87: slots 0 to 79 must come from the file and 80 to 86
  // from the built-in set.
  SaveIconSetFile(Path("short.cmp"), Filled(80));
  Roundtrip(Path("short.cmp"), Path("out.cmp"));
  const TImageList out = LoadSetFile(Path("out.cmp"));
  EditorState builtIn;
  LoadStoredLayout(builtIn);
  ASSERT_EQ(out.ImageCount(), 87);
  // Compared with the short file as loaded, not with Filled(80): a file keeps 5 bits per channel,
  // so the red of 120 need not come back as 120.
  EXPECT_EQ(out.ImageAt(79), LoadSetFile(Path("short.cmp")).ImageAt(79));
  EXPECT_EQ(out.ImageAt(80), builtIn.ImageList1.ImageAt(80));
  EXPECT_EQ(out.ImageAt(86), builtIn.ImageList1.ImageAt(86));
}

TEST_F(ToolTest, RoundtripRefusesAMergePastTheBudgetAndWritesNothing) {
  // No images, only an image size the 87 built-in icons would be merged at: 5.8 GB.
  TImageList sizeOnly = Filled(0);
  // 4096 * 4096 * 87 is about 1.46 billion pixels, which at 4 bytes each makes the 5.8 GB. The
  // file itself stays small, so the size has to be judged from the merge and not from the input.
  sizeOnly.SetSize(4096, 4096);
  SaveIconSetFile(Path("size-only.cmp"), sizeOnly);
  try {
    Roundtrip(Path("size-only.cmp"), Path("out.cmp"));
    ADD_FAILURE() << "no error";
  } catch (const EImageTooLarge& error) {
    EXPECT_EQ(error.Message(), "イメージが大きすぎます (4096×4096、87 個)");
  }
  // Not even an empty output file may be left after the refusal.
  EXPECT_FALSE(fs::exists(Path("out.cmp")));
}

TEST_F(ToolTest, InfoReportsTheRecordAndCaptionsAsJson) {
  TImageList set = Filled(5);
  set.SetBkColor(0x00123456);
  set.SetLeft(200);
  SaveIconSetFile(Path("a.cmp"), set);
  // Opened for appending, because the captions are plain text lines that follow the image set in
  // the same file.
  std::FILE* file = std::fopen(Path("a.cmp").c_str(), "ab");
  std::fputs("First \"one\"\r\nSecond\r\n", file);
  std::fclose(file);
  // Both files hold the same bytes, so the differences between the two reports below come from the
  // file extension alone: the .def has captions, while the .cmp leaves the trailing text out.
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
  SaveIconSetFile(Path("empty.cmp"), Filled(0));
  const std::string json = FormatReport(InspectFile(Path("empty.cmp")), true);
  // One string spans both lines, so it also fixes that payloadBytes directly follows
  // payloadLayout.
  EXPECT_NE(json.find("\"payloadLayout\": \"none\",\n  \"payloadBytes\": null,"), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"captions\": null\n}"), std::string::npos) << json;
}

TEST_F(ToolTest, InfoTextShowsControlCharactersEscaped) {
  SaveIconSetFile(Path("a.def"), Filled(1));
  std::FILE* file = std::fopen(Path("a.def").c_str(), "ab");
  std::fputs("A\x1B[31mB\x7F\tC\r\n", file);
  std::fclose(file);
  // Inspected before the decoder below is set, so the test relies on captions being decoded when
  // the report is formatted.
  const FileReport report = InspectFile(Path("a.def"));
  // As the tool's decoder does, control characters come out of decoding as they went in.
  SetTextDecoder([](std::string_view bytes) { return std::string(bytes); });
  const std::string text = FormatReport(report, false);
  const std::string json = FormatReport(report, true);
  // The decoder is shared by the whole process; left in place, it would change the tests that run
  // afterwards.
  SetTextDecoder(nullptr);
  EXPECT_NE(text.find("  0: A\\x1B[31mB\\x7F\\x09C\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
  EXPECT_NE(json.find("\"A\\u001b[31mB\\u007f\\u0009C\""), std::string::npos) << json;
}

TEST(TerminalTextTest, EscapesC0DelAndC1ControlsOnly) {
  struct Case {
    std::string utf8;
    std::string shown;
  };
  // U+009B is stored as the bytes C2 9B and shown by its code point. U+00A0, the first character
  // after the C1 range, stays as it is, and so does a lone C2 at the end. The literal is split
  // before 31m because a hex escape would otherwise swallow the digits.
  const Case cases[] = {
      {"plain 新規作成", "plain 新規作成"},
      {"\x1B[2J", "\\x1B[2J"},
      {"a\nb\x7F", "a\\x0Ab\\x7F"},
      {"\xC2\x9B"
       "31m",
       "\\u009B31m"},                            // C1 CSI
      {"\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},  // no-break space, é: not controls
      {"end\xC2", "end\xC2"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.utf8), c.shown) << c.shown;
}

// A side x side picture of alpha 255 (or 0 for a transparent one) and colour 0x102030, taken as
// the tool takes a cell.
MaskedBitmap CellPicture(int side, bool transparent) {
  auto pixels = std::make_shared<RgbaPixels>();
  pixels->width = side;
  pixels->height = side;
  pixels->colours.assign(static_cast<std::size_t>(side * side), Rgb(0x10, 0x20, 0x30));
  pixels->alpha.assign(static_cast<std::size_t>(side * side), transparent ? 0 : 255);
  // The pointer is moved into one to const pixels, so nothing here can alter them once the picture
  // holds them.
  return TakePicture(Picture(std::shared_ptr<const RgbaPixels>(std::move(pixels))), side, side,
                     ImportSettings{});
}

TEST_F(ToolTest, PutImageReplacesOrAppendsAndKeepsTheRestOfTheSet) {
  TImageList set = Filled(3);
  // A tag and a kept header are set so that a PutImage that rebuilt the set without them would be
  // noticed.
  set.SetTag(7);
  set.SetKeptPayloadHeader(PayloadHeaderState{40, 4, 0x10FF});
  const TImageList before = set;

  PutImage(set, 1, CellPicture(16, false));
  // Index 3 equals the count of three, the one index past the last image that is allowed: it
  // appends.
  PutImage(set, 3, CellPicture(16, true));
  ASSERT_EQ(set.ImageCount(), 4);
  EXPECT_EQ(set.ImageAt(0), before.ImageAt(0));
  // Expected exactly, without the reduction to 5 bits per channel, which would turn the blue 0x30
  // into 0x31.
  EXPECT_EQ(set.ImageAt(1).pixels[0], Rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(set.ImageAt(2), before.ImageAt(2));
  EXPECT_EQ(TransparentCount(set.ImageAt(3)), 256);
  EXPECT_EQ(set.Tag(), 7);
  EXPECT_EQ(set.KeptPayloadHeader(), before.KeptPayloadHeader());

  // Past the end, or smaller than the set's images: refused as ReplaceImage refuses, unchanged.
  const TImageList four = set;
  try {
    PutImage(set, 5, CellPicture(16, false));
    ADD_FAILURE() << "an image two past the end was put";
  } catch (const EInvalidOperation& error) {
    EXPECT_EQ(error.Message(), msg::kReplaceImageFailed);
  }
  // Index 1 would replace and index 4 would append, so the size check is tried on both paths.
  for (const int index : {1, 4}) {
    try {
      PutImage(set, index, CellPicture(15, false));
      ADD_FAILURE() << "a 15 x 15 picture was put at " << index;
    } catch (const EInvalidOperation& error) {
      EXPECT_EQ(error.Message(), msg::kInvalidImageSize);
    }
  }
  EXPECT_EQ(set.ImageCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(set.ImageAt(i), four.ImageAt(i));
}

// An empty optional in slots means that the text must be refused.
struct SlotListCase {
  const char* label;
  const char* text;
  std::optional<std::vector<int>> slots;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SlotListCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const SlotListCase& row, std::ostream* out) {
  *out << row.label;
}

class SlotListTest : public ::testing::TestWithParam<SlotListCase> {};

TEST_P(SlotListTest, ParsesNumbersAndRanges) {
  // 87 is the number of slots, so 0 to 86 are valid.
  EXPECT_EQ(ParseSlotList(GetParam().text, 87), GetParam().slots);
}

// Order is kept and repeats are dropped: 9,3-4,4,9 yields 9, then 3 and 4, and the second 4 and 9
// add nothing. One bad item refuses the whole list; 80-90 is not cut down to 80-86.
INSTANTIATE_TEST_SUITE_P(
    Lists, SlotListTest,
    ::testing::Values(
        SlotListCase{"one", "5", std::vector<int>{5}},
        SlotListCase{"numbers_and_a_range", "1,5-9,12", std::vector<int>{1, 5, 6, 7, 8, 9, 12}},
        SlotListCase{"first_and_last_slot", "0,86", std::vector<int>{0, 86}},
        SlotListCase{"repeats_once_in_first_order", "9,3-4,4,9", std::vector<int>{9, 3, 4}},
        SlotListCase{"one_past_the_last", "87", std::nullopt},
        SlotListCase{"range_past_the_last", "80-90", std::nullopt},
        SlotListCase{"backwards_range", "9-5", std::nullopt},
        SlotListCase{"negative", "-1", std::nullopt},
        SlotListCase{"empty_item", "1,,2", std::nullopt},
        SlotListCase{"trailing_comma", "1,", std::nullopt},
        SlotListCase{"spaces", "1, 2", std::nullopt},
        SlotListCase{"not_a_number", "x", std::nullopt}, SlotListCase{"empty", "", std::nullopt}),
    [](const ::testing::TestParamInfo<SlotListCase>& info) {
      // The label becomes part of the test's name, so it must be unique and hold only letters,
      // digits and underscores.
      return std::string(info.param.label);
    });

TEST_F(ToolTest, CompareSetsListsEachDifferingSlotThenTheAttributes) {
  const TImageList a = Filled(4);
  EXPECT_TRUE(CompareSets(a, a).Same());

  TImageList b = Filled(3);
  Image masked = b.ImageAt(1);
  // Image 1 is filled with Rgb(8, 0, 0), so storing black changes the colour as well as the mask,
  // and the slot is reported as image and mask.
  masked.mask[0] = 1;
  masked.pixels[0] = colours::kBlack;  // a transparent pixel is stored black
  Image recoloured = b.ImageAt(2);
  recoloured.pixels[5] = Rgb(1, 2, 3);
  // Images are added one by one to an emptied copy, which keeps the attributes of b; slots 1 and 2
  // thus differ in pixels and slot 3 is absent.
  TImageList changed = b.WithoutImages();
  changed.AddImage(b.ImageAt(0));
  changed.AddImage(masked);
  changed.AddImage(recoloured);
  changed.SetTag(7);

  const SetComparison comparison = CompareSets(a, changed);
  EXPECT_FALSE(comparison.Same());
  EXPECT_EQ(comparison.differingSlots, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(comparison.slotLines,
            (std::vector<std::string>{"01 破棄，停止，キャンセル: image and mask",
                                      "02 コピー: image", "03 切り取り: only in A"}));
  // The shorter set shows up twice, as slot 3 above and as the count here, which comes before the
  // attributes.
  EXPECT_EQ(comparison.otherLines, (std::vector<std::string>{"count: 4 / 3", "Tag: 0 / 7"}));
}

TEST_F(ToolTest, CompareSetsReportsTheMaskAloneAndSlotsPastTheCaptions) {
  // Slot 88 has no caption; its pixel 3 is black in both sets, opaque in one only.
  const TImageList filled = Filled(89);
  // The fill of image 88 has a red of 704 - 512 = 192, so pixel 3 must be blackened in both sets;
  // otherwise the mask would not be the sole difference.
  Image opaque = filled.ImageAt(88);
  opaque.pixels[3] = colours::kBlack;
  Image transparent = opaque;
  transparent.mask[3] = 1;
  TImageList a = filled.WithoutImages();
  TImageList b = filled.WithoutImages();
  for (int i = 0; i < 88; ++i) {
    a.AddImage(filled.ImageAt(i));
    b.AddImage(filled.ImageAt(i));
  }
  a.AddImage(opaque);
  b.AddImage(transparent);
  const SetComparison comparison = CompareSets(a, b);
  EXPECT_EQ(comparison.slotLines, (std::vector<std::string>{"88: mask"}));
  // Both sets hold 89 images and share their attributes, so a differing slot adds nothing to these
  // lines.
  EXPECT_TRUE(comparison.otherLines.empty());
}

}  // namespace
}  // namespace tavmiro::tool
