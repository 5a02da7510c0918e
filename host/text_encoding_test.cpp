#include "host/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "host/sjis_testing.h"
#include "host/utf16_testing.h"

namespace {

// The judgement of a file without a mark, by its sample: the tally of the
// whole file is asked for all but UTF-16, a pipe is judged by its block,
// and a failure of the reading is a failure of the judgement.
TEST(TextEncodingDetectTest, JudgedBySample) {
  using E = TextEncoding;
  std::string japanese;  // Japanese UTF-8 with one broken byte after the first KiB
  while (japanese.size() < 1100) japanese += "あいうえお\n";
  japanese += "\xFF\n";
  std::string gboard = "# Gboard Dictionary version:1\n";  // mostly ASCII, the same
  while (gboard.size() < 1100) gboard += "btw\tby the way\ten-US\n";
  gboard += "いぬ\t犬\tja-JP\nx\xC0y\tx\ten-US\n";
  std::string latin;  // two-byte UTF-8 alone, which is also Shift-JIS half-width katakana
  while (latin.size() < 1100) latin += "cafe\tcafé\n";
  std::string outside_bmp;  // Japanese script of four bytes and of U+FFE0-FFEE
  for (int i = 0; i < 10; ++i) outside_bmp += "𠮷野,￥\n";
  outside_bmp += "\x80\n";
  const std::string cut = "あいう" + std::string("\xE3\x81");  // a character cut by the block's end
  struct Case {
    const char* name;
    std::string file;
    bool can_read_again;
    bool reading_fails;
    std::optional<E> encoding;
    bool asked;
  } cases[] = {
      {"Utf16LeByLineEnds", Utf16("あ\nい\r\n", true), true, false, E::kUtf16Le, false},
      {"Utf16BeByLineEnds", Utf16("あ\r\n", false), true, true, E::kUtf16Be, false},
      {"Utf16WithAKanjiOfALineFeedByte", Utf16("うえ\t上\nした\t下\n", true), true, false, E::kUtf16Le, false},
      {"NulBesideOneLineEnd", std::string("ab,c\0\nef,gh\n", 12), true, false, E::kShiftJis, true},
      {"NulBesideOneLineEndOfTwo", std::string("a\0\nb\0\n", 6), true, false, E::kShiftJis, true},
      {"HalfWidthKatakanaLikeTwoByteUtf8", Sjis("AB,ﾂｱ\r\n"), true, false, E::kShiftJis, true},
      {"HalfWidthKatakanaAndAscii", Sjis("ﾊｲ,OK\r\n"), true, false, E::kShiftJis, true},
      {"TwoByteUtf8Alone", latin, true, false, E::kShiftJis, true},
      {"AsciiAlone", "a,b\n", true, false, E::kShiftJis, true},
      {"ValidWhole", "a,あ\n", true, false, E::kUtf8, true},
      {"InvalidLaterButMostlyJapanese", japanese, true, false, E::kUtf8, true},
      {"MostlyAsciiInvalidLater", gboard, true, false, E::kUtf8, true},
      {"JapaneseOutsideTheBmp", outside_bmp, true, false, E::kUtf8, true},
      {"ShiftJis", Sjis("ｱｲ,愛\n"), true, false, E::kShiftJis, true},
      {"ReadingFails", "a,あ\n", true, true, std::nullopt, true},
      {"PipeByItsBlock", "a,あ\n", false, false, E::kUtf8, false},
      {"PipeBlockCutInACharacter", cut, false, false, E::kUtf8, false},
      {"PipeShiftJis", Sjis("ｱｲ,愛\n"), false, false, E::kShiftJis, false},
      {"PipeHalfWidthKatakana", Sjis("AB,ﾂｱ\r\n"), false, false, E::kShiftJis, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    EncodingSample sample{c.file, nullptr};
    if (c.can_read_again) sample.whole = [&]() -> std::optional<Utf8Tally> {
      asked = true;
      if (c.reading_fails) return std::nullopt;
      Utf8Tally tally;
      tally.Add(c.file);
      tally.End();
      return tally;
    };
    EXPECT_EQ(TextEncoding_Detect(sample), c.encoding) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
  }
}

// A tally gathered block by block is the tally of the whole, wherever the
// blocks are cut: in a character, in a broken one, or before a byte that
// breaks a character begun in the block before.
TEST(Utf8TallyTest, SameWhereverTheBlocksAreCut) {
  const std::string text = "a𠮷\xE3\x81" "b\xE3\x81\xE3\x81\x82\xC2\xB1\x80\xF0\x9F";
  Utf8Tally whole;
  whole.Add(text);
  whole.End();
  EXPECT_EQ(whole.high, 16u);
  EXPECT_EQ(whole.valid, 9u);     // 𠮷, あ, ±
  EXPECT_EQ(whole.japanese, 7u);  // 𠮷, あ
  EXPECT_TRUE(whole.long_sequence);
  for (std::size_t first = 0; first <= text.size(); ++first)
    for (std::size_t second = first; second <= text.size(); ++second) {
      Utf8Tally parts;
      parts.Add(text.substr(0, first));
      parts.Add(text.substr(first, second - first));
      parts.Add(text.substr(second));
      parts.End();
      EXPECT_EQ(std::tie(parts.high, parts.valid, parts.japanese, parts.long_sequence),
                std::tie(whole.high, whole.valid, whole.japanese, whole.long_sequence))
          << first << " " << second;
    }
}

// A mark names its encoding unless the caller set another.
TEST(TextEncodingMarkTest, MarkOfTheStart) {
  using E = TextEncoding;
  struct Case {
    std::string start;
    std::optional<E> forced;
    std::optional<E> marked;
  } cases[] = {
      {"\xEF\xBB\xBF" "a", std::nullopt, E::kUtf8},
      {"\xFF\xFE" "a", std::nullopt, E::kUtf16Le},
      {"\xFE\xFF", std::nullopt, E::kUtf16Be},
      {"\xFF\xFE", E::kUtf16Le, E::kUtf16Le},
      {"\xFF\xFE", E::kShiftJis, std::nullopt},
      {"\xEF\xBB", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const TextEncodingRow* row = TextEncoding_MarkOf(c.start, c.forced);
    EXPECT_EQ(row ? std::optional<E>(row->encoding) : std::nullopt, c.marked) << c.start.size();
  }
}

}  // namespace
