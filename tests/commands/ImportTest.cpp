/*
 * Runs the picture import commands on an EditorState and a scripted desktop: the picture dialog, a
 * dropped file and the clipboard. A test queues the desktop's answers, calls the command, then
 * compares the recorded calls, the error text, Modified and the target slot with what it expects.
 * Test pictures give their key positions distinct colours, so the cleared pixels show which
 * position was read. A picture without partial or full transparency goes by the transparency mode;
 * one whose alpha varies brings its own mask, and the last, parameterised suite runs modes 0 to 5
 * over both kinds of source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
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
  // y counts from the top, so (0, 15) is the bottom left corner. The repeats in the middle show
  // that a colour is cleared wherever it occurs, not just at the position read: reading (0, 15)
  // must clear (8, 7) too.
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
  // Pixels go in row by row, so (x, y) lands at y * 16 + x. A cleared pixel is stored as black
  // with mask 1, whatever its colour was. With Corners and kGreen, entries 120 (8, 7) and 240 (0,
  // 15) are cleared and the other 254 keep their colour with mask 0.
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

  // Files made with the default name share one path, so a test that needs several at the same time
  // must name each of them.
  std::string PictureFile(const Bytes& bytes, const std::string& name = "picture.bmp") {
    const std::string path = scratch.File(name);
    SaveBytes(path, bytes);
    return path;
  }

  // Imports the file through the picture dialog.
  std::string Import(const std::string& path) {
    // The result is the error text, or an empty string when the import went through, so callers
    // can compare it directly.
    desktop.pictureFiles.push_back(path);
    return ErrorOf([&] { ImportFromFile(state, desktop); });
  }

  // Lets a loop check Modified, calls and questions for one case at a time. The set is not
  // restored: the slot still holds the previous case's icon, and queued answers and recorded
  // previews stay as well.
  void Reset() {
    state.History.MarkSaved();
    desktop.calls.clear();
    desktop.questions.clear();
  }

  // A reference into the live set, so a test that compares before and after has to copy it into an
  // Image first.
  const Image& Slot() const { return state.ImageList1.ImageAt(kSlot); }
};

TEST_F(ImportTest, StartsInBottomLeftMode) {
  EXPECT_EQ(state.TransparencyMode, 1);
  EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, kGreen));
}

// A fall back to the starting mode 1 would clear the two green pixels; the fully opaque icon
// expected here rules that out.
TEST_F(ImportTest, ModeOutsideTheMenuReadsNoPixel) {
  ChooseTransparencyMode(state, 9);
  EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, std::nullopt));
}

// With error set, transparent is not looked at. With both empty, the import must succeed and give
// an opaque icon.
struct PositionCase {
  std::string typed;
  std::optional<Colour> transparent;  // when the import goes through
  std::optional<std::string> error;
};

TEST_F(ImportTest, PositionQuestionReadsTypedPosition) {
  const std::string path = PictureFile(BitmapFile24(16, 16, Corners));
  // The text is split at the first comma, so "3,4,5" fails on '4,5'. Blanks are accepted before a
  // number but not after it, and both $ and 0x introduce hexadecimal: "$F,0x0" is (15, 0), the
  // blue corner. A position outside 0 to 15 is no error, it just clears nothing: 16 is the first
  // column past the right edge. A missing comma or number is reported as the empty text.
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
      EXPECT_FALSE(state.Modified());
      // The list ends at the question: a text that does not parse stops the import before the slot
      // is asked for, so nothing is replaced or repainted.
      EXPECT_EQ(desktop.calls, (std::vector<std::string>{"ChoosePictureFile", "InputQuery"}));
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(Slot(), ExpectedIcon(Corners, c.transparent));
      EXPECT_TRUE(state.Modified());
    }
  }
}

TEST_F(ImportTest, CancelledQuestionReadsBottomLeft) {
  ChooseTransparencyMode(state, 4);
  desktop.inputAnswers.push_back(std::nullopt);
  EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
  // Cancelling the question does not cancel the import, and the suggested "1,1" is not used
  // either: that pixel is grey, and reading it would clear nearly the whole icon.
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, kGreen));
  EXPECT_TRUE(state.Modified());
}

TEST_F(ImportTest, StepsRunInOrderAndTakeTheSlotAfterTheQuestion) {
  ChooseTransparencyMode(state, 4);
  desktop.inputAnswers.push_back("0,0");
  // Moves the selection while the question is open. The icon must land in slot 9, which shows that
  // the slot is read after the answer and not when the command starts.
  desktop.duringQuestion = [&] { desktop.selectedSlot = 9; };
  const Image slotFiveBefore = Slot();
  EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
  // Modified is set only after the repaint.
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"ChoosePictureFile", "InputQuery",
                                                     "SelectedSlot", "RefreshSlotList"}));
  EXPECT_EQ(state.ImageList1.ImageAt(9), ExpectedIcon(Corners, kRed));
  EXPECT_EQ(Slot(), slotFiveBefore);
  EXPECT_TRUE(state.Modified());
}

TEST_F(ImportTest, NoSlotFailsAfterTheDialogs) {
  const std::string path = PictureFile(BitmapFile24(16, 16, Corners));
  ChooseTransparencyMode(state, 4);
  const TImageList before = state.ImageList1;
  // One value before the first slot and two past the last. The slot is checked only when the image
  // is replaced, so both dialogs have already run, and RefreshSlotList must be absent from the
  // calls.
  for (const int slot : {-1, 87, 1000}) {
    SCOPED_TRACE(slot);
    Reset();
    desktop.selectedSlot = slot;
    desktop.inputAnswers.push_back("1,1");
    EXPECT_EQ(Import(path), "イメージの置き換えができません");
    EXPECT_EQ(desktop.calls,
              (std::vector<std::string>{"ChoosePictureFile", "InputQuery", "SelectedSlot"}));
    ExpectSameSet(state.ImageList1, before);
    EXPECT_FALSE(state.Modified());
  }
}

TEST_F(ImportTest, CancelledDialogChangesNothing) {
  const TImageList before = state.ImageList1;
  desktop.pictureFiles.push_back(std::nullopt);
  ImportFromFile(state, desktop);
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"ChoosePictureFile"});
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.Modified());
}

TEST_F(ImportTest, PictureOfAnySizeFillsTheWholeIcon) {
  // 1 x 1: every pixel takes its colour, so the read pixel clears the whole icon.
  EXPECT_EQ(Import(PictureFile(BitmapFile24(1, 1, [](int, int) { return kBlue; }))), "");
  // Still in mode 1: the bottom left pixel is blue like all the others, so every entry is expected
  // as black with mask 1.
  EXPECT_EQ(Slot(), ExpectedIcon([](int, int) { return kBlue; }, kBlue));
  EXPECT_EQ(std::count(Slot().mask.begin(), Slot().mask.end(), 1), 256);

  // 48 x 16 is squeezed, never cropped: column block i of three gives icon column i.
  ChooseTransparencyMode(state, 5);
  // The three columns of a block are equal, so the result does not depend on which of them is
  // sampled. Both products stop at 16 * 15 = 240 and fit a byte.
  auto block = [](int x, int y) {
    return Rgb(static_cast<std::uint8_t>(16 * (x / 3)), static_cast<std::uint8_t>(16 * y), 0x40);
  };
  EXPECT_EQ(Import(PictureFile(BitmapFile24(48, 16, block))), "");
  EXPECT_EQ(Slot(), ExpectedIcon([&](int x, int y) { return block(3 * x, y); }, std::nullopt));

  // 4 x 4 is enlarged to blocks of 4 x 4 equal pixels.
  auto small = [](int x, int y) {
    // The largest value is 60 * 3 = 180. Icon pixel x comes from column x / 4, so columns 0 to 3
    // show source column 0 and 12 to 15 show column 3.
    return Rgb(static_cast<std::uint8_t>(60 * x), static_cast<std::uint8_t>(60 * y), 0x11);
  };
  EXPECT_EQ(Import(PictureFile(BitmapFile24(4, 4, small))), "");
  EXPECT_EQ(Slot(), ExpectedIcon([&](int x, int y) { return small(x / 4, y / 4); }, std::nullopt));
}

TEST_F(ImportTest, PaletteAndOneBitPictures) {
  ChooseTransparencyMode(state, 5);
  const std::vector<Colour> palette = {kRed, kGreen, kBlue, kYellow};
  // Diagonal stripes through all four palette entries: neighbours always differ, so an index
  // unpacked one pixel off, or two swapped within a byte at 4 bits, would show.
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
  // Each icon pixel covers one black and one white column. Averaging would give grey and taking
  // the odd column white, so black everywhere settles which one wins.
  EXPECT_EQ(Slot(), ExpectedIcon([](int, int) { return colours::kBlack; }, std::nullopt));
}

TEST_F(ImportTest, ShortPixelDataLoads) {
  // 4 x 10 at 8 bits: 40 bytes of pixel data announced, 20 present (the bottom five rows).
  Bytes bytes = BitmapFile(4, 10, 8, {kRed, kGreen}, [](int, int y) { return y >= 5 ? 1u : 0u; });
  // A row is 4 bytes and rows are stored from the bottom up, so cutting the last 20 bytes loses
  // the top five rows and leaves y = 5 to 9, which are green.
  bytes.resize(bytes.size() - 20);
  ChooseTransparencyMode(state, 5);
  EXPECT_EQ(Import(PictureFile(bytes)), "");
  // Entry 240 is the bottom left icon pixel, taken from a row that is present. What the missing
  // rows turn into is not checked.
  EXPECT_EQ(Slot().pixels[15 * 16], kGreen);
  EXPECT_TRUE(state.Modified());
}

TEST_F(ImportTest, EmptyFileGivesWhiteIcon) {
  EXPECT_EQ(Import(PictureFile({})), "");
  // An empty file loads as a white picture. Mode 1 then reads white at the bottom left and clears
  // every pixel, so the slot ends up fully transparent, stored as black with mask 1.
  EXPECT_EQ(Slot(), ExpectedIcon([](int, int) { return colours::kWhite; }, colours::kWhite));
  EXPECT_TRUE(state.Modified());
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
  // The first has its two signature letters swapped, the second has the right signature but ends
  // inside the header, and the third does not exist. Each needs its own message, and the last one
  // includes the full path.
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
    EXPECT_FALSE(state.Modified());
  }
}

TEST_F(ImportTest, DroppedFileImportsWithoutDialog) {
  ImportPictureFile(state, desktop, PictureFile(BitmapFile24(16, 16, Corners)));
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"SelectedSlot", "RefreshSlotList"}));
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, kGreen));
  EXPECT_TRUE(state.Modified());
}

TEST_F(ImportTest, PasteTakesTheClipboardPicture) {
  desktop.clipboardPicture = PictureOf(BitmapFile24(16, 16, Corners));
  PasteFromClipboard(state, desktop);
  // The clipboard is asked for an icon before the bitmap, and only then is the slot read. Mode 1
  // needs no position, so no InputQuery appears.
  EXPECT_EQ(desktop.calls,
            (std::vector<std::string>{"ClipboardHasBitmap", "ReadClipboardIcon",
                                      "ReadClipboardBitmap", "SelectedSlot", "RefreshSlotList"}));
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, kGreen));
  EXPECT_TRUE(state.Modified());
}

TEST_F(ImportTest, PasteWithoutBitmapDoesNothing) {
  const TImageList before = state.ImageList1;
  // The work bitmap is compared as well as the set: without a bitmap on the clipboard the command
  // has to return before it touches either.
  const Bitmap work = state.WorkBitmap;
  PasteFromClipboard(state, desktop);
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"ClipboardHasBitmap"});
  ExpectSameSet(state.ImageList1, before);
  EXPECT_EQ(state.WorkBitmap, work);
  EXPECT_FALSE(state.Modified());
}

TEST_F(ImportTest, ClipboardFailuresChangeNothing) {
  const TImageList before = state.ImageList1;
  desktop.clipboardClaimsBitmap = true;
  EXPECT_EQ(ErrorOf([&] { PasteFromClipboard(state, desktop); }),
            "未対応のクリップボード データです");
  // clipboardClaimsBitmap is still set here, so the failure to open the clipboard must be reported
  // ahead of the unsupported data.
  desktop.clipboardLocked = true;
  EXPECT_EQ(ErrorOf([&] { PasteFromClipboard(state, desktop); }),
            "クリップボードを開くことができません");
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.Modified());
}

// ---------------------------------------------------------------------------------------------
// Pictures with alpha

// A black outline around the 16 x 16 square, its inside red; the background is transparent black,
// the hidden colour most programs leave behind transparent pixels.
std::uint32_t Outlined(int x, int y) {
  // Alpha is the top byte, then red, green and blue. The outer ring has to be tested first: (0, 1)
  // meets both conditions and belongs to the transparent background.
  if (x == 0 || y == 0 || x == 15 || y == 15) return 0x00000000;
  if (x == 1 || y == 1 || x == 14 || y == 14) return 0xFF000000;
  return 0xFFFF0000;
}

struct AlphaCase {
  const char* name;
  int width;
  int height;
  std::function<std::uint32_t(int, int)> pixel;
  Colour matte;
  // The expected icon, pixel by pixel: nothing for a transparent pixel.
  std::function<std::optional<Colour>(int, int)> expected;
};

TEST_F(ImportTest, PictureAlphaDecidesTheMaskWhateverTheMode) {
  const auto half = [](int x, int) -> std::uint32_t {
    // Alpha by column: 0, 127 (transparent), 128, 200, 254 (blended), 255 (as is).
    static const std::uint32_t kAlpha[] = {0, 127, 128, 200, 254, 255};
    return (kAlpha[std::min(x, 5)] << 24) | 0x00204060;
  };
  // The columns of `half` over the matte: alpha 0 and 127 transparent, 128, 200 and 254 blended,
  // 255 as it is.
  const auto columns = [](std::vector<std::optional<Colour>> shown) {
    return [shown](int x, int) { return shown[static_cast<std::size_t>(std::min(x, 5))]; };
  };
  const auto overButtonFace =
      columns({std::nullopt, std::nullopt, Rgb(0x88, 0x98, 0xA8), Rgb(0x4D, 0x66, 0x7F),
               Rgb(0x21, 0x41, 0x61), Rgb(0x20, 0x40, 0x60)});
  // Each channel is (colour * alpha + matte * (255 - alpha)) / 255, rounded to nearest. For alpha
  // 128, green is (0x40 * 128 + 0x80 * 127) / 255 = 95.9, so 0x60, and blue is (0x60 * 128 + 0xFF
  // * 127) / 255 = 175.2, so 0xAF.
  const auto overAzure =
      columns({std::nullopt, std::nullopt, Rgb(0x10, 0x60, 0xAF), Rgb(0x19, 0x4E, 0x82),
               Rgb(0x20, 0x40, 0x61), Rgb(0x20, 0x40, 0x60)});
  const std::vector<AlphaCase> cases = {
      {"outline kept, background transparent", 16, 16, Outlined, colours::kMatte,
       [](int x, int y) -> std::optional<Colour> {
         const std::uint32_t argb = Outlined(x, y);
         if ((argb >> 24) == 0) return std::nullopt;
         return Rgb(static_cast<std::uint8_t>(argb >> 16), 0, 0);
       }},
      {"half-transparent pixels over the button face", 16, 16, half, colours::kMatte,
       overButtonFace},
      {"another matte", 16, 16, half, Rgb(0, 0x80, 0xFF), overAzure},
      // 32 x 32 shrinks by taking every other pixel: alpha goes with its colour.
      {"stretched with its colour", 32, 32,
       [](int x, int y) -> std::uint32_t {
         if (x % 2 == 1 || y % 2 == 1) return 0xFF00FF00;  // never sampled
         // The transparent half is white, not black, so a pixel that lost its alpha on the way
         // would stand out.
         return x < 16 ? 0x00FFFFFF : 0xFF0000FF;
       },
       colours::kMatte,
       [](int x, int) -> std::optional<Colour> {
         // Icon column x samples source column 2 * x, so the source's edge at 16 falls at icon
         // column 8.
         if (x < 8) return std::nullopt;
         return Rgb(0, 0, 0xFF);
       }},
  };
  for (const AlphaCase& c : cases) {
    // A corner mode, the typed position and the mode that clears nothing must all give the same
    // icon. No input answer is queued for mode 4, as none may be asked for.
    for (const int mode : {1, 4, 5}) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      Reset();
      ChooseTransparencyMode(state, mode);
      state.MatteColour = c.matte;
      desktop.clipboardPicture = AlphaPicture(c.width, c.height, c.pixel);
      EXPECT_EQ(ErrorOf([&] { PasteFromClipboard(state, desktop); }), "");
      // No position question, even in mode 4.
      EXPECT_TRUE(desktop.questions.empty());
      // Built here because ExpectedIcon clears by colour. In Outlined both the background and the
      // outline are black, and only alpha tells them apart.
      Image expected;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const std::optional<Colour> colour = c.expected(x, y);
          expected.pixels.push_back(colour.value_or(colours::kBlack));
          expected.mask.push_back(colour ? 0 : 1);
        }
      }
      EXPECT_EQ(Slot(), expected);
      EXPECT_TRUE(state.Modified());
    }
  }
}

// The import with the picture's own mask is one step of the history, as any import.
TEST_F(ImportTest, PictureWithAlphaIsOneStepUndone) {
  const Image before = Slot();
  desktop.clipboardPicture = AlphaPicture(16, 16, Outlined);
  PasteFromClipboard(state, desktop);
  ASSERT_NE(Slot(), before);
  ASSERT_TRUE(state.History.CanUndo());
  Undo(state, desktop);
  EXPECT_EQ(Slot(), before);
  // A single undo must empty the history; a second step for the mask would leave something to
  // undo.
  EXPECT_FALSE(state.History.CanUndo());
}

// A picture file the bitmap reader refuses for its signature reaches the picture reader the
// commands were handed; without one it is refused as an invalid bitmap.
TEST_F(ImportTest, OtherFormatsComeFromTheReaderHandedToTheCommands) {
  const std::string path =
      PictureFile(Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "outline.png");
  EXPECT_EQ(Import(path), "ビットマップイメージが不正です");
  // The reader gets the bare file name without its directory. This one ignores the bytes, so the
  // slot can only show Outlined if its picture was used.
  state.OtherFormats = [](const ByteSource&, std::string_view name) -> std::optional<Picture> {
    EXPECT_EQ(name, "outline.png");
    return AlphaPicture(16, 16, Outlined);
  };
  desktop.pictureFiles.push_back(path);
  ImportFromFile(state, desktop);
  EXPECT_EQ(Slot().mask[0], 1);
  // Entry 17 is (1, 1), on the black outline. Cleared pixels are stored black as well, so it is
  // the mask that shows the outline survived.
  EXPECT_EQ(Slot().mask[17], 0);
  EXPECT_EQ(Slot().pixels[17], colours::kBlack);
}

// ---------------------------------------------------------------------------------------------
// The transparency mode, for a bitmap file and for a fully opaque picture with alpha

enum class Source { kBitmapFile, kOpaquePictureWithAlpha };

struct ModeCase {
  Source source;
  int mode;
  std::optional<Colour> transparent;
  // What the picture dialog's preview is given.
  std::optional<PixelPosition> previewPixel;
};

// GoogleTest finds this by its name and the argument's namespace, and uses it to describe a
// failing case.
void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << (c.source == Source::kBitmapFile ? "bitmap file" : "opaque picture with alpha")
       << ", mode " << c.mode;
}

class ImportModeTest : public ImportTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ImportModeTest, MakesTheModesPixelColourTransparent) {
  const ModeCase& c = GetParam();
  ChooseTransparencyMode(state, c.mode);
  EXPECT_EQ(state.TransparencyMode, c.mode);
  // Queued in mode 4 only; (3, 4) is the one magenta pixel, a colour that no corner has.
  if (c.mode == 4) desktop.inputAnswers.push_back("3,4");
  if (c.source == Source::kBitmapFile) {
    EXPECT_EQ(Import(PictureFile(BitmapFile24(16, 16, Corners))), "");
    // Only the file dialog has a preview, so the paste branch leaves previewPixel unchecked.
    ASSERT_EQ(desktop.previews.size(), 1u);
    EXPECT_EQ(desktop.previews[0], (ImportSettings{c.previewPixel, colours::kMatte}));
  } else {
    desktop.clipboardPicture = AlphaPicture(16, 16, [](int x, int y) {
      const Colour colour = Corners(x, y);
      // Alpha is 255 everywhere, so the picture has no transparency of its own and the mode
      // decides, unlike in PictureAlphaDecidesTheMaskWhateverTheMode.
      return 0xFF000000u | (std::uint32_t{Red(colour)} << 16) |
             (std::uint32_t{Green(colour)} << 8) | Blue(colour);
    });
    EXPECT_EQ(ErrorOf([&] { PasteFromClipboard(state, desktop); }), "");
  }
  EXPECT_EQ(desktop.questions.size(), c.mode == 4 ? 1u : 0u);
  EXPECT_EQ(Slot(), ExpectedIcon(Corners, c.transparent));
  EXPECT_TRUE(state.Modified());
}

std::vector<ModeCase> ModeCases() {
  std::vector<ModeCase> cases;
  // Two sources by six modes give twelve cases. Modes 0 to 3 go through the left corners and then
  // the right ones, top before bottom.
  for (const Source source : {Source::kBitmapFile, Source::kOpaquePictureWithAlpha}) {
    cases.push_back({source, 0, kRed, PixelPosition{0, 0}});
    cases.push_back({source, 1, kGreen, PixelPosition{0, 15}});
    cases.push_back({source, 2, kBlue, PixelPosition{15, 0}});
    cases.push_back({source, 3, kYellow, PixelPosition{15, 15}});
    // The typed position is asked after the dialog: its preview makes nothing transparent.
    cases.push_back({source, 4, kMagenta, std::nullopt});
    cases.push_back({source, 5, std::nullopt, std::nullopt});
  }
  return cases;
}

// TEST_P only defines the pattern; this line turns each entry of ModeCases into a test of its own
// with a fresh fixture.
INSTANTIATE_TEST_SUITE_P(Modes, ImportModeTest, ::testing::ValuesIn(ModeCases()));

}  // namespace
}  // namespace tavmiro::test
