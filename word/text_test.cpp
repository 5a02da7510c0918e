#include "word/text.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/sjis_testing.h"
#include "host/utf8.h"
#include "word/text_testing.h"

namespace {

std::string Rep(std::string_view unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

struct KanaCase {
  const char* name;
  std::string input;
  std::optional<std::string> stored;
};
// The case's name stands for it in the test list, not its bytes.
void PrintTo(const KanaCase& c, std::ostream* os) { *os << c.name; }

class KanaToStoredTest : public ::testing::TestWithParam<KanaCase> {};

TEST_P(KanaToStoredTest, StoresOrRejects) {
  EXPECT_EQ(Kana_ToStored(GetParam().input), GetParam().stored);
  EXPECT_EQ(!Kana_RefusalTheLongWay(GetParam().input), GetParam().stored.has_value());
  // Exactly the readings that storing leaves as they are count as stored.
  EXPECT_EQ(Kana_IsStored(GetParam().input), GetParam().stored == GetParam().input);
}

const std::string k16 = "ABCDEFGHIJKLMNOP";

INSTANTIATE_TEST_SUITE_P(
    Readings, KanaToStoredTest,
    ::testing::Values(
        KanaCase{"HiraganaGakkou", Sjis("がっこう"), Sjis("ｶﾞｯｺｳ")},
        KanaCase{"KatakanaGakkou", Sjis("ガッコウ"), Sjis("ｶﾞｯｺｳ")},
        KanaCase{"LowerAscii", "abc123", "ABC123"},
        KanaCase{"FullWidthLetters", Sjis("ＡＢＣ"), "ABC"},
        KanaCase{"FullWidthLowerLetters", Sjis("ａｂ"), "AB"},
        KanaCase{"Vu", Sjis("ヴ"), Sjis("ｳﾞ")},
        KanaCase{"PaSemiVoiced", Sjis("ぱ"), Sjis("ﾊﾟ")},
        KanaCase{"HiraganaMiAndMu", Sjis("みむ"), Sjis("ﾐﾑ")},
        KanaCase{"HiraganaN", Sjis("かん"), Sjis("ｶﾝ")},
        KanaCase{"WoAfterFirst", Sjis("あを"), Sjis("ｱｦ")},
        KanaCase{"WoFirst", Sjis("を"), std::nullopt},
        KanaCase{"NAlone", Sjis("ん"), std::nullopt},
        KanaCase{"ChoonAlone", Sjis("ー"), std::nullopt},
        KanaCase{"SmallTsuAlone", Sjis("っ"), std::nullopt},
        KanaCase{"VoicedMarkFirst", Sjis("ﾞ"), std::nullopt},
        KanaCase{"KaN", Sjis("ｶﾝ"), Sjis("ｶﾝ")},
        KanaCase{"KaChoon", Sjis("ｶｰ"), Sjis("ｶｰ")},
        KanaCase{"Exactly16", k16, k16},
        KanaCase{"Seventeen", k16 + "Q", std::nullopt},
        KanaCase{"NineVoicedIs18Bytes", Rep(Sjis("が"), 9), std::nullopt},
        KanaCase{"Empty", "", ""},
        KanaCase{"Space", "A B", std::nullopt},
        KanaCase{"Comma", "A,B", std::nullopt},
        KanaCase{"HalfWidthMiddleDot", Sjis("ｱ･"), std::nullopt},
        KanaCase{"Kanji", Sjis("字"), std::nullopt},
        KanaCase{"SmallKe", Sjis("ヶ"), std::nullopt},
        KanaCase{"SmallWaHiragana", Sjis("ｱゎ"), std::nullopt},
        KanaCase{"LoneLeadByteAtEnd", "A" + ByteString({0x82}), std::nullopt},
        KanaCase{"VeryLong", std::string(100000, 'a'), std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct WordCase {
  const char* name;
  std::string input;
  std::optional<std::string> stored;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class WordToStoredTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordToStoredTest, StoresOrRejects) {
  std::optional<std::string> stored = Word_ToStored(GetParam().input);
  ASSERT_EQ(stored, GetParam().stored);
  // Exactly the forms that storing leaves as they are count as stored.
  EXPECT_EQ(Word_IsStored(GetParam().input), stored == GetParam().input);
  if (!stored) return;
  // A stored form passes through again unchanged and never holds a control byte.
  EXPECT_EQ(Word_ToStored(*stored), stored);
  for (char c : *stored) EXPECT_FALSE(IsControlByte(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(stored->size() % 2, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    WrittenForms, WordToStoredTest,
    ::testing::Values(
        WordCase{"AsciiPair", "A~", ByteString({0x85, 0x60, 0x85, 0x9E})},
        WordCase{"HalfKanaVoiced", Sjis("ｶﾞ"), ByteString({0x85, 0xB4, 0x85, 0xDC})},
        WordCase{"Space", " ", ByteString({0x86, 0x40})},
        WordCase{"Backtick", "`", ByteString({0x85, 0x80})},
        WordCase{"HalfPeriod", Sjis("｡"), ByteString({0x85, 0x9F})},
        WordCase{"Kanji", Sjis("漢字"), Sjis("漢字")},
        WordCase{"SixteenAscii", std::string(16, 'a'), Rep(ByteString({0x85, 0x81}), 16)},
        // Seventeen one-byte letters would need 34 stored bytes: refused,
        // never silently shortened.
        WordCase{"SeventeenAscii", std::string(17, 'a'), std::nullopt},
        WordCase{"ThirtyTwoAscii", std::string(32, 'a'), std::nullopt},
        WordCase{"ThirtyThreeBytes", std::string(33, 'a'), std::nullopt},
        WordCase{"CodesKeptAsTheyAre", ByteString({0x88, 0x88, 0x88, 0x20, 0x85, 0x60}),
                 ByteString({0x88, 0x88, 0x88, 0x20, 0x85, 0x60})},
        WordCase{"SixteenKanji32Bytes", Rep(Sjis("字"), 16), Rep(Sjis("字"), 16)},
        WordCase{"SeventeenKanji", Rep(Sjis("字"), 17), std::nullopt},
        WordCase{"TabBetweenLetters", "a\tb", ByteString({0x85, 0x81, 0x85, 0x82})},
        WordCase{"Empty", "", std::nullopt},
        WordCase{"OnlyTab", "\t", std::nullopt},
        WordCase{"DroppedBytes", ByteString({0x80, 0xA0, 0xFD, 0xFE, 0xFF, 0x7F}), std::nullopt},
        WordCase{"LeadBeforeControlDropped", ByteString({0x88, 0x01}) + "A",
                 ByteString({0x85, 0x60})},
        WordCase{"LeadBeforeDelDropped", "A" + ByteString({0x88, 0x7F}), ByteString({0x85, 0x60})},
        WordCase{"LoneLeadAtEndDropped", "A" + ByteString({0x88}), ByteString({0x85, 0x60})},
        WordCase{"OnlyLoneLead", ByteString({0x88}), std::nullopt},
        // Two-byte codes first, then what storing changes: the codes are
        // kept before it, and count towards the 32 bytes.
        WordCase{"CodesThenLetter", Sjis("字") + "a", Sjis("字") + ByteString({0x85, 0x81})},
        WordCase{"CodesThenLeadBeforeControl", Sjis("字") + ByteString({0x88, 0x09}) + Sjis("字"),
                 Sjis("字") + Sjis("字")},
        WordCase{"CodesThenLoneLead", Sjis("字") + ByteString({0x88}), Sjis("字")},
        WordCase{"FifteenKanjiThenLetter", Rep(Sjis("字"), 15) + "a", Rep(Sjis("字"), 15) + ByteString({0x85, 0x81})},
        WordCase{"FifteenKanjiThenTwoLetters", Rep(Sjis("字"), 15) + "ab", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The refusal names what its reason says: the length once folded, the
// character no reading holds or begins with, where it stands as typed.
TEST(TextRefusalTest, SaysWhyATextIsRefused) {
  struct {
    std::string typed;
    Refusal why;
  } readings[] = {
      {Sjis("がっこう"), {}},
      {k16 + "Q", {Reason::kKanaLong, 17, 0, 0}},
      {Rep(Sjis("が"), 9), {Reason::kKanaLong, 18, 0, 0}},  // 18 bytes once stored
      {Sjis("を"), {Reason::kKanaFirst, 0, 0, 2}},
      {Sjis("んか"), {Reason::kKanaFirst, 0, 0, 2}},
      {Sjis("ｰｱ"), {Reason::kKanaFirst, 0, 0, 1}},
      {Sjis("ﾞ"), {Reason::kKanaFirst, 0, 0, 1}},
      {Sjis("ｶ字"), {Reason::kKanaChar, 0, 1, 2}},
      {"A B", {Reason::kKanaChar, 0, 1, 1}},
      {Rep(Sjis("字"), 17), {Reason::kKanaChar, 0, 0, 2}},  // a kanji says more than a length
      {k16 + Sjis("字"), {Reason::kKanaChar, 0, 16, 2}},     // even after the 16th byte
      {Sjis("ん") + k16, {Reason::kKanaLong, 17, 0, 0}},     // a length more than the first character
  };
  for (const auto& c : readings) {
    char buffer[kMaxKanaBytes];
    const Refusal got = Kana_Store(c.typed, buffer).refusal;
    EXPECT_EQ(got.reason, c.why.reason) << c.typed;
    EXPECT_EQ(got.number, c.why.number) << c.typed;
    EXPECT_EQ(got.at, c.why.at) << c.typed;
    EXPECT_EQ(got.size, c.why.size) << c.typed;
  }
  // Only a reading of a word to register must hold a character.
  char buffer[kMaxKanaBytes];
  EXPECT_TRUE(Kana_Store("", buffer));
  EXPECT_EQ(Kana_Store("", buffer, KanaFor::kRegister).refusal.reason, Reason::kKanaEmpty);
  EXPECT_TRUE(Kana_Store("A", buffer, KanaFor::kRegister));
  struct {
    std::string typed;
    Reason why;
  } words[] = {
      {Rep(Sjis("字"), 16), Reason::kNone},
      {Rep(Sjis("字"), 17), Reason::kWordLong},
      {std::string(17, 'a'), Reason::kWordLong},
      {"", Reason::kWordEmpty},
      {"\t\x01", Reason::kWordEmpty},
  };
  for (const auto& c : words) {
    char word_buffer[kMaxWordBytes];
    EXPECT_EQ(Word_Store(c.typed, word_buffer).refusal.reason, c.why) << c.typed;
  }
}

TEST(KanaToHiraganaTest, StoredReadingInHiragana) {
  struct {
    std::string stored, hiragana;
  } cases[] = {
      {Sjis("ｶﾞｯｺｳ"), "がっこう"},
      {Sjis("ﾔﾏﾀﾞ"), "やまだ"},
      {Sjis("ｳﾞｧｲｵﾘﾝ"), "ゔぁいおりん"},
      {Sjis("ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"), "ぱぴぷぺぽ"},
      {Sjis("ﾎﾞｰﾙ"), "ぼーる"},
      {Sjis("ｱｦﾝ"), "あをん"},
      {Sjis("ﾐﾑﾒ"), "みむめ"},  // both sides of the gap in the hiragana codes
      {Sjis("ｧｨｩｪｫｬｭｮｯ"), "ぁぃぅぇぉゃゅょっ"},
      {Sjis("ｱﾞｶﾟﾜﾞ"), "あ゛か゜わ゛"},  // marks no kana takes stay marks
      {"ABC123", "ABC123"},
      {Sjis("CDﾌﾟﾚｰﾔｰ2"), "CDぷれーやー2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Kana_ToHiragana(c.stored), c.hiragana) << c.hiragana;
}

// Every stored reading of one or two characters comes back from its
// hiragana as a reading typed in hiragana (ゔ typed as ヴ, which Shift-JIS
// has) is stored.
TEST(KanaToHiraganaTest, FoldsBackToTheStoredReading) {
  std::string bytes;
  for (int b = '0'; b <= '9'; ++b) bytes += static_cast<char>(b);
  for (int b = 'A'; b <= 'Z'; ++b) bytes += static_cast<char>(b);
  for (int b = 0xA6; b <= 0xDF; ++b) bytes += static_cast<char>(b);
  for (char a : bytes) {
    for (char b : bytes) {
      for (std::string stored : {std::string(1, a), std::string{a, b}}) {
        if (!Kana_ToStored(stored)) continue;
        std::string hiragana = Kana_ToHiragana(stored);
        for (std::size_t at; (at = hiragana.find("ゔ")) != std::string::npos;) hiragana.replace(at, 3, "ヴ");
        EXPECT_EQ(Kana_ToStored(Sjis(hiragana)), stored) << hiragana;
      }
    }
  }
}

TEST(WordToDisplayTest, RestoresOneByteCharacters) {
  struct {
    std::string typed, shown;
  } cases[] = {
      {"A~", "A~"},
      {Sjis("ｶﾞ"), Sjis("ｶﾞ")},
      {" ", " "},
      {Sjis("!_`｡ﾟ"), Sjis("!_`｡ﾟ")},
      {Sjis("漢字"), Sjis("漢字")},
      {"a\tb", "ab"},
      {Sjis("山田 A"), Sjis("山田 A")},
  };
  for (const auto& c : cases) {
    std::optional<std::string> stored = Word_ToStored(c.typed);
    ASSERT_TRUE(stored) << c.typed;
    EXPECT_EQ(Word_ToDisplay(*stored), c.shown);
    char buffer[kMaxWordBytes];
    EXPECT_EQ(Word_ToDisplayIn(*stored, buffer), c.shown);
  }
  // The buffer holds the longest stored form, and only that much is read.
  char buffer[kMaxWordBytes];
  EXPECT_EQ(Word_ToDisplayIn(Rep(Sjis("字"), 16), buffer), Rep(Sjis("字"), 16));
  EXPECT_EQ(Word_ToDisplayIn(Rep(Sjis("字"), 17), buffer), Rep(Sjis("字"), 16));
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
      {Sjis("んｱ"), Sjis("ﾝｱ")},  // ん folds although no reading begins with it
      {Sjis("字"), Sjis("字")},  // kanji stays
      {Sjis("ゎ"), Sjis("ゎ")},  // ゎ has no narrow form: stays hiragana
      {"ab,c", "AB,C"},
      {Sjis("ａＡ"), "AA"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Kana_Fold(c.in), c.out);
  std::string big(300000, 'a');
  EXPECT_EQ(Kana_Fold(big), std::string(300000, 'A'));
}

// A reading stored the long way: folded whole, then its refusal looked for.
std::optional<std::string> StoredTheLongWay(std::string_view text) {
  if (Kana_RefusalTheLongWay(text)) return std::nullopt;
  return Kana_Fold(text);
}

// Kana_Store's answer, its refusal included, as the long way gives it.
::testing::AssertionResult StoresTheLongWay(std::string_view text) {
  char buffer[kMaxKanaBytes];
  const StoredText got = Kana_Store(text, buffer);
  const Refusal want = Kana_RefusalTheLongWay(text);
  if (got.refusal.reason != want.reason || got.refusal.number != want.number || got.refusal.at != want.at ||
      got.refusal.size != want.size)
    return ::testing::AssertionFailure() << "refused as " << int(got.refusal.reason) << " " << got.refusal.number
                                         << " at " << got.refusal.at << "+" << got.refusal.size << ", not "
                                         << int(want.reason) << " " << want.number << " at " << want.at << "+"
                                         << want.size;
  if (!got) return ::testing::AssertionSuccess();
  if (std::optional<std::string>(std::string(got.form)) != StoredTheLongWay(text))
    return ::testing::AssertionFailure() << "stored otherwise";
  return ::testing::AssertionSuccess();
}

// Kana_Store folds and checks at once; it stores every text as the long
// way does, to the same reading or to the same refusal: each one-byte
// character and two-byte code alone, each pair of the characters a reading
// may fold from, and runs about the length a reading may have.
TEST(KanaToStoredTest, StoresAsFoldingWholeDoes) {
  std::vector<std::string> kana;
  for (int b = 0; b < 0x100; ++b) {
    const std::string one(1, static_cast<char>(b));
    ASSERT_TRUE(StoresTheLongWay(one)) << b;
    if (!IsLeadByte(static_cast<std::uint8_t>(b))) {
      if (Kana_ToStored(one) || (b >= 'a' && b <= 'z')) kana.push_back(one);
      continue;
    }
    for (int t = 0; t < 0x100; ++t) {
      const std::string two = ByteString({static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(t)});
      ASSERT_TRUE(StoresTheLongWay(two)) << b << " " << t;
      if (Kana_ToStored(two)) kana.push_back(two);
    }
  }
  ASSERT_GT(kana.size(), 200u);
  for (const std::string& a : kana)
    for (const std::string& b : kana) ASSERT_TRUE(StoresTheLongWay(a + b)) << a + b;
  for (const char* unit : {"が", "か", "a", "ｶﾞ", "ぱー", "Ａ1", "ヴ", "ん", "漢"}) {
    for (int n = 1; n <= 18; ++n) {
      const std::string text = Rep(Sjis(unit), n);
      EXPECT_TRUE(StoresTheLongWay(text)) << text;
      EXPECT_TRUE(StoresTheLongWay(Sjis("あ") + text)) << text;
      EXPECT_TRUE(StoresTheLongWay(text + Sjis("字"))) << text;
    }
  }
}

TEST(KanaKeyTest, OrdersAsTheBytesDo) {
  // Every pair of these readings: a prefix, bytes at either end of the
  // range, and the ninth byte, where the second number begins.
  const std::vector<std::string> readings = {
      "", "0", "00", "0A", "A", "Z", Sjis("ｱ"), Sjis("ｱﾞ"), Sjis("ﾝ"), Sjis("ﾟ"),
      "ABC", "ABCD", "ABCDE", "ABCDEFG", "ABCDEFGH", "ABCDEFGH0", "ABCDEFGHZ", "ABCDEFGH" + Sjis("ｱ"),
      "ABCDEFGHIJ", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOZ", Rep(Sjis("ﾟ"), 16),
      Rep(Sjis("ﾟ"), 7), Rep(Sjis("ﾟ"), 11)};
  for (const std::string& a : readings)
    for (const std::string& b : readings)
      EXPECT_EQ(Kana_Key(a) <=> Kana_Key(b), std::string_view(a) <=> std::string_view(b))
          << a << " " << b;
}

TEST(StrClipTest, KeepsAtMost32Bytes) {
  EXPECT_EQ(Str_Clip(std::string(40, 'x')), std::string(32, 'x'));
  EXPECT_EQ(Str_Clip("short"), "short");
}

// One element put in, left out or changed, anywhere in the text; two of
// them, or two swapped, are more. Each case both ways round.
TEST(WithinOneEditTest, OnePutInLeftOutOrChanged) {
  struct {
    std::string_view a, b;
    bool within;
  } cases[] = {
      {"", "", true},        {"", "a", true},        {"", "ab", false},      {"abc", "abc", true},
      {"abc", "xbc", true},  {"abc", "axc", true},   {"abc", "abx", true},   {"abc", "xabc", true},
      {"abc", "axbc", true}, {"abc", "abcx", true},  {"abc", "bc", true},    {"abc", "ac", true},
      {"abc", "ab", true},   {"abc", "xbx", false},  {"abc", "bac", false},  {"abc", "bca", false},
      {"abc", "xbcd", false}, {"abc", "abcxy", false}, {"abc", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithinOneEdit(c.a, c.b), c.within) << c.a << " " << c.b;
    EXPECT_EQ(WithinOneEdit(c.b, c.a), c.within) << c.b << " " << c.a;
  }
}

// The elements compared and how: letters case aside, as command words are;
// Shift-JIS characters, where a two-byte character is one element.
TEST(WithinOneEditTest, ComparesTheElementsItIsGiven) {
  auto any_case = [](char a, char b) { return (a | 0x20) == (b | 0x20); };
  EXPECT_TRUE(WithinOneEdit(std::string_view("debu"), std::string_view("DEBUG"), any_case));
  EXPECT_FALSE(WithinOneEdit(std::string_view("debu"), std::string_view("DEBUG")));
  const std::string narrow_text = Sjis("動カ5"), wide_text = Sjis("動カ５");
  const std::string_view narrow = narrow_text, wide = wide_text;
  EXPECT_FALSE(WithinOneEdit(narrow, wide));
  const std::vector<std::string_view> narrow_chars = {narrow.substr(0, 2), narrow.substr(2, 2), narrow.substr(4)};
  const std::vector<std::string_view> wide_chars = {wide.substr(0, 2), wide.substr(2, 2), wide.substr(4)};
  EXPECT_TRUE(WithinOneEdit(narrow_chars, wide_chars));
}

}  // namespace
