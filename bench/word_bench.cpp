// The per-reading work of the word record: folding and storing a typed
// reading, and its position in the built-in dictionary; the conversions and
// the part-of-speech lookup of an imported line.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/utf8.h"
#include "word/pos_map.h"
#include "word/rom.h"
#include "word/text.h"
#include "word/text_testing.h"

namespace {

// The Shift-JIS form of UTF-8 text written here.
std::string Sjis(std::string_view utf8) {
  std::optional<std::string> sjis = Utf8_ToSjis(utf8);
  if (!sjis) std::abort();
  return *sjis;
}

// Readings as a user types them (Shift-JIS): hiragana, full-width and
// half-width katakana, Latin letters and digits.
const std::vector<std::string> kTyped = {
    Sjis("やまだ"), Sjis("かんじへん"), Sjis("カクテル"), Sjis("ﾔﾏﾀﾞ"),
    Sjis("ｶﾞｯｺｳ"), "pc98", Sjis("ＰＣ９８"), Sjis("しょうくいどう"),
};

// Stored readings spread over the tables.
const std::vector<std::string> kStored = {
    "", "0", "028", "1", "Z", Sjis("ｱ"), Sjis("ｱｱﾅｱ"), Sjis("ｶﾞｯｺｳ"),
    Sjis("ﾔﾏﾀﾞ"), Sjis("ﾜﾝﾀﾝ"), Sjis("ﾝﾝ"), Sjis("ｼｬｿﾞｸ"),
    Sjis("ﾄｳｷｮｳ"), Sjis("ﾊﾟｿｺﾝ"), "ABC", Sjis("ｾﾝﾀｸｼ"),
};

void BM_KanaFold(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& t : kTyped) benchmark::DoNotOptimize(Kana_Fold(t));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kTyped.size()));
}
BENCHMARK(BM_KanaFold);

void BM_KanaToStored(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& t : kTyped) benchmark::DoNotOptimize(Kana_ToStored(t));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kTyped.size()));
}
BENCHMARK(BM_KanaToStored);

// The whole lookup as UW_SetKana makes it: the command's table (the marker
// looked for once), then the table itself.
void BM_RomPosition(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& k : kStored) benchmark::DoNotOptimize(Rom_Position(k));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kStored.size()));
}
BENCHMARK(BM_RomPosition);

// The search of one table alone.
void BM_RomPositionIn(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& k : kStored) benchmark::DoNotOptimize(Rom_PositionIn(RomBounds, k));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kStored.size()));
}
BENCHMARK(BM_RomPositionIn);

// Readings in ascending order with the search carried from one to the
// next, as a walk over a word set (a write, a dump) makes it: sparse (the
// readings above) and dense (one beside every row of the table, as a full
// dictionary's about are).
void BM_RomPositionFrom(benchmark::State& state) {
  std::vector<std::string> sorted(kStored.begin(), kStored.end());
  if (state.range(0))
    for (std::size_t i = 0; i < RomBounds.count; ++i) sorted.push_back(std::string(RomBounds.rows[i]) + "0");
  std::sort(sorted.begin(), sorted.end());
  for (auto _ : state) {
    std::size_t cursor = 0;
    for (const std::string& k : sorted) benchmark::DoNotOptimize(Rom_PositionFrom(RomBounds, k, cursor));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(sorted.size()));
}
BENCHMARK(BM_RomPositionFrom)->Arg(0)->Arg(1);

// The conversions of the UTF-8 console and of files in UTF-8: a listing
// line's texts to UTF-8, a typed line's to Shift-JIS (host/cp932.h).
void BM_SjisToUtf8(benchmark::State& state) {
  const std::string line = Sjis("ﾔﾏﾀﾞ,山田,固苗字 ｶﾞｯｺｳ,学校 ABC,漢字変換");
  for (auto _ : state) benchmark::DoNotOptimize(Sjis_ToUtf8(line));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(line.size()));
}
BENCHMARK(BM_SjisToUtf8);

void BM_Utf8ToSjis(benchmark::State& state) {
  const std::string line = "やまだ,山田,固苗字 がっこう,学校 ABC,漢字変換";
  for (auto _ : state) benchmark::DoNotOptimize(Utf8_ToSjis(line));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(line.size()));
}
BENCHMARK(BM_Utf8ToSjis);

// A line of a Mozc export as the reader of lines converts it, its reading
// before the first tab.
void BM_Utf8ToSjisForm(benchmark::State& state) {
  const std::string line = "かんじへんかん\t漢字変換\t名詞\t";
  std::string buffer(line.size(), '\0');
  std::vector<Unheld> unheld;
  for (auto _ : state) benchmark::DoNotOptimize(Utf8_ToSjisForm(line, line.find('\t'), buffer, unheld));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(line.size()));
}
BENCHMARK(BM_Utf8ToSjisForm);

// The check of a file's text as UTF-8, on lines of a Mozc export.
void BM_Utf8ValidPrefix(benchmark::State& state) {
  std::string text;
  while (text.size() < 8192) text += "しすししみろか\tすや遭\t地名\t\nやまだ\t山田\t姓\tpc98\n";
  for (auto _ : state) benchmark::DoNotOptimize(Utf8_ValidPrefix(text));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_Utf8ValidPrefix);

// Readings of a Mozc export (UTF-8, mostly hiragana) to their stored form,
// through Shift-JIS, as command i takes them.
const std::vector<std::string> kTypedUtf8 = {
    "やまだ", "かんじへん", "カクテル", "ｶﾞｯｺｳ", "pc98", "ＰＣ９８", "しょうくいどう", "ゔぁいおりん",
};

void BM_KanaUtf8ToStoredThroughShiftJis(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& t : kTypedUtf8) benchmark::DoNotOptimize(Kana_ToStored(*Utf8_ToSjisReading(t)));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kTypedUtf8.size()));
}
BENCHMARK(BM_KanaUtf8ToStoredThroughShiftJis);

// The part of speech of an imported line: names of the export columns and
// of import only, a locale suffix, an instruction, a class the handheld
// lacks, a half-width name that is folded first, an unknown name.
void BM_PosMapImport(benchmark::State& state) {
  const std::string_view names[] = {"名詞",     "地名",   "固有名詞",   "動詞カ行五段", "人名:ja",
                                    "抑制単語", "顔文字", "形容詞ｶﾞﾙ", "謎の品詞"};
  for (auto _ : state)
    for (std::string_view n : names) benchmark::DoNotOptimize(PosMap_Import(n, ""));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(names)));
}
BENCHMARK(BM_PosMapImport);

// The look for the marker file that a command makes once: an open that fails.
void BM_RomMarkerFirstLook(benchmark::State& state) {
  for (auto _ : state) {
    Host_Get().marker_seen.reset();
    benchmark::DoNotOptimize(Rom_MarkerPresent());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RomMarkerFirstLook);

}  // namespace
