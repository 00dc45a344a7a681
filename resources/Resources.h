#pragma once
// The program's built-in data, made at build time from the editable sources in resources/.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavmiro::resources {

// The 87 default slot icons as an image-list payload (50,214 bytes, capacity 89).
std::span<const std::uint8_t> DefaultIconsPayload();
// The 7 button pictures as an image-list payload (6,694 bytes, capacity 10):
// 0 blank, 1 close, 2 save, 3 import from file, 4 delete, 5 open, 6 transparency pixel.
std::span<const std::uint8_t> ButtonPicturesPayload();
// The 87 default captions, code page 932 bytes.
const std::vector<std::string>& DefaultCaptions();
// The same captions in UTF-8, as code page 932 decodes them.
const std::vector<std::string>& DefaultCaptionsUtf8();
// For each of the 87 slots, the icon-theme names that draw its command, in the order they are
// tried (at least one each).
const std::vector<std::vector<std::string>>& SlotIconNames();
// The window icon as PNG bytes for size 16, 32 or 48 pixels; empty for any other size.
std::span<const std::uint8_t> AppIconPng(int size);

}  // namespace tavmiro::resources
