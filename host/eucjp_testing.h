// Test support: EUC-JP test data written readably. EucJp("あい /愛/") is the
// EUC-JP form of UTF-8 text that Shift-JIS holds, made from its Shift-JIS
// form by the inverse of the reader's arithmetic, worked out on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/sjis.h"
#include "host/sjis_testing.h"

inline std::string EucJp(std::string_view utf8) {
  const std::string sjis = Sjis(utf8);
  std::string euc;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(sjis[i]);
    if (b < 0x80) {
      euc += sjis[i];
    } else if (IsHalfKana(b)) {
      euc += '\x8E';
      euc += sjis[i];
    } else {
      const auto t = static_cast<std::uint8_t>(sjis[++i]);
      const int pair = b <= 0x9F ? b - 0x81 : b - 0xC1;  // two rows a lead byte
      const bool even = t >= 0x9F;
      const int row = pair * 2 + (even ? 2 : 1);
      const int cell = even ? t - 0x9E : t < 0x80 ? t - 0x3F : t - 0x40;
      euc += static_cast<char>(0xA0 + row);
      euc += static_cast<char>(0xA0 + cell);
    }
  }
  return euc;
}
