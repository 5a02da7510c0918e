/*
 * Checks the word listings and the debug dump by comparing the bytes that reach the console with
 * text put together in the tests. Words go into a set through the reading, written-form and code
 * setters, and a listing runs while a ConsoleCapture is alive, so the set has to be filled before
 * the output is compared. Expected lines stand in the set's order, not in the order of adding. The
 * last test calls the line functions directly, without a set.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "host/status_testing.h"
#include "host/console_capture.h"
#include "host/messages.h"
#include "host/sjis_testing.h"
#include "word/rom.h"
#include "host/messages_testing.h"
#include "app/listing.h"
#include "wordset/uws.h"

namespace {

const std::string kHeader = Said(msg::kWordFileHeader);
const std::string kNoun(msg::kPos8002);
// Expected both for code 0 and for a code that the table lacks, such as 0x0D04, so the listings
// cannot tell the two apart; the dump can.
const std::string kNone(msg::kPos0000);
const std::string kFamily(msg::kPos8008);

class ListingTest : public ::testing::Test {
 protected:
  // Words are added out of order on purpose: ABC goes in last and is expected first, and ｶｲ is
  // expected before ｶﾞｯｺｳ.
  void SetUp() override {
    set_ = UWS_New();
    Add(Sjis("ｶﾞｯｺｳ"), Sjis("学校"), 0x8002);
    Add(Sjis("ｶｲ"), "a,b", 0x0D04);  // a code not listed
    Add(Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), 0x8008);
    Add("ABC", Sjis("Ａ"), 0);
  }
  // A failed ASSERT leaves only this function, so SetUp goes on to the next word; GoogleTest then
  // skips the test body.
  void Add(std::string_view kana, std::string_view word, std::uint16_t code) {
    UW uw;
    ASSERT_EQ(UW_SetKana(uw, kana), 1);
    ASSERT_EQ(UW_SetWord(uw, word), 1);
    UW_SetPos(uw, code);
    ASSERT_EQ(UWS_AddItem(*set_, uw), 1);
  }
  std::unique_ptr<UWS> set_;
};

TEST_F(ListingTest, FileStyleIsAWordFile) {
  ConsoleCapture cap;
  UWS_List(*set_, std::nullopt, 0);
  // The comma inside a,b is written as it is, so that line has three commas where the others have
  // two.
  EXPECT_EQ(cap.out, kHeader + Sjis("ABC,Ａ,") + kNone + "\r\n" +
                         Sjis("ｶｲ,a,b,") + kNone + "\r\n" +
                         Sjis("ｶﾞｯｺｳ,学校,") + kNoun + "\r\n" +
                         Sjis("ﾔﾏﾀﾞ,山田,") + kFamily + "\r\n");
  EXPECT_EQ(cap.err, "");
}

TEST_F(ListingTest, DisplayStyleAndFilters) {
  // ガ folds to ｶ and a separate voicing mark, which shuts out ｶｲ, while か folds to the single byte
  // ｶ that begins both readings.
  struct {
    std::optional<std::string> filter;
    std::string shown;
  } cases[] = {
      {Sjis("か"), Sjis("ｶｲ 'a,b' ") + kNone + "\r\n" +  // matches ｶｲ and ｶﾞｯｺｳ
                       Sjis("ｶﾞｯｺｳ '学校' ") + kNoun + "\r\n"},
      {Sjis("ガ"), Sjis("ｶﾞｯｺｳ '学校' ") + kNoun + "\r\n"},
      {"abc", Sjis("ABC 'Ａ' ") + kNone + "\r\n"},
      {Sjis("ＡＢ"), Sjis("ABC 'Ａ' ") + kNone + "\r\n"},
      {Sjis("ﾔﾏﾀﾞﾀ"), ""},
      {Sjis("字"), ""},
  };
  for (const auto& c : cases) {
    ConsoleCapture cap;
    UWS_List(*set_, c.filter, 1);
    // Dereferencing is allowed because each row here has a filter.
    EXPECT_EQ(cap.out, c.shown) << *c.filter;
  }
}

TEST_F(ListingTest, DumpCountsWhatItShows) {
  UW uw;
  EXPECT_TRUE(UW_SetKana(uw, "ABC"));
  EXPECT_TRUE(UW_SetWord(uw, Sjis("Ａ")));
  // Code 0, left unset in uw, matches the stored ABC entry. Once disabled, it is missing from the
  // second dump, which counts 3 of the 4 words, and the list filtered by A is the header alone.
  UWS_DisableItem(*set_, uw);
  // ｶｲ's position depends on the boundary data; ｶﾞｯｺｳ and ﾔﾏﾀﾞ are fixed points.
  char kai_codes[32];
  // The code is shown as four hexadecimal digits, the position as four decimal ones.
  std::snprintf(kai_codes, sizeof kai_codes, "[0d04],[%04d],", Rom_Position(Sjis("ｶｲ")));
  const std::string kai = kai_codes + Sjis("ｶｲ,a,b") + "\r\n";
  const std::string gakko = Sjis("[8002],[0235],ｶﾞｯｺｳ,学校") + "\r\n";
  const std::string yamada = Sjis("[8008],[0841],ﾔﾏﾀﾞ,山田") + "\r\n";
  ConsoleCapture cap;
  UWS_Dump(*set_, Sjis("ｶ"));
  UWS_Dump(*set_, std::string(""));
  UWS_List(*set_, std::string("A"), 0);
  EXPECT_EQ(cap.out, kai + gakko + Said(msg::kDumpCount, {"2"}) + kai + gakko + yamada +
                         Said(msg::kDumpCount, {"3"}) + kHeader);
}

TEST(ListingEmptyTest, EmptySet) {
  auto set = UWS_New();
  ConsoleCapture cap;
  UWS_List(*set, std::nullopt, 0);
  UWS_List(*set, std::nullopt, 1);
  UWS_Dump(*set, std::nullopt);
  EXPECT_EQ(cap.out, kHeader + Said(msg::kDumpCount, {"0"}));
}

// A listing keeps the words whose reading begins with the filter as the
// program folds it (kana of any width, byte for byte), and all without one.
TEST(ListingFilterTest, KeepsTheReadingsThatBeginWithTheFoldedFilter) {
  const std::string yamada = Sjis("ﾔﾏﾀﾞ"), kanji = Sjis("山田");
  auto set = UWS_New();
  UW with, without;
  ASSERT_EQ(UW_SetKana(with, yamada), 1);
  ASSERT_EQ(UW_SetWord(with, kanji), 1);
  // An empty reading begins only with an empty prefix, so this word drops out as soon as a filter
  // has text.
  ASSERT_EQ(UW_SetKana(without, ""), 1);
  ASSERT_EQ(UW_SetWord(without, kanji), 1);
  ASSERT_EQ(UWS_AddItem(*set, with), 1);
  ASSERT_EQ(UWS_AddItem(*set, without), 1);
  const std::string yamada_line = yamada + " '" + kanji + "' " + kNone + "\r\n";
  const std::string empty_line = " '" + kanji + "' " + kNone + "\r\n";
  struct {
    std::optional<std::string> prefix;
    bool yamada, none;
  } cases[] = {
      {std::nullopt, true, true},
      {"", true, true},
      {Sjis("や"), true, false},
      {Sjis("ﾔﾏﾀ"), true, false},    // also matches ﾔﾏﾀﾞ byte-wise
      {Sjis("ﾔﾏﾀﾞﾀ"), false, false},  // longer than the reading
      {Sjis("ヤマダ"), true, false},
  };
  for (const auto& c : cases) {
    ConsoleCapture cap;
    UWS_List(*set, c.prefix, 1);
    EXPECT_EQ(cap.out, std::string(c.none ? empty_line : "") + (c.yamada ? yamada_line : ""))
        << c.prefix.value_or("(none)");
  }
}

// The three line forms, and a record not yet filled, which has no written
// form and dumps without a line end.
TEST(ListingLineTest, PrintsThreeLineForms) {
  UW uw, odd;
  ASSERT_EQ(UW_SetKana(uw, Sjis("ﾔﾏﾀﾞ")), 1);
  ASSERT_EQ(UW_SetWord(uw, Sjis("山田")), 1);
  UW_SetPos(uw, 0x8008);
  ASSERT_EQ(UW_SetKana(odd, Sjis("ｱ")), 1);
  ASSERT_EQ(UW_SetWord(odd, "a,b"), 1);
  UW_SetPos(odd, 0x0D04);  // code not in the table
  const std::string kYamada = Sjis("ﾔﾏﾀﾞ"), kYamadaKanji = Sjis("山田");
  ConsoleCapture cap;
  {
    // The inner scope ends the Line before cap.out is read, since a Line holds text back until its
    // buffer fills.
    con::Line line(con::kOut);
    UW_Dump(line, uw);
    UW_PrintFileLine(line, uw);
    UW_PrintListLine(line, uw);
    UW_Dump(line, odd);
    UW_PrintFileLine(line, odd);
  }
  const std::string surname(msg::kPos8008), unlisted(msg::kPos0000);
  EXPECT_EQ(cap.out,
            "[8008],[0841]," + kYamada + "," + kYamadaKanji + "\r\n" +
            kYamada + "," + kYamadaKanji + "," + surname + "\r\n" +
            kYamada + " '" + kYamadaKanji + "' " + surname + "\r\n" +
            "[0d04],[0076]," + Sjis("ｱ") + ",a,b\r\n" +
            Sjis("ｱ") + ",a,b," + unlisted + "\r\n");
  ConsoleCapture empty;
  {
    con::Line line(con::kOut);
    UW_Dump(line, UW{});
  }
  EXPECT_EQ(empty.out, "[0000],[0000],");
}

}  // namespace
