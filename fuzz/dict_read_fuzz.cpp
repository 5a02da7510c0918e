// A dictionary file image of any bytes through Dict_Read. When it reads, it
// is written back in place as a command would, and the file that comes out
// must read again with the same words, keep the learning area and the
// uninterpreted header bytes, and be written byte for byte the same a second
// time. A failed read leaves the file untouched and says why.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "dict/dict.h"
#include "dict/index.h"
#include "fuzz/fuzz_support.h"
#include "host/console_capture.h"
#include "host/messages.h"
#include "word/text.h"

namespace {

using Key = std::tuple<std::string, std::string, std::uint16_t>;

Key KeyOf(const UW& uw) { return {uw.Kana.value_or(""), uw.Word.value_or(""), uw.Pos}; }

// Every word the set holds is in its stored form.
void CheckStored(const UWS& set) {
  for (const UWSItem& item : set.items) {
    const UW& uw = *item.uw;
    FUZZ_CHECK(uw.Kana && uw.Word);
    FUZZ_CHECK(uw.Kana->size() <= kMaxKanaBytes);
    FUZZ_CHECK(uw.Word->size() >= 2 && uw.Word->size() <= kMaxWordBytes && uw.Word->size() % 2 == 0);
    for (std::size_t i = 0; i < uw.Word->size(); i += 2)
      FUZZ_CHECK(IsLeadByte(static_cast<std::uint8_t>((*uw.Word)[i])));
    for (char c : *uw.Kana) FUZZ_CHECK(!IsLeadByte(static_cast<std::uint8_t>(c)));
  }
}

// The words a write keeps: those of the buckets before the first one cut.
std::vector<Key> Kept(const UWS& set, std::size_t first_cut) {
  std::vector<Key> keys;
  for (const UWSItem& item : set.items) {
    const std::string& kana = *item.uw->Kana;
    if (kana.empty()) continue;  // belongs to no bucket
    std::size_t k = IndexChars.find(kana[0]);
    if (k < first_cut) keys.push_back(KeyOf(*item.uw));
  }
  return keys;
}

std::vector<Key> All(const UWS& set) {
  std::vector<Key> keys;
  for (const UWSItem& item : set.items) keys.push_back(KeyOf(*item.uw));
  return keys;
}

// The bucket named by the first cut message in `err`, or 80 when none.
std::size_t FirstCut(const std::string& err) {
  const std::string_view before = msg::kBucketCut.substr(0, msg::kBucketCut.find("%s"));
  std::size_t at = err.find(before);
  if (at == std::string::npos || at + before.size() >= err.size()) return IndexChars.size();
  std::size_t k = IndexChars.find(err[at + before.size()]);
  FUZZ_CHECK(k != std::string_view::npos);
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = "fuzz.dic";
  const std::vector<std::uint8_t> image(data, data + size);
  ConsoleCapture console;
  MemFileSystem fs;
  UseFileSystem use(&fs);
  fs.files[path] = image;

  std::unique_ptr<Dict> dict = Dict_New(path);
  std::unique_ptr<UWS> set = UWS_New();
  FUZZ_CHECK(dict && set);
  if (!Dict_Read(*dict, *set)) {
    FUZZ_CHECK(!console.err.empty());  // every refusal is reported
    FUZZ_CHECK(fs.OpenCount() == 0);
    FUZZ_CHECK(fs.files[path] == image);
    return 0;
  }
  FUZZ_CHECK(fs.OpenCount() == 0);
  FUZZ_CHECK(size >= kDictFileSize);  // a readable file is a whole one
  CheckStored(*set);

  // Written back in place, as a, d and f do.
  std::size_t err_before = console.err.size();
  FUZZ_CHECK(Dict_Write(*dict, *set) == 1);
  FUZZ_CHECK(fs.OpenCount() == 0);
  const std::vector<std::uint8_t> written = fs.files[path];
  FUZZ_CHECK(written.size() == image.size());  // a longer file keeps its length and its tail
  FUZZ_CHECK(std::equal(written.begin() + kDictFileSize, written.end(), image.begin() + kDictFileSize));
  FUZZ_CHECK(std::equal(written.begin(), written.begin() + 16, image.begin()));
  FUZZ_CHECK(std::equal(written.begin() + kTailField, written.begin() + kHeaderSize,
                        image.begin() + kTailField));
  FUZZ_CHECK(std::equal(written.begin() + kLearningOffset, written.begin() + kDictFileSize,
                        image.begin() + kLearningOffset));
  std::size_t first_cut = FirstCut(console.err.substr(err_before));

  // Read again: the same words, less those that no bucket could keep.
  std::unique_ptr<Dict> again = Dict_New(path);
  std::unique_ptr<UWS> set2 = UWS_New();
  FUZZ_CHECK(again && set2);
  FUZZ_CHECK(Dict_Read(*again, *set2) != 0);
  FUZZ_CHECK(All(*set2) == Kept(*set, first_cut));

  // A file the program wrote is written back unchanged.
  FUZZ_CHECK(Dict_Write(*again, *set2) == 1);
  FUZZ_CHECK(fs.files[path] == written);
  FUZZ_CHECK(fs.OpenCount() == 0);
  return 0;
}
