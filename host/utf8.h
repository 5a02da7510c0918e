// UTF-8 text of the host, brought into the program's Shift-JIS (CP932).
//
// CP932 is the Shift-JIS of MS-DOS: 0x5C is the backslash and the vendor
// extension rows of CP932 are mapped, as on the handheld.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Shift-JIS form of UTF-8 text; none when the text is not valid UTF-8 or
// holds a character that Shift-JIS cannot express.
std::optional<std::string> Utf8_ToSjis(std::string_view utf8);

// The byte length of the UTF-8 sequence that `lead` begins (1 to 4), or 0
// when `lead` cannot begin one.
int Utf8_SequenceLength(std::uint8_t lead);
