#include "word/pos.h"

#include <gtest/gtest.h>

#include <set>

TEST(PosTest, FromName) {
  struct {
    std::string_view name;
    std::uint16_t code;
  } cases[] = {
      {"\x8C\xC5\x95\x63\x8E\x9A", 0x8008},  // 固苗字
      {"\x93\xAE\x82\x50\x92\x69", 0x0A04},  // 動１段
      {"\x93\xAE" "1" "\x92\x69", 0},        // 動1段 with an ASCII digit
      {"\x8A\xEE\x96\xBC\x8E\x8C", 0x8002},  // 基名詞
      {"\x96\xB3\x8E\x77\x92\xE8", 0},       // 無指定
      {"", 0},
      {"xyz", 0},
      {" \x8C\xC5\x95\x63\x8E\x9A", 0},      // no trimming
  };
  for (const auto& c : cases) EXPECT_EQ(Pos_FromName(c.name), c.code) << c.name;
}

TEST(PosTest, ToName) {
  struct {
    std::uint16_t code;
    std::string_view name;
  } cases[] = {
      {0x0000, "\x96\xB3\x8E\x77\x92\xE8"},  // 無指定
      {0x0C04, "\x93\xAE\x83\x4A\x95\xCF"},  // 動カ変
      {0x0102, "\x8A\xEE\x98\x41\x91\xCC"},  // 基連体
      {0xC008, "\x96\xB3\x8E\x77\x92\xE8"},  // two proper-noun bits: not listed
      {0x0D04, "\x96\xB3\x8E\x77\x92\xE8"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pos_ToName(c.code), c.name) << c.code;
}

TEST(PosTest, TableRoundTripsAndCodesEndWritingWithControlByte) {
  std::set<std::uint16_t> codes;
  for (const PosEntry& e : PosTable) {
    EXPECT_EQ(Pos_FromName(e.name), e.code);
    EXPECT_EQ(Pos_ToName(e.code), e.name);
    EXPECT_EQ(e.name.size(), 6u);
    std::uint8_t low = e.code & 0xFF;
    EXPECT_TRUE(low == 0 || low == 2 || low == 4 || low == 8) << e.code;
    codes.insert(e.code);
  }
  EXPECT_EQ(codes.size(), PosTable.size());
}
