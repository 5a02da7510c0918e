// The word set and the word-area codec: what one command does per word.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/listing.h"
#include "dict/dict.h"
#include "host/console.h"
#include "host/host.h"
#include "host/utf8.h"
#include "word/text.h"
#include "word/uw.h"
#include "wordset/import.h"
#include "wordset/regfile.h"
#include "wordset/regfile_testing.h"
#include "wordset/uws.h"

namespace {

struct Entry {
  std::string kana;  // stored reading
  std::string word;  // stored written form
};

// `n` distinct words in stored form, in random order (fixed seed): readings
// of 2 to 8 half-width kana beginning with an index character, written
// forms of 1 to 6 kanji or hiragana.
std::vector<Entry> MakeWords(std::size_t n, std::uint32_t seed = 20261220) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::set<std::pair<std::string, std::string>> seen;
  std::vector<Entry> out;
  while (out.size() < n) {
    Entry e;
    e.kana.push_back(static_cast<char>(pick(0xB1, 0xDC)));  // ｱ .. ﾜ
    for (int len = pick(2, 8); static_cast<int>(e.kana.size()) < len;)
      e.kana.push_back(static_cast<char>(pick(0xB1, 0xDD)));
    for (int i = pick(1, 6); i > 0; --i) {
      if (pick(0, 9) < 7) {
        e.word.push_back(static_cast<char>(pick(0x89, 0x97)));
        int trail = pick(0x40, 0xFB);
        e.word.push_back(static_cast<char>(trail >= 0x7F ? trail + 1 : trail));
      } else {  // hiragana
        e.word.push_back(static_cast<char>(0x82));
        e.word.push_back(static_cast<char>(pick(0x9F, 0xF1)));
      }
    }
    if (seen.insert({e.kana, e.word}).second) out.push_back(std::move(e));
  }
  return out;
}

std::unique_ptr<UW> MakeUW(const Entry& e, std::uint16_t code = 0x8008) {
  std::unique_ptr<UW> uw = UW_New();
  if (!uw || !UW_SetKana(*uw, e.kana) || !UW_SetWord(*uw, e.word)) std::abort();
  UW_SetPos(*uw, code);
  return uw;
}

// A set whose enabled words fill the word area to within a few bytes.
std::unique_ptr<UWS> FullSet() {
  std::unique_ptr<UWS> set = UWS_New();
  std::size_t used = 0;
  std::set<std::string> readings;
  for (const Entry& e : MakeWords(4000)) {
    std::size_t size = e.word.size() + 4 + (readings.count(e.kana) ? 0 : e.kana.size());
    if (used + size > kWordAreaSize) continue;
    if (!UWS_AddItem(*set, *MakeUW(e))) std::abort();
    readings.insert(e.kana);
    used += size;
    if (kWordAreaSize - used < 8) break;
  }
  return set;
}

// A full word area and the header that describes it.
struct FullArea {
  std::unique_ptr<Dict> dict = Dict_New("bench.dic");
  std::array<std::uint8_t, kWordAreaSize> area{};
  int words = 0;

  FullArea() {
    std::unique_ptr<UWS> set = FullSet();
    words = UWS_GetCount(*set);
    if (!Dict_EncodeWords(*dict, *set, Dict_FitWords(*set), area).ok()) std::abort();
    if (Index_GetEnd(*dict->index) - kHeaderSize + 16 < kWordAreaSize) std::abort();
  }
};

// Decodes the 81 ranges of a full word area into a new set, as Dict_Read
// does once the bytes are in memory (no file access).
void BM_DecodeWordArea(benchmark::State& state) {
  FullArea full;
  const Index& index = *full.dict->index;
  for (auto _ : state) {
    std::unique_ptr<UWS> set = UWS_New();
    for (int k = 0; k <= 80; ++k) {
      std::size_t from = Index_GetOffset(index, k) - kHeaderSize;
      std::size_t n = Index_GetOffset(index, k + 1) - Index_GetOffset(index, k);
      if (n == 0) continue;
      if (!Dict_DecodeBucket(std::span(full.area).subspan(from, n), *set).ok()) {
        state.SkipWithError("decoding failed");
        return;
      }
    }
    if (UWS_GetCount(*set) != full.words) state.SkipWithError("words lost");
    benchmark::DoNotOptimize(set.get());
  }
  state.SetItemsProcessed(state.iterations() * full.words);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(kWordAreaSize));
  state.counters["words"] = full.words;
}
BENCHMARK(BM_DecodeWordArea)->Unit(benchmark::kMicrosecond);

// Lays out a full word set into the word area, as Dict_Write does.
void BM_EncodeWordSet(benchmark::State& state) {
  std::unique_ptr<UWS> set = FullSet();
  std::unique_ptr<Dict> dict = Dict_New("bench.dic");
  static std::array<std::uint8_t, kWordAreaSize> area;
  for (auto _ : state) {
    if (!Dict_EncodeWords(*dict, *set, Dict_FitWords(*set), area).ok()) {
      state.SkipWithError("encoding failed");
      return;
    }
    benchmark::DoNotOptimize(area.data());
  }
  state.SetItemsProcessed(state.iterations() * UWS_GetCount(*set));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(kWordAreaSize));
  state.counters["words"] = UWS_GetCount(*set);
}
BENCHMARK(BM_EncodeWordSet)->Unit(benchmark::kMicrosecond);

// Measures how the words of a set far too large fit the word area, as f of a
// large word file does before it refuses to write: one walk over the set.
void BM_FitWords(benchmark::State& state) {
  std::unique_ptr<UWS> set = UWS_New();
  for (const Entry& e : MakeWords(static_cast<std::size_t>(state.range(0))))
    if (!UWS_AddItem(*set, *MakeUW(e))) std::abort();
  for (auto _ : state) {
    const WordAreaFit fit = Dict_FitWords(*set);
    if (fit.first_over < 0) state.SkipWithError("the words fit");
    benchmark::DoNotOptimize(fit.needed);
  }
  state.SetItemsProcessed(state.iterations() * UWS_GetCount(*set));
}
BENCHMARK(BM_FitWords)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Where a listing goes in these benchmarks: the console's sink, dropping
// what it is given.
class NullSink : public con::Sink {
 public:
  void Write(con::Stream, std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

// The listings of l, l -xl and DEBUG of a full word set, to a sink that
// drops them: the console path of each line (gathering, CR LF, the sink).
void BM_ListWordSet(benchmark::State& state) {
  std::unique_ptr<UWS> set = FullSet();
  NullSink sink;
  HostScope scope;
  scope->console = &sink;
  const int style = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (style < 2)
      UWS_List(*set, std::nullopt, style);
    else
      UWS_Dump(*set, std::nullopt);
  }
  state.SetItemsProcessed(state.iterations() * UWS_GetCount(*set));
  state.SetLabel(style == 0 ? "l" : style == 1 ? "l -xl" : "DEBUG");
}
BENCHMARK(BM_ListWordSet)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same listing on the UTF-8 console (l -u), where every text of the
// program is converted.
void BM_ListWordSetUtf8(benchmark::State& state) {
  std::unique_ptr<UWS> set = FullSet();
  NullSink sink;
  HostScope scope;
  scope->console = &sink;
  scope->mode = con::Mode::kUtf8;
  for (auto _ : state) UWS_List(*set, std::nullopt, 0);
  state.SetItemsProcessed(state.iterations() * UWS_GetCount(*set));
}
BENCHMARK(BM_ListWordSetUtf8)->Unit(benchmark::kMicrosecond);

// Dict_Read of a full dictionary file: the one read of the file, the
// header, the decoding of the word area into a new set.
void BM_ReadDictionary(benchmark::State& state) {
  const std::string path = "marunote_bench_read.dic";
  {
    FullArea full;
    std::unique_ptr<UWS> set = FullSet();
    if (!Dict_Write(*full.dict, *set)) std::abort();
    std::rename("bench.dic", path.c_str());
  }
  std::unique_ptr<Dict> dict = Dict_New(path);
  int words = 0;
  for (auto _ : state) {
    std::unique_ptr<UWS> set = UWS_New();
    if (!Dict_Read(*dict, *set)) {
      state.SkipWithError("reading failed");
      break;
    }
    words = UWS_GetCount(*set);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * words);
  state.counters["words"] = words;
}
BENCHMARK(BM_ReadDictionary)->Unit(benchmark::kMicrosecond);

// A file of `n` of MakeWords's words, one a line: the word file f reads
// (Shift-JIS, CR LF), or with `mozc` a Mozc export as i reads it (UTF-8,
// reading in hiragana, tab-separated).
std::string WordFileOf(std::size_t n, bool mozc) {
  const std::string path = mozc ? "marunote_bench_mozc.txt" : "marunote_bench_words.txt";
  std::string text;
  for (const Entry& e : MakeWords(n)) {
    if (mozc)
      text += Kana_ToHiragana(e.kana) + "\t" + Sjis_ToUtf8(e.word) + "\t名詞\t\n";
    else
      text += e.kana + "," + e.word + "\r\n";
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) std::abort();
  return path;
}

// f's reading of a word file into an empty set: the reader's blocks and
// pieces, the fields, the stored forms, the set.
void BM_ReadWordFile(benchmark::State& state) {
  const std::string path = WordFileOf(static_cast<std::size_t>(state.range(0)), false);
  for (auto _ : state) {
    std::unique_ptr<UWS> set = UWS_New();
    std::unique_ptr<RegFile> reader;
    if (!RegFile_New(path, reader).ok() || !RegFile_Read(*reader, *set).ok()) {
      state.SkipWithError("reading failed");
      break;
    }
    benchmark::DoNotOptimize(UWS_AllWords(*set).begin());
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadWordFile)->Arg(20000)->Unit(benchmark::kMillisecond);

// i's reading of a Mozc export into an empty set: the UTF-8 check of the
// file, the conversion of each line, the mapping of the part of speech.
void BM_ImportMozc(benchmark::State& state) {
  const std::string path = WordFileOf(static_cast<std::size_t>(state.range(0)), true);
  for (auto _ : state) {
    std::unique_ptr<UWS> set = UWS_New();
    std::unique_ptr<Import> import;
    if (!Import_New(path, import).ok() || !Import_Read(*import, *set).ok()) {
      state.SkipWithError("import failed");
      break;
    }
    benchmark::DoNotOptimize(UWS_AllWords(*set).begin());
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportMozc)->Arg(20000)->Unit(benchmark::kMillisecond);

// Adds `words` to an empty set, once per iteration; the time is per set,
// and Complexity fits it over n.
void AddAll(benchmark::State& state, const std::vector<std::unique_ptr<UW>>& words) {
  for (auto _ : state) {
    std::unique_ptr<UWS> set = UWS_New();
    for (const auto& w : words)
      if (!UWS_AddItem(*set, *w)) {
        state.SkipWithError("word refused");
        return;
      }
    // A command walks the set once the words are in: the order is part of adding.
    benchmark::DoNotOptimize(UWS_AllWords(*set).begin());
    state.PauseTiming();  // releasing the set is not part of adding
    set.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(words.size()));
  state.SetComplexityN(static_cast<long>(words.size()));
}

// n words in random order, as command f adds a word file of n lines.
void BM_UWSAddItem(benchmark::State& state) {
  std::vector<std::unique_ptr<UW>> words;
  for (const Entry& e : MakeWords(static_cast<std::size_t>(state.range(0))))
    words.push_back(MakeUW(e));
  AddAll(state, words);
}
BENCHMARK(BM_UWSAddItem)
    ->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The same words in the order of the word area: the decoder's case.
void BM_UWSAddItemSorted(benchmark::State& state) {
  std::vector<Entry> entries = MakeWords(static_cast<std::size_t>(state.range(0)));
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::pair(a.kana, a.word) < std::pair(b.kana, b.word);
  });
  std::vector<std::unique_ptr<UW>> words;
  for (const Entry& e : entries) words.push_back(MakeUW(e));
  AddAll(state, words);
}
BENCHMARK(BM_UWSAddItemSorted)
    ->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
