#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "CommandTestSupport.h"

namespace tavmiro::test {
namespace {

constexpr Colour kGrey = Rgb(0x80, 0x80, 0x80);
constexpr Colour kRed = Rgb(0xFF, 0, 0);
constexpr Colour kGreen = Rgb(0, 0xFF, 0);
constexpr Colour kBlue = Rgb(0, 0, 0xFF);
constexpr Colour kYellow = Rgb(0xFF, 0xFF, 0);
constexpr Colour kMagenta = Rgb(0xFF, 0, 0xFF);
constexpr int kSlot = 5;

// 16 x 16, grey, with four differently coloured corners; each corner colour appears once more
// inside the picture, and (3, 4) is magenta.
Colour Corners(int x, int y) {
  if (x == 0 && y == 0) return kRed;
  if (x == 0 && y == 15) return kGreen;
  if (x == 15 && y == 0) return kBlue;
  if (x == 15 && y == 15) return kYellow;
  if (x == 3 && y == 4) return kMagenta;
  if (x == 7 && y == 7) return kRed;
  if (x == 8 && y == 7) return kGreen;
  if (x == 7 && y == 8) return kBlue;
  if (x == 8 && y == 8) return kYellow;
  return kGrey;
}

// The image a 16 x 16 picture gives with the given transparent colour (nothing: opaque).
Image ExpectedIcon(const std::function<Colour(int, int)>& pixel, std::optional<Colour> clear) {
  Image image;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool transparent = clear && pixel(x, y) == *clear;
      image.pixels.push_back(transparent ? colours::kBlack : pixel(x, y));
      image.mask.push_back(transparent ? 1 : 0);
    }
  }
  return image;
}

class ImportTest : public CommandTest {
 protected:
  ImportTest() { desktop.selectedSlot = kSlot; }

  std::string PictureFile(const Bytes& bytes, const std::string& name = "picture.bmp") {
    const std::string path = scratch.File(name);
    SaveBytes(path, bytes);
    return path;
  }

  // Imports the file through the picture dialog.
  std::string Import(const std::string& path) {
    desktop.pictureFiles.push_back(path);
    return ErrorOf([&] { ImportFromFile(state, desktop); });
  }

  void Reset() {
    state.Modified = false;
    desktop.calls.clear();
    desktop.questions.clear();
  }

  const Image& Slot() const { return state.ImageList1.ImageAt(kSlot); }
};

TEST_F(ImportTest, EachModeMakesItsPixelsColourTransparent) {
  const std::string path = PictureFile(BitmapFile24(16, 16, Corners));
  const std::optional<Colour> expected[] = {kRed, kGreen, kBlue, kYellow, kMagenta, std::nullopt};
  for (int mode = 0; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    Reset();
    ChooseTransparencyMode(state, mode);
    EXPECT_EQ(state.TransparencyMode, mode);
    EXPECT_FALSE(state.Modified);
    if (mode == 4) desktop.inputAnswers.push_back("3,4");
    EXPECT_EQ(Import(path), "");
    EXPECT_EQ(Slot(), ExpectedIcon(Corners, expected[mode]));
    EXPECT_TRUE(state.Modified);
  }
}

TEST_F(ImportTest, StartsInBottomLeftMode) {
  EXPECT_EQ(state.TransparencyMode, 1);
  EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, kGreen));
}

TEST_F(ImportTest, ModeOutsideTheMenuReadsNoPixel) {
  ChooseTransparencyMode(state, 9);
  EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, std::nullopt));
}

struct PositionCase {
  std::string typed;
  std::optional<Colour> transparent;  // when the import goes through
  std::optional<std::string> error;
};

TEST_F(ImportTest, PositionQuestionReadsTypedPosition) {
  const std::string path = PictureFile(BitmapFile24(16, 16, Corners));
  const std::vector<PositionCase> cases = {
      {"16,3", std::nullopt, std::nullopt},
      {"3,-1", std::nullopt, std::nullopt},
      {"$FFFFFFFF,0", std::nullopt, std::nullopt},
      {" 3, 4", kMagenta, std::nullopt},
      {"$F,0x0", kBlue, std::nullopt},
      {"0,15", kGreen, std::nullopt},
      {"3", std::nullopt, "'' は整数ではありません"},
      {"3 ,4", std::nullopt, "'3 ' は整数ではありません"},
      {"3,4,5", std::nullopt, "'4,5' は整数ではありません"},
      {"a,b", std::nullopt, "'a' は整数ではありません"},
      {"1,", std::nullopt, "'' は整数ではありません"},
  };
  ChooseTransparencyMode(state, 4);
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Reset();
    const Image before = Slot();
    desktop.inputAnswers.push_back(c.typed);
    const std::string error = Import(path);
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0].caption, "透過マスクの設定");
    EXPECT_EQ(desktop.questions[0].prompt, "ピクセル位置(X,Y)");
    EXPECT_EQ(desktop.questions[0].text, "1,1");
    if (c.error) {
      EXPECT_EQ(error, *c.error);
      EXPECT_EQ(Slot(), before);
      EXPECT_FALSE(state.Modified);
      EXPECT_EQ(desktop.calls, (std::vector<std::string>{"ChoosePictureFile", "InputQuery"}));
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(Slot(), ExpectedIcon(Corners, c.transparent));
      EXPECT_TRUE(state.Modified);
    }
  }
}

TEST_F(ImportTest, CancelledQuestionReadsBottomLeft) {
  ChooseTransparencyMode(state, 4);
  desktop.inputAnswers.push_back(std::nullopt);
  EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, kGreen));
  EXPECT_TRUE(state.Modified);
}

TEST_F(ImportTest, StepsRunInOrderAndTakeTheSlotAfterTheQuestion) {
  ChooseTransparencyMode(state, 4);
  desktop.inputAnswers.push_back("0,0");
  desktop.duringQuestion = [&] { desktop.selectedSlot = 9; };
  const Image slotFiveBefore = Slot();
  EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
  // Modified is set only after the repaint.
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"ChoosePictureFile", "InputQuery",
                                                     "SelectedSlot", "RefreshSlotList"}));
  EXPECT_EQ(state.ImageList1.ImageAt(9), ExpectedIcon(Corners, kRed));
  EXPECT_EQ(Slot(), slotFiveBefore);
  EXPECT_TRUE(state.Modified);
}

TEST_F(ImportTest, NoSlotFailsAfterTheDialogs) {
  const std::string path = PictureFile(BitmapFile24(16, 16, Corners));
  ChooseTransparencyMode(state, 4);
  const TImageList before = state.ImageList1;
  for (const int slot : {-1, 87, 1000}) {
    SCOPED_TRACE(slot);
    Reset();
    desktop.selectedSlot = slot;
    desktop.inputAnswers.push_back("1,1");
    EXPECT_EQ(Import(path), "イメージの置き換えができません");
    EXPECT_EQ(desktop.calls,
              (std::vector<std::string>{"ChoosePictureFile", "InputQuery", "SelectedSlot"}));
    ExpectSameSet(state.ImageList1, before);
    EXPECT_FALSE(state.Modified);
  }
}

TEST_F(ImportTest, CancelledDialogChangesNothing) {
  const TImageList before = state.ImageList1;
  desktop.pictureFiles.push_back(std::nullopt);
  ImportFromFile(state, desktop);
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"ChoosePictureFile"});
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.Modified);
}

TEST_F(ImportTest, PictureOfAnySizeFillsTheWholeIcon) {
  // 1 x 1: every pixel takes its colour, so the read pixel clears the whole icon.
  EXPECT_EQ(Import(PictureFile(BitmapFile24(1, 1, [](int, int) { return kBlue; }))), "");
  EXPECT_EQ(Slot(), ExpectedIcon([](int, int) { return kBlue; }, kBlue));
  EXPECT_EQ(std::count(Slot().mask.begin(), Slot().mask.end(), 1), 256);

  // 48 x 16 is squeezed, never cropped: column block i of three gives icon column i.
  ChooseTransparencyMode(state, 5);
  auto block = [](int x, int y) {
    return Rgb(static_cast<std::uint8_t>(16 * (x / 3)), static_cast<std::uint8_t>(16 * y), 0x40);
  };
  EXPECT_EQ(Import(PictureFile(BitmapFile24(48, 16, block))), "");
  EXPECT_EQ(Slot(), ExpectedIcon([&](int x, int y) { return block(3 * x, y); }, std::nullopt));

  // 4 x 4 is enlarged to blocks of 4 x 4 equal pixels.
  auto small = [](int x, int y) {
    return Rgb(static_cast<std::uint8_t>(60 * x), static_cast<std::uint8_t>(60 * y), 0x11);
  };
  EXPECT_EQ(Import(PictureFile(BitmapFile24(4, 4, small))), "");
  EXPECT_EQ(Slot(), ExpectedIcon([&](int x, int y) { return small(x / 4, y / 4); }, std::nullopt));
}

TEST_F(ImportTest, PaletteAndOneBitPictures) {
  ChooseTransparencyMode(state, 5);
  const std::vector<Colour> palette = {kRed, kGreen, kBlue, kYellow};
  auto index = [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 4); };
  EXPECT_EQ(Import(PictureFile(BitmapFile(16, 16, 8, palette, index))), "");
  EXPECT_EQ(Slot(), ExpectedIcon([&](int x, int y) { return palette[index(x, y)]; }, std::nullopt));

  EXPECT_EQ(Import(PictureFile(BitmapFile(16, 16, 4, palette, index))), "");
  EXPECT_EQ(Slot(), ExpectedIcon([&](int x, int y) { return palette[index(x, y)]; }, std::nullopt));

  // 32 x 16 of alternating black and white columns: black survives the shrink.
  const std::vector<Colour> blackWhite = {colours::kBlack, colours::kWhite};
  EXPECT_EQ(Import(PictureFile(BitmapFile(32, 16, 1, blackWhite,
                                          [](int x, int) { return std::uint32_t(x % 2); }))),
            "");
  EXPECT_EQ(Slot(), ExpectedIcon([](int, int) { return colours::kBlack; }, std::nullopt));
}

TEST_F(ImportTest, ShortPixelDataLoads) {
  // 4 x 10 at 8 bits: 40 bytes of pixel data announced, 20 present (the bottom five rows).
  Bytes bytes = BitmapFile(4, 10, 8, {kRed, kGreen}, [](int, int y) { return y >= 5 ? 1u : 0u; });
  bytes.resize(bytes.size() - 20);
  ChooseTransparencyMode(state, 5);
  EXPECT_EQ(Import(PictureFile(bytes)), "");
  EXPECT_EQ(Slot().pixels[15 * 16], kGreen);
  EXPECT_TRUE(state.Modified);
}

TEST_F(ImportTest, EmptyFileGivesWhiteIcon) {
  EXPECT_EQ(Import(PictureFile({})), "");
  EXPECT_EQ(Slot(), ExpectedIcon([](int, int) { return colours::kWhite; }, colours::kWhite));
  EXPECT_TRUE(state.Modified);
}

TEST_F(ImportTest, UnreadableFilesFailAndChangeNothing) {
  Bytes swapped = BitmapFile24(16, 16, Corners);
  swapped[0] = 'M';
  swapped[1] = 'B';
  const std::string missing = scratch.File("missing.bmp");
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {PictureFile(swapped, "mb.bmp"), "ビットマップイメージが不正です"},
      {PictureFile({'B', 'M', 0, 0}, "short.bmp"), "ストリームからの読み込みエラー"},
      {missing, "ファイル " + missing + " は開けません"},
  };
  const TImageList before = state.ImageList1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Reset();
    EXPECT_EQ(Import(c.path), c.error);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"ChoosePictureFile"});
    ExpectSameSet(state.ImageList1, before);
    EXPECT_FALSE(state.Modified);
  }
}

TEST_F(ImportTest, DroppedFileImportsWithoutDialog) {
  ImportPictureFile(state, desktop, PictureFile(BitmapFile24(16, 16, Corners)));
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"SelectedSlot", "RefreshSlotList"}));
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, kGreen));
  EXPECT_TRUE(state.Modified);
}

TEST_F(ImportTest, PasteTakesTheClipboardPicture) {
  desktop.clipboardPicture = PictureOf(BitmapFile24(16, 16, Corners));
  PasteFromClipboard(state, desktop);
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"ClipboardHasBitmap", "ReadClipboardBitmap",
                                                     "SelectedSlot", "RefreshSlotList"}));
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, kGreen));
  EXPECT_TRUE(state.Modified);
}

TEST_F(ImportTest, PasteWithoutBitmapDoesNothing) {
  const TImageList before = state.ImageList1;
  const Bitmap work = state.WorkBitmap;
  PasteFromClipboard(state, desktop);
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"ClipboardHasBitmap"});
  ExpectSameSet(state.ImageList1, before);
  EXPECT_EQ(state.WorkBitmap, work);
  EXPECT_FALSE(state.Modified);
}

TEST_F(ImportTest, ClipboardFailuresChangeNothing) {
  const TImageList before = state.ImageList1;
  desktop.clipboardClaimsBitmap = true;
  EXPECT_EQ(ErrorOf([&] { PasteFromClipboard(state, desktop); }),
            "未対応のクリップボード データです");
  desktop.clipboardLocked = true;
  EXPECT_EQ(ErrorOf([&] { PasteFromClipboard(state, desktop); }),
            "クリップボードを開くことができません");
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.Modified);
}

}  // namespace
}  // namespace tavmiro::test
