/*
 * Writes an icon set as one tagged binary record and reads such a record back.
 * WriteComponentStream compares the attributes with their defaults and sends those that differ
 * through RecordWriter, which picks the value tags. RecordReader takes the record in stream order
 * and hands each entry to the set's setters as soon as it is decoded, so entries before a failure
 * stay applied. Both directions use the same name tables and tag numbers, so a change to one of
 * these changes what is written and what is accepted together. Writer and reader are buffered: the
 * first must end with Flush, the second with GiveBack.
 */
#include "storage/ComponentStream.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "storage/Payload.h"

// Layout of a component stream holding one icon set (all numbers little-endian):
//
//   "TPF0"                       signature
//   [F0+f [integer]]             prefix, only when the byte is 0xF0 or more; never written
//   len "TImageList"             class name (short string: one length byte, then the bytes)
//   len name                     component name
//   entries                      short string name, then one value: tag byte + payload
//     Tag BlendColor BkColor AllocBy DrawingStyle Height ImageType Masked ShareImages Width
//                                (written only when different from the default, in this order)
//     Left Top                   design position, unsigned 16-bit, written when not 0
//     Bitmap                     tag 10, 4-byte length, image-list payload; only with images
//   00                           end of properties
//   00                           end of children (child records are refused)
//
// Value tags used here: 2/3/4 integers of 1/2/4 bytes, 6 short string, 7 identifier, 8 false,
// 9 true, 10 binary, 12 long string, 13 nil.

namespace tavmiro {
namespace {

constexpr std::array<std::uint8_t, 4> kSignature = {'T', 'P', 'F', '0'};
constexpr std::string_view kClassName = "TImageList";

// kNull never tags a value here. It is compared with the byte where the next name's length would
// stand, so an entry with an empty name cannot exist: its zero length ends the list.
enum Tag : std::uint8_t {
  kNull = 0,
  kInt8 = 2,
  kInt16 = 3,
  kInt32 = 4,
  kString = 6,
  kIdent = 7,
  kFalse = 8,
  kTrue = 9,
  kBinary = 10,
  kLongString = 12,
  kNil = 13,
};

// A prefix byte stands where the class name's length byte would, so a class name of 240 bytes or
// more could not be told from a prefix. The low four bits carry flags.
constexpr std::uint8_t kPrefixBase = 0xF0;
constexpr std::uint8_t kPrefixHasIndex = 0x02;

struct NamedColour {
  std::string_view name;
  Colour value;
};

// Searched from the top in both directions. Red is in the lowest byte, as clRed shows. The count
// must follow the list: too large a count would leave entries with empty names at the end, which
// an empty identifier would match on reading.
constexpr std::array<NamedColour, 42> kColourNames = {{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
}};

// The position in the table is the numeric value of the DrawingStyle member, in writing and in
// reading, so the order must follow the enumeration.
constexpr std::array<std::string_view, 4> kDrawingStyleNames = {"dsFocus", "dsSelected", "dsNormal",
                                                                "dsTransparent"};
// Indexed by the numeric value of ImageType, under the same rule as the table above.
constexpr std::array<std::string_view, 2> kImageTypeNames = {"itImage", "itMask"};

// The attributes a record may set by name (besides Left, Top and Bitmap).
constexpr std::array<std::string_view, 12> kPublishedNames = {
    "Name",   "Tag",       "BlendColor", "BkColor",  "AllocBy",     "DrawingStyle",
    "Height", "ImageType", "Masked",     "OnChange", "ShareImages", "Width"};

// ---- Writing

class RecordWriter {
 public:
  explicit RecordWriter(Stream& stream) : out_(stream) {}

  void Bytes(std::span<const std::uint8_t> bytes) { out_.Write(bytes); }
  void Byte(std::uint8_t byte) { out_.WriteByte(byte); }
  void UInt16(std::uint16_t value) {
    std::array<std::uint8_t, 2> bytes;
    PutLittle16(bytes, 0, value);
    Bytes(bytes);
  }
  void UInt32(std::uint32_t value) {
    std::array<std::uint8_t, 4> bytes;
    PutLittle32(bytes, 0, value);
    Bytes(bytes);
  }
  // A longer text is cut to its first 255 bytes.
  void ShortString(std::string_view text) {
    // The cut keeps the length within its single byte; without it a text of 256 bytes would
    // announce length 0 and its bytes would be read as further entries.
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    Byte(static_cast<std::uint8_t>(length));
    Bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), length));
  }
  // The smallest of the three integer forms that holds the value.
  void Integer(std::int64_t value) {
    // For example -1 becomes 02 FF, and 200 no longer fits a signed byte, so it becomes 03 C8 00.
    if (value >= -128 && value <= 127) {
      Byte(kInt8);
      Byte(static_cast<std::uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
      Byte(kInt16);
      UInt16(static_cast<std::uint16_t>(value));
    } else {
      Byte(kInt32);
      // The low 32 bits are kept, so a caller must pass a value that fits a signed 32-bit integer.
      UInt32(static_cast<std::uint32_t>(value));
    }
  }
  void Identifier(std::string_view name) {
    Byte(kIdent);
    ShortString(name);
  }
  void ColourValue(Colour colour) {
    if (const auto name = ColourIdentifier(colour)) {
      Identifier(*name);
    } else {
      // The signed view lets Integer choose a short form: 0xFFFFFFFF is -1 and takes two bytes
      // with its tag. ColourValue in the reader extends the sign and casts back to the same
      // colour.
      Integer(static_cast<std::int32_t>(colour));
    }
  }
  void Boolean(bool value) { Byte(value ? kTrue : kFalse); }
  void Flush() { out_.Flush(); }

 private:
  StreamWriter out_;
};

}  // namespace

// The result views a string literal in the table, so it stays valid for the life of the program.
std::optional<std::string_view> ColourIdentifier(Colour colour) {
  for (const NamedColour& named : kColourNames) {
    if (named.value == colour) return named.name;
  }
  return std::nullopt;
}

// A value outside the table makes at() throw std::out_of_range instead of reading past the end.
std::string_view DrawingStyleIdentifier(DrawingStyle style) {
  return kDrawingStyleNames.at(static_cast<std::size_t>(style));
}

std::string_view ImageTypeIdentifier(ImageType type) {
  return kImageTypeNames.at(static_cast<std::size_t>(type));
}

void WriteComponentStream(Stream& stream, const TImageList& set) {
  RecordWriter out(stream);
  out.Bytes(kSignature);
  out.ShortString(kClassName);
  out.ShortString(set.Name());

  if (set.Tag() != 0) {
    out.ShortString("Tag");
    out.Integer(set.Tag());
  }
  if (set.BlendColor() != colours::kNone) {
    out.ShortString("BlendColor");
    out.ColourValue(set.BlendColor());
  }
  if (set.BkColor() != colours::kNone) {
    out.ShortString("BkColor");
    out.ColourValue(set.BkColor());
  }
  if (set.AllocBy() != TImageList::kDefaultAllocBy) {
    out.ShortString("AllocBy");
    out.Integer(set.AllocBy());
  }
  if (set.DrawingStyle() != DrawingStyle::dsNormal) {
    out.ShortString("DrawingStyle");
    out.Identifier(DrawingStyleIdentifier(set.DrawingStyle()));
  }
  if (set.Height() != TImageList::kDefaultSize) {
    out.ShortString("Height");
    out.Integer(set.Height());
  }
  if (set.ImageType() != ImageType::itImage) {
    out.ShortString("ImageType");
    out.Identifier(ImageTypeIdentifier(set.ImageType()));
  }
  if (!set.Masked()) {
    out.ShortString("Masked");
    out.Boolean(false);
  }
  if (set.ShareImages()) {
    out.ShortString("ShareImages");
    out.Boolean(true);
  }
  if (set.Width() != TImageList::kDefaultSize) {
    out.ShortString("Width");
    out.Integer(set.Width());
  }
  // Positions above 32767 do not fit the signed two-byte form, so 40000 is written as 04 40 9C 00
  // 00.
  if (set.Left() != 0) {
    out.ShortString("Left");
    out.Integer(set.Left());
  }
  if (set.Top() != 0) {
    out.ShortString("Top");
    out.Integer(set.Top());
  }
  // Entries are applied in stream order, so with the images last, a reader has set size, type and
  // mask attributes before it decodes them.
  if (set.ImageCount() > 0) {
    // The length comes first, known before the payload is made; the payload goes to the stream
    // row by row, never held whole beside the set.
    const std::uint64_t length = WrittenPayloadSize(set);
    // The length field has 32 bits. The check comes before the entry's name is written, though
    // earlier entries may already have reached the stream.
    if (length > std::numeric_limits<std::uint32_t>::max()) {
      throw EWriteError(std::string(messages::kImageListWriteError));
    }
    out.ShortString("Bitmap");
    out.Byte(kBinary);
    // WritePayload must deliver exactly this many bytes: the reader takes the count as given and
    // parses whatever follows as the next entry.
    out.UInt32(static_cast<std::uint32_t>(length));
    WritePayload(set, [&out](std::span<const std::uint8_t> bytes) { out.Bytes(bytes); });
  }
  out.Byte(kNull);  // end of properties
  out.Byte(kNull);  // end of children
  out.Flush();
}

// ---- Reading

bool SameTextAscii(std::string_view a, std::string_view b) {
  // Only A to Z are folded, whatever the locale; other bytes must match exactly.
  const auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  // The sizes must be compared first, because this form of std::equal reads as many characters
  // from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

namespace {

// The first character may not be a digit: "Icons_1" and "_a" pass, "1Icons" and "my icons" do not.
// The test for empty must come before front().
bool IsIdentifier(std::string_view name) {
  const auto isStart = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  const auto isPart = [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); };
  return !name.empty() && isStart(name.front()) &&
         std::all_of(name.begin() + 1, name.end(), isPart);
}

std::optional<std::size_t> FindName(std::span<const std::string_view> names,
                                    std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Empty entries are skipped, so an empty name is never found and a nameless component in the
    // list blocks nothing.
    if (!names[i].empty() && SameTextAscii(names[i], name)) return i;
  }
  return std::nullopt;
}

[[noreturn]] void ThrowInvalidValue() {
  throw EReadError(std::string(messages::kInvalidPropertyValue));
}

// Steps 2 to 5 of the naming rule: an unchanged name is kept; otherwise it must be empty or an
// identifier, and must not be taken by another component of the set's holder.
void ApplyComponentName(TImageList& set, const std::string& name, const ReservedNames& reserved) {
  // This comparison is exact, and it comes first so that a name the set already has is kept even
  // if the checks below would refuse it.
  if (name == set.Name()) return;
  if (!name.empty() && !IsIdentifier(name)) {
    throw EComponentError(
        messages::Format(messages::kInvalidComponentName, {QuoteForMessage(name)}));
  }
  // Changing only the letter case, as from "icons" to "Icons", skips the search, since the list
  // may hold the set's own present name.
  if (!SameTextAscii(name, set.Name()) && FindName(reserved.components, name)) {
    throw EComponentError(
        messages::Format(messages::kDuplicateComponentName, {QuoteForMessage(name)}));
  }
  set.SetName(name);
}

// Serves one record: the constructor only stores its arguments, and Read does the work once. It
// keeps references to the stream's set and the reserved names, so both must outlive it.
class RecordReader {
 public:
  RecordReader(Stream& stream, TImageList& set, const ReservedNames& reserved,
               ComponentStreamDetails* details)
      : in_(stream), set_(set), reserved_(reserved), details_(details) {}

  void Read() {
    ReadSignature();
    SkipPrefix();
    // The class name is not compared with anything; its spelling only goes to the details.
    const std::string className = ShortString();
    if (details_) details_->className = className;
    ReadComponentName();
    while (in_.PeekByte() != kNull) ReadEntry();
    in_.ReadByte();  // end of properties
    if (in_.PeekByte() != kNull) RefuseChild();
    in_.ReadByte();  // end of children
    // The reader may have fetched bytes beyond the record. Handing them back puts the stream right
    // after the second zero byte, where ReadDefinitionFile goes on to read the caption text.
    in_.GiveBack();
  }

 private:
  void ReadSignature() {
    std::array<std::uint8_t, 4> signature;
    in_.Read(signature);
    if (signature != kSignature) {
      throw EReadError(std::string(messages::kInvalidStreamFormat));
    }
  }

  void SkipPrefix() {
    // Peeking leaves an ordinary byte in place, as it is the length of the class name: 0A for
    // "TImageList". A byte F2 has flag 2 set, so one tagged integer follows, which is read and
    // dropped.
    if (in_.PeekByte() < kPrefixBase) return;
    const std::uint8_t flags = in_.ReadByte() & 0x0F;
    if (flags & kPrefixHasIndex) {
      if (!IntegerValue(in_.ReadByte())) ThrowInvalidValue();
    }
  }

  std::string ShortString() {
    const std::uint8_t length = in_.ReadByte();
    std::string text(length, '\0');
    in_.Read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    return text;
  }

  // The integer of tag 2, 3 or 4 that follows; nothing for another tag.
  std::optional<std::int32_t> IntegerValue(std::uint8_t tag) {
    switch (tag) {
      case kInt8:
        // The signed casts extend the sign, so FF gives -1, matching what RecordWriter::Integer
        // wrote.
        return static_cast<std::int8_t>(in_.ReadByte());
      case kInt16:
        return static_cast<std::int16_t>(in_.ReadUInt16());
      case kInt32:
        return static_cast<std::int32_t>(in_.ReadUInt32());
      default:
        return std::nullopt;
    }
  }

  std::int32_t Integer() {
    const auto value = IntegerValue(in_.ReadByte());
    if (!value) ThrowInvalidValue();
    return *value;
  }

  std::string IdentifierValue() {
    if (in_.ReadByte() != kIdent) ThrowInvalidValue();
    return ShortString();
  }

  // Accepts a name from the table, in any letter case, or a plain integer. An unknown name is an
  // error, not a default.
  Colour ColourValue() {
    const std::uint8_t tag = in_.ReadByte();
    if (tag == kIdent) {
      const std::string name = ShortString();
      for (const NamedColour& named : kColourNames) {
        if (SameTextAscii(named.name, name)) return named.value;
      }
      ThrowInvalidValue();
    }
    const auto value = IntegerValue(tag);
    if (!value) ThrowInvalidValue();
    return static_cast<Colour>(*value);
  }

  bool BooleanValue() {
    const std::uint8_t tag = in_.ReadByte();
    if (tag == kFalse || tag == kTrue) return tag == kTrue;
    if (tag == kIdent) {
      const std::string name = ShortString();
      if (SameTextAscii(name, "False")) return false;
      if (SameTextAscii(name, "True")) return true;
    }
    ThrowInvalidValue();
  }

  // Returns the index of the name, which callers cast to the enumeration. This is sound only while
  // the tables keep the enumeration's order.
  template <std::size_t N>
  std::size_t EnumerationValue(const std::array<std::string_view, N>& members) {
    const auto member = FindName(members, IdentifierValue());
    if (!member) ThrowInvalidValue();
    return *member;
  }

  std::string TextValue() {
    const std::uint8_t tag = in_.ReadByte();
    if (tag == kString) return ShortString();
    if (tag != kLongString) ThrowInvalidValue();
    const std::vector<std::uint8_t> bytes = in_.ReadBytes(in_.ReadUInt32());
    return std::string(bytes.begin(), bytes.end());
  }

  void ReadComponentName() {
    const std::string name = ShortString();
    // A record named like the holder takes the first free "%s_%d" name instead.
    std::string candidate = name;
    // The suffix makes the candidate longer than the owner's name, so one pass is enough: with
    // owner "Main", a record "main" becomes "main_1". ApplyComponentName can still refuse that
    // name if another component has it.
    for (int k = 1; SameTextAscii(candidate, reserved_.owner); ++k) {
      candidate = name + "_" + std::to_string(k);
    }
    ApplyComponentName(set_, candidate, reserved_);
  }

  void ReadEntry() {
    const std::string name = ShortString();
    try {
      ApplyEntry(name);
    } catch (const Error& error) {
      // The set's current name is used, so a Name entry applied earlier in the record shows up in
      // the messages of later entries.
      const std::string component =
          set_.Name().empty() ? std::string(kClassName) : QuoteForMessage(set_.Name());
      error.RethrowWithMessage(messages::Format(
          messages::kEntryWrapper, {component, ".", QuoteForMessage(name), error.Message()}));
    }
  }

  void ApplyEntry(const std::string& name) {
    if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
      // A path into an object-valued attribute; the icon set has none.
      const bool published = FindName(kPublishedNames, name.substr(0, dot)).has_value();
      throw EReadError(
          std::string(published ? messages::kInvalidPropertyPath : messages::kUnknownProperty));
    }
    // Entries may come in any order, and a repeated one is simply applied again, so the last value
    // counts.
    if (SameTextAscii(name, "Name")) {
      ApplyComponentName(set_, TextValue(), reserved_);
    } else if (SameTextAscii(name, "Tag")) {
      set_.SetTag(Integer());
    } else if (SameTextAscii(name, "BlendColor")) {
      set_.SetBlendColor(ColourValue());
    } else if (SameTextAscii(name, "BkColor")) {
      set_.SetBkColor(ColourValue());
    } else if (SameTextAscii(name, "AllocBy")) {
      set_.SetAllocBy(Integer());
    } else if (SameTextAscii(name, "DrawingStyle")) {
      set_.SetDrawingStyle(static_cast<DrawingStyle>(EnumerationValue(kDrawingStyleNames)));
    } else if (SameTextAscii(name, "Height")) {
      set_.SetHeight(Integer());
    } else if (SameTextAscii(name, "ImageType")) {
      set_.SetImageType(static_cast<ImageType>(EnumerationValue(kImageTypeNames)));
    } else if (SameTextAscii(name, "Masked")) {
      set_.SetMasked(BooleanValue());
    } else if (SameTextAscii(name, "OnChange")) {
      // An event has no value to store here, so nil is the one value accepted and nothing is set.
      if (in_.ReadByte() != kNil) ThrowInvalidValue();
    } else if (SameTextAscii(name, "ShareImages")) {
      set_.SetShareImages(BooleanValue());
    } else if (SameTextAscii(name, "Width")) {
      set_.SetWidth(Integer());
    } else if (SameTextAscii(name, "Left")) {
      // The cast wraps modulo 65536, so a position stored in the two-byte form as 40 9C, read as
      // -25536, comes out as 40000.
      set_.SetLeft(static_cast<std::uint16_t>(Integer()));
    } else if (SameTextAscii(name, "Top")) {
      set_.SetTop(static_cast<std::uint16_t>(Integer()));
    } else if (SameTextAscii(name, "Bitmap")) {
      ReadBitmapProperty();
    } else {
      throw EReadError(std::string(messages::kUnknownProperty));
    }
  }

  void ReadBitmapProperty() {
    if (in_.ReadByte() != kBinary) ThrowInvalidValue();
    // The length is checked against the stream before anything is allocated or read. The payload
    // is held once: the images are decoded from it in place, and the details keep that buffer.
    std::vector<std::uint8_t> payload = in_.ReadBytes(in_.ReadUInt32());
    if (details_) {
      // The buffer moves before decoding, so the details hold the bytes even when ReadPayload
      // fails; from here on the local vector must not be used.
      details_->bitmap = std::move(payload);
      ReadPayload(set_, *details_->bitmap);
    } else {
      ReadPayload(set_, payload);
    }
  }

  // Reads just far enough into the child to name its class in the error, and always throws.
  [[noreturn]] void RefuseChild() {
    SkipPrefix();
    const std::string className = ShortString();
    ShortString();  // its component name
    throw EReadError(messages::Format(messages::kClassNotFound, {QuoteForMessage(className)}));
  }

  StreamReader in_;
  TImageList& set_;
  const ReservedNames& reserved_;
  // May be null, when the caller wants only the set; each use tests it first.
  ComponentStreamDetails* details_;
};

}  // namespace

// An attribute missing from the record gets no setter call, so the set keeps the value it came in
// with. A caller that needs all or nothing passes a copy, as ReadDefinitionFile does.
void ReadComponentStream(Stream& stream, TImageList& set, const ReservedNames& reserved,
                         ComponentStreamDetails* details) {
  RecordReader(stream, set, reserved, details).Read();
}

// The bytes read are consumed, so the stream must be put back to its start before
// ReadComponentStream is called on it.
bool StartsWithComponentSignature(Stream& stream) {
  std::array<std::uint8_t, kSignature.size()> start{};
  std::size_t got = 0;
  // One Read may return fewer bytes than asked for, so the loop goes on until four have come or a
  // read gives none. A stream holding only "TPF" ends with got at 3 and yields false.
  while (got < start.size()) {
    const std::size_t read = stream.Read(std::span(start).subspan(got));
    if (read == 0) break;
    got += read;
  }
  return got == start.size() && start == kSignature;
}

}  // namespace tavmiro
