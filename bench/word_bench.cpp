// The per-reading work of the word record: folding and storing a typed
// reading, and its position in the built-in dictionary.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "word/rom.h"
#include "word/text.h"

namespace {

// Readings as a user types them (Shift-JIS): hiragana, full-width and
// half-width katakana, Latin letters and digits.
const std::vector<std::string> kTyped = {
    "\x82\xE2\x82\xDC\x82\xBE",                  // やまだ
    "\x82\xA9\x82\xF1\x82\xB6\x82\xD6\x82\xF1",  // かんじへん
    "\x83\x4A\x83\x4E\x83\x65\x83\x8B",          // カクテル
    "\xD4\xCF\xC0\xDE",                          // ﾔﾏﾀﾞ
    "\xB6\xDE\xAF\xBA\xB3",                      // ｶﾞｯｺｳ
    "pc98",
    "\x82\x6F\x82\x62\x82\x58\x82\x57",  // ＰＣ９８
    "\x82\xB5\x82\xE5\x82\xA4\x82\xAD\x82\xA2\x82\xC7\x82\xA4",  // しょうくいどう
};

// Stored readings spread over the tables.
const std::vector<std::string> kStored = {
    "", "0", "028", "1", "Z", "\xB1", "\xB1\xB1\xC5\xB1", "\xB6\xDE\xAF\xBA\xB3",
    "\xD4\xCF\xC0\xDE", "\xDC\xDD\xC0\xDD", "\xDD\xDD", "\xBC\xAC\xBF\xDE\xB8",
    "\xC4\xB3\xB7\xAE\xB3", "\xCA\xDF\xBF\xBA\xDD", "ABC", "\xBE\xDD\xC0\xB8\xBC",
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

// The whole lookup as UW_SetKana makes it: the marker test, then the table.
void BM_RomPosition(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& k : kStored) benchmark::DoNotOptimize(Rom_Position(k));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kStored.size()));
}
BENCHMARK(BM_RomPosition);

// Its two parts: the bisection over one table, and the marker test alone.
void BM_RomPositionIn(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& k : kStored) benchmark::DoNotOptimize(Rom_PositionIn(RomBounds, k));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kStored.size()));
}
BENCHMARK(BM_RomPositionIn);

void BM_RomMarkerPresent(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Rom_MarkerPresent());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RomMarkerPresent);

}  // namespace
