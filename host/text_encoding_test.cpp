#include "host/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "host/sjis_testing.h"
#include "host/utf16_testing.h"

namespace {

// The judgement of a file without a mark, by its sample: the file's whole
// reading is asked for all but UTF-16, and a failure of it is a failure of
// the judgement.
TEST(TextEncodingDetectTest, JudgedBySample) {
  using E = TextEncoding;
  std::string japanese;  // mostly Japanese UTF-8, 1 KiB and more
  while (japanese.size() < 1100) japanese += "あいうえお\n";
  std::string latin;
  while (latin.size() < 1100) latin += "yamada\tYamada\n";
  const std::string cut = std::string(10, 'a') + "\xE3\x81";  // a character cut by the block's end
  struct Case {
    const char* name;
    std::string block;
    std::optional<bool> all_utf8;  // what reading it whole answers
    bool can_read_again;
    std::optional<E> encoding;
    bool asked;
  } cases[] = {
      {"Utf16LeByLineEnds", Utf16("あ\n", true), false, true, E::kUtf16Le, false},
      {"Utf16BeByLineEnds", Utf16("あ\r\n", false), std::nullopt, true, E::kUtf16Be, false},
      {"ValidWhole", "a,b\n", true, true, E::kUtf8, true},
      {"InvalidLaterButMostlyUtf8", japanese, false, true, E::kUtf8, true},
      {"InvalidLaterNotJapanese", latin, false, true, E::kShiftJis, true},
      {"ShiftJis", Sjis("ｱｲ,愛\n"), false, true, E::kShiftJis, true},
      {"ReadingFails", "a,b\n", std::nullopt, true, std::nullopt, true},
      {"PipeByItsBlock", "a,b\n", std::nullopt, false, E::kUtf8, false},
      {"PipeBlockCutInACharacter", cut, std::nullopt, false, E::kUtf8, false},
      {"PipeShiftJis", Sjis("ｱｲ,愛\n"), std::nullopt, false, E::kShiftJis, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    EncodingSample sample{c.block, nullptr};
    if (c.can_read_again) sample.all_utf8 = [&] {
      asked = true;
      return c.all_utf8;
    };
    EXPECT_EQ(TextEncoding_Detect(sample), c.encoding) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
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
