#include "word/pos.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "host/messages.h"
#include "host/sjis_testing.h"

TEST(PosTest, FromName) {
  struct {
    std::string name;
    std::uint16_t code;
  } cases[] = {
      {Sjis("固苗字"), 0x8008},
      {Sjis("動１段"), 0x0A04},
      {Sjis("動1段"), 0},  // with an ASCII digit
      {Sjis("基名詞"), 0x8002},
      {Sjis("無指定"), 0},
      {"", 0},
      {"xyz", 0},
      {Sjis(" 固苗字"), 0},  // no trimming
      {Sjis("固苗子"), 0},   // six bytes like every name, yet none of them
      {Sjis("動ア６"), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Pos_FromName(c.name), c.code) << c.name;
}

TEST(PosTest, ToName) {
  struct {
    std::uint16_t code;
    std::string_view name;
  } cases[] = {
      {0x0000, msg::kPos0000},
      {0x0C04, msg::kPos0C04},
      {0x0102, msg::kPos0102},
      {0xC008, msg::kPos0000},  // two proper-noun bits: not listed
      {0x0D04, msg::kPos0000},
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

TEST(PosTest, IsName) {
  for (const PosEntry& e : PosTable) EXPECT_TRUE(Pos_IsName(e.name)) << e.code;
  for (const std::string& text : {Sjis("動1段"), std::string(), Sjis("固苗"), Sjis("固苗字 ")})
    EXPECT_FALSE(Pos_IsName(text)) << text;
}

// A mistyped abbreviation and the one it was meant as.
TEST(PosTest, Nearest) {
  struct {
    std::string text;
    std::optional<std::uint16_t> code;
  } cases[] = {
      {Sjis("動カ5"), 0x0104},    // an ASCII digit
      {Sjis("動ｶ５"), 0x0104},    // a half-width kana
      {Sjis("動か５"), 0x0104},   // hiragana
      {Sjis("動ガ5"), 0x0204},    // equal once folded, though one apart from 動カ５ too
      {Sjis("動1段"), 0x0A04},
      {Sjis("固名字"), 0x8008},   // one apart from 固苗字 and from 固名前: the first row
      {Sjis("苗字"), 0x8008},     // one left out
      {Sjis("名詞"), 0x8002},
      {Sjis("固苗字字"), 0x8008},  // one added
      {Sjis("サ変"), 0x4002},     // 基サ変 comes before 動サ変
      {Sjis("無指令"), 0x0000},
      {Sjis("姓"), std::nullopt},
      {Sjis("顔文字"), std::nullopt},
      {"xyz", std::nullopt},
      {"", std::nullopt},
      {Sjis("固苗字固苗字"), std::nullopt},
      {std::string(100000, 'a'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Pos_Nearest(c.text), c.code) << c.text.substr(0, 20);
}
