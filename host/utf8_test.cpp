#include "host/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8Test, ConvertsToShiftJisOrRefuses) {
  struct {
    const char* name;
    std::string utf8;
    std::optional<std::string> sjis;
  } cases[] = {
      {"Hiragana", "\xE3\x82\x84\xE3\x81\xBE\xE3\x81\xA0", "\x82\xE2\x82\xDC\x82\xBE"},  // やまだ
      {"Kanji", "\xE5\xB1\xB1\xE7\x94\xB0", "\x8E\x52\x93\x63"},                       // 山田
      {"HalfKana", "\xEF\xBD\xB6\xEF\xBE\x9E", "\xB6\xDE"},                            // ｶﾞ
      {"Ascii", "abc\\", "abc\\"},
      {"Empty", "", ""},
      {"FullWidthDigit", "\xEF\xBC\x95", "\x82\x54"},                                   // ５
      {"NotInShiftJis", "\xF0\x9F\x98\x80", std::nullopt},                             // an emoji
      {"Hangul", "\xEA\xB0\x80", std::nullopt},
      {"LoneContinuation", "\x80", std::nullopt},
      {"Truncated", "\xE3\x82", std::nullopt},
      {"Overlong", "\xC0\xAF", std::nullopt},
      {"Surrogate", "\xED\xA0\x80", std::nullopt},
      {"ShiftJisBytes", "\x8E\x52\x93\x63", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8_ToSjis(c.utf8), c.sjis) << c.name;
}
