#include "host/utf8.h"

#include <gtest/gtest.h>

#include "host/sjis_testing.h"
#include "host/utf16_testing.h"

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

// The notation U+F0000 + code is read as that code, for a lead byte with any
// byte after it but a control byte; other code points of plane 15 are no
// Shift-JIS text. A reading takes ゔ as ヴ; other text does not.
TEST(Utf8Test, NotationAndReadings) {
  struct {
    const char* name;
    std::string utf8;
    std::optional<std::string> text, reading;
  } cases[] = {
      {"SharedCode", "\U000F8790", ByteString({0x87, 0x90}), ByteString({0x87, 0x90})},
      {"CodeWithoutCharacter", "a\U000F85FCb", ByteString({'a', 0x85, 0xFC, 'b'}),
       ByteString({'a', 0x85, 0xFC, 'b'})},
      {"TrailBelow0x40", "\U000F8120", ByteString({0x81, 0x20}), ByteString({0x81, 0x20})},
      {"CodeThatHasACharacter", "\U000F8E52", Sjis("山"), Sjis("山")},
      {"ControlTrail", "\U000F810A", std::nullopt, std::nullopt},
      {"NoLeadByte", "\U000F0041", std::nullopt, std::nullopt},
      {"Plane15Elsewhere", "\U000FFFFD", std::nullopt, std::nullopt},
      {"HiraganaVu", "ゔぁ", std::nullopt, Sjis("ヴぁ")},
      {"KatakanaVu", "ヴ", Sjis("ヴ"), Sjis("ヴ")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8_ToSjis(c.utf8), c.text) << c.name;
    EXPECT_EQ(Utf8_ToSjisReading(c.utf8), c.reading) << c.name;
  }
}

TEST(Utf8Test, ShiftJisToUtf8WithTheNotation) {
  struct {
    const char* name;
    std::string sjis, utf8;
  } cases[] = {
      {"Text", Sjis("ﾔﾏﾀﾞ,山田\\~"), "ﾔﾏﾀﾞ,山田\\~"},
      {"SharedWithAnotherCode", ByteString({0x87, 0x90, 0x81, 0xE0}), "\U000F8790≒"},
      {"NecSelectedRows", ByteString({0xED, 0x40, 0xFA, 0x5C}), "\U000FED40纊"},
      {"NoCharacter", ByteString({0x85, 0xFC, 0x86, 0x40}), "\U000F85FC\U000F8640"},
      {"TrailBelow0x40", ByteString({0x81, 0x20}), "\U000F8120"},
      {"UserDefinedRow", ByteString({0xF0, 0x40}), "\uE000"},
      {"LoneLeadByte", ByteString({0x82}), "?"},
      {"LeadByteBeforeALineFeed", ByteString({0x82, '\n'}), "?\n"},
      {"ByteOfNoCharacter", ByteString({0xA0, 0xFD}), "??"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sjis_ToUtf8(c.sjis), c.utf8) << c.name;
  }
}

// Every two-byte code reads back as itself from what Sjis_ToUtf8 makes of it.
TEST(Utf8Test, EveryTwoByteCodeRoundTrips) {
  int notations = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x20; trail <= 0xFF; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code = ByteString({static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)});
      const std::string utf8 = Sjis_ToUtf8(code);
      EXPECT_EQ(Utf8_ToSjis(utf8), code) << lead << " " << trail;
      std::uint32_t cp = 0;
      if (Utf8_CharAt(utf8, cp) == 4 && cp >= kCodeNotationBase) ++notations;
    }
  }
  // The 398 codes that share their character, the 1676 of trail bytes 0x40-
  // 0xFC without one, and the 60 * 35 with another trail byte.
  EXPECT_EQ(notations, 398 + 1676 + 60 * 35);
}

TEST(Utf8Test, ToUtf16LeAfterAMark) {
  struct {
    const char* name;
    std::string utf8;
    std::string utf16;
  } cases[] = {
      {"Text", "aあ\t𠮷ｶﾞ\r\n", Utf16Bytes(u"\uFEFFaあ\t𠮷ｶﾞ\r\n")},
      {"Notation", "\U000F8790", Utf16Bytes(u"\uFEFF\U000F8790")},
      {"Empty", "", Utf16Bytes(u"\uFEFF")},
      {"BrokenByteLeftOut", "a" + ByteString({0xE3, 0x81}) + "b", Utf16Bytes(u"\uFEFFab")},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8_ToUtf16Le(c.utf8), c.utf16) << c.name;
  EXPECT_TRUE(Utf8_IsValid("aあ𠮷"));
  EXPECT_FALSE(Utf8_IsValid("a" + ByteString({0xE3, 0x81})));
  EXPECT_FALSE(Utf8_IsValid(Sjis("山田")));
}
