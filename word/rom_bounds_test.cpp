// Checks the ROM boundary tables as compiled from word/data/*.txt, and the
// positions that the converter computes from them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "word/rom.h"
#include "host/host.h"
#include "host/sjis_testing.h"

namespace {

constexpr unsigned char kVoiced = 0xDE;      // ﾞ
constexpr unsigned char kSemiVoiced = 0xDF;  // ﾟ
constexpr unsigned char kKanaA = 0xB1;       // ｱ
constexpr unsigned char kKanaNe = 0xC8;      // ﾈ
constexpr unsigned char kKanaN = 0xDD;       // ﾝ

struct Revision {
  const char* name;
  const RomTable* table;
  std::size_t count;
  std::size_t max_len;
};

// The first revision, then the one the marker selects.
const Revision kRevisions[] = {
    {"RomBounds", &RomBounds, 890, 15},
    {"RomBoundsRev", &RomBoundsRev, 887, 16},
};

std::vector<std::string_view> Rows(const RomTable& t) {
  return std::vector<std::string_view>(t.rows, t.rows + t.count);
}

unsigned char Byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// "B6 DE AF BA B3" for a trace line: the readings are Shift-JIS bytes.
std::string Hex(std::string_view s) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i) out += ' ';
    out += kDigits[Byte(s, i) >> 4];
    out += kDigits[Byte(s, i) & 0xF];
  }
  return out.empty() ? "(empty)" : out;
}

// Byte-wise unsigned order, a prefix first; spelled out rather than relying on
// the sign of char.
bool ByteLess(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (Byte(a, i) != Byte(b, i)) return Byte(a, i) < Byte(b, i);
  return a.size() < b.size();
}

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool IsCapital(unsigned char b) { return b >= 'A' && b <= 'Z'; }
bool IsKana(unsigned char b) { return b >= 0xA6 && b <= kSemiVoiced; }

// Kana that take ﾞ: ｳ, ｶ..ﾄ, ﾊ..ﾎ; ﾟ only ﾊ..ﾎ.
bool TakesVoiced(unsigned char b) {
  return b == 0xB3 || (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);
}
bool TakesSemiVoiced(unsigned char b) { return b >= 0xCA && b <= 0xCE; }

std::ptrdiff_t IndexOf(const std::vector<std::string_view>& rows, std::string_view text) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == text) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// Single-character rows every revision has, in order: digits, capitals, ｱ..ﾜ, ﾝ.
std::vector<std::string> AllInitials() {
  std::vector<std::string> out;
  for (int c = '0'; c <= '9'; ++c) out.push_back(std::string(1, static_cast<char>(c)));
  for (int c = 'A'; c <= 'Z'; ++c) out.push_back(std::string(1, static_cast<char>(c)));
  for (int c = kKanaA; c <= kKanaN; ++c) out.push_back(std::string(1, static_cast<char>(c)));
  return out;
}

TEST(RomBoundsTest, SizeOrderAndRowLength) {
  for (const Revision& rev : kRevisions) {
    SCOPED_TRACE(rev.name);
    auto rows = Rows(*rev.table);
    ASSERT_EQ(rows.size(), rev.count);
    std::size_t longest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_GE(rows[i].size(), 1u) << "row " << i;
      EXPECT_LE(rows[i].size(), rev.max_len) << "row " << i;
      if (rows[i].size() > longest) longest = rows[i].size();
      if (i > 0) {
        EXPECT_TRUE(ByteLess(rows[i - 1], rows[i])) << "rows " << i - 1 << " and " << i;
      }
    }
    EXPECT_EQ(longest, rev.max_len);
  }
}

TEST(RomBoundsTest, EveryRowIsAStoredReading) {
  for (const Revision& rev : kRevisions) {
    SCOPED_TRACE(rev.name);
    auto rows = Rows(*rev.table);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::string_view r = rows[i];
      if (r.empty()) continue;  // reported by SizeOrderAndRowLength
      const unsigned char first = Byte(r, 0);
      // First byte: digit, capital, or a kana that can open a reading.
      EXPECT_TRUE(IsDigit(first) || IsCapital(first) || (first >= kKanaA && first <= kKanaN))
          << "row " << i;
      // ﾝ and the capitals stand alone, ﾝ as the last row.
      if (first == kKanaN) {
        EXPECT_EQ(r.size(), 1u) << "row " << i;
        EXPECT_EQ(i, rows.size() - 1) << "row " << i;
      }
      if (IsCapital(first)) {
        EXPECT_EQ(r.size(), 1u) << "row " << i;
      }
      for (std::size_t j = 0; j < r.size(); ++j) {
        const unsigned char b = Byte(r, j);
        // A row keeps to the kind of character it starts with.
        if (IsDigit(first)) {
          EXPECT_TRUE(IsDigit(b)) << "row " << i << " byte " << j;
        }
        if (IsKana(first)) {
          EXPECT_TRUE(IsKana(b)) << "row " << i << " byte " << j;
        }
        // ﾞ and ﾟ only complete a kana that takes them.
        if (b == kVoiced) {
          EXPECT_TRUE(j > 0 && TakesVoiced(Byte(r, j - 1))) << "row " << i;
        }
        if (b == kSemiVoiced) {
          EXPECT_TRUE(j > 0 && TakesSemiVoiced(Byte(r, j - 1))) << "row " << i;
        }
      }
    }
  }
}

TEST(RomBoundsTest, HeadRowsOfBothRevisions) {
  const std::vector<std::string_view> first_ten = {"0", "028", "048", "071", "088",
                                                   "1", "158", "2",   "242", "277"};
  auto base = Rows(RomBounds);
  auto rev = Rows(RomBoundsRev);
  ASSERT_GE(base.size(), 71u);
  ASSERT_GE(rev.size(), 71u);
  for (std::size_t i = 0; i < first_ten.size(); ++i) {
    EXPECT_EQ(base[i], first_ten[i]) << "row " << i;
    EXPECT_EQ(rev[i], first_ten[i]) << "row " << i;
  }
  for (std::size_t i = 0; i < 70; ++i) EXPECT_EQ(base[i], rev[i]) << "row " << i;
  EXPECT_EQ(base[68], Sjis("ｱｱﾅ"));
  EXPECT_EQ(base[69], Sjis("ｱｲｿﾂﾞｶｼ"));
  // Row 70 is where the revisions part.
  EXPECT_EQ(base[70], Sjis("ｱｲﾏｲ"));
  EXPECT_EQ(rev[70], Sjis("ｱｲﾏ"));
}

TEST(RomBoundsTest, TailRowsOfEachRevision) {
  struct Tail {
    const Revision* rev;
    std::vector<std::string> rows;
  };
  const Tail tails[] = {
      {&kRevisions[0],
       {Sjis("ﾛｳﾋ"), Sjis("ﾛﾃﾝ"), Sjis("ﾜ"), Sjis("ﾜｶﾁｶﾞｷ"), Sjis("ﾜｷ"), Sjis("ﾜｼ"), Sjis("ﾜﾀﾘ"),
        Sjis("ﾜﾘｶﾞｸ"), Sjis("ﾜﾝﾀﾝ"), Sjis("ﾝ")}},
      {&kRevisions[1],
       {Sjis("ﾛｳﾋｶ"), Sjis("ﾛﾃﾝ"), Sjis("ﾜ"), Sjis("ﾜｶﾂｷ"), Sjis("ﾜｷｱｲｱｲ"), Sjis("ﾜｼﾂ"),
        Sjis("ﾜﾀﾘﾄﾞﾘ"), Sjis("ﾜﾘｺﾐ"), Sjis("ﾜﾝﾀﾞｰﾌｫｰｹﾞﾙ"), Sjis("ﾝ")}},
  };
  for (const Tail& t : tails) {
    SCOPED_TRACE(t.rev->name);
    auto rows = Rows(*t.rev->table);
    ASSERT_GE(rows.size(), t.rows.size());
    const std::size_t at = rows.size() - t.rows.size();
    for (std::size_t i = 0; i < t.rows.size(); ++i)
      EXPECT_EQ(rows[at + i], t.rows[i]) << "row " << at + i;
  }
}

TEST(RomBoundsTest, SingleCharacterRowsOpenTheirInitials) {
  for (const Revision& rev : kRevisions) {
    SCOPED_TRACE(rev.name);
    const bool lacks_ne = rev.table == &RomBounds;
    auto rows = Rows(*rev.table);
    ASSERT_EQ(rows.size(), rev.count);

    std::vector<std::string> want;
    for (const std::string& s : AllInitials())
      if (!(lacks_ne && Byte(s, 0) == kKanaNe)) want.push_back(s);
    std::vector<std::string> got;
    for (std::string_view r : rows)
      if (r.size() == 1) got.emplace_back(r);
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.size(), lacks_ne ? 80u : 81u);

    // Digits fill rows 0-40, the capitals 41-66, and the kana open at 67.
    for (std::size_t i = 0; i <= 40; ++i) EXPECT_TRUE(IsDigit(Byte(rows[i], 0))) << "row " << i;
    EXPECT_EQ(rows[41], "A");
    EXPECT_EQ(rows[66], "Z");
    EXPECT_EQ(rows[67], Sjis("ｱ"));
    const std::vector<std::string_view> zero = {"0", "028", "048", "071", "088"};
    for (std::size_t i = 0; i < zero.size(); ++i) EXPECT_EQ(rows[i], zero[i]);
    EXPECT_EQ(rows[5], "1");

    // A longer row follows the rows of its own initial, which the single row
    // opens; the first revision's ﾈ rows open with ﾈｷﾞ instead.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      if (rows[i].size() < 2) continue;
      const unsigned char initial = Byte(rows[i], 0);
      if (Byte(rows[i - 1], 0) == initial) continue;
      if (lacks_ne && initial == kKanaNe) {
        EXPECT_EQ(rows[i], Sjis("ﾈｷﾞ")) << "row " << i;
      } else {
        ADD_FAILURE() << "row " << i << " does not follow a row of its initial";
      }
    }
    if (lacks_ne) {
      EXPECT_EQ(IndexOf(rows, Sjis("ﾈ")), -1);
    }
  }
}

TEST(RomBoundsTest, VoicedInitialsFollowTheirBase) {
  const std::string voiced[] = {Sjis("ｶﾞ"), Sjis("ｻﾞ"), Sjis("ﾊﾞ"), Sjis("ﾊﾟ")};
  for (const Revision& rev : kRevisions) {
    SCOPED_TRACE(rev.name);
    auto rows = Rows(*rev.table);
    for (std::string_view v : voiced) {
      std::ptrdiff_t first_voiced = -1, last_plain = -1;
      SCOPED_TRACE(Hex(v));
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].empty()) continue;
        if (rows[i].substr(0, 2) == v) {
          if (first_voiced < 0) first_voiced = static_cast<std::ptrdiff_t>(i);
        } else if (Byte(rows[i], 0) == Byte(v, 0) &&
                   (rows[i].size() < 2 ||
                    (Byte(rows[i], 1) != kVoiced && Byte(rows[i], 1) != kSemiVoiced))) {
          last_plain = static_cast<std::ptrdiff_t>(i);
        }
      }
      EXPECT_GE(first_voiced, 0) << "no row opens with this voiced kana";
      EXPECT_GT(first_voiced, last_plain) << "a plain row stands after the voiced ones";
    }
  }
}

TEST(RomBoundsTest, RevisionsShareFewTexts) {
  auto base = Rows(RomBounds);
  auto rev = Rows(RomBoundsRev);
  std::set<std::string_view> in_rev(rev.begin(), rev.end());
  std::size_t shared = 0;
  for (std::string_view r : base) shared += in_rev.count(r);
  EXPECT_EQ(shared, 215u);
}

TEST(RomBoundsTest, SingleRowsOfTheRevisionsStayClose) {
  auto base = Rows(RomBounds);
  auto rev = Rows(RomBoundsRev);
  for (const std::string& s : AllInitials()) {
    SCOPED_TRACE(Hex(s));
    const std::ptrdiff_t a = IndexOf(base, s);
    const std::ptrdiff_t b = IndexOf(rev, s);
    ASSERT_GE(b, 0);
    if (Byte(s, 0) == kKanaNe) {
      EXPECT_EQ(a, -1);
      continue;
    }
    ASSERT_GE(a, 0);
    if (IsDigit(Byte(s, 0)) || IsCapital(Byte(s, 0)) || Byte(s, 0) == kKanaA) {
      EXPECT_EQ(a, b);
    } else {
      // After ｱ the revisions part, but only by a few rows.
      EXPECT_NE(a, b);
      EXPECT_LE(a > b ? a - b : b - a, 5);
    }
  }
}

struct PositionCase {
  std::string kana;
  std::uint16_t base;  // in RomBounds
  std::uint16_t rev;   // in RomBoundsRev
};

TEST(RomPositionTest, KnownReadingsInBothRevisions) {
  const PositionCase positions[] = {
      {"", 8, 8},
      {"0", 9, 9},
      {"00", 9, 9},
      {"028", 9, 9},
      {"029", 10, 10},
      {"03", 10, 10},
      {"048", 10, 10},
      {"088", 12, 12},
      {"089", 13, 13},
      {"099", 13, 13},
      {"1", 14, 14},
      {"10", 14, 14},
      {"2", 16, 16},
      {"Z", 75, 75},
      {Sjis("ｱ"), 76, 76},
      {Sjis("ｱｱ"), 76, 76},
      {Sjis("ｱｱﾅ"), 76, 76},
      {Sjis("ｱｱﾅｱ"), 77, 77},
      {Sjis("ｱｲ"), 77, 77},
      {Sjis("ｶﾞｯｺｳ"), 235, 233},
      {Sjis("ﾔﾏﾀﾞ"), 841, 838},
      {Sjis("ﾜﾝﾀﾝ"), 896, 893},
      {Sjis("ﾝ"), 898, 895},
      {Sjis("ﾝﾝ"), 898, 895},
  };
  for (const PositionCase& c : positions) {
    SCOPED_TRACE(Hex(c.kana));
    EXPECT_EQ(Rom_PositionIn(RomBounds, c.kana), c.base);
    EXPECT_EQ(Rom_PositionIn(RomBoundsRev, c.kana), c.rev);
  }
}

TEST(RomPositionTest, EveryRowCountsTheRowsBeforeIt) {
  for (const Revision& rev : kRevisions) {
    SCOPED_TRACE(rev.name);
    auto rows = Rows(*rev.table);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // A single-character row opens the next position; a longer one does not.
      const std::size_t want = 8 + i + (rows[i].size() == 1 ? 1 : 0);
      EXPECT_EQ(Rom_PositionIn(*rev.table, rows[i]), want) << "row " << i;
      // The reading right after the row (the row and then '0', the lowest
      // byte a reading holds) counts the row itself.
      std::string above(rows[i]);
      above += '0';
      EXPECT_EQ(Rom_PositionIn(*rev.table, above), 8 + i + 1) << "row " << i;
    }
  }
}

TEST(RomPositionTest, MarkerSelectsTheRevision) {
  HostScope scope;  // the marker path comes back however the test ends
  const std::string path = ::testing::TempDir() + "rom_bounds_test_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rev";
  std::remove(path.c_str());
  scope->marker = path;
  scope->marker_seen.reset();  // a new command
  const std::string yamada = Sjis("ﾔﾏﾀﾞ");

  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(Rom_MarkerPresent(), 1);
  EXPECT_EQ(Rom_Position(yamada), 838);

  ASSERT_EQ(std::remove(path.c_str()), 0);
  scope->marker_seen.reset();  // the next command
  EXPECT_EQ(Rom_MarkerPresent(), 0);
  EXPECT_EQ(Rom_Position(yamada), 841);
}

}  // namespace
