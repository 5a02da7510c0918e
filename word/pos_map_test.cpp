#include "word/pos_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "host/sjis_testing.h"
#include "word/pos.h"
#include "word/pos_map_testing.h"

namespace {

TEST(PosMapTest, RowsFollowTheHandheldTable) {
  for (std::size_t i = 0; i < PosTable.size(); ++i) {
    EXPECT_EQ(PosMapRows[i].code, PosTable[i].code) << i;
    EXPECT_EQ(Sjis(PosMapRows[i].abbreviation), PosTable[i].name) << i;
  }
  EXPECT_TRUE(std::is_sorted(PosMapNames.begin(), PosMapNames.end(),
                             [](const PosMapName& a, const PosMapName& b) { return a.name < b.name; }));
}

TEST(PosMapTest, ExportNames) {
  struct {
    std::uint16_t code;
    std::string_view tsv, word_list;
  } cases[] = {
      {0x0000, "名詞", "名詞"},           {0x8008, "姓", "姓"},
      {0x2008, "地名", "地名その他"},     {0x0808, "組織", "固有名詞"},
      {0x0408, "固有名詞", "固有名詞"},   {0x4002, "名詞サ変", "さ変名詞"},
      {0x1002, "名詞形動", "形容動詞"},   {0x0102, "連体詞", "連体詞"},
      {0x0104, "動詞カ行五段", "か行五段"}, {0x0904, "動詞ワ行五段", "あわ行五段"},
      {0x0A04, "動詞一段", "一段動詞"},   {0x0B04, "動詞サ変", "サ変動詞"},
      {0x0C04, "動詞カ変", "カ変動詞"},
      {0xC008, "名詞", "名詞"},  // a code of none is written as the unspecified one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosMap_ExportName(c.code, PosFormat::kTsv), c.tsv) << c.code;
    EXPECT_EQ(PosMap_ExportName(c.code, PosFormat::kWordList), c.word_list) << c.code;
  }
}

TEST(PosMapTest, ImportNames) {
  using K = PosImport::Kind;
  struct {
    std::string_view name, comment;
    K kind;
    std::uint16_t code;
  } cases[] = {
      // Names of the export columns: the first row that has them ...
      {"姓", "", K::kMapped, 0x8008},
      {"名", "", K::kMapped, 0x4008},
      {"地名その他", "", K::kMapped, 0x2008},
      {"組織", "", K::kMapped, 0x1008},
      {"名詞サ変", "", K::kMapped, 0x4002},
      {"さ変名詞", "", K::kMapped, 0x4002},
      {"形容動詞", "", K::kMapped, 0x1002},
      {"名詞形動", "", K::kMapped, 0x1002},
      {"感動詞", "", K::kMapped, 0x0202},
      {"動詞ガ行五段", "", K::kMapped, 0x0204},
      {"ば行五段", "", K::kMapped, 0x0604},
      {"あわ行五段", "", K::kMapped, 0x0904},
      {"動詞ワ行五段", "", K::kMapped, 0x0904},
      {"一段動詞", "", K::kMapped, 0x0A04},
      {"動詞カ変", "", K::kMapped, 0x0C04},
      // ... but for the two that the map names otherwise.
      {"名詞", "", K::kMapped, 0x8002},
      {"固有名詞", "", K::kMapped, 0x0000},
      // Names only an import knows.
      {"人名", "", K::kMapped, 0x4008},
      {"社名", "", K::kMapped, 0x0808},
      {"建築物", "", K::kMapped, 0x0408},
      {"物品", "", K::kMapped, 0x0208},
      {"地名", "", K::kMapped, 0x2008},
      {"形動名詞", "", K::kMapped, 0x1002},
      {"副詞的名詞", "", K::kMapped, 0x8002},
      // The locale suffix is dropped.
      {"名詞:ja", "", K::kMapped, 0x8002},
      {"姓:ja_JP", "", K::kMapped, 0x8008},
      // A comment that is exactly an abbreviation wins.
      {"名詞", "動サ変", K::kMapped, 0x0B04},
      {"数", "固商品", K::kMapped, 0x0208},
      {"名詞", "無指定", K::kMapped, 0x0000},
      {"名詞", "動サ変 ", K::kMapped, 0x8002},
      {"名詞", "動サ", K::kMapped, 0x8002},
      {"名詞", "ドウサヘン", K::kMapped, 0x8002},
      // Classes the handheld lacks, and conjugations no map takes.
      {"数", "", K::kNoClass, 0},
      {"顔文字", "", K::kNoClass, 0},
      {"動詞ハ行四段", "", K::kNoClass, 0},
      {"名詞ザ変", "", K::kNoClass, 0},
      {"括弧開", "", K::kNoClass, 0},
      {"カ行上二段", "", K::kDiscarded, 0},
      {"44", "", K::kDiscarded, 0},
      // The comment wins over both.
      {"数", "基名詞", K::kMapped, 0x8002},
      {"カ行上二段", "動１段", K::kMapped, 0x0A04},
      // Anything else is unknown, and unspecified.
      {"動詞ハ行五段", "", K::kUnknown, 0},
      {"71", "", K::kUnknown, 0},
      {"名 詞", "", K::kUnknown, 0},
      {"", "", K::kUnknown, 0},
      {" ", "", K::kUnknown, 0},
      {":ja", "", K::kUnknown, 0},
      // Instructions, whatever the comment says.
      {"抑制単語", "", K::kInstruction, 0},
      {"サジェストのみ", "", K::kInstruction, 0},
      {"抑制単語", "基名詞", K::kInstruction, 0},
      {"サジェストのみ:ja", "", K::kInstruction, 0},
  };
  for (const auto& c : cases) {
    PosImport got = PosMap_Import(c.name, c.comment);
    EXPECT_EQ(got.kind, c.kind) << c.name << " / " << c.comment;
    EXPECT_EQ(got.code, c.code) << c.name << " / " << c.comment;
  }
}

// Each name another converter writes comes to the class it is nearest to,
// or is noted, as the list made apart from the map says; the map holds no
// name that list leaves out, but for ATOK's ids, which go as the names they
// stand for.
TEST(PosMapTest, EveryNameOfOtherConvertersComesToItsNearestClass) {
  auto code_of = [](std::string_view abbreviation) {
    for (const PosMapRow& r : PosMapRows)
      if (r.abbreviation == abbreviation) return r.code;
    ADD_FAILURE() << "no such abbreviation: " << abbreviation;
    return std::uint16_t{0};
  };
  const std::vector<PosNameCase> cases = PosNameCases();
  for (const PosNameCase& c : cases) {
    const PosImport got = PosMap_Import(c.name, "");
    EXPECT_EQ(got.kind, c.kind) << c.name;
    EXPECT_EQ(got.code, c.abbreviation.empty() ? 0 : code_of(c.abbreviation)) << c.name;
  }
  for (std::size_t i = 0; i < std::size(kAtokIdNames); ++i) {
    const PosImport by_id = PosMap_Import(std::to_string(i + 1), ""), by_name = PosMap_Import(kAtokIdNames[i], "");
    EXPECT_EQ(by_id.kind, by_name.kind) << i + 1;
    EXPECT_EQ(by_id.code, by_name.code) << i + 1;
  }
  auto listed = [&](std::string_view name) {
    for (std::size_t i = 0; i < std::size(kAtokIdNames); ++i)
      if (name == std::to_string(i + 1)) return true;
    return std::any_of(cases.begin(), cases.end(), [&](const PosNameCase& c) { return c.name == name; });
  };
  for (const PosMapName& n : PosMapNames) EXPECT_TRUE(listed(n.name)) << n.name;
  for (auto names : {PosMapSkips, PosMapNoClasses, PosMapDiscards})
    for (std::string_view name : names) EXPECT_TRUE(listed(name)) << name;
}

// Names are compared as Mozc's importer compares them: full- and half-width
// forms alike, the locale suffix and the spaces around dropped.
TEST(PosMapTest, NamesAreComparedFolded) {
  struct {
    std::string_view name, folded;
  } cases[] = {
      {"名詞", "名詞"},
      {"ｻｼﾞｪｽﾄのみ", "サジェストのみ"},
      {"形容詞ｶﾞﾙ", "形容詞ガル"},
      {"ﾊﾞﾊﾟﾋﾞﾋﾟｳﾞｶﾟ", "バパビピヴカ゜"},  // ﾟ after a kana that takes none stays a mark
      {"ｱﾞﾞﾟ", "ア゛゛゜"},
      {"｡｢｣､･ｦｧｰﾝ", "。「」、・ヲァーン"},
      {"丁寧１接頭語", "丁寧1接頭語"},
      {"後置助数詞＋", "後置助数詞+"},
      {"ＡＢＣｘｙｚ！～", "ABCxyz!~"},
      {"　名詞　", "名詞"},
      {" 姓 ", "姓"},
      {"名詞 :ja", "名詞"},
      {"名詞：ja", "名詞"},
      {"\xEF名\xEF\xBD", "\xEF名\xEF\xBD"},  // bytes that begin no character stay
      {"", ""},
  };
  for (const auto& c : cases) {
    std::array<char, kPosNameMax> buffer;
    const std::optional<std::string_view> got = PosMap_Normalized(c.name, buffer);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, c.folded) << c.name;
  }
  // A name that folds to more than the longest the map may hold is none.
  std::array<char, kPosNameMax> buffer;
  EXPECT_FALSE(PosMap_Normalized(std::string(kPosNameMax / 3 + 1, 'x') + "ｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱ", buffer));
  EXPECT_TRUE(PosMap_Normalized(std::string(kPosNameMax - 3, 'x') + "ｱ", buffer));

  using K = PosImport::Kind;
  struct {
    std::string_view name;
    K kind;
    std::uint16_t code;
  } imports[] = {
      {"ｻｼﾞｪｽﾄのみ", K::kInstruction, 0}, {"形容詞ｶﾞﾙ", K::kMapped, 0x2002}, {"ﾊﾞ行五段", K::kMapped, 0x0604},
      {"丁寧１接頭語", K::kNoClass, 0},     {"１", K::kMapped, 0x8002},       {"　名詞　", K::kMapped, 0x8002},
      {" 姓:ja ", K::kMapped, 0x8008},      {"ｶ行上二段", K::kDiscarded, 0},
  };
  for (const auto& c : imports) {
    const PosImport got = PosMap_Import(c.name, "");
    EXPECT_EQ(got.kind, c.kind) << c.name;
    EXPECT_EQ(got.code, c.code) << c.name;
  }
}

// What e writes for each of the 28 comes back as the same code, in both
// formats, through the comment that e writes beside it.
TEST(PosMapTest, EveryRowComesBackThroughItsComment) {
  for (const PosMapRow& r : PosMapRows) {
    for (PosFormat f : {PosFormat::kTsv, PosFormat::kWordList, PosFormat::kAtok}) {
      PosImport got = PosMap_Import(PosMap_ExportName(r.code, f), r.abbreviation);
      EXPECT_EQ(got.kind, PosImport::kMapped) << r.abbreviation;
      EXPECT_EQ(got.code, r.code) << r.abbreviation;
    }
  }
}

// What e writes for each of the 28, read back by a converter that has no
// comment to go by, is a class that conjugates the word as the handheld
// does: the same class where it conjugates (a verb, an adjective, a noun
// that takes suru), else one that does not conjugate either.
TEST(PosMapTest, EveryRowComesBackConjugatedTheSame) {
  auto conjugates = [](std::uint16_t code) {
    return (code & 0x00FF) == 0x04 || code == 0x4002 || code == 0x2002 || code == 0x1002;
  };
  for (const PosMapRow& r : PosMapRows) {
    for (PosFormat f : {PosFormat::kTsv, PosFormat::kWordList, PosFormat::kAtok, PosFormat::kKotoeri}) {
      const std::string_view name = PosMap_ExportName(r.code, f);
      const PosImport got = PosMap_Import(name, "");
      EXPECT_EQ(got.kind, PosImport::kMapped) << r.abbreviation << " " << name;
      if (conjugates(r.code))
        EXPECT_EQ(got.code, r.code) << r.abbreviation << " " << name;
      else
        EXPECT_FALSE(conjugates(got.code)) << r.abbreviation << " " << name;
    }
  }
}

// Kotoeri's file has no comment: the name it writes alone gives the class
// back.
TEST(PosMapTest, EveryKotoeriNameComesBackAsItsRow) {
  for (const PosMapRow& r : PosMapRows) {
    const PosImport got = PosMap_Import(PosMap_ExportName(r.code, PosFormat::kKotoeri), "");
    EXPECT_EQ(got.kind, PosImport::kMapped) << r.abbreviation;
    EXPECT_EQ(got.code, r.code) << r.abbreviation;
  }
}

// The hashed tables find exactly what the sorted lists hold: every name,
// instruction and abbreviation as itself, and no text that is none of them
// (a name cut short or run on), however the slots lie.
TEST(PosMapTest, TheSlotsFindEveryNameAndNothingElse) {
  using K = PosImport::Kind;
  for (std::span<const PosMapSlot> slots : {PosMapNameSlots, PosMapAbbreviationSlots}) {
    EXPECT_EQ(std::popcount(slots.size()), 1);
    const auto used = std::count_if(slots.begin(), slots.end(), [](const PosMapSlot& s) { return !s.name.empty(); });
    EXPECT_LE(2 * static_cast<std::size_t>(used), slots.size());
  }
  auto is_name = [](std::string_view text) {
    auto named = [&](const PosMapName& n) { return n.name == text; };
    if (std::any_of(PosMapNames.begin(), PosMapNames.end(), named)) return true;
    for (auto names : {PosMapSkips, PosMapNoClasses, PosMapDiscards})
      if (std::find(names.begin(), names.end(), text) != names.end()) return true;
    return false;
  };
  for (const PosMapName& n : PosMapNames) {
    const std::string name(n.name);
    for (const std::string& text : {name, name + ":ja"}) {
      PosImport got = PosMap_Import(text, "");
      EXPECT_EQ(got.kind, K::kMapped) << text;
      EXPECT_EQ(got.code, n.code) << text;
    }
    for (const std::string& other : {name.substr(0, name.size() - 1), name + "x", "x" + name}) {
      if (is_name(other)) continue;
      EXPECT_EQ(PosMap_Import(other, "").kind, K::kUnknown) << other;
    }
  }
  for (auto [names, kind] : {std::pair{PosMapSkips, K::kInstruction}, std::pair{PosMapNoClasses, K::kNoClass},
                              std::pair{PosMapDiscards, K::kDiscarded}})
    for (std::string_view name : names) EXPECT_EQ(PosMap_Import(name, "").kind, kind) << name;
  for (const PosMapRow& r : PosMapRows) {
    PosImport got = PosMap_Import("x", r.abbreviation);
    EXPECT_EQ(got.kind, K::kMapped) << r.abbreviation;
    EXPECT_EQ(got.code, r.code) << r.abbreviation;
    const std::string cut(r.abbreviation.substr(0, r.abbreviation.size() - 1));
    EXPECT_EQ(PosMap_Import("x", cut).kind, K::kUnknown) << r.abbreviation;
  }
}

}  // namespace
