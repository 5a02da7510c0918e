// Test support: Shift-JIS test data written readably. Sjis("ﾔﾏﾀﾞ 山田") is
// the CP932 form of UTF-8 text, as the host's conversion gives it; ByteString()
// spells out bytes that are no text (stored codes, broken sequences).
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
