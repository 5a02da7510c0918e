/*
 * Checks the console output of the two listings byte for byte, in Shift-JIS. A fixture fills a set
 * with four words out of order; each test then captures the console, lists or dumps the set
 * through a filter, and compares everything that was printed.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "host/console_capture.h"
#include "word/rom.h"
#include "wordset/uws.h"

namespace {

const std::string kHeader =  // 辞書保守ユーティリティ単語ファイル
    "\x8E\xAB\x8F\x91\x95\xDB\x8E\xE7\x83\x86\x81\x5B\x83\x65\x83\x42\x83\x8A\x83\x65\x83\x42"
    "\x92\x50\x8C\xEA\x83\x74\x83\x40\x83\x43\x83\x8B\r\n";
const std::string kNoun = "\x8A\xEE\x96\xBC\x8E\x8C";    // 基名詞
// Also printed for a code that has no name of its own, such as the 0x0D04 of ｶｲ.
const std::string kNone = "\x96\xB3\x8E\x77\x92\xE8";    // 無指定
const std::string kFamily = "\x8C\xC5\x95\x63\x8E\x9A";  // 固苗字

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ = UWS_New();
    Add("\xB6\xDE\xAF\xBA\xB3", "\x8A\x77\x8D\x5A", 0x8002);  // ｶﾞｯｺｳ 学校 基名詞
    Add("\xB6\xB2", "a,b", 0x0D04);                          // ｶｲ a,b (code not listed)
    Add("\xD4\xCF\xC0\xDE", "\x8E\x52\x93\x63", 0x8008);     // ﾔﾏﾀﾞ 山田 固苗字
    Add("ABC", "\x82\x60", 0);                               // ABC Ａ
  }
  // A failed ASSERT leaves this helper only, so SetUp would go on to the next word. The texts must
  // already be in stored form.
  void Add(std::string_view kana, std::string_view word, std::uint16_t pos) {
    UW uw;
    ASSERT_EQ(UW_SetKana(uw, kana), 1);
    ASSERT_EQ(UW_SetWord(uw, word), 1);
    UW_SetPos(uw, pos);
    ASSERT_EQ(UWS_AddItem(*set_, uw), 1);
  }
  std::unique_ptr<UWS> set_;
};

// The comma inside a,b is not escaped. RegFile_SplitLine can still read the line back, because it
// cuts at the first and last commas only.
TEST_F(ListingTest, FileStyleIsAWordFile) {
  ConsoleCapture cap;
  UWS_List(*set_, std::nullopt, 0);
  EXPECT_EQ(cap.out, kHeader + "ABC,\x82\x60," + kNone + "\r\n" +
                         "\xB6\xB2,a,b," + kNone + "\r\n" +
                         "\xB6\xDE\xAF\xBA\xB3,\x8A\x77\x8D\x5A," + kNoun + "\r\n" +
                         "\xD4\xCF\xC0\xDE,\x8E\x52\x93\x63," + kFamily + "\r\n");
  EXPECT_EQ(cap.err, "");
}

TEST_F(ListingTest, DisplayStyleAndFilters) {
  // The filter is folded like a reading and compared as a prefix: full-width ガ becomes the two
  // bytes B6 DE and so leaves out ｶｲ. Every case sets a filter, which the failure message
  // dereferences.
  struct {
    std::optional<std::string> filter;
    std::string shown;
  } cases[] = {
      {"\x82\xA9", "\xB6\xB2 'a,b' " + kNone + "\r\n" +  // か matches ｶｲ and ｶﾞｯｺｳ
                       "\xB6\xDE\xAF\xBA\xB3 '\x8A\x77\x8D\x5A' " + kNoun + "\r\n"},
      {"\x83\x4B", "\xB6\xDE\xAF\xBA\xB3 '\x8A\x77\x8D\x5A' " + kNoun + "\r\n"},  // ガ
      {"abc", "ABC '\x82\x60' " + kNone + "\r\n"},
      {"\x82\x60\x82\x61", "ABC '\x82\x60' " + kNone + "\r\n"},  // ＡＢ
      {"\xD4\xCF\xC0\xDE\xC0", ""},
      {"\x8E\x9A", ""},
  };
  for (const auto& c : cases) {
    ConsoleCapture cap;
    UWS_List(*set_, c.filter, 1);
    EXPECT_EQ(cap.out, c.shown) << *c.filter;
  }
}

TEST_F(ListingTest, DumpCountsWhatItShows) {
  UW uw;
  UW_SetKana(uw, "ABC");
  UW_SetWord(uw, "\x82\x60");
  UWS_DisableItem(*set_, uw);
  // ｶｲ's position depends on the boundary data; ｶﾞｯｺｳ and ﾔﾏﾀﾞ are fixed points.
  char kai_buf[32];
  // With a four-digit position the line takes 22 bytes and its NUL, so the buffer has room to
  // spare.
  std::snprintf(kai_buf, sizeof kai_buf, "[0d04],[%04d],\xB6\xB2,a,b\r\n", Rom_Position("\xB6\xB2"));
  const std::string kai = kai_buf;
  ConsoleCapture cap;
  UWS_Dump(*set_, std::string("\xB6"));
  // An empty filter is a prefix of every reading, so all three words still enabled are counted.
  UWS_Dump(*set_, std::string(""));
  // ABC is disabled and nothing else begins with A, yet the file style prints its header.
  UWS_List(*set_, std::string("A"), 0);
  EXPECT_EQ(cap.out,
            kai +
                "[8002],[0235],\xB6\xDE\xAF\xBA\xB3,\x8A\x77\x8D\x5A\r\n"
                "Count = 2\r\n" +
                kai +
                "[8002],[0235],\xB6\xDE\xAF\xBA\xB3,\x8A\x77\x8D\x5A\r\n"
            "[8008],[0841],\xD4\xCF\xC0\xDE,\x8E\x52\x93\x63\r\n"
            "Count = 3\r\n" +
                kHeader);
}

// With no words the file style still prints its header, the display style prints nothing, and the
// dump gives a count of zero.
TEST(ListingEmptyTest, EmptySet) {
  auto set = UWS_New();
  ConsoleCapture cap;
  UWS_List(*set, std::nullopt, 0);
  UWS_List(*set, std::nullopt, 1);
  UWS_Dump(*set, std::nullopt);
  EXPECT_EQ(cap.out, kHeader + "Count = 0\r\n");
}

}  // namespace
