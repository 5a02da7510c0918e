#include "word/rom.h"
#include "host/host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/sjis_testing.h"

namespace {

// A small table with the same shape as the real ones: single-character rows
// open each initial, longer rows close a position.
struct SmallTable {
  std::vector<std::string> texts = {"0", "028", "048", "1", "A", Sjis("ｱ"), Sjis("ｱｱﾅ"), Sjis("ﾝ")};
  std::vector<std::string_view> rows = std::vector<std::string_view>(texts.begin(), texts.end());
  RomTable table = {rows.data(), rows.size()};
};

TEST(RomPositionTest, CountsRowsBeforeAndSingleRows) {
  const SmallTable small;
  struct {
    std::string kana;
    std::uint16_t pos;
  } cases[] = {
      {"", 8},         {"0", 9},          {"00", 9},           {"028", 9},  {"029", 10},
      {"048", 10},     {"049", 11},       {"1", 12},           {"19", 12},  {"A", 13},
      {"B", 13},       {Sjis("ｱ"), 14},   {Sjis("ｱｱﾅ"), 14},   {Sjis("ｱｱﾅｱ"), 15},
      {Sjis("ﾝ"), 16}, {Sjis("ﾝﾝ"), 16},
  };
  for (const auto& c : cases) EXPECT_EQ(Rom_PositionIn(small.table, c.kana), c.pos) << c.kana;
}

TEST(RomPositionTest, FollowsTheMarkerOnEveryCall) {
  std::string marker = ::testing::TempDir() + "marunote_rom_marker";
  ::unlink(marker.c_str());
  HostScope scope;
  scope->marker = marker;
  const std::string yamada = Sjis("ﾔﾏﾀﾞ");
  EXPECT_EQ(Rom_MarkerPresent(), 0);
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBounds, yamada));
  std::ofstream(marker) << "";
  EXPECT_EQ(Rom_MarkerPresent(), 1);
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBoundsRev, yamada));
  ::unlink(marker.c_str());
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBounds, yamada));
}

}  // namespace
