/*
 * Checks the conversions into the program's Shift-JIS form with literal byte strings, so that the
 * expected codes do not come from the arithmetic under test. Tables of cases cover the edges of
 * rows and cells, broken input and characters that are not stored, and one test walks all 94 by 94
 * pairs. The EUC tests go through Converted, which turns a cleared `all_text` into no value; the
 * Shift_JIS-2004 test sizes its own buffer, as that function reports no such flag.
 */
#include "host/eucjp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/cp932.h"
#include "host/sjis.h"
#include "host/sjis_testing.h"

namespace {

// Gives the form, or none when a byte was left out, even if the rest converted. `unheld` is added
// to and not cleared, so a caller that checks it passes a fresh one for each conversion.
std::optional<std::string> Converted(std::string_view euc, std::vector<Unheld>& unheld,
                                     JisSet set = JisSet::kJis0208) {
  // The input's length is enough room, since no form is longer; the returned length then trims the
  // buffer.
  std::string buffer(euc.size(), '\0');
  bool all_text;
  buffer.resize(EucJp_ToSjisForm(euc, set, buffer, unheld, all_text));
  if (!all_text) return std::nullopt;
  return buffer;
}

// The row and cell cases sit on both sides of each break in the arithmetic: cells 63 and 64 around
// trail 0x7F, rows 62 and 63 around the jump of the lead from 0x9F to 0xE0. The refused cases
// cover stray bytes and characters cut short.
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
      {"Row84LastCharacter", ByteString({0xF4, 0xA6}), Sjis("熙")},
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
    // These inputs mean the same in both sets. A broken byte must not be reported as an unheld
    // character either, so `unheld` stays empty even where the conversion is refused.
    for (JisSet set : {JisSet::kJis0208, JisSet::kJis2004}) {
      std::vector<Unheld> unheld;
      EXPECT_EQ(Converted(c.euc, unheld, set), c.sjis) << c.name;
      EXPECT_TRUE(unheld.empty()) << c.name;
    }
  }
}

// A JIS X 0208 cell maps onto a two-byte code of its own that CP932 holds
// a character for; every other pair is no stored character in either set.
TEST(EucJpTest, OnlyJis0208CellsAreStored) {
  // The codes seen so far; a failed insert means that two cells share one code.
  std::set<std::string> codes;
  for (int first = 0xA1; first <= 0xFE; ++first) {
    for (int second = 0xA1; second <= 0xFE; ++second) {
      const auto a = static_cast<std::uint8_t>(first), b = static_cast<std::uint8_t>(second);
      for (JisSet set : {JisSet::kJis0208, JisSet::kJis2004}) {
        std::vector<Unheld> unheld;
        const std::optional<std::string> sjis = Converted(ByteString({a, b}), unheld, set);
        // Two bytes in 0xA1-0xFE are well-formed EUC whether or not they name a character, so a
        // value is expected even for an empty cell.
        ASSERT_TRUE(sjis) << first << " " << second;
        if (!Jis_Is0208(a, b)) {
          EXPECT_EQ(*sjis, "") << first << " " << second;
          EXPECT_FALSE(unheld.empty()) << first << " " << second;
          continue;
        }
        ASSERT_EQ(sjis->size(), 2u) << first << " " << second;
        const auto lead = static_cast<std::uint8_t>((*sjis)[0]), trail = static_cast<std::uint8_t>((*sjis)[1]);
        EXPECT_NE(Cp932_FromPair(lead, trail), kCp932None) << first << " " << second;
        EXPECT_TRUE(unheld.empty());
        // The codes are gathered for one set alone, because the other gives the same code for the
        // same cell and its insert would fail.
        if (set == JisSet::kJis0208) {
          EXPECT_TRUE(codes.insert(*sjis).second) << first << " " << second;
        }
      }
    }
  }
}

// Each character that is not stored is handed on where it stands, named by
// its code points where its set has it, else by the file's bytes.
TEST(EucJpTest, UnstoredCharactersAreNamed) {
  // The same bytes can differ by set: 0xA9B8 is an empty cell in EUC-JP, named by its bytes, but
  // U+00C1 in EUC-JIS-2004.
  struct {
    const char* name;
    JisSet set;
    std::string euc;
    std::vector<std::uint32_t> code_points;
  } cases[] = {
      {"Jis0212", JisSet::kJis0208, ByteString({0x8F, 0xB0, 0xA1}), {0x4E02}},
      {"Jis0212NoCharacter", JisSet::kJis0208, ByteString({0x8F, 0xA1, 0xA1}), {kUnheldBytes | 0x8FA1A1}},
      {"EmptyCellOfEucJp", JisSet::kJis0208, ByteString({0xA9, 0xB8}), {kUnheldBytes | 0xA9B8}},
      {"NecRow13OfEucJp", JisSet::kJis0208, ByteString({0xAD, 0xA1}), {kUnheldBytes | 0xADA1}},
      {"UserDefinedRowOfEucJp", JisSet::kJis0208, ByteString({0xF5, 0xA1}), {kUnheldBytes | 0xF5A1}},
      {"Jis0213Row9", JisSet::kJis2004, ByteString({0xA9, 0xB8}), {0xC1}},
      {"Jis0213Row13", JisSet::kJis2004, ByteString({0xAD, 0xA1}), {0x2460}},
      {"Jis0213Row47", JisSet::kJis2004, ByteString({0xCF, 0xF2}), {0xFA11}},
      {"Jis0213Row84", JisSet::kJis2004, ByteString({0xF4, 0xA7}), {0x5653}},
      {"Jis0213Plane2", JisSet::kJis2004, ByteString({0x8F, 0xA1, 0xA1}), {0x20089}},
      {"Jis0213LetterAndMark", JisSet::kJis2004, ByteString({0xA4, 0xF7}), {0x304B, 0x309A}},
      {"Jis0213NoCharacter", JisSet::kJis2004, ByteString({0x8F, 0xA2, 0xA1}), {kUnheldBytes | 0x8FA2A1}},
  };
  for (const auto& c : cases) {
    std::vector<Unheld> unheld;
    // The kana before makes two bytes of output, so the unheld character must stand at 2. The A
    // after it shows that reading resumes just past the character, be it two bytes long or three.
    EXPECT_EQ(Converted(ByteString({0xA4, 0xA2}) + c.euc + "A", unheld, c.set), Sjis("あ") + "A") << c.name;
    std::vector<std::uint32_t> named;
    for (const Unheld& u : unheld) {
      EXPECT_EQ(u.at, 2u) << c.name;
      EXPECT_EQ(u.kind, Unheld::kNoForm) << c.name;
      named.push_back(u.code_point);
    }
    // Order counts: the letter U+304B has to come before its mark U+309A.
    EXPECT_EQ(named, c.code_points) << c.name;
  }
}

// Shift_JIS-2004 keeps its JIS X 0208 codes; its other codes are named as
// the same characters of EUC-JIS-2004 are.
TEST(EucJpTest, ShiftJis2004KeepsJis0208Only) {
  // Row9 can be traced by hand: 0x85 is the fifth lead, so with a low trail it is row 9, and 0x57
  // - 0x3F is cell 24. That is 0xA9B8 in EUC, the key that finds U+00C1. NoCharacter expects the
  // file's 0xFCF5 and not the EUC key 0x8FFEF7 made from it.
  struct {
    const char* name;
    std::string sjis;
    std::string form;
    std::vector<std::uint32_t> code_points;
  } cases[] = {
      {"Jis0208", Sjis("あ漢熙"), Sjis("あ漢熙"), {}},
      {"AsciiAndKana", "a" + Sjis("ｱ"), "a" + Sjis("ｱ"), {}},
      {"Row9", ByteString({0x85, 0x57}), "", {0xC1}},
      {"Row13", ByteString({0x87, 0x40}), "", {0x2460}},
      {"Row84", ByteString({0xEA, 0xA5}), "", {0x5653}},
      {"Plane2Row1", ByteString({0xF0, 0x40}), "", {0x20089}},
      {"Plane2Row94", ByteString({0xFC, 0xF4}), "", {0x2A6B2}},
      {"NoCharacter", ByteString({0xFC, 0xF5}), "", {kUnheldBytes | 0xFCF5}},
      {"LeadByteCut", ByteString({0x82}), ByteString({0x82}), {}},
  };
  for (const auto& c : cases) {
    std::string buffer(c.sjis.size(), '\0');
    std::vector<Unheld> unheld;
    // The buffer is passed at full length first and cut to the returned length afterwards; an
    // unheld code alone leaves it empty.
    buffer.resize(Sjis2004_ToSjisForm(c.sjis, buffer, unheld));
    EXPECT_EQ(buffer, c.form) << c.name;
    std::vector<std::uint32_t> named;
    for (const Unheld& u : unheld) named.push_back(u.code_point);
    EXPECT_EQ(named, c.code_points) << c.name;
  }
}

}  // namespace
