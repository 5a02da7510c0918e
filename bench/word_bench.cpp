// The per-reading work of the word record: folding and storing a typed
// reading, and its position in the built-in dictionary.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/utf8.h"
#include "word/rom.h"
#include "word/text.h"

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
