// Test support: UTF-16 files written from char16_t literals, so that a test
// spells out the text and never the bytes: Utf16Bytes(u"\uFEFFあい\r\n").
#pragma once

#include <string>
#include <string_view>

inline std::string Utf16Bytes(std::u16string_view units, bool big_endian = false) {
  std::string out;
  for (char16_t u : units) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}

// ASCII text as UTF-16 units.
inline std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The first line of a catalogue message (an ASCII one), without its end.
inline std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }
