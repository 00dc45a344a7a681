#pragma once
// What the command tests share: a scripted desktop (queued answers, recorded calls), bitmap files
// from the one builder, a scratch directory, and icon sets made to order.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/Commands.h"
#include "commands/Desktop.h"
#include "commands/EditorState.h"
#include "graphics/BmpReader.h"
#include "graphics/ByteSource.h"
#include "tests/graphics/BmpBuilder.h"

namespace tavmiro::test {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------------
// Bitmap files

// A Windows bitmap file with a 40-byte info header, stored bottom row first. bitsPerPixel 1, 4
// or 8 takes the palette and a colour index per pixel; 24 takes the plain colour per pixel.
inline Bytes BitmapFile(int width, int height, int bitsPerPixel, const std::vector<Colour>& palette,
                        const std::function<std::uint32_t(int x, int y)>& pixel) {
  bmptest::BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
  file.palette = palette;
  file.coloursUsed = static_cast<std::uint32_t>(palette.size());
  file.pixels = bmptest::PackRows(width, height, bitsPerPixel, [&](int x, int y) {
    return bitsPerPixel == 24 ? bmptest::PixelValue(pixel(x, y)) : pixel(x, y);
  });
  return bmptest::Build(bmptest::AsWritten(file));
}

inline Bytes BitmapFile24(int width, int height, const std::function<Colour(int x, int y)>& pixel) {
  return BitmapFile(width, height, 24, {}, pixel);
}

inline Bytes BitmapFileOf(const Bitmap& bitmap) {
  return bmptest::FileOf(bitmap);
}

inline Picture PictureOf(Bytes bytes) {
  return ReadBitmap(std::make_shared<MemoryByteSource>(std::move(bytes)));
}

// ---------------------------------------------------------------------------------------------
// Files

class ScratchDirectory {
 public:
  ScratchDirectory() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tavmiro-commands-") + info->test_suite_name() + "-" +
                       info->name() + "-" +
                       std::to_string(::getpid());  // two builds' tests may run at once
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void SaveBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes LoadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------------------------------------
// Icon sets

// A 16 x 16 set of count opaque images, image i filled with one colour that depends on seed and i.
inline TImageList SolidSet(int count, std::uint8_t seed) {
  TImageList set;
  set.SetName("ImageList1");
  set.SetLeft(120);
  set.SetTop(72);
  for (int i = 0; i < count; ++i) {
    const Colour colour =
        Rgb(static_cast<std::uint8_t>(8 * (i % 32)), seed, static_cast<std::uint8_t>(8 * (i / 32)));
    Image image;
    image.pixels.assign(256, colour);
    image.mask.assign(256, 0);
    set.AddImage(std::move(image));
  }
  return set;
}

inline std::vector<Image> ImagesOf(const TImageList& set) {
  std::vector<Image> images;
  for (int i = 0; i < set.ImageCount(); ++i) images.push_back(set.ImageAt(i));
  return images;
}

// Everything an icon set file or a command can change, for "exactly as before" checks.
inline void ExpectSameSet(const TImageList& actual, const TImageList& expected) {
  EXPECT_EQ(actual.Width(), expected.Width());
  EXPECT_EQ(actual.Height(), expected.Height());
  EXPECT_EQ(actual.Name(), expected.Name());
  EXPECT_EQ(actual.Left(), expected.Left());
  EXPECT_EQ(actual.Top(), expected.Top());
  EXPECT_EQ(actual.Tag(), expected.Tag());
  EXPECT_EQ(actual.AllocBy(), expected.AllocBy());
  EXPECT_EQ(actual.BkColor(), expected.BkColor());
  EXPECT_EQ(actual.BlendColor(), expected.BlendColor());
  EXPECT_EQ(actual.Masked(), expected.Masked());
  EXPECT_EQ(actual.ShareImages(), expected.ShareImages());
  EXPECT_EQ(actual.DrawingStyle(), expected.DrawingStyle());
  EXPECT_EQ(actual.ImageType(), expected.ImageType());
  EXPECT_TRUE(ImagesOf(actual) == ImagesOf(expected));
}

// A picture with alpha of the given size; pixel(x, y) gives 0xAARRGGBB.
inline Picture AlphaPicture(int width, int height,
                            const std::function<std::uint32_t(int, int)>& pixel) {
  auto pixels = std::make_shared<RgbaPixels>();
  pixels->width = width;
  pixels->height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = pixel(x, y);
      pixels->colours.push_back(Rgb(static_cast<std::uint8_t>(argb >> 16),
                                    static_cast<std::uint8_t>(argb >> 8),
                                    static_cast<std::uint8_t>(argb)));
      pixels->alpha.push_back(static_cast<std::uint8_t>(argb >> 24));
    }
  }
  return Picture(std::shared_ptr<const RgbaPixels>(std::move(pixels)));
}

// ---------------------------------------------------------------------------------------------
// The scripted desktop

class ScriptedDesktop : public Desktop {
 public:
  struct Question {
    std::string caption;
    std::string prompt;
    std::string text;
  };

  // Answers, taken in order. An empty queue fails the test and answers "cancel".
  std::deque<std::optional<std::string>> iconSetsToOpen;
  std::deque<std::optional<std::string>> iconSetsToSave;
  std::deque<std::optional<std::string>> pictureFiles;
  std::deque<std::optional<std::string>> inputAnswers;
  std::deque<SaveAnswer> saveAnswers;
  // Answers to the question before overwriting a file changed on disk (true: はい).
  std::deque<bool> overwriteAnswers;
  // The file each save dialog started at, and the files the overwrite question named.
  std::vector<std::string> saveDialogStarts;
  std::vector<std::string> overwriteQuestions;

  int selectedSlot = -1;
  // Run when the position question is shown (e.g. the user changes the selection meanwhile).
  std::function<void()> duringQuestion;

  // The clipboard: what it holds, and how it misbehaves.
  std::optional<Picture> clipboardPicture;
  // The icon as Copy offers it in the program's own type (alpha 0 or 255).
  std::optional<Picture> clipboardIcon;
  bool clipboardClaimsBitmap = false;  // a bitmap is announced but none can be read
  bool clipboardLocked = false;        // another program holds it open
  std::vector<Bitmap> clipboardWrites;

  // The pixel editor: what the user makes of the canvas it shows (nothing: Cancel), and the
  // captions it was shown with. Unset, the editor fails the test and answers Cancel.
  std::function<std::optional<IconCanvas>(const IconCanvas&)> iconEditor;
  std::vector<std::string> iconEditorCaptions;

  // Every call in order, by name; RefreshSlotList notes whether Modified was already set.
  std::vector<std::string> calls;
  std::vector<Question> questions;
  // What each picture dialog was given for its preview.
  std::vector<ImportSettings> previews;
  const EditorState* watched = nullptr;

  std::optional<std::string> ChooseIconSetToOpen() override {
    calls.push_back("ChooseIconSetToOpen");
    return Take(iconSetsToOpen);
  }
  std::optional<std::string> ChooseIconSetToSave(const std::string& startFile) override {
    calls.push_back("ChooseIconSetToSave");
    saveDialogStarts.push_back(startFile);
    return Take(iconSetsToSave);
  }
  bool ConfirmOverwriteChangedFile(const std::string& fullPath) override {
    calls.push_back("ConfirmOverwriteChangedFile");
    overwriteQuestions.push_back(fullPath);
    if (overwriteAnswers.empty()) {
      ADD_FAILURE() << "unexpected question about a changed file";
      return false;
    }
    const bool answer = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> ChoosePictureFile(const ImportSettings& preview) override {
    calls.push_back("ChoosePictureFile");
    previews.push_back(preview);
    return Take(pictureFiles);
  }
  std::optional<std::string> InputQuery(std::string_view caption, std::string_view prompt,
                                        std::string_view text) override {
    calls.push_back("InputQuery");
    questions.push_back({std::string(caption), std::string(prompt), std::string(text)});
    if (duringQuestion) duringQuestion();
    return Take(inputAnswers);
  }
  SaveAnswer ConfirmSave() override {
    calls.push_back("ConfirmSave");
    if (saveAnswers.empty()) {
      ADD_FAILURE() << "unexpected save prompt";
      return SaveAnswer::Cancel;
    }
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }
  std::optional<IconCanvas> EditIconCanvas(const IconCanvas& canvas,
                                           std::string_view slotCaption) override {
    calls.push_back("EditIconCanvas");
    iconEditorCaptions.emplace_back(slotCaption);
    if (!iconEditor) {
      ADD_FAILURE() << "unexpected pixel editor";
      return std::nullopt;
    }
    return iconEditor(canvas);
  }
  int SelectedSlot() override {
    calls.push_back("SelectedSlot");
    return selectedSlot;
  }
  void SelectSlot(int slot) override {
    calls.push_back("SelectSlot(" + std::to_string(slot) + ")");
    selectedSlot = slot;
  }
  void RefreshSlotList() override {
    calls.push_back(watched != nullptr && watched->Modified() ? "RefreshSlotList(modified)"
                                                              : "RefreshSlotList");
  }
  bool ClipboardHasBitmap() override {
    calls.push_back("ClipboardHasBitmap");
    return clipboardPicture.has_value() || clipboardClaimsBitmap;
  }
  Picture ReadClipboardBitmap() override {
    calls.push_back("ReadClipboardBitmap");
    if (clipboardLocked) throw EClipboardError(std::string(messages::kClipboardOpenError));
    if (!clipboardPicture) throw EClipboardError(std::string(messages::kUnsupportedClipboardData));
    return *clipboardPicture;
  }
  void PutClipboardBitmap(const Bitmap& bitmap) override {
    calls.push_back("PutClipboardBitmap");
    if (clipboardLocked) throw EClipboardError(std::string(messages::kClipboardOpenError));
    clipboardWrites.push_back(bitmap);
    clipboardPicture = PictureOf(BitmapFileOf(bitmap));
    clipboardIcon.reset();
  }
  void PutClipboardIcon(const Bitmap& onWhite, const TImageList& set, int slot) override {
    calls.push_back("PutClipboardIcon");
    if (clipboardLocked) throw EClipboardError(std::string(messages::kClipboardOpenError));
    clipboardWrites.push_back(onWhite);
    clipboardPicture = PictureOf(BitmapFileOf(onWhite));
    const Image& icon = set.ImageAt(slot);
    clipboardIcon = AlphaPicture(set.Width(), set.Height(), [&](int x, int y) {
      const auto at = static_cast<std::size_t>(y * set.Width() + x);
      const Colour colour = icon.pixels[at];
      return (icon.mask[at] != 0 ? 0u : 0xFF000000u) | std::uint32_t{Red(colour)} << 16 |
             std::uint32_t{Green(colour)} << 8 | Blue(colour);
    });
  }
  std::optional<Picture> ReadClipboardIcon() override {
    calls.push_back("ReadClipboardIcon");
    return clipboardIcon;
  }

 private:
  static std::optional<std::string> Take(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected dialog";
      return std::nullopt;
    }
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A real step of the history, the set itself untouched: the set now counts as modified, as after
// any command that changes it.
inline void RecordSomeStep(EditorState& state) {
  state.History.Record("削除", 0, state.History.Capture(state.ImageList1), state.ImageList1);
}

// The window right after start-up without a definition file.
class CommandTest : public ::testing::Test {
 protected:
  CommandTest() {
    LoadStoredLayout(state);
    FormCreate(state, scratch.File("Quenlar.def"));
    desktop.watched = &state;
  }

  // Runs the command and returns its error message, or "" when it raised none.
  template <typename Command>
  std::string ErrorOf(Command command) {
    try {
      command();
    } catch (const Error& error) {
      return error.Message();
    }
    return "";
  }

  ScratchDirectory scratch;
  EditorState state;
  ScriptedDesktop desktop;
};

}  // namespace tavmiro::test
