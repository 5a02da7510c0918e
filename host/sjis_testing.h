// Test support: Shift-JIS test data written readably. Sjis("ﾔﾏﾀﾞ 山田") is
// the CP932 form of UTF-8 text, as the host's conversion gives it; ByteString()
// spells out bytes that are no text (stored codes, broken sequences);
// Utf16() gives the UTF-16 form of UTF-8 text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/utf8.h"

inline std::string Sjis(std::string_view utf8) {
  std::optional<std::string> sjis = Utf8_ToSjis(utf8);
  if (!sjis) ADD_FAILURE() << "no Shift-JIS form: " << utf8;
  return sjis.value_or(std::string());
}

inline std::string ByteString(std::initializer_list<std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The UTF-16 form of UTF-8 text, little- or big-endian, without a byte-order
// mark (ByteString gives one where a test wants it).
inline std::string Utf16(std::string_view utf8, bool little_endian) {
  std::string out;
  auto unit = [&](std::uint32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += little_endian ? std::string{lo, hi} : std::string{hi, lo};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    int len = Utf8_CharAt(utf8.substr(i), cp);
    if (len <= 0) {
      ADD_FAILURE() << "no UTF-8: " << utf8;
      return out;
    }
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
    i += static_cast<std::size_t>(len);
  }
  return out;
}
