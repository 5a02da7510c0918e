#include "word/rom.h"
#include "host/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/sjis_testing.h"

namespace {

// A small table with the same shape as the real ones: single-character rows
// open each initial, longer rows close a position.
const std::string k16 = "ABCDEFGHIJKLMNOP";  // as long as a row can be

struct SmallTable {
  std::vector<std::string> texts = {"0",   "028",     "048",      "1",      "A",
                                    k16, Sjis("ｱ"), Sjis("ｱｱﾅ"), Sjis("ﾝ")};
  std::vector<std::string_view> rows = std::vector<std::string_view>(texts.begin(), texts.end());
  std::vector<KanaKey> keys = std::vector<KanaKey>(rows.size());
  std::array<std::uint16_t, kRomFirstSize> first{};
  RomTable table = {rows.data(), rows.size(), keys.data(), first.data()};
  SmallTable() { Rom_Prepare(rows, keys, first); }
};

TEST(RomPositionTest, CountsRowsBeforeAndSingleRows) {
  const SmallTable small;
  struct {
    std::string kana;
    std::uint16_t position;
  } cases[] = {
      {"", 8},          {"0", 9},          {"00", 9},         {"028", 9},
      {"029", 10},      {"048", 10},       {"049", 11},       {"1", 12},
      {"19", 12},       {"A", 13},         {"AB", 13},        {k16, 13},
      {k16 + "Q", 14},  {"B", 14},         {Sjis("ｱ"), 15},   {Sjis("ｱｱﾅ"), 15},
      {Sjis("ｱｱﾅｱ"), 16}, {Sjis("ﾝ"), 17}, {Sjis("ﾝﾝ"), 17},
  };
  for (const auto& c : cases) EXPECT_EQ(Rom_PositionIn(small.table, c.kana), c.position) << c.kana;
}

// A walk with a cursor gives every reading the position a search gives it,
// in ascending order (as a set is walked) and in any other.
TEST(RomPositionTest, WalkGivesTheSearchsPositions) {
  for (const RomTable* table : {&RomBounds, &RomBoundsRev}) {
    std::vector<std::string> readings = {"", "0", "Z", Sjis("ｱ"), Sjis("ﾜﾜﾜﾜﾜﾜﾜﾜﾜﾜﾜﾜﾜﾜﾜﾜ")};
    for (std::size_t i = 0; i < table->count; ++i) {
      const std::string row(table->rows[i]);
      readings.push_back(row);
      readings.push_back(row.substr(0, row.size() - 1));
      readings.push_back(row.substr(0, 1));
      if (row.size() < 16) readings.push_back(row + Sjis("ｱ"));
    }
    std::sort(readings.begin(), readings.end());
    std::mt19937 rng(5);
    for (int order = 0; order < 2; ++order) {
      if (order == 1) std::shuffle(readings.begin(), readings.end(), rng);
      std::size_t cursor = 0;
      for (const std::string& r : readings)
        ASSERT_EQ(Rom_PositionFrom(*table, r, cursor), Rom_PositionIn(*table, r)) << r << " order " << order;
    }
  }
}

TEST(RomPositionTest, KeepsTheTableOfTheCommandsFirstLook) {
  std::string marker = ::testing::TempDir() + "marunote_rom_marker";
  ::unlink(marker.c_str());
  HostScope scope;
  scope->marker = marker;
  scope->marker_seen.reset();  // a new command
  const std::string yamada = Sjis("ﾔﾏﾀﾞ");
  EXPECT_EQ(Rom_MarkerPresent(), 0);
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBounds, yamada));
  // Made while the command runs: the command keeps its table.
  std::ofstream(marker) << "";
  EXPECT_EQ(Rom_MarkerPresent(), 0);
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBounds, yamada));
  // The next command finds it, and keeps to it when it goes.
  scope->marker_seen.reset();
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBoundsRev, yamada));
  ::unlink(marker.c_str());
  EXPECT_EQ(Rom_MarkerPresent(), 1);
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBoundsRev, yamada));
  scope->marker_seen.reset();
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBounds, yamada));
}

}  // namespace
