#include "host/utf8.h"

#include <gtest/gtest.h>

#include "host/sjis_testing.h"

TEST(Utf8Test, ConvertsToShiftJisOrRefuses) {
  struct {
    const char* name;
    std::string utf8;
    std::optional<std::string> sjis;
  } cases[] = {
      {"Hiragana", "やまだ", ByteString({0x82, 0xE2, 0x82, 0xDC, 0x82, 0xBE})},
      {"Kanji", "山田", ByteString({0x8E, 0x52, 0x93, 0x63})},
      {"HalfKana", "ｶﾞ", ByteString({0xB6, 0xDE})},
      {"Ascii", "abc\\", "abc\\"},
      {"Empty", "", ""},
      {"FullWidthDigit", "５", ByteString({0x82, 0x54})},
      {"NotInShiftJis", "😀", std::nullopt},  // an emoji
      {"Hangul", "가", std::nullopt},
      {"LoneContinuation", ByteString({0x80}), std::nullopt},
      {"Truncated", ByteString({0xE3, 0x82}), std::nullopt},
      {"Overlong", ByteString({0xC0, 0xAF}), std::nullopt},
      {"Surrogate", ByteString({0xED, 0xA0, 0x80}), std::nullopt},
      {"ShiftJisBytes", ByteString({0x8E, 0x52, 0x93, 0x63}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8_ToSjis(c.utf8), c.sjis) << c.name;
}
