#include "word/text.h"

#include <gtest/gtest.h>

namespace {

struct KanaCase {
  const char* name;
  std::string input;
  std::optional<std::string> stored;
};

class KanaToStoredTest : public ::testing::TestWithParam<KanaCase> {};

TEST_P(KanaToStoredTest, StoresOrRejects) {
  EXPECT_EQ(Kana_ToStored(GetParam().input), GetParam().stored);
}

const std::string k16 = "ABCDEFGHIJKLMNOP";
const std::string kNineGa = [] {  // がが…が typed as nine hiragana
  std::string s;
  for (int i = 0; i < 9; ++i) s += "\x82\xAA";
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Readings, KanaToStoredTest,
    ::testing::Values(
        KanaCase{"HiraganaGakkou", "\x82\xAA\x82\xC1\x82\xB1\x82\xA4", "\xB6\xDE\xAF\xBA\xB3"},
        KanaCase{"KatakanaGakkou", "\x83\x4B\x83\x62\x83\x52\x83\x45", "\xB6\xDE\xAF\xBA\xB3"},
        KanaCase{"LowerAscii", "abc123", "ABC123"},
        KanaCase{"FullWidthLetters", "\x82\x60\x82\x61\x82\x62", "ABC"},
        KanaCase{"FullWidthLowerLetters", "\x82\x81\x82\x82", "AB"},
        KanaCase{"Vu", "\x83\x94", "\xB3\xDE"},
        KanaCase{"PaSemiVoiced", "\x82\xCF", "\xCA\xDF"},
        KanaCase{"HiraganaMiAndMu", "\x82\xDD\x82\xDE", "\xD0\xD1"},  // みむ
        KanaCase{"HiraganaN", "\x82\xA9\x82\xF1", "\xB6\xDD"},          // かん
        KanaCase{"WoAfterFirst", "\x82\xA0\x82\xF0", "\xB1\xA6"},       // あを
        KanaCase{"WoFirst", "\x82\xF0", std::nullopt},
        KanaCase{"NAlone", "\x82\xF1", std::nullopt},
        KanaCase{"ChoonAlone", "\x81\x5B", std::nullopt},
        KanaCase{"SmallTsuAlone", "\x82\xC1", std::nullopt},
        KanaCase{"VoicedMarkFirst", "\xDE", std::nullopt},
        KanaCase{"KaN", "\xB6\xDD", "\xB6\xDD"},
        KanaCase{"KaChoon", "\xB6\xB0", "\xB6\xB0"},
        KanaCase{"Exactly16", k16, k16},
        KanaCase{"Seventeen", k16 + "Q", std::nullopt},
        KanaCase{"NineVoicedIs18Bytes", kNineGa, std::nullopt},
        KanaCase{"Empty", "", ""},
        KanaCase{"Space", "A B", std::nullopt},
        KanaCase{"Comma", "A,B", std::nullopt},
        KanaCase{"HalfWidthMiddleDot", "\xB1\xA5", std::nullopt},
        KanaCase{"Kanji", "\x8E\x9A", std::nullopt},
        KanaCase{"SmallKe", "\x83\x96", std::nullopt},
        KanaCase{"SmallWaHiragana", "\xB1\x82\xEC", std::nullopt},
        KanaCase{"LoneLeadByteAtEnd", "A\x82", std::nullopt},
        KanaCase{"VeryLong", std::string(100000, 'a'), std::nullopt}),
    [](const auto& info) { return info.param.name; });

std::string Rep(std::string_view unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

struct WordCase {
  const char* name;
  std::string input;
  std::optional<std::string> stored;
};

class WordToStoredTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordToStoredTest, StoresOrRejects) {
  std::optional<std::string> stored = Word_ToStored(GetParam().input);
  ASSERT_EQ(stored, GetParam().stored);
  if (!stored) return;
  // A stored form passes through again unchanged and never holds a control byte.
  EXPECT_EQ(Word_ToStored(*stored), stored);
  for (char c : *stored) EXPECT_FALSE(IsControlByte(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(stored->size() % 2, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    WrittenForms, WordToStoredTest,
    ::testing::Values(
        WordCase{"AsciiPair", "A~", "\x85\x60\x85\x9E"},
        WordCase{"HalfKanaVoiced", "\xB6\xDE", "\x85\xB4\x85\xDC"},
        WordCase{"Space", " ", "\x86\x40"},
        WordCase{"Backtick", "`", "\x85\x80"},
        WordCase{"HalfPeriod", "\xA1", "\x85\x9F"},
        WordCase{"Kanji", "\x8A\xBF\x8E\x9A", "\x8A\xBF\x8E\x9A"},
        WordCase{"SixteenAscii", std::string(16, 'a'), Rep("\x85\x81", 16)},
        // Seventeen one-byte letters would need 34 stored bytes: refused,
        // never silently shortened.
        WordCase{"SeventeenAscii", std::string(17, 'a'), std::nullopt},
        WordCase{"ThirtyTwoAscii", std::string(32, 'a'), std::nullopt},
        WordCase{"ThirtyThreeBytes", std::string(33, 'a'), std::nullopt},
        WordCase{"SixteenKanji32Bytes", Rep("\x8E\x9A", 16), Rep("\x8E\x9A", 16)},
        WordCase{"SeventeenKanji", Rep("\x8E\x9A", 17), std::nullopt},
        WordCase{"TabBetweenLetters", "a\tb", "\x85\x81\x85\x82"},
        WordCase{"Empty", "", std::nullopt},
        WordCase{"OnlyTab", "\t", std::nullopt},
        WordCase{"DroppedBytes", "\x80\xA0\xFD\xFE\xFF\x7F", std::nullopt},
        WordCase{"LeadBeforeControlDropped", "\x88\x01" "A", "\x85\x60"},
        WordCase{"LeadBeforeDelDropped", "A\x88\x7F", "\x85\x60"},
        WordCase{"LoneLeadAtEndDropped", "A\x88", "\x85\x60"},
        WordCase{"OnlyLoneLead", "\x88", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(WordToDisplayTest, RestoresOneByteCharacters) {
  struct {
    std::string typed, shown;
  } cases[] = {
      {"A~", "A~"},
      {"\xB6\xDE", "\xB6\xDE"},
      {" ", " "},
      {"!_`\xA1\xDF", "!_`\xA1\xDF"},
      {"\x8A\xBF\x8E\x9A", "\x8A\xBF\x8E\x9A"},
      {"a\tb", "ab"},
      {"\x8E\x52\x93\x63 A", "\x8E\x52\x93\x63 A"},
  };
  for (const auto& c : cases) {
    std::optional<std::string> stored = Word_ToStored(c.typed);
    ASSERT_TRUE(stored) << c.typed;
    EXPECT_EQ(Word_ToDisplay(*stored), c.shown);
  }
  // Every one-byte character that has a stored form comes back.
  for (int b = 0x20; b <= 0xDF; ++b) {
    if (b > 0x7E && b < 0xA1) continue;
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Word_ToDisplay(*Word_ToStored(one)), one) << b;
  }
}

TEST(WideToNarrowTest, FindsEachTable) {
  struct {
    std::uint16_t code, narrow;
  } cases[] = {
      {0x8140, 0x20},    // ideographic space: ASCII table wins over 0xA0
      {0x8260, 'A'},     {0x8281, 'a'},    {0x824F, '0'},  {0x818F, '\\'},
      {0x8150, '~'},     {0x8142, 0xA1},   {0x8392, 0xA6}, {0x8341, 0xB1},
      {0x8393, 0xDD},    {0x814A, 0xDE},   {0x815B, 0xB0},
      {0x834B, 0xB6DE},  // ガ
      {0x8394, 0xB3DE},  // ヴ
      {0x8370, 0xCADF},  // パ
      {0x837C, 0xCEDF},  // ポ
      {0x8E9A, 0x8E9A},  // 字 has no narrow form
      {0x838E, 0x838E},  // ヮ
  };
  for (const auto& c : cases) EXPECT_EQ(Wide_ToNarrow(c.code), c.narrow) << std::hex << c.code;
}

TEST(KanaFoldTest, NeverRejects) {
  struct {
    std::string in, out;
  } cases[] = {
      {"\x82\xF1\xB1", "\xDD\xB1"},          // ん folds although no reading begins with it
      {"\x8E\x9A", "\x8E\x9A"},              // kanji stays
      {"\x82\xEC", "\x82\xEC"},              // ゎ has no narrow form: stays hiragana
      {"ab,c", "AB,C"},
      {"\x82\x81\x82\x60", "AA"},            // ａＡ
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Kana_Fold(c.in), c.out);
  std::string big(300000, 'a');
  EXPECT_EQ(Kana_Fold(big), std::string(300000, 'A'));
}

TEST(StrClipTest, KeepsAtMost32Bytes) {
  EXPECT_EQ(Str_Clip(std::string(40, 'x')), std::string(32, 'x'));
  EXPECT_EQ(Str_Clip("short"), "short");
}

}  // namespace
