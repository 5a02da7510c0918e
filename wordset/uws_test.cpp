#include "wordset/uws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/status_testing.h"
#include "host/console_capture.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "word/rom.h"
#include "wordset/words_testing.h"

namespace {

UW Word(std::string_view kana, std::string_view word, std::uint16_t code = 0) {
  UW uw;
  EXPECT_EQ(UW_SetKana(uw, kana), 1);
  EXPECT_EQ(UW_SetWord(uw, word), 1);
  UW_SetPos(uw, code);
  return uw;
}

std::vector<std::string> Readings(const UWS& set) {
  std::vector<std::string> out;
  for (const UWView& uw : UWS_AllWords(set))
    out.push_back(std::string(uw.Kana) + "/" + std::to_string(uw.Code));
  return out;
}

TEST(UWSTest, KeepsOrderAndRefusesEqualWords) {
  auto set = UWS_New();
  ASSERT_TRUE(set);
  // Added out of order; the set sorts by reading, written form, code.
  const std::string a = Sjis("ｱ"), ai = Sjis("ｱｲ"), i = Sjis("ｲ"), love = Sjis("愛");
  const UW words[] = {Word(i, love),  Word(ai, love, 0x8008), Word("1", love),
                      Word(ai, love), Word("A", love),        Word(a, love)};
  for (const UW& w : words) EXPECT_EQ(UWS_AddItem(*set, w), 1);
  EXPECT_EQ(Readings(*set),
            (std::vector<std::string>{"1/0", "A/0", a + "/0", ai + "/0", ai + "/32776", i + "/0"}));
  // An equal word is refused silently, disabled or not.
  ConsoleCapture cap;
  EXPECT_EQ(UWS_AddItem(*set, words[3]), 0);
  UWS_DisableItem(*set, words[3]);
  EXPECT_EQ(UWS_AddItem(*set, words[3]), 0);
  EXPECT_EQ(UWS_GetCount(*set), 6);
  EXPECT_EQ(cap.err, "");
  EXPECT_EQ(cap.out, "");
}

TEST(UWSTest, KeepsCopiesOfItsOwn) {
  auto set = UWS_New();
  UW w = Word(Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), 0x8008);
  ASSERT_EQ(UWS_AddItem(*set, w), 1);
  // The word given goes on to be filled again, as a reader's record does.
  ASSERT_EQ(UW_SetKana(w, Sjis("ｱ")), 1);
  ASSERT_EQ(UW_SetWord(w, Sjis("愛")), 1);
  const UWView kept = *UWS_AllWords(*set).begin();
  EXPECT_EQ(kept.Kana, Sjis("ﾔﾏﾀﾞ"));
  EXPECT_EQ(kept.Word, Sjis("山田"));
  EXPECT_EQ(kept.Code, 0x8008);
  EXPECT_EQ(kept.Position, 841);  // the position of its reading, as the word had it
}

// Words in every order the set meets them: in order (a word area), at
// random with equal ones among them (a word file), and both in turns, with
// look-ups between; the set stays what an ordered set of the same words is.
TEST(UWSTest, AgreesWithAnOrderedSetOfTheSameWords) {
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string kana = Sjis("ｱｲｳｴｵ"), kanji = Sjis("亜愛藍");
  auto word = [&] {
    std::string k, w;
    for (int n = pick(1, 3); n > 0; --n) k += kana.substr(static_cast<std::size_t>(pick(0, 4)), 1);
    for (int n = pick(1, 2); n > 0; --n) w += kanji.substr(2 * static_cast<std::size_t>(pick(0, 2)), 2);
    return Word(k, w, static_cast<std::uint16_t>(pick(0, 1) ? 0 : 0x8002));
  };
  using Key = std::tuple<std::string, std::string, std::uint16_t>;
  for (int pass = 0; pass < 3; ++pass) {
    auto set = UWS_New();
    std::set<Key> model;
    std::vector<UW> words;
    for (int i = 0; i < 3000; ++i) words.push_back(word());
    if (pass == 0) {
      std::sort(words.begin(), words.end(), [](const UW& a, const UW& b) { return UW_Compare(a, b) < 0; });
      words.erase(std::unique(words.begin(), words.end(),
                              [](const UW& a, const UW& b) { return UW_Compare(a, b) == 0; }),
                  words.end());
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
      const UW& w = words[i];
      const bool added = model.insert({*w.Kana, *w.Word, w.Code}).second;
      EXPECT_EQ(UWS_AddItem(*set, w), added ? 1 : 0) << i;
      if (pass == 2 && i % 500 == 0) {
        // Walked in between: what came so far is in order, and more comes after.
        std::vector<Key> walked;
        for (const UWView& uw : UWS_AllWords(*set))
          walked.emplace_back(uw.Kana, uw.Word, uw.Code);
        EXPECT_EQ(walked, std::vector<Key>(model.begin(), model.end())) << i;
      }
      const UW& probe = words[static_cast<std::size_t>(pick(0, static_cast<int>(i)))];
      EXPECT_TRUE(Holds(*set, probe)) << i;
    }
    std::vector<Key> walked;
    for (const UWView& uw : UWS_AllWords(*set)) walked.emplace_back(uw.Kana, uw.Word, uw.Code);
    EXPECT_EQ(walked, std::vector<Key>(model.begin(), model.end())) << pass;
    EXPECT_EQ(UWS_GetCount(*set), static_cast<int>(model.size()));
  }
}

TEST(UWSTest, DisablingKeepsCountAndSkipsUnknownWords) {
  auto set = UWS_New();
  const std::string a = Sjis("ｱ"), love = Sjis("愛");
  EXPECT_TRUE(UWS_AddItem(*set, Word(a, love)));
  EXPECT_TRUE(UWS_AddItem(*set, Word(a, love, 0x8002)));
  EXPECT_EQ(UWS_DisableItem(*set, Word(a, love, 0x0102)), 0);  // not in the set
  EXPECT_EQ(UWS_DisableItem(*set, Word(a, love, 0x8002)), 1);
  EXPECT_EQ(UWS_DisableItem(*set, Word(a, love, 0x8002)), 0) << "disabled already";
  EXPECT_EQ(UWS_GetCount(*set), 2);
  std::vector<int> flags;
  const UWSWords words = UWS_AllWords(*set);
  for (auto it = words.begin(); it != words.end(); ++it) flags.push_back(it.enabled());
  EXPECT_EQ(flags, (std::vector<int>{1, 0}));
}

// The codes a word has under its reading and written form: what d names
// when the part of speech typed is not one of them.
TEST(UWSTest, CodesOfAReadingAndWrittenForm) {
  auto set = UWS_New();
  const std::string a = Sjis("ｱ"), ai = Sjis("ｱｲ"), love = Sjis("愛"), indigo = Sjis("藍");
  for (const UW& w : {Word(a, love, 0x8008), Word(ai, love, 0x8002), Word(ai, love, 0x0000),
                      Word(ai, love, 0x8008), Word(ai, indigo, 0x4008), Word(ai, love, 0x0104)})
    ASSERT_EQ(UWS_AddItem(*set, w), 1);
  UWS_DisableItem(*set, Word(ai, love, 0x8002));
  EXPECT_EQ(UWS_CodesOf(*set, Word(ai, love, 0x4008)), (std::vector<std::uint16_t>{0x0000, 0x0104, 0x8008}));
  EXPECT_EQ(UWS_CodesOf(*set, Word(ai, indigo)), (std::vector<std::uint16_t>{0x4008}));
  EXPECT_EQ(UWS_CodesOf(*set, Word(Sjis("ｲ"), love)), std::vector<std::uint16_t>{});
}

TEST(UWSTest, EncodeBucketCarriesReadingOnlyWhenItChanges) {
  auto set = UWS_New();
  // Three words of reading ｱｲ, one of ｱｳ, one of ｲ (another bucket).
  const std::string ai = Sjis("ｱｲ"), love = Sjis("愛");
  const char a = SjisByte("ｱ");
  EXPECT_TRUE(UWS_AddItem(*set, Word(ai, love)));
  EXPECT_TRUE(UWS_AddItem(*set, Word(ai, Sjis("藍"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word(ai, love, 0x8002)));
  EXPECT_TRUE(UWS_AddItem(*set, Word(Sjis("ｱｳ"), Sjis("卯"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word(Sjis("ｲ"), Sjis("胃"))));
  std::vector<std::uint8_t> area(100, 0xEE);
  std::string_view prev;
  ASSERT_EQ(UWS_BucketSize(*set, a, prev), 28u);
  EXPECT_EQ(prev, "");  // measuring leaves the previous reading alone
  EXPECT_EQ(UWS_EncodeBucket(*set, area, a, prev), 28);
  EXPECT_EQ(prev, Sjis("ｱｳ"));
  const std::vector<std::uint8_t> want = {
      0xB1, 0xB2, 0x88, 0xA4, 0x00, 0x00, 77, 0,     // ｱｲ 愛 0
      0x88, 0xA4, 0x02, 0x80, 77, 0,                 // (ｱｲ) 愛 基名詞
      0x97, 0x95, 0x00, 0x00, 77, 0,                 // (ｱｲ) 藍 0
      0xB1, 0xB3};                                   // ｱｳ ...
  EXPECT_EQ(std::vector<std::uint8_t>(area.begin(), area.begin() + 22), want);
  EXPECT_EQ(area[28], 0xEE);

  // Disabling the first of the shared readings moves the reading to the next.
  UWS_DisableItem(*set, Word(ai, love));
  prev = {};
  std::fill(area.begin(), area.end(), 0xEE);
  EXPECT_EQ(UWS_EncodeBucket(*set, area, a, prev), 22);
  EXPECT_EQ(std::vector<std::uint8_t>(area.begin(), area.begin() + 6),
            (std::vector<std::uint8_t>{0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80}));
  // No enabled word begins with ｳ.
  EXPECT_EQ(UWS_EncodeBucket(*set, area, SjisByte("ｳ"), prev), 0);
}

TEST(UWSTest, EmptyReadingBelongsToNoBucket) {
  auto set = UWS_New();
  EXPECT_TRUE(UWS_AddItem(*set, Word("", Sjis("愛"))));
  for (char c : "0A" + Sjis("ｱﾜ")) EXPECT_EQ(UWS_BucketSize(*set, c, ""), 0u);
}

// Positions left to the set are worked out in one walk as each word's own
// search gives them; a position the word came with is kept.
TEST(UWSTest, PlaceAllGivesPendingWordsTheirPositions) {
  auto set = UWS_New();
  const std::string readings[] = {Sjis("ﾔﾏﾀﾞ"), Sjis("ｱ"), Sjis("ｱｲ"), Sjis("ｶﾞｯｺｳ"), "A", "AB1", Sjis("ﾜ")};
  for (const std::string& r : readings)
    ASSERT_TRUE(UWS_AddItem(*set, UWView(r, Sjis("愛"), 0, kPositionPending)).ok()) << r;
  ASSERT_TRUE(UWS_AddItem(*set, UWView(Sjis("ｱｲ"), Sjis("藍"), 0, 1234)).ok());
  UWS_PlaceAll(*set);
  for (const UWView& w : UWS_WordTexts(*set)) {
    EXPECT_EQ(w.Position, w.Word == Sjis("藍") ? 1234 : Rom_Position(w.Kana)) << w.Kana;
  }
}

TEST(UWSTest, BucketSizesInOneWalkAreEachBucketsSize) {
  // Words of several buckets, some sharing a reading, one disabled, two in
  // no bucket, added out of order.
  auto set = UWS_New();
  const std::string chars = "0A" + Sjis("ｱｲｶﾜ");
  EXPECT_TRUE(UWS_AddItem(*set, Word(Sjis("ﾜｲ"), Sjis("歪"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word(Sjis("ｱｲ"), Sjis("藍"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word(Sjis("ｱｲ"), Sjis("愛"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word(Sjis("ｱｳ"), Sjis("卯"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word(Sjis("ｶ"), Sjis("蚊"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word(Sjis("ｶ"), Sjis("可"), 0x8002)));
  EXPECT_TRUE(UWS_AddItem(*set, Word("A", Sjis("英"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word("B", Sjis("乎"))));
  EXPECT_TRUE(UWS_AddItem(*set, Word("", Sjis("空"))));
  UWS_DisableItem(*set, Word(Sjis("ｱｲ"), Sjis("藍")));
  std::vector<std::size_t> sizes(chars.size(), 99);
  UWS_BucketSizes(*set, chars, sizes);
  for (std::size_t k = 0; k < chars.size(); ++k)
    EXPECT_EQ(sizes[k], UWS_BucketSize(*set, chars[k], {})) << k;
  EXPECT_GT(sizes[2], 0u);
}

// The t-th of the 188 second bytes of a two-byte character.
char Trail(int t) { return static_cast<char>(t < 63 ? 0x40 + t : 0x80 + (t - 63)); }
// A first byte of two-byte characters, that of 愛.
constexpr char kLead = static_cast<char>(0x88);

TEST(UWSTest, RefusesWordsBeyondTheCount) {
  auto set = UWS_New();
  // Fill to the limit with distinct written forms of one reading.
  for (int i = 0; i < kMaxWords; ++i) {
    UW w;
    w.Kana = "A";
    w.Word = std::string{kLead, Trail(i / 188), kLead, Trail(i % 188)};
    ASSERT_EQ(UWS_AddItem(*set, w), 1) << i;
  }
  const Status st = UWS_AddItem(*set, Word("B", Sjis("愛")));
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Said(Status_Line(st.code)), Said(msg::kTooManyWords));
  EXPECT_EQ(UWS_GetCount(*set), kMaxWords);
}

}  // namespace
