/*
 * Checks the word record from its setters to its packed bytes. Most of the records come from Make,
 * which runs the setters that the second test checks by themselves, so a text they refuse shows up
 * there first. The expected texts are Shift-JIS bytes, the form in which readings and written
 * forms are held and compared.
 */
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

// Uses EXPECT, as ASSERT cannot leave a function that returns a value; after a refusal the record
// still comes back, lacking that field.
std::unique_ptr<UW> Make(std::string_view kana, std::string_view word, std::uint16_t code = 0) {
  auto uw = UW_New();
  EXPECT_EQ(UW_SetKana(*uw, kana), 1) << kana;
  EXPECT_EQ(UW_SetWord(*uw, word), 1) << word;
  UW_SetPos(*uw, code);
  return uw;
}

TEST(UWTest, NewRecordIsEmpty) {
  auto uw = UW_New();
  ASSERT_TRUE(uw);
  EXPECT_FALSE(uw->Kana);
  EXPECT_FALSE(uw->Word);
}

TEST(UWTest, SettersStoreFoldedFormsAndKeepOldOnRefusal) {
  auto uw = UW_New();
  ASSERT_EQ(UW_SetKana(*uw, Sjis("やまだ")), 1);
  EXPECT_EQ(*uw->Kana, kYamada);
  EXPECT_EQ(uw->Position, 841);
  ASSERT_EQ(UW_SetKana(*uw, Sjis("ｱ")), 1);  // the second setting wins
  EXPECT_EQ(*uw->Kana, Sjis("ｱ"));
  EXPECT_EQ(uw->Position, 76);
  // A refusal must leave Position as well as Kana, since the two belong together: 76 is the
  // position of ｱ.
  EXPECT_EQ(UW_SetKana(*uw, Sjis("ﾝｱ")), 0);  // begins with ﾝ
  EXPECT_EQ(*uw->Kana, Sjis("ｱ"));
  EXPECT_EQ(uw->Position, 76);
  // A narrow letter is stored in two bytes, so 17 of them would need 34.
  EXPECT_EQ(UW_SetWord(*uw, std::string(17, 'a')), 0);
  EXPECT_FALSE(uw->Word);
  EXPECT_EQ(UW_SetWord(*uw, "ab"), 1);
  EXPECT_EQ(*uw->Word, ByteString({0x85, 0x81, 0x85, 0x82}));
}

// A written form in stored form is answered as it is, without a copy; any
// other as the setter stores it, or refused as it refuses it.
TEST(UWTest, StoredWrittenFormAsTheSetterStoresIt) {
  for (const std::string& text :
       {Sjis("山田"), std::string("ab"), Sjis("ﾔﾏﾀﾞ"), std::string(), std::string(17, 'a')}) {
    auto by_setter = UW_New();
    const bool set = UW_SetWord(*by_setter, text) == 1;
    auto uw = UW_New();
    std::string_view got = "untouched";
    const Status st = UW_StoredWord(*uw, text, got);
    ASSERT_EQ(st.ok(), set) << text;
    if (!set) {
      EXPECT_EQ(got, "untouched") << text;
      continue;
    }
    EXPECT_EQ(got, *by_setter->Word) << text;
    if (got == text) {
      // Equal text is not enough: the same address shows that the view points into the caller's
      // string, which must therefore outlive it.
      EXPECT_EQ(got.data(), text.data()) << "copied: " << text;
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
  // 愛 is 0x88A4 in Shift-JIS, so the written forms rise by their stored bytes: 0x8260, 0x8560,
  // 0x88A4.
  ordered.push_back(Make(Sjis("ｱｲ"), Sjis("愛")));
  ordered.push_back(Make(Sjis("ｱｲ"), Sjis("愛"), 0x0102));
  // Codes compare as unsigned numbers; taken as signed, 0x8008 would be negative and sort before
  // 0x0102.
  ordered.push_back(Make(Sjis("ｱｲ"), Sjis("愛"), 0x8008));
  ordered.push_back(Make(Sjis("ｲ"), Sjis("字")));
  for (std::size_t i = 0; i < ordered.size(); ++i)
    for (std::size_t j = 0; j < ordered.size(); ++j) {
      int c = UW_Compare(*ordered[i], *ordered[j]);
      int want = i < j ? -1 : (i > j ? 1 : 0);
      // Only the sign of the result counts, so it is brought down to -1, 0 or 1 first.
      EXPECT_EQ((c > 0) - (c < 0), want) << i << " " << j;
    }
  auto a = Make(kYamada, kYamadaKanji);
  auto b = Make(kYamada, kYamadaKanji);
  // Position takes no part in the order, so two words that differ in nothing else are equal.
  b->Position = 1;
  EXPECT_EQ(UW_Compare(*a, *b), 0);
}

TEST(UWTest, ReadingStartsWith) {
  auto uw = Make(kYamada, kYamadaKanji);
  auto empty = Make("", kYamadaKanji);
  EXPECT_EQ(UW_KanaStartsWith(*uw, Sjis("ﾔ")[0]), 1);
  EXPECT_EQ(UW_KanaStartsWith(*uw, Sjis("ﾏ")[0]), 0);
  // An empty reading begins with nothing, not even the NUL that ends its string.
  EXPECT_EQ(UW_KanaStartsWith(*empty, '\0'), 0);
}

TEST(UWTest, PackWritesEntryBytes) {
  auto uw = Make(kYamada, kYamadaKanji, 0x8008);
  // Four bytes each of reading and written form, two of code and two of position make 12; a
  // reading equal to the one given is left out, which makes 8.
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

}  // namespace
