// A dictionary file image of any bytes through Dict_Read. When it reads, it
// is written back in place as a command would: words that do not fit are
// refused and the file stays as it was; a write that fails part-way leaves
// the image as it was; and the file a write puts out must read again with
// the same words, keep the learning area and the uninterpreted header
// bytes, and be written byte for byte the same a second time. A failed read
// leaves the file untouched and says why.
#include <algorithm>
#include <cstdint>
#include <numeric>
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

Key KeyOf(const UWView& uw) { return {std::string(uw.Kana), std::string(uw.Word), uw.Code}; }

// Every word the set holds is in its stored form.
void CheckStored(const UWS& set) {
  for (const UWView& uw : UWS_AllWords(set)) {
    FUZZ_CHECK(uw.Kana.size() <= kMaxKanaBytes);
    FUZZ_CHECK(uw.Word.size() >= 2 && uw.Word.size() <= kMaxWordBytes && uw.Word.size() % 2 == 0);
    for (std::size_t i = 0; i < uw.Word.size(); i += 2)
      FUZZ_CHECK(IsLeadByte(static_cast<std::uint8_t>(uw.Word[i])));
    for (char c : uw.Kana) FUZZ_CHECK(!IsLeadByte(static_cast<std::uint8_t>(c)));
  }
}

// The words a write keeps: all but those with an empty reading, which
// belong to no bucket.
std::vector<Key> Kept(const UWS& set) {
  std::vector<Key> keys;
  for (const UWView& uw : UWS_AllWords(set))
    if (!uw.Kana.empty()) keys.push_back(KeyOf(uw));
  return keys;
}

std::vector<Key> All(const UWS& set) {
  std::vector<Key> keys;
  for (const UWView& uw : UWS_AllWords(set)) keys.push_back(KeyOf(uw));
  return keys;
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
  if (Status read = Dict_Read(*dict, *set); !read.ok()) {
    FUZZ_CHECK(!Status_Line(read.code).text().empty());  // every refusal says why
    FUZZ_CHECK(fs.OpenCount() == 0);
    FUZZ_CHECK(fs.files[path] == image);
    return 0;
  }
  FUZZ_CHECK(fs.OpenCount() == 1);  // the handle that holds the lock
  FUZZ_CHECK(size >= kDictFileSize);  // a readable file is a whole one
  CheckStored(*set);

  // Words that do not fit are refused, and nothing is written.
  const bool fits = Dict_FitWords(*set).first_over < 0;
  if (!fits) {
    FUZZ_CHECK(Dict_Write(*dict, *set).code == Err::kWordAreaFull);
    FUZZ_CHECK(fs.files == (std::map<std::string, std::vector<std::uint8_t>>{{path, image}}));
    return 0;
  }

  // A change, as d or a makes it (one word less, or one where there is
  // none), whose write back fails part-way (the input picks the call and
  // how), leaves the image as it was.
  {
    std::unique_ptr<Dict> changing = Dict_New(path);
    std::unique_ptr<UWS> changed = UWS_New();
    FUZZ_CHECK(changing && changed && Dict_Read(*changing, *changed).ok());
    const UWSWords words = UWS_AllWords(*changed);
    auto word = std::find_if(words.begin(), words.end(), [](const UWView& uw) { return !uw.Kana.empty(); });
    if (word != words.end()) {
      FUZZ_CHECK(UWS_DisableItem(*changed, *word));
    } else {
      std::unique_ptr<UW> uw = UW_New();
      FUZZ_CHECK(uw && UW_SetKana(*uw, "0") && UW_SetWord(*uw, Sjis("愛")) && UWS_AddItem(*changed, *uw));
    }
    const unsigned pick = std::accumulate(data, data + size, 0u);
    if (pick % 7 == 6)
      fs.fail_sync = true;
    else
      (pick % 7 < 3 ? fs.fail_write_in : fs.short_write_in) = pick % 3;
    FUZZ_CHECK(!Dict_Write(*changing, *changed).ok());
    FUZZ_CHECK(fs.files == (std::map<std::string, std::vector<std::uint8_t>>{{path, image}}));
    fs.fail_sync = false;
    fs.fail_write_in = fs.short_write_in = -1;
  }
  FUZZ_CHECK(fs.OpenCount() == 1);

  // Written back, as a, d and f do; the write lets go of the file it
  // replaced.
  FUZZ_CHECK(Dict_Write(*dict, *set).ok());
  FUZZ_CHECK(fs.OpenCount() == 0);
  const std::vector<std::uint8_t> written = fs.files[path];
  FUZZ_CHECK(written.size() == image.size());  // a longer file keeps its length and its tail
  FUZZ_CHECK(std::equal(written.begin() + kDictFileSize, written.end(), image.begin() + kDictFileSize));
  FUZZ_CHECK(std::equal(written.begin(), written.begin() + 16, image.begin()));
  FUZZ_CHECK(std::equal(written.begin() + kTailField, written.begin() + kHeaderSize,
                        image.begin() + kTailField));
  FUZZ_CHECK(std::equal(written.begin() + kLearningOffset, written.begin() + kDictFileSize,
                        image.begin() + kLearningOffset));

  // Read again: the same words, every one that a bucket can hold.
  std::unique_ptr<Dict> again = Dict_New(path);
  std::unique_ptr<UWS> set2 = UWS_New();
  FUZZ_CHECK(again && set2);
  FUZZ_CHECK(Dict_Read(*again, *set2).ok());
  FUZZ_CHECK(All(*set2) == Kept(*set));

  // A file the program wrote is written back unchanged.
  FUZZ_CHECK(Dict_Write(*again, *set2).ok());
  FUZZ_CHECK(fs.files[path] == written);
  FUZZ_CHECK(fs.files.size() == 1u);
  return 0;
}
