#pragma once
// The component stream: the signature "TPF0" and one TImageList record (class name, component
// name, the attributes that differ from their defaults, the design position and the images as
// the binary property "Bitmap"). Icon set files are exactly this; the definition file starts
// with it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "iconset/ImageList.h"
#include "storage/Stream.h"

namespace tavmiro {

// The name of the main window: a record under this name is read as "Tavmiro_1".
inline constexpr std::string_view kMainWindowName = "Tavmiro";

// Writes the signature and the set's record at the stream's position, through a 4,096-byte
// buffer, and leaves the stream after the last byte. Errors: EWriteError (a short write, the
// payload's write error).
void WriteComponentStream(Stream& stream, const TImageList& set);

// What a read found beyond what it applied to the set (for inspection tools).
struct ComponentStreamDetails {
  std::string className;                            // as the file spells it
  std::optional<std::vector<std::uint8_t>> bitmap;  // the last "Bitmap" value, if any
};

// Reads the signature and one record, applying each entry to the set as it comes, and leaves
// the stream exactly after the record's last byte. A failure ends the read at once; what was
// applied before it stays.
void ReadComponentStream(Stream& stream, TImageList& set,
                         ComponentStreamDetails* details = nullptr);

// The identifier of a colour value (one of the 42 named colours), if it has one.
std::optional<std::string_view> ColourIdentifier(Colour colour);

// Code page 932 names compare without regard to ASCII letter case.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace tavmiro
