/*
 * Checks WriteComponentStream and ReadComponentStream against records spelled out byte by byte:
 * signature, class name, component name, entries of name, value tag and value, then two end bytes.
 * The writing tests set properties and compare the exact output. The reading tests feed bytes to
 * an existing set, then look at its properties, its images and the place where the stream stops.
 * Failure tests also pin the message and how much had been applied, since a read changes its
 * target as it goes along.
 */
#include "storage/ComponentStream.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "StorageTestSupport.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/ReservedNames.h"
#include "resources/Resources.h"
#include "storage/Payload.h"

namespace tavmiro {
namespace {

using namespace tavmiro::test;
namespace msg = tavmiro::messages;

// Uses a new stream for each call, so results can be compared without bytes from an earlier write.
std::string Written(const TImageList& set) {
  MemoryStream stream;
  WriteComponentStream(stream, set);
  return ToText(stream.Bytes());
}

// Reads the bytes into the set; returns where the stream stands afterwards.
std::uint64_t ReadInto(TImageList& set, std::string_view bytes) {
  // The set is the caller's and is changed in place, so after an exception the test can still see
  // which parts of the record were applied.
  MemoryStream stream(ToBytes(bytes));
  ReadComponentStream(stream, set, kMainWindowReservedNames);
  return stream.Position();
}

TImageList EmptyNamedSet() {
  return SampleSet(0);
}

// Head and position of an empty set under the initial name and position, without the end bytes.
const std::string kEmptyHead = Head() + S("Left") + Raw({2, 120}) + S("Top") + Raw({2, 72});

// Builds the expected text for an error inside an entry: component name, dot, entry name and the
// original message.
std::string Wrapped(std::string_view component, std::string_view entry, std::string_view inner) {
  return msg::Format(msg::kEntryWrapper, {component, ".", entry, inner});
}

// ---- Writing

TEST(ComponentStreamWriteTest, BuiltInSetGivesTheStoredBytes) {
  TImageList set = SampleSet(0);
  const auto payload = resources::DefaultIconsPayload();
  ReadPayload(set, payload);
  ASSERT_EQ(payload.size(), 50214u);

  const std::string bytes = Written(set);
  // The 50,267 bytes are 39 for the head and position, 12 for the entry name, tag and length,
  // 50,214 of payload and 2 end bytes.
  ASSERT_EQ(bytes.size(), 50267u);
  // Tag 0x0A marks binary data, and its length follows with the low byte first: 0xC426 is 50,214.
  EXPECT_EQ(bytes.substr(0, 51), kEmptyHead + S("Bitmap") + Raw({0x0A, 0x26, 0xC4, 0, 0}));
  // Compared inside EXPECT_TRUE so that a mismatch does not print tens of thousands of bytes.
  EXPECT_TRUE(bytes.substr(51, payload.size()) == std::string(payload.begin(), payload.end()));
  EXPECT_EQ(bytes.substr(bytes.size() - 2), kEnds);

  TImageList reread = set;
  EXPECT_EQ(ReadInto(reread, bytes), bytes.size());
  EXPECT_TRUE(Written(reread) == bytes);
  EXPECT_TRUE(WritePayload(reread) == WritePayload(set));
}

TEST(ComponentStreamWriteTest, SetWithoutImagesHasNoBitmap) {
  const std::string bytes = Written(EmptyNamedSet());
  EXPECT_EQ(bytes, kEmptyHead + kEnds);
  // Signature 4, class name and component name 11 each, Left 7, Top 6 and the end bytes 2 make 41.
  EXPECT_EQ(bytes.size(), 41u);
}

// Tag 2 holds one signed byte, tag 3 two bytes and tag 4 four bytes, all with the low byte first.
TEST(ComponentStreamWriteTest, DesignPositionTakesTheSmallestIntegerForm) {
  struct Case {
    std::uint16_t left;
    std::string entry;
  };
  // The cases sit on both sides of each signed limit: 127 fits one byte but 128 needs two, and
  // 32767 fits two but 32768 needs four. 65535 takes four bytes because two bytes FF FF would mean
  // -1. Zero is the default and gives no entry.
  const Case cases[] = {
      {200, S("Left") + Raw({3, 0xC8, 0x00})},
      {40000, S("Left") + Raw({4, 0x40, 0x9C, 0x00, 0x00})},
      {127, S("Left") + Raw({2, 0x7F})},
      {128, S("Left") + Raw({3, 0x80, 0x00})},
      {32767, S("Left") + Raw({3, 0xFF, 0x7F})},
      {32768, S("Left") + Raw({4, 0x00, 0x80, 0x00, 0x00})},
      {65535, S("Left") + Raw({4, 0xFF, 0xFF, 0x00, 0x00})},
      {0, ""},
  };
  for (const Case& c : cases) {
    TImageList set = EmptyNamedSet();
    set.SetLeft(c.left);
    // Top stays at 72 in every case, so a zero Left must drop its own entry without disturbing the
    // next one.
    EXPECT_EQ(Written(set), Head() + c.entry + S("Top") + Raw({2, 72}) + kEnds) << c.left;
  }
}

// Each case changes one property and expects just its entry before Left and Top; the last case
// changes many at once to fix their order.
TEST(ComponentStreamWriteTest, AttributesThatDifferFromTheirDefaults) {
  struct Case {
    const char* what;
    std::function<void(TImageList&)> change;
    std::string entries;
  };
  // A colour with a known name is written as an identifier under tag 7, others as a four-byte
  // number, low byte first: 0x00123456 gives 56 34 12 00. Booleans have no value bytes, only tag 8
  // for false or 9 for true. Tag -129 is one below the range of a signed byte, so it takes two
  // bytes, 7F FF.
  const Case cases[] = {
      {"BkColor fuchsia", [](TImageList& s) { s.SetBkColor(0x00FF00FF); },
       S("BkColor") + Raw({7}) + S("clFuchsia")},
      {"BkColor plain", [](TImageList& s) { s.SetBkColor(0x00123456); },
       S("BkColor") + Raw({4, 0x56, 0x34, 0x12, 0x00})},
      {"BkColor default", [](TImageList& s) { s.SetBkColor(colours::kDefault); },
       S("BkColor") + Raw({4, 0x00, 0x00, 0x00, 0x20})},
      {"BkColor black", [](TImageList& s) { s.SetBkColor(0); },
       S("BkColor") + Raw({7}) + S("clBlack")},
      {"BlendColor system", [](TImageList& s) { s.SetBlendColor(0x8000000D); },
       S("BlendColor") + Raw({7}) + S("clHighlight")},
      {"BlendColor 3DLight", [](TImageList& s) { s.SetBlendColor(0x80000016); },
       S("BlendColor") + Raw({7}) + S("cl3DLight")},
      {"BlendColor unnamed system", [](TImageList& s) { s.SetBlendColor(0x80000019); },
       S("BlendColor") + Raw({4, 0x19, 0x00, 0x00, 0x80})},
      {"Masked false", [](TImageList& s) { s.SetMasked(false); }, S("Masked") + Raw({8})},
      {"ShareImages true", [](TImageList& s) { s.SetShareImages(true); },
       S("ShareImages") + Raw({9})},
      {"Tag negative", [](TImageList& s) { s.SetTag(-129); }, S("Tag") + Raw({3, 0x7F, 0xFF})},
      {"AllocBy", [](TImageList& s) { s.SetAllocBy(8); }, S("AllocBy") + Raw({2, 8})},
      {"DrawingStyle", [](TImageList& s) { s.SetDrawingStyle(DrawingStyle::dsTransparent); },
       S("DrawingStyle") + Raw({7}) + S("dsTransparent")},
      {"ImageType", [](TImageList& s) { s.SetImageType(ImageType::itMask); },
       S("ImageType") + Raw({7}) + S("itMask")},
      {"every one, in order",
       [](TImageList& s) {
         // The setters run in another order than the expected entries, which shows that the order
         // in the file does not depend on the order of changes.
         s.SetWidth(32);
         s.SetShareImages(true);
         s.SetMasked(false);
         s.SetImageType(ImageType::itMask);
         s.SetHeight(24);
         s.SetDrawingStyle(DrawingStyle::dsFocus);
         s.SetAllocBy(1);
         s.SetBkColor(0x00FFFFFF);
         s.SetBlendColor(colours::kDefault);
         s.SetTag(1);
       },
       S("Tag") + Raw({2, 1}) + S("BlendColor") + Raw({4, 0, 0, 0, 0x20}) + S("BkColor") +
           Raw({7}) + S("clWhite") + S("AllocBy") + Raw({2, 1}) + S("DrawingStyle") + Raw({7}) +
           S("dsFocus") + S("Height") + Raw({2, 24}) + S("ImageType") + Raw({7}) + S("itMask") +
           S("Masked") + Raw({8}) + S("ShareImages") + Raw({9}) + S("Width") + Raw({2, 32})},
  };
  for (const Case& c : cases) {
    TImageList set = EmptyNamedSet();
    c.change(set);
    // Left and Top come after all other entries, even those later in the alphabet.
    EXPECT_EQ(Written(set),
              Head() + c.entries + S("Left") + Raw({2, 120}) + S("Top") + Raw({2, 72}) + kEnds)
        << c.what;
  }
}

TEST(ComponentStreamWriteTest, LongNameIsCutTo255Bytes) {
  TImageList set;
  set.SetName(std::string(300, 'a'));
  // The count before a name is a single byte, so 255 is the longest it can state. A newly made set
  // has no position entries, and the end bytes follow the name directly.
  EXPECT_EQ(Written(set), "TPF0" + S("TImageList") + Raw({255}) + std::string(255, 'a') + kEnds);
}

TEST(ComponentStreamWriteTest, OutputReachesTheStreamInBlocksOf4096) {
  // Keeps only the size of each write and reports it as complete, so the test can see how the
  // writer divides its output.
  class RecordingStream final : public Stream {
   public:
    std::vector<std::size_t> writes;
    std::size_t Read(std::span<std::uint8_t>) override { return 0; }
    std::size_t Write(std::span<const std::uint8_t> data) override {
      writes.push_back(data.size());
      return data.size();
    }
    std::uint64_t Position() const override { return 0; }
    void SetPosition(std::uint64_t) override {}
    std::uint64_t Size() const override { return 0; }
  } stream;
  const TImageList set = SampleSet(9);  // 49 + 1,518 payload bytes + 2
  const std::size_t total = Written(set).size();
  WriteComponentStream(stream, set);
  ASSERT_GE(total, 1u);
  std::size_t sum = 0;
  // Every write but the last must be a full block. Writing the condition as i + 1 avoids the
  // wrap-around that size() - 1 would give with no writes.
  for (std::size_t i = 0; i + 1 < stream.writes.size(); ++i) EXPECT_EQ(stream.writes[i], 4096u);
  for (std::size_t size : stream.writes) sum += size;
  EXPECT_EQ(sum, total);
  // Rounds up: 4,096 bytes need one write and 4,097 need two. An extra empty write at the end
  // would fail here.
  EXPECT_EQ(stream.writes.size(), (total + 4095) / 4096);
}

TEST(ComponentStreamWriteTest, ShortWriteFails) {
  // Accepts half of what it is given and throws nothing, so the writer has to compare the returned
  // count with the size it asked for.
  class FullStream final : public Stream {
   public:
    std::size_t Read(std::span<std::uint8_t>) override { return 0; }
    std::size_t Write(std::span<const std::uint8_t> data) override { return data.size() / 2; }
    std::uint64_t Position() const override { return 0; }
    void SetPosition(std::uint64_t) override {}
    std::uint64_t Size() const override { return 0; }
  } stream;
  ExpectError<EWriteError>([&] { WriteComponentStream(stream, SampleSet(1)); },
                           std::string(msg::kWriteError));
}

// ---- Reading: the record

TEST(ComponentStreamReadTest, RecordWithoutBitmapKeepsTheImages) {
  TImageList set = SampleSet(5);
  const TImageList before = set;
  // The position entries match the values the set already has, so the whole set must write the
  // same bytes as before, images included.
  EXPECT_EQ(ReadInto(set, kEmptyHead + kEnds), 41u);
  EXPECT_TRUE(Written(set) == Written(before));
  EXPECT_EQ(set.ImageCount(), 5);
}

TEST(ComponentStreamReadTest, StopsRightAfterTheRecord) {
  // The reader may fetch more than it needs, but it must leave the stream at the end of the record
  // for whatever the caller reads next.
  const std::string record = Written(SampleSet(40));  // longer than one read-ahead block
  // The sizes cover a single extra byte, a few bytes and more than a whole 4,096-byte block.
  for (const std::size_t extra : {std::size_t{1}, std::size_t{10}, std::size_t{10000}}) {
    // The bytes after the record would fail the read if they were ever interpreted.
    TImageList set = SampleSet(0);
    EXPECT_EQ(ReadInto(set, record + std::string(extra, '\xFF')), record.size()) << extra;
    EXPECT_EQ(set.ImageCount(), 40);
  }
}

TEST(ComponentStreamReadTest, ReadsFromTheStreamsCurrentPosition) {
  const std::string record = kEmptyHead + kEnds;
  MemoryStream stream(ToBytes("xyz" + record + "abc"));
  // Skips "xyz". The record starts at 3, so a reader that went back to an absolute offset would
  // find the wrong place.
  stream.SetPosition(3);
  TImageList set;
  ReadComponentStream(stream, set, kMainWindowReservedNames);
  EXPECT_EQ(stream.Position(), 3 + record.size());
  EXPECT_EQ(set.Name(), "ImageList1");
  EXPECT_EQ(set.Left(), 120);
}

TEST(ComponentStreamReadTest, AnyClassNameAndAPrefixAreAccepted) {
  // The second and third records put a prefix byte before the class name. After 0xF2 comes an
  // integer value, here tag 3 with two bytes, which has to be consumed before the name can be
  // read.
  for (const std::string& start :
       {Head("Icons", "TBitmap"), "TPF0" + Raw({0xF1}) + S("TImageList") + S("Icons"),
        "TPF0" + Raw({0xF2, 3, 0x34, 0x12}) + S("X") + S("Icons")}) {
    TImageList set = SampleSet(0);
    ReadInto(set, start + S("Top") + Raw({2, 9}) + kEnds);
    EXPECT_EQ(set.Name(), "Icons");
    EXPECT_EQ(set.Top(), 9);
  }
}

TEST(ComponentStreamReadTest, DetailsGiveClassNameAndBitmap) {
  const TImageList source = SampleSet(2);
  ComponentStreamDetails details;
  TImageList set;
  std::string bytes = Written(source);
  // Offset 5 lies after the four signature bytes and the length byte. The new name also has ten
  // characters, so the length byte stays right.
  bytes.replace(5, 10, "TPictures_");  // the class name, same length
  MemoryStream stream(ToBytes(bytes));
  // The details are an optional last argument. They receive the class name, which does not
  // otherwise matter to the read, and the payload bytes as stored.
  ReadComponentStream(stream, set, kMainWindowReservedNames, &details);
  EXPECT_EQ(details.className, "TPictures_");
  ASSERT_TRUE(details.bitmap.has_value());
  EXPECT_TRUE(*details.bitmap == WritePayload(source));
}

TEST(ComponentStreamReadTest, EntriesInAnyLetterCaseAndEveryAcceptedForm) {
  // Entry names, identifiers and boolean words are matched without regard to case. Integers may
  // use a wider form than the writer would choose, booleans may be identifiers instead of tags 8
  // and 9, and an event entry is accepted with the empty value, tag 13.
  const std::string entries =
      S("tag") + Raw({4, 0x78, 0x56, 0x34, 0x12}) + S("BLENDCOLOR") + Raw({7}) + S("CLFUCHSIA") +
      S("bkcolor") + Raw({3, 0x34, 0x12}) + S("allocby") + Raw({2, 7}) + S("drawingstyle") +
      Raw({7}) + S("DSSELECTED") + S("imagetype") + Raw({7}) + S("ITMASK") + S("masked") +
      Raw({7}) + S("false") + S("shareimages") + Raw({7}) + S("TRUE") + S("onchange") + Raw({13}) +
      S("LEFT") + Raw({2, -1}) + S("top") + Raw({4, 0x70, 0x11, 0x01, 0x00});
  TImageList set = SampleSet(3);
  ReadInto(set, Head() + entries + kEnds);
  EXPECT_EQ(set.Tag(), 0x12345678);
  EXPECT_EQ(set.BlendColor(), 0x00FF00FFu);
  EXPECT_EQ(set.BkColor(), 0x00001234u);
  EXPECT_EQ(set.AllocBy(), 7);
  EXPECT_EQ(set.DrawingStyle(), DrawingStyle::dsSelected);
  EXPECT_EQ(set.ImageType(), ImageType::itMask);
  EXPECT_FALSE(set.Masked());
  EXPECT_TRUE(set.ShareImages());
  // Positions keep the low 16 bits and raise no error for values outside the range.
  EXPECT_EQ(set.Left(), 65535);         // -1 modulo 65536
  EXPECT_EQ(set.Top(), 70000 - 65536);  // 70000 modulo 65536
  // None of these entries may drop the images, not even the changed ImageType and Masked.
  EXPECT_EQ(set.ImageCount(), 3);
}

TEST(ComponentStreamReadTest, SizeEntriesRemoveTheImagesOnlyWhenTheSizeChanges) {
  TImageList set = SampleSet(3);
  // Both entries repeat the size the set already has, so setting them must leave the three images
  // alone.
  ReadInto(set, Head() + S("width") + Raw({2, 16}) + S("Height") + Raw({2, 16}) + kEnds);
  EXPECT_EQ(set.ImageCount(), 3);
  // A height of 32 no longer fits the stored 16-pixel images, so they are all removed.
  ReadInto(set, Head() + S("Height") + Raw({2, 32}) + kEnds);
  EXPECT_EQ(set.ImageCount(), 0);
  EXPECT_EQ(set.Height(), 32);
}

TEST(ComponentStreamReadTest, BitmapEntryReplacesTheImages) {
  const TImageList source = SampleSet(6);
  TImageList set = SampleSet(2);
  // The six images replace the two already there; adding to them would give eight.
  ReadInto(set, Written(source));
  EXPECT_EQ(set.ImageCount(), 6);
  EXPECT_TRUE(WritePayload(set) == WritePayload(source));
}

// ---- Reading: the component name

TEST(ComponentStreamReadTest, MainWindowsNameBecomesTheFirstNumberedName) {
  // The comparison with the main window's name ignores case, but the new name keeps the spelling
  // found in the file.
  for (const std::string name : {"Tavmiro", "TAVMIRO", "tavmiro"}) {
    TImageList set = SampleSet(1);
    ReadInto(set, Head(name) + kEnds);
    EXPECT_EQ(set.Name(), name + "_1");
    // Skips the signature (4) and the counted class name (11), then takes the length byte, the
    // name and "_1".
    EXPECT_EQ(Written(set).substr(4 + 11, 1 + name.size() + 2), S(name + "_1"));
  }
}

TEST(ComponentStreamReadTest, ReservedNamesAreTheCallersOwn) {
  constexpr std::array<std::string_view, 1> kComponents = {"Other1"};
  // The two parts act differently: a clash with a listed component is an error, while the holder's
  // name gets a numbered suffix.
  const ReservedNames reserved{kComponents, "Holder"};
  const auto read = [&](const std::string& name) {
    TImageList set = SampleSet(1);
    MemoryStream stream(ToBytes(Head(name) + kEnds));
    ReadComponentStream(stream, set, reserved);
    return set.Name();
  };
  // ListBox1 and Tavmiro are special only in the main window's list, so with this list both are
  // ordinary names.
  EXPECT_EQ(read("ListBox1"), "ListBox1");
  EXPECT_EQ(read("Tavmiro"), "Tavmiro");
  EXPECT_EQ(read("holder"), "holder_1");
  // Refused although the list says "Other1"; the message quotes the spelling from the file.
  ExpectError<EComponentError>([&] { read("other1"); },
                               messages::Format(messages::kDuplicateComponentName, {"other1"}));
}

TEST(ComponentStreamReadTest, NameRules) {
  struct Case {
    std::string name;
    std::string error;  // empty: accepted
  };
  // A name may be empty or must be an identifier: a letter or underscore first, then letters,
  // digits or underscores. Reserved component names clash in any letter case, as listbox1 shows.
  const Case cases[] = {
      {"imagelist1", ""},
      {"Icons_2", ""},
      {"_x", ""},
      {"", ""},
      {"ListBox1", msg::Format(msg::kDuplicateComponentName, {"ListBox1"})},
      {"listbox1", msg::Format(msg::kDuplicateComponentName, {"listbox1"})},
      {"n13", msg::Format(msg::kDuplicateComponentName, {"n13"})},
      {"OpenPictureDialog1", msg::Format(msg::kDuplicateComponentName, {"OpenPictureDialog1"})},
      {"1abc", msg::Format(msg::kInvalidComponentName, {"1abc"})},
      {"a-b", msg::Format(msg::kInvalidComponentName, {"a-b"})},
      {"a b", msg::Format(msg::kInvalidComponentName, {"a b"})},
  };
  for (const Case& c : cases) {
    TImageList set = SampleSet(2);
    const std::string before = Written(set);
    // The Left entry tells whether reading went on past the name: it is 5 after an accepted name
    // and untouched after a refused one.
    const std::string bytes = Head(c.name) + S("Left") + Raw({2, 5}) + kEnds;
    if (c.error.empty()) {
      ReadInto(set, bytes);
      EXPECT_EQ(set.Name(), c.name);
      EXPECT_EQ(set.Left(), 5);
    } else {
      ExpectError<EComponentError>([&] { ReadInto(set, bytes); }, c.error);
      // The name is checked before any entry is read, so here a failure leaves the set as it was,
      // unlike a failure in a later entry.
      EXPECT_TRUE(Written(set) == before) << c.name << ": nothing of the file is applied";
    }
  }
}

TEST(ComponentStreamReadTest, NameEntryRenamesWithoutTheMainWindowRule) {
  TImageList set = SampleSet(0);
  // Tag 6 is a string with a one-byte length.
  ReadInto(set, Head() + S("Name") + Raw({6}) + S("Icons") + kEnds);
  EXPECT_EQ(set.Name(), "Icons");
  // Tag 12 is a string with a four-byte length, here 5, so the text follows without a length byte
  // of its own.
  ReadInto(set, Head("Icons") + S("name") + Raw({12, 5, 0, 0, 0}) + "Other" + kEnds);
  EXPECT_EQ(set.Name(), "Other");
  // In the record's head this name would become Tavmiro_1; a Name entry takes it as it stands.
  ReadInto(set, Head("Other") + S("Name") + Raw({6}) + S("Tavmiro") + kEnds);
  EXPECT_EQ(set.Name(), "Tavmiro");
}

// ---- Reading: failures

TEST(ComponentStreamReadTest, EntryFailuresAreWrapped) {
  struct Case {
    std::string head;
    std::string entry;
    std::string message;
  };
  const std::string invalidValue(msg::kInvalidPropertyValue);
  const std::string unknown(msg::kUnknownProperty);
  const std::string readError(msg::kReadError);
  // Thirty bytes are only the start of a payload. With a declared length of 30 the entry itself is
  // complete, so the failure comes from the image data and not from the stream.
  const std::string cutPayload = ToText(WritePayload(SampleSet(1))).substr(0, 30);
  // The cases separate faults that look alike. Width.Size starts with a known property and gives a
  // path error, while Font.Size is simply unknown. A component without a name is called by its
  // class name. A bitmap that declares 200 bytes runs out of stream, and Left with tag 4 finds
  // only three of its four bytes, counting the end bytes.
  const Case cases[] = {
      {Head(), S("Foo") + Raw({2, 1}), Wrapped("ImageList1", "Foo", unknown)},
      {Head(), S("Bitmap") + Raw({4, 1, 0, 0, 0}), Wrapped("ImageList1", "Bitmap", invalidValue)},
      {Head(), S("OnChange") + Raw({7}) + S("Foo"),
       Wrapped("ImageList1", "OnChange", invalidValue)},
      {Head(), S("Tag") + Raw({7}) + S("clRed"), Wrapped("ImageList1", "Tag", invalidValue)},
      {Head(), S("BkColor") + Raw({7}) + S("clOrange"),
       Wrapped("ImageList1", "BkColor", invalidValue)},
      {Head(), S("DrawingStyle") + Raw({7}) + S("dsBold"),
       Wrapped("ImageList1", "DrawingStyle", invalidValue)},
      {Head(), S("Masked") + Raw({2, 1}), Wrapped("ImageList1", "Masked", invalidValue)},
      {Head(), S("Masked") + Raw({7}) + S("Yes"), Wrapped("ImageList1", "Masked", invalidValue)},
      {Head(), S("Name") + Raw({7}) + S("Foo"), Wrapped("ImageList1", "Name", invalidValue)},
      {Head(), S("Width.Size") + Raw({2, 1}),
       Wrapped("ImageList1", "Width.Size", std::string(msg::kInvalidPropertyPath))},
      {Head(), S("Font.Size") + Raw({2, 1}), Wrapped("ImageList1", "Font.Size", unknown)},
      {Head(), S("Name") + Raw({6}) + S("ListBox1"),
       Wrapped("ImageList1", "Name", msg::Format(msg::kDuplicateComponentName, {"ListBox1"}))},
      {Head(""), S("Foo") + Raw({2, 1}), Wrapped("TImageList", "Foo", unknown)},
      {Head(), S("Width") + Raw({2, 0}),
       Wrapped("ImageList1", "Width", msg::Format(msg::kImageSizeOutOfRange, {"0"}))},
      {Head(), S("Bitmap") + Raw({10, 200, 0, 0, 0}) + "short",
       Wrapped("ImageList1", "Bitmap", readError)},
      {Head(), S("Bitmap") + Raw({10, 30, 0, 0, 0}) + cutPayload,
       Wrapped("ImageList1", "Bitmap", std::string(msg::kImageListReadError))},
      {Head(), S("Left") + Raw({4, 1}), Wrapped("ImageList1", "Left", readError)},
  };
  for (const Case& c : cases) {
    TImageList set = SampleSet(0);
    // Caught as the base type because the cases raise different kinds of error; the next test
    // checks the kinds.
    try {
      ReadInto(set, c.head + c.entry + kEnds);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const Error& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

TEST(ComponentStreamReadTest, WrapperKeepsTheKindOfTheInnerError) {
  TImageList set = SampleSet(0);
  // Callers can still catch by type: a bad name, a bad size and an unknown entry each keep their
  // own class after the wrapping adds text.
  EXPECT_THROW(ReadInto(set, Head() + S("Name") + Raw({6}) + S("1x") + kEnds), EComponentError);
  EXPECT_THROW(ReadInto(set, Head() + S("Width") + Raw({2, 0}) + kEnds), EInvalidOperation);
  EXPECT_THROW(ReadInto(set, Head() + S("Foo") + Raw({2, 0}) + kEnds), EReadError);
}

TEST(ComponentStreamReadTest, WrapperNamesTheComponentAsRenamedSoFar) {
  TImageList set = SampleSet(0);
  // The Name entry takes effect at once, so the next failure is reported under Icons and not under
  // the name in the head.
  ExpectError<EReadError>(
      [&] { ReadInto(set, Head() + S("Name") + Raw({6}) + S("Icons") + S("Foo") + kEnds); },
      Wrapped("Icons", "Foo", std::string(msg::kUnknownProperty)));
}

TEST(ComponentStreamReadTest, EntriesBeforeAFailureStayApplied) {
  TImageList set = SampleSet(3);
  // There is no rollback: the name and Tag before the unknown entry stay, the Left after it is
  // never reached, and the images are untouched.
  EXPECT_THROW(ReadInto(set, Head("Icons") + S("Tag") + Raw({2, 5}) + S("Foo") + Raw({2, 1}) +
                                 S("Left") + Raw({2, 1}) + kEnds),
               EReadError);
  EXPECT_EQ(set.Name(), "Icons");
  EXPECT_EQ(set.Tag(), 5);
  EXPECT_EQ(set.Left(), 120);
  EXPECT_EQ(set.ImageCount(), 3);
}

TEST(ComponentStreamReadTest, BitmapWithBadTagOrLengthLeavesTheImages) {
  // The first entry has an integer where binary data is needed; the second claims 4,294,967,295
  // bytes and supplies four. Both must be refused before the old images are removed.
  for (const std::string& entry : {S("Bitmap") + Raw({4, 1, 0, 0, 0}),
                                   S("Bitmap") + Raw({10, 0xFF, 0xFF, 0xFF, 0xFF}) + "IL"}) {
    TImageList set = SampleSet(4);
    EXPECT_THROW(ReadInto(set, Head() + entry + kEnds), EReadError);
    EXPECT_EQ(set.ImageCount(), 4);
  }
}

TEST(ComponentStreamReadTest, TruncatedStreams) {
  const std::string readError(msg::kReadError);
  const std::string full = Written(SampleSet(3));
  struct Case {
    std::string bytes;
    std::string message;
  };
  // A signature that is cut short is a read error, while four wrong bytes, including the right
  // letters in lower case, are a format error. Once an entry's name has been read, running out of
  // data is reported with the component and entry; before that the message stands alone. The last
  // case has one end byte where two are needed.
  const Case cases[] = {
      {"", readError},
      {"T", readError},
      {"TPF", readError},
      {"TPF1", std::string(msg::kInvalidStreamFormat)},
      {"tpf0" + S("TImageList"), std::string(msg::kInvalidStreamFormat)},
      {"TPF0", readError},
      {"TPF0" + Raw({10}) + "TImage", readError},
      {Head(), readError},
      {Head() + Raw({4}) + "Le", readError},
      {Head() + S("Top"), Wrapped("ImageList1", "Top", readError)},
      {Head() + S("Top") + Raw({3, 1}), Wrapped("ImageList1", "Top", readError)},
      {kEmptyHead + Raw({0}), readError},
  };
  for (const Case& c : cases) {
    TImageList set = SampleSet(1);
    ExpectError<EReadError>([&] { ReadInto(set, c.bytes); }, c.message);
  }
}

TEST(ComponentStreamReadTest, FileWithoutItsLastByteAppliesEverythingThenFails) {
  const TImageList source = SampleSet(7);
  std::string bytes = Written(source);
  bytes.pop_back();
  TImageList set = SampleSet(0);
  // Differs from the 120 in the file, so the check below proves that the Left entry was applied.
  set.SetLeft(1);
  // The missing byte is noticed only after every entry has taken effect. The caller gets an error
  // and also a set that is completely loaded.
  ExpectError<EReadError>([&] { ReadInto(set, bytes); }, std::string(msg::kReadError));
  EXPECT_EQ(set.Left(), 120);
  EXPECT_EQ(set.ImageCount(), 7);
  EXPECT_TRUE(WritePayload(set) == WritePayload(source));
}

TEST(ComponentStreamReadTest, ChildRecordIsRefused) {
  TImageList set = SampleSet(0);
  // The zero byte closes the entry list, and anything but a second zero then starts a child
  // record. Its class is refused whatever it is.
  ExpectError<EReadError>(
      [&] { ReadInto(set, Head() + Raw({0}) + S("TButton") + S("Button1") + kEnds); },
      msg::Format(msg::kClassNotFound, {"TButton"}));
  // The stream ends after the child's class name. The result is a read error, so the child's own
  // name is read before its class is refused.
  ExpectError<EReadError>([&] { ReadInto(set, Head() + Raw({0}) + S("TButton")); },
                          std::string(msg::kReadError));
}

TEST(ComponentStreamReadTest, NamesFromTheFileAreDecodedForMessages) {
  TImageList set = SampleSet(0);
  // Without an installed decoder, bytes outside printable ASCII show as \xNN.
  ExpectError<EComponentError>([&] { ReadInto(set, Head("\x83\x41") + kEnds); },
                               msg::Format(msg::kInvalidComponentName, {"\\x83A"}));
  // Entry names from the file get the same treatment as component names: byte 0x83 is escaped, and
  // 0x41 is printable and shows as A.
  ExpectError<EReadError>(
      [&] {
        ReadInto(set, Head() + S("\x83\x41") + Raw({2, 1}) + kEnds);
      },
      Wrapped("ImageList1", "\\x83A", std::string(msg::kUnknownProperty)));
}

// An entry whose value is a long string (tag 12).
std::string LongStringEntry(std::string_view entry, const std::string& value) {
  // The length goes out low byte first: a value of 1,048,576 bytes has the length bytes 0, 0, 16,
  // 0.
  const auto size = static_cast<std::uint32_t>(value.size());
  return S(entry) +
         Raw({12, static_cast<int>(size & 0xFF), static_cast<int>((size >> 8) & 0xFF),
              static_cast<int>((size >> 16) & 0xFF), static_cast<int>(size >> 24)}) +
         value;
}

TEST(ComponentStreamReadTest, MessagesQuoteAtMost255BytesOfAName) {
  // One mebibyte, far beyond what a one-byte length can state, so the name has to travel as a long
  // string.
  const std::string megabyte(1 << 20, 'a');
  const std::string quoted = std::string(255, 'a') + "…";
  TImageList set = SampleSet(0);
  // The leading digit makes the name invalid. The quoted part is that digit and 254 letters, 255
  // bytes in all, then an ellipsis.
  ExpectError<EComponentError>(
      [&] { ReadInto(set, Head() + LongStringEntry("Name", "1" + megabyte) + kEnds); },
      Wrapped("ImageList1", "Name",
              msg::Format(msg::kInvalidComponentName, {"1" + std::string(254, 'a') + "…"})));
  // A long name that is an identifier is taken; a later error quotes its start only.
  set = SampleSet(0);
  ExpectError<EReadError>(
      [&] {
        ReadInto(set, Head() + LongStringEntry("Name", megabyte) + S("Foo") + Raw({2, 1}) + kEnds);
      },
      Wrapped(quoted, "Foo", std::string(msg::kUnknownProperty)));
  // The limit applies to messages only; the set keeps the full name.
  EXPECT_EQ(set.Name(), megabyte);
}

TEST(ComponentStreamReadTest, NulInANameShowsAsBackslashZero) {
  // Built by count, because a plain "\0" literal would convert to an empty string.
  const std::string nul(1, '\0');
  TImageList set = SampleSet(0);
  // The NUL is shown as \0, so the text after it stays visible instead of the message ending
  // there.
  ExpectError<EComponentError>([&] { ReadInto(set, Head("a" + nul + "b") + kEnds); },
                               msg::Format(msg::kInvalidComponentName, {"a\\0b"}));
  ExpectError<EReadError>(
      [&] {
        ReadInto(set, Head() + S("Fo" + nul + "o") + Raw({2, 1}) + kEnds);
      },
      Wrapped("ImageList1", "Fo\\0o", std::string(msg::kUnknownProperty)));
  // A child's class name goes into a message as well, and is escaped in the same way.
  ExpectError<EReadError>(
      [&] { ReadInto(set, Head() + Raw({0}) + S("T" + nul + "X") + S("Button1") + kEnds); },
      msg::Format(msg::kClassNotFound, {"T\\0X"}));
}

}  // namespace
}  // namespace tavmiro
