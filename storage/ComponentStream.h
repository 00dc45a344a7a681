#pragma once
// The component stream: the signature "TPF0" and one TImageList record (class name, component
// name, the attributes that differ from their defaults, the design position and the images as
// the binary property "Bitmap"). Icon set files are exactly this; the definition file starts
// with it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "iconset/ImageList.h"
#include "storage/Stream.h"

namespace tavmiro {

// The names a record may not take, owned by whoever holds the icon set (the storage layer knows
// no window): the holder's other components, and the holder's own name, under which a record is
// read as "<name>_1" (the first free "<name>_<k>").
struct ReservedNames {
  std::span<const std::string_view> components;
  std::string_view owner;
};

// Writes the signature and the set's record at the stream's position, through a 4,096-byte
// buffer, and leaves the stream after the last byte. Errors: EWriteError (a short write, the
// payload's write error).
void WriteComponentStream(Stream& stream, const TImageList& set);

// The stream, read from its position, starts with the signature "TPF0": an icon set file or a
// definition file. Reads at most the signature's four bytes.
bool StartsWithComponentSignature(Stream& stream);

// What a read found beyond what it applied to the set (for inspection tools).
struct ComponentStreamDetails {
  std::string className;                            // as the file spells it
  std::optional<std::vector<std::uint8_t>> bitmap;  // the last "Bitmap" value, if any
};

// Reads the signature and one record, applying each entry to the set as it comes, and leaves
// the stream exactly after the record's last byte. A failure ends the read at once; what was
// applied before it stays. A name in `reserved` is refused or renamed as described there.
void ReadComponentStream(Stream& stream, TImageList& set, const ReservedNames& reserved,
                         ComponentStreamDetails* details = nullptr);

// The identifier of a colour value (one of the 42 named colours), if it has one.
std::optional<std::string_view> ColourIdentifier(Colour colour);

// The identifiers the enumerated attributes are written with ("dsNormal", "itImage", ...).
std::string_view DrawingStyleIdentifier(DrawingStyle style);
std::string_view ImageTypeIdentifier(ImageType type);

// Code page 932 names compare without regard to ASCII letter case.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace tavmiro
