#include "word/uw.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/status_testing.h"
#include "host/console_capture.h"
#include "host/messages.h"
#include "host/sjis_testing.h"

namespace {

const std::string kYamada = Sjis("ﾔﾏﾀﾞ");
const std::string kYamadaKanji = Sjis("山田");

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
  ASSERT_EQ(UW_SetKana(*uw, Sjis("やまだ")), 1);
  EXPECT_EQ(*uw->Kana, kYamada);
  EXPECT_EQ(uw->RomPos, 841);
  ASSERT_EQ(UW_SetKana(*uw, Sjis("ｱ")), 1);  // the second setting wins
  EXPECT_EQ(*uw->Kana, Sjis("ｱ"));
  EXPECT_EQ(uw->RomPos, 76);
  EXPECT_EQ(UW_SetKana(*uw, Sjis("ﾝｱ")), 0);  // begins with ﾝ
  EXPECT_EQ(*uw->Kana, Sjis("ｱ"));
  EXPECT_EQ(uw->RomPos, 76);
  EXPECT_EQ(UW_SetWord(*uw, std::string(17, 'a')), 0);
  EXPECT_FALSE(uw->Word);
  EXPECT_EQ(UW_SetWord(*uw, "ab"), 1);
  EXPECT_EQ(*uw->Word, ByteString({0x85, 0x81, 0x85, 0x82}));
}

// A text in stored form is answered as it is, without a copy; any other as
// the setters store it, or refused as they refuse it.
TEST(UWTest, StoredFormsAsTheSettersStoreThem) {
  using Fn = Status (*)(UW&, std::string_view, std::string_view&);
  using SetFn = Status (*)(UW&, std::string_view);
  struct Case {
    Fn stored;
    SetFn set;
    std::string text;
  } cases[] = {
      {UW_StoredKana, UW_SetKana, kYamada},         {UW_StoredKana, UW_SetKana, Sjis("やまだ")},
      {UW_StoredKana, UW_SetKana, "ab1"},           {UW_StoredKana, UW_SetKana, Sjis("ﾝｱ")},
      {UW_StoredKana, UW_SetKana, ""},              {UW_StoredKana, UW_SetKana, std::string(17, 'A')},
      {UW_StoredWord, UW_SetWord, Sjis("山田")},    {UW_StoredWord, UW_SetWord, "ab"},
      {UW_StoredWord, UW_SetWord, Sjis("ﾔﾏﾀﾞ")},   {UW_StoredWord, UW_SetWord, ""},
      {UW_StoredWord, UW_SetWord, std::string(17, 'a')},
  };
  for (const Case& c : cases) {
    auto by_setter = UW_New();
    const bool set = c.set(*by_setter, c.text) == 1;
    const std::optional<std::string>& want = c.stored == UW_StoredKana ? by_setter->Kana : by_setter->Word;
    auto uw = UW_New();
    std::string_view got = "untouched";
    const Status st = c.stored(*uw, c.text, got);
    ASSERT_EQ(st.ok(), set) << c.text;
    if (!set) {
      EXPECT_EQ(got, "untouched") << c.text;
      continue;
    }
    EXPECT_EQ(got, *want) << c.text;
    if (got == c.text) {
      EXPECT_EQ(got.data(), c.text.data()) << "copied: " << c.text;
    }
  }
}

TEST(UWTest, CompareOrdersReadingThenWordThenCode) {
  // Each row orders strictly before the next.
  std::vector<std::unique_ptr<UW>> ordered;
  ordered.push_back(Make("1", Sjis("字")));
  ordered.push_back(Make("A", Sjis("字")));
  ordered.push_back(Make(Sjis("ｱ"), Sjis("字")));
  ordered.push_back(Make(Sjis("ｱｲ"), Sjis("Ａ")));  // full-width, stored 0x8260
  ordered.push_back(Make(Sjis("ｱｲ"), "A"));         // narrow, stored 0x8560
  ordered.push_back(Make(Sjis("ｱｲ"), Sjis("愛")));
  ordered.push_back(Make(Sjis("ｱｲ"), Sjis("愛"), 0x0102));
  ordered.push_back(Make(Sjis("ｱｲ"), Sjis("愛"), 0x8008));
  ordered.push_back(Make(Sjis("ｲ"), Sjis("字")));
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
    std::optional<std::string> prefix;
    int yamada, none;
  } cases[] = {
      {std::nullopt, 1, 1},
      {"", 1, 1},
      {Sjis("や"), 1, 0},
      {Sjis("ﾔﾏﾀ"), 1, 0},    // also matches ﾔﾏﾀﾞ byte-wise
      {Sjis("ﾔﾏﾀﾞﾀ"), 0, 0},  // longer than the reading
      {Sjis("ヤマダ"), 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UW_KanaHasPrefix(*uw, c.prefix), c.yamada);
    EXPECT_EQ(UW_KanaHasPrefix(*empty, c.prefix), c.none);
  }
  EXPECT_EQ(UW_KanaStartsWith(*uw, Sjis("ﾔ")[0]), 1);
  EXPECT_EQ(UW_KanaStartsWith(*uw, Sjis("ﾏ")[0]), 0);
  EXPECT_EQ(UW_KanaStartsWith(*empty, '\0'), 0);
}

TEST(UWTest, PackWritesEntryBytes) {
  auto uw = Make(kYamada, kYamadaKanji, 0x8008);
  EXPECT_EQ(UW_PackedSize(*uw, Sjis("ｱ")), 12u);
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
  auto odd = Make(Sjis("ｱ"), "a,b", 0x0D04);  // code not in the table
  ConsoleCapture cap;
  UW_Dump(*uw);
  UW_PrintFileLine(*uw);
  UW_PrintListLine(*uw);
  UW_Dump(*odd);
  UW_PrintFileLine(*odd);
  const std::string surname(msg::kPos8008), unlisted(msg::kPos0000);
  EXPECT_EQ(cap.out,
            "[8008],[0841]," + kYamada + "," + kYamadaKanji + "\r\n" +
            kYamada + "," + kYamadaKanji + "," + surname + "\r\n" +
            kYamada + " '" + kYamadaKanji + "' " + surname + "\r\n" +
            "[0d04],[0076]," + Sjis("ｱ") + ",a,b\r\n" +
            Sjis("ｱ") + ",a,b," + unlisted + "\r\n");
}

}  // namespace
