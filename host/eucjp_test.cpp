/*
 * Checks the EUC-JP conversion with chosen texts against their expected bytes or refusal, with a
 * sweep of the whole pair range, and with characters that leave a record instead of bytes. The
 * tests share one helper, which supplies the buffer and trims it to the length answered. The
 * conversion appends to `unheld` without clearing it, so each call here gets a fresh vector.
 */
#include "host/eucjp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/sjis.h"
#include "host/sjis_testing.h"

namespace {

std::optional<std::string> Converted(std::string_view euc, std::vector<Unheld>& unheld) {
  // The conversion writes without checking the buffer's length. The input's length is enough: a
  // pair gives two bytes for two, SS2 katakana one for two.
  std::string buffer(euc.size(), '\0');
  const std::optional<std::size_t> n = EucJp_ToSjisForm(euc, buffer, unheld);
  if (!n) return std::nullopt;
  buffer.resize(*n);
  return buffer;
}

// The row and cell cases sit where the arithmetic changes. In row 1, cell 63 gives trail 63 + 0x3F
// = 0x7E and cell 64 gives 64 + 0x40 = 0x80, stepping over 0x7F. Row 62 has lead 31 + 0x80 = 0x9F,
// row 63 has 32 + 0xC0 = 0xE0.
TEST(EucJpTest, ConvertsToShiftJisOrRefuses) {
  struct {
    const char* name;
    std::string euc;
    std::optional<std::string> sjis;
  } cases[] = {
      {"Ascii", "ai /x;y/", "ai /x;y/"},
      {"Hiragana", ByteString({0xA4, 0xA2, 0xA4, 0xA4}), Sjis("あい")},
      {"Kanji", ByteString({0xBB, 0xB3, 0xC5, 0xC4, 0xB4, 0xC1}), Sjis("山田漢")},
      {"FirstCode", ByteString({0xA1, 0xA1}), ByteString({0x81, 0x40})},
      {"OddRowLastLowCell", ByteString({0xA1, 0xDF}), ByteString({0x81, 0x7E})},
      {"OddRowFirstHighCell", ByteString({0xA1, 0xE0}), ByteString({0x81, 0x80})},
      {"EvenRowFirstCell", ByteString({0xA2, 0xA1}), ByteString({0x81, 0x9F})},
      {"Row62LastCode", ByteString({0xDE, 0xFE}), ByteString({0x9F, 0xFC})},
      {"Row63FirstCode", ByteString({0xDF, 0xA1}), ByteString({0xE0, 0x40})},
      {"LastCode", ByteString({0xFE, 0xFE}), ByteString({0xEF, 0xFC})},
      {"NecRow13", ByteString({0xAD, 0xA1}), Sjis("①")},
      {"HalfKanaAfterSs2", ByteString({0x8E, 0xB1, 0x8E, 0xDE}), Sjis("ｱﾞ")},
      {"Empty", "", ""},
      {"LoneHighByte", ByteString({0xA0}), std::nullopt},
      {"Ff", ByteString({0xFF}), std::nullopt},
      {"C1Byte", ByteString({0x85}), std::nullopt},
      {"PairCutShort", ByteString({0x41, 0xA4}), std::nullopt},
      {"PairWithAscii", ByteString({0xA4, 0x41}), std::nullopt},
      {"Ss2BeforeKanji", ByteString({0x8E, 0xE0}), std::nullopt},
      {"Ss2Alone", ByteString({0x8E}), std::nullopt},
      {"Ss3CutShort", ByteString({0x8F, 0xB0}), std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<Unheld> unheld;
    EXPECT_EQ(Converted(c.euc, unheld), c.sjis) << c.name;
    // Holds for refusals too: SS3 cut short is refused before anything is appended.
    EXPECT_TRUE(unheld.empty()) << c.name;
  }
}

// Every JIS X 0208 pair maps onto a two-byte code of its own.
TEST(EucJpTest, EveryPairHasACodeOfItsOwn) {
  std::set<std::string> codes;
  for (int first = 0xA1; first <= 0xFE; ++first) {
    for (int second = 0xA1; second <= 0xFE; ++second) {
      std::vector<Unheld> unheld;
      const std::optional<std::string> sjis =
          Converted(ByteString({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)}), unheld);
      ASSERT_TRUE(sjis && sjis->size() == 2) << first << " " << second;
      const auto lead = static_cast<std::uint8_t>((*sjis)[0]), trail = static_cast<std::uint8_t>((*sjis)[1]);
      EXPECT_TRUE(IsLeadByte(lead)) << first << " " << second;
      EXPECT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << first << " " << second;
      codes.insert(*sjis);
    }
  }
  // The set drops duplicates, so two pairs sharing a code would leave fewer than 8836.
  EXPECT_EQ(codes.size(), 94u * 94u);
}

// JIS X 0212 has no Shift-JIS form: each such character is handed on where
// it stands, by its three bytes.
TEST(EucJpTest, Jis0212CharactersAreUnheld) {
  std::vector<Unheld> unheld;
  const std::string euc = ByteString({0xA4, 0xA2, 0x8F, 0xB0, 0xA1, 0x41, 0x8F, 0xA2, 0xAF});
  EXPECT_EQ(Converted(euc, unheld), Sjis("あ") + "A");
  ASSERT_EQ(unheld.size(), 2u);
  // `at` counts converted bytes, not EUC-JP bytes: the hiragana fills 0 and 1, and "A" then moves
  // the second record to 3, the end of the text.
  EXPECT_EQ(unheld[0].at, 2u);
  EXPECT_EQ(unheld[0].code_point, kEucJis0212Base | 0xB0A1);
  EXPECT_EQ(unheld[0].kind, Unheld::kNoForm);
  EXPECT_EQ(unheld[1].at, 3u);
  EXPECT_EQ(unheld[1].code_point, kEucJis0212Base | 0xA2AF);
}

}  // namespace
