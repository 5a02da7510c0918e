#include "host/utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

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

// The length of the strict character at the start of `s` by its
// definition, 0 when there is none: the bytes that Utf8_Encode gives for a
// code point that is no surrogate, its bits taken from them as they lie.
std::size_t CharLength(std::string_view s) {
  for (std::size_t len = 1; len <= 4 && len <= s.size(); ++len) {
    std::uint32_t cp = static_cast<std::uint8_t>(s[0]) & (len == 1 ? 0x7F : 0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<std::uint8_t>(s[k]) & 0x3F);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
    std::array<char, 4> utf8;
    if (s.substr(0, len) == std::string_view(utf8.data(), Utf8_Encode(cp, utf8))) return len;
  }
  return 0;
}

// The length of the whole characters at the start of `s`, one after another.
std::size_t ValidPrefixByCharacters(std::string_view s) {
  std::size_t at = 0;
  for (std::size_t len; at < s.size() && (len = CharLength(s.substr(at))) > 0;) at += len;
  return at;
}

// Every sequence of one or two bytes of the kinds that decide a character
// (ASCII, the edges of the continuation bytes that the lead bytes E0, ED,
// F0 and F4 allow, the edges of each kind of lead byte, bytes that lead
// nothing), and of three or four after a lead byte of as many: after a run
// of ASCII or one of three-byte characters long enough for the runs that
// go several bytes at once, before more characters, and cut by the end of
// the text (a view whose next bytes could go on with the character) at
// each of its bytes.
TEST(Utf8Test, ValidPrefixEndsWhereTheCharactersDo) {
  const std::uint8_t kinds[] = {0x41, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC1, 0xC2,
                                0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  std::vector<std::string> sequences = {""};
  for (std::size_t len = 1, from = 0; len <= 4; ++len) {
    const std::size_t to = sequences.size();
    for (std::size_t i = from; i < to; ++i) {
      const int lead_length = Utf8_SequenceLength(static_cast<std::uint8_t>(sequences[i][0]));
      if (len > 2 && lead_length < static_cast<int>(len)) continue;
      for (std::uint8_t b : kinds) sequences.push_back(sequences[i] + static_cast<char>(b));
    }
    from = to;
  }
  const std::string before[] = {"", "abcdefghi", "かなカナ漢字"};
  for (const std::string& seq : sequences) {
    for (const std::string& run : before) {
      const std::string text = run + seq + ByteString({0x80, 0x80, 0x80}) + "かな";
      for (std::size_t cut = 0; cut <= run.size() + seq.size() + 3; ++cut) {
        const std::string_view s = std::string_view(text).substr(0, cut);
        ASSERT_EQ(Utf8_ValidPrefix(s), ValidPrefixByCharacters(s)) << testing::PrintToString(std::string(s));
        ASSERT_EQ(Utf8_IsValid(s), ValidPrefixByCharacters(s) == s.size());
      }
      const std::string after = run + seq + "かなカナ";
      ASSERT_EQ(Utf8_ValidPrefix(after), ValidPrefixByCharacters(after)) << testing::PrintToString(after);
    }
  }
}

// The conversion that a reader of lines makes its lines with gives what
// the conversion to a string gives, for every code point and for texts of
// several, as a text and as a reading; where that has no form, the same
// text without the characters it lacks, each of them told where it stands.
TEST(Utf8Test, FormOfALineAsConvertingToAString) {
  std::vector<std::string> texts = {"", "山田", "abc\\~", "ｶﾞｯｺｳ", "漢字漢字漢字漢字漢字漢字漢字漢字漢",
                                    "a\U000F8790b", "\U000F810A", "😀", "ゔぁ", "a😀b한\U000E0041c"};
  for (std::uint32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::array<char, 4> utf8;
    texts.emplace_back(utf8.data(), Utf8_Encode(cp, utf8));
  }
  for (const std::string& text : texts) {
    for (bool reading : {false, true}) {
      std::string out(text.size(), '?');
      std::vector<Unheld> unheld;
      out.resize(Utf8_ToSjisForm(text, reading ? text.size() : 0, out, unheld));
      // The same character by character: those with a form in turn, each
      // of the others where it stands.
      std::string want;
      std::vector<Unheld> lacking;
      for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const auto len = static_cast<std::size_t>(Utf8_CharAt(std::string_view(text).substr(i), cp));
        const std::string ch = text.substr(i, len);
        i += len;
        const std::optional<std::string> form = reading ? Utf8_ToSjisReading(ch) : Utf8_ToSjis(ch);
        if (!form)
          lacking.push_back({want.size(), cp, Unheld::kNoForm});
        else if (form->empty())
          lacking.push_back({want.size(), cp, Unheld::kDropped});
        else if (reading && cp == 0x3094)
          lacking.push_back({want.size(), cp, Unheld::kAsReading});
        want += form.value_or("");
      }
      if (const std::optional<std::string> whole = reading ? Utf8_ToSjisReading(text) : Utf8_ToSjis(text)) {
        ASSERT_EQ(out, *whole) << testing::PrintToString(text);
      }
      ASSERT_EQ(out, want) << testing::PrintToString(text);
      ASSERT_EQ(unheld.size(), lacking.size()) << testing::PrintToString(text);
      for (std::size_t k = 0; k < unheld.size(); ++k) {
        ASSERT_EQ(unheld[k].at, lacking[k].at) << testing::PrintToString(text);
        ASSERT_EQ(unheld[k].code_point, lacking[k].code_point) << testing::PrintToString(text);
        ASSERT_EQ(unheld[k].kind, lacking[k].kind) << testing::PrintToString(text);
      }
    }
  }
}
