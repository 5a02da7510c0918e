#include "word/uw.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/console_capture.h"

namespace {

const std::string kYamada = "\xD4\xCF\xC0\xDE";     // ﾔﾏﾀﾞ
const std::string kYamadaKanji = "\x8E\x52\x93\x63";  // 山田

std::unique_ptr<UW> Make(std::string_view kana, std::string_view word, std::uint16_t pos = 0) {
  auto uw = UW_New();
  EXPECT_EQ(UW_SetKana(*uw, kana), 1) << kana;
  EXPECT_EQ(UW_SetWord(*uw, word), 1) << word;
  UW_SetPos(*uw, pos);
  return uw;
}

TEST(UWTest, NewRecordIsEmptyAndDumpsWithoutLineEnd) {
  auto uw = UW_New();
  ASSERT_TRUE(uw);
  EXPECT_FALSE(uw->Kana);
  EXPECT_FALSE(uw->Word);
  ConsoleCapture cap;
  UW_Dump(*uw);
  EXPECT_EQ(cap.out, "[0000],[0000],");
}

TEST(UWTest, SettersStoreFoldedFormsAndKeepOldOnRefusal) {
  auto uw = UW_New();
  ASSERT_EQ(UW_SetKana(*uw, "\x82\xE2\x82\xDC\x82\xBE"), 1);  // やまだ
  EXPECT_EQ(*uw->Kana, kYamada);
  EXPECT_EQ(uw->RomPos, 841);
  ASSERT_EQ(UW_SetKana(*uw, "\xB1"), 1);  // ｱ: the second setting wins
  EXPECT_EQ(*uw->Kana, "\xB1");
  EXPECT_EQ(uw->RomPos, 76);
  EXPECT_EQ(UW_SetKana(*uw, "\xDD\xB1"), 0);  // begins with ﾝ
  EXPECT_EQ(*uw->Kana, "\xB1");
  EXPECT_EQ(uw->RomPos, 76);
  EXPECT_EQ(UW_SetWord(*uw, std::string(17, 'a')), 0);
  EXPECT_FALSE(uw->Word);
  EXPECT_EQ(UW_SetWord(*uw, "ab"), 1);
  EXPECT_EQ(*uw->Word, "\x85\x81\x85\x82");
}

TEST(UWTest, CompareOrdersReadingThenWordThenCode) {
  // Each row orders strictly before the next.
  std::vector<std::unique_ptr<UW>> ordered;
  ordered.push_back(Make("1", "\x8E\x9A"));
  ordered.push_back(Make("A", "\x8E\x9A"));
  ordered.push_back(Make("\xB1", "\x8E\x9A"));
  ordered.push_back(Make("\xB1\xB2", "\x82\x60"));        // full-width Ａ
  ordered.push_back(Make("\xB1\xB2", "A"));               // narrow A, stored 0x8560
  ordered.push_back(Make("\xB1\xB2", "\x88\xA4"));        // 愛
  ordered.push_back(Make("\xB1\xB2", "\x88\xA4", 0x0102));
  ordered.push_back(Make("\xB1\xB2", "\x88\xA4", 0x8008));
  ordered.push_back(Make("\xB2", "\x8E\x9A"));
  for (std::size_t i = 0; i < ordered.size(); ++i)
    for (std::size_t j = 0; j < ordered.size(); ++j) {
      int c = UW_Compare(*ordered[i], *ordered[j]);
      int want = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ((c > 0) - (c < 0), want) << i << " " << j;
    }
  auto a = Make(kYamada, kYamadaKanji);
  auto b = Make(kYamada, kYamadaKanji);
  b->RomPos = 1;
  EXPECT_EQ(UW_Compare(*a, *b), 0);
}

TEST(UWTest, ReadingTests) {
  auto uw = Make(kYamada, kYamadaKanji);
  auto empty = Make("", kYamadaKanji);
  struct {
    std::optional<std::string_view> prefix;
    int yamada, none;
  } cases[] = {
      {std::nullopt, 1, 1},
      {"", 1, 1},
      {"\x82\xE2", 1, 0},                  // や
      {"\xD4\xCF\xC0", 1, 0},              // ﾔﾏﾀ also matches ﾔﾏﾀﾞ byte-wise
      {"\xD4\xCF\xC0\xDE\xC0", 0, 0},      // ﾔﾏﾀﾞﾀ: longer than the reading
      {"\x83\x84\x83\x7D\x83\x5F", 1, 0},  // ヤマダ
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UW_KanaHasPrefix(*uw, c.prefix), c.yamada);
    EXPECT_EQ(UW_KanaHasPrefix(*empty, c.prefix), c.none);
  }
  EXPECT_EQ(UW_KanaStartsWith(*uw, '\xD4'), 1);
  EXPECT_EQ(UW_KanaStartsWith(*uw, '\xCF'), 0);
  EXPECT_EQ(UW_KanaStartsWith(*empty, '\0'), 0);
}

TEST(UWTest, PackWritesEntryBytes) {
  auto uw = Make(kYamada, kYamadaKanji, 0x8008);
  EXPECT_EQ(UW_PackedSize(*uw, "\xB1"), 12u);
  EXPECT_EQ(UW_PackedSize(*uw, kYamada), 8u);
  std::vector<std::uint8_t> buf(12, 0xEE);
  EXPECT_EQ(UW_Pack(*uw, buf, ""), kYamada);
  const std::vector<std::uint8_t> full = {0xD4, 0xCF, 0xC0, 0xDE, 0x8E, 0x52,
                                          0x93, 0x63, 0x08, 0x80, 841 & 0xFF, 841 >> 8};
  EXPECT_EQ(buf, full);
  std::vector<std::uint8_t> shared(8, 0xEE);
  UW_Pack(*uw, shared, kYamada);
  EXPECT_EQ(shared, std::vector<std::uint8_t>(full.begin() + 4, full.end()));
}

TEST(UWTest, PrintsThreeLineForms) {
  auto uw = Make(kYamada, kYamadaKanji, 0x8008);
  auto odd = Make("\xB1", "a,b", 0x0D04);  // code not in the table
  ConsoleCapture cap;
  UW_Dump(*uw);
  UW_PrintFileLine(*uw);
  UW_PrintListLine(*uw);
  UW_Dump(*odd);
  UW_PrintFileLine(*odd);
  EXPECT_EQ(cap.out,
            "[8008],[0841],\xD4\xCF\xC0\xDE,\x8E\x52\x93\x63\r\n"
            "\xD4\xCF\xC0\xDE,\x8E\x52\x93\x63,\x8C\xC5\x95\x63\x8E\x9A\r\n"
            "\xD4\xCF\xC0\xDE '\x8E\x52\x93\x63' \x8C\xC5\x95\x63\x8E\x9A\r\n"
            "[0d04],[0076],\xB1,a,b\r\n"
            "\xB1,a,b,\x96\xB3\x8E\x77\x92\xE8\r\n");
}

}  // namespace
