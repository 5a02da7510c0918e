// What an import must make of every part-of-speech name other converters
// write, stated apart from the map (word/data/pos_map.txt) so that tests
// can hold the map to it: each name of MS-IME, ATOK, Kotoeri and Mozc by
// the handheld class it comes nearest to, and ATOK's numeric ids by the
// names they stand for.
#pragma once

#include <string_view>
#include <vector>

#include "word/pos_map.h"

struct PosNameCase {
  std::string_view name;
  PosImport::Kind kind;
  std::string_view abbreviation;  // what the word is registered as; empty when it is passed over
};

inline std::vector<PosNameCase> PosNameCases() {
  using K = PosImport::Kind;
  struct Group {
    K kind;
    std::string_view abbreviation;
    std::vector<std::string_view> names;
  };
  const Group groups[] = {
      {K::kMapped, "無指定", {"固有名詞", "固有一般", "その他の固有名詞", "品詞なし"}},
      {K::kMapped, "固苗字", {"姓", "固有人姓"}},
      {K::kMapped, "固名前", {"名", "人名", "固有人名", "固有人他"}},
      {K::kMapped, "固地名", {"地名", "地名その他", "固有地名", "国", "県", "郡", "区", "市", "町", "村", "駅"}},
      {K::kMapped, "固団体", {"組織", "固有組織"}},
      {K::kMapped, "固会社", {"社名"}},
      {K::kMapped, "固建物", {"建築物"}},
      {K::kMapped, "固商品", {"物品", "固有商品"}},
      {K::kMapped, "基名詞", {"名詞", "普通名詞", "副詞的名詞", "その他自立語", "代名詞", "人称代名詞",
                              "指示代名詞", "単漢字", "短縮語", "解析不能文字"}},
      {K::kMapped, "基サ変", {"さ変名詞", "名詞サ変", "サ変名詞"}},
      {K::kMapped, "基形容", {"形容詞", "形容詞ガル", "形容詞ゲ", "形容詞メ", "形容詞ュウ", "形容詞ウ",
                              "形容詞イ", "形容詞エ"}},
      {K::kMapped, "基形動", {"形容動詞", "名詞形動", "形動名詞", "さ変形動名詞", "さ変形動", "形容動詞ガル",
                              "名サ形動"}},
      {K::kMapped, "基副詞", {"副詞", "さ変副詞", "副詞ニ", "副詞ナ", "副詞ダ", "副詞ト", "副詞トさ変"}},
      {K::kMapped, "基接続", {"接続詞"}},
      {K::kMapped, "基感動", {"感動詞"}},
      {K::kMapped, "基連体", {"連体詞", "指示連体詞"}},
      {K::kMapped, "動カ５", {"か行五段", "か行", "カ行五段", "動詞カ行五段"}},
      {K::kMapped, "動ガ５", {"が行五段", "が行", "ガ行五段", "動詞ガ行五段"}},
      {K::kMapped, "動サ５", {"さ行五段", "さ行", "サ行五段", "動詞サ行五段"}},
      {K::kMapped, "動タ５", {"た行五段", "た行", "タ行五段", "動詞タ行五段"}},
      {K::kMapped, "動ナ５", {"な行五段", "な行", "ナ行五段", "動詞ナ行五段"}},
      {K::kMapped, "動バ５", {"ば行五段", "ば行", "バ行五段", "動詞バ行五段"}},
      {K::kMapped, "動マ５", {"ま行五段", "ま行", "マ行五段", "動詞マ行五段"}},
      {K::kMapped, "動ラ５", {"ら行五段", "ら行", "ラ行五段", "動詞ラ行五段"}},
      {K::kMapped, "動ア５", {"あわ行五段", "あわ行", "ワ行五段", "動詞ワ行五段"}},
      {K::kMapped, "動１段", {"一段動詞", "動詞一段"}},
      {K::kMapped, "動サ変", {"サ変動詞", "動詞サ変"}},
      {K::kMapped, "動カ変", {"カ変動詞", "動詞カ変"}},
      {K::kNoClass, "無指定", {"数", "数量", "数詞", "冠数詞", "助数詞", "前置助数詞", "後置助数詞",
                               "後置助数詞+", "時間助数詞", "時間助数詞+", "記号", "句読点", "英字",
                               "アルファベット", "顔", "顔文字", "短縮よみ", "慣用句", "独立語", "無品詞",
                               "終助詞", "接頭語", "姓名接頭語", "地名接頭語", "人名接頭語", "固有接頭語",
                               "丁寧1接頭語", "丁寧2接頭語", "丁寧3接頭語", "接尾語", "接尾一般", "接尾人名",
                               "接尾地名", "姓名接尾語", "地名接尾語", "人名接尾語", "固有接尾語", "社名接尾語",
                               "組織接尾語", "組織名接尾語", "建築物接尾語", "連用接尾語", "数字列接尾語",
                               "丁寧接尾語", "丁寧1接尾語", "丁寧2接尾語", "丁寧3接尾語", "丁寧4接尾語",
                               "複数接尾語", "ハ行四段", "動詞ハ行四段", "ら行変格", "ラ変動詞", "動詞ラ変",
                               "ザ変動詞", "動詞ザ変", "括弧開", "括弧閉"}},
      // Classes the handheld would conjugate otherwise: 感ずる, not 感する;
      // 堂々たる and 自由の, not 堂々な and 自由な; 行って, not 行いて;
      // 問うて, not 問って.
      {K::kNoClass, "無指定", {"ざ変名詞", "名詞ザ変", "形容動詞ノ", "形容動詞タル", "形動タリ", "か行促音便",
                               "あわ行う音便", "ワ行五段音便"}},
      {K::kDiscarded, "", {"ナ変動詞", "カ行上二段", "ガ行上二段", "タ行上二段", "ダ行上二段", "ハ行上二段",
                           "バ行上二段", "マ行上二段", "ヤ行上二段", "ラ行上二段", "カ行下二段", "ガ行下二段",
                           "サ行下二段", "ザ行下二段", "タ行下二段", "ダ行下二段", "ナ行下二段", "ハ行下二段",
                           "バ行下二段", "マ行下二段", "ヤ行下二段", "ラ行下二段", "ワ行下二段"}},
      {K::kInstruction, "", {"抑制単語", "サジェストのみ"}},
  };
  std::vector<PosNameCase> cases;
  for (const Group& g : groups)
    for (std::string_view name : g.names) cases.push_back({name, g.kind, g.abbreviation});
  return cases;
}

// ATOK's numeric ids, 1 to 70, each with the ATOK name it stands for.
inline constexpr std::string_view kAtokIdNames[] = {
    "名詞",     "固有人姓",   "固有人名",   "固有人他",   "固有地名",   "固有組織",   "固有商品",
    "固有一般", "名詞サ変",   "名詞ザ変",   "名詞形動",   "名サ形動",   "数詞",       "副詞",
    "連体詞",   "接続詞",     "感動詞",     "独立語",     "接頭語",     "冠数詞",     "接尾語",
    "助数詞",   "カ行五段",   "ガ行五段",   "サ行五段",   "タ行五段",   "ナ行五段",   "バ行五段",
    "マ行五段", "ラ行五段",   "ワ行五段",   "ハ行四段",   "一段動詞",   "カ変動詞",   "サ変動詞",
    "ザ変動詞", "形容詞",     "形容詞ウ",   "形容動詞",   "形動タリ",   "単漢字",     "終助詞",
    "ワ行五段音便", "ナ変動詞", "ラ変動詞", "カ行上二段", "ガ行上二段", "タ行上二段", "ダ行上二段",
    "ハ行上二段", "バ行上二段", "マ行上二段", "ヤ行上二段", "ラ行上二段", "カ行下二段", "ガ行下二段",
    "サ行下二段", "ザ行下二段", "タ行下二段", "ダ行下二段", "ナ行下二段", "ハ行下二段", "バ行下二段",
    "マ行下二段", "ヤ行下二段", "ラ行下二段", "ワ行下二段", "形容詞イ",   "形容詞エ",   "顔文字",
};
