#include "word/rom.h"
#include "host/host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A small table with the same shape as the real ones: single-character rows
// open each initial, longer rows close a position.
const std::string_view kRows[] = {"0", "028", "048", "1", "A", "\xB1", "\xB1\xB1\xC5", "\xDD"};
const RomTable kSmall = {kRows, sizeof kRows / sizeof kRows[0]};

TEST(RomPositionTest, CountsRowsBeforeAndSingleRows) {
  struct {
    std::string kana;
    std::uint16_t pos;
  } cases[] = {
      {"", 8},      {"0", 9},     {"00", 9},           {"028", 9},  {"029", 10},
      {"048", 10},  {"049", 11},  {"1", 12},           {"19", 12},  {"A", 13},
      {"B", 13},    {"\xB1", 14}, {"\xB1\xB1\xC5", 14}, {"\xB1\xB1\xC5\xB1", 15},
      {"\xDD", 16}, {"\xDD\xDD", 16},
  };
  for (const auto& c : cases) EXPECT_EQ(Rom_PositionIn(kSmall, c.kana), c.pos) << c.kana;
}

TEST(RomPositionTest, FollowsTheMarkerOnEveryCall) {
  std::string marker = ::testing::TempDir() + "marunote_rom_marker";
  ::unlink(marker.c_str());
  HostScope scope;
  scope->marker = marker;
  const std::string yamada = "\xD4\xCF\xC0\xDE";  // ﾔﾏﾀﾞ
  EXPECT_EQ(Rom_MarkerPresent(), 0);
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBounds, yamada));
  std::ofstream(marker) << "";
  EXPECT_EQ(Rom_MarkerPresent(), 1);
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBoundsRev, yamada));
  ::unlink(marker.c_str());
  EXPECT_EQ(Rom_Position(yamada), Rom_PositionIn(RomBounds, yamada));
}

}  // namespace
