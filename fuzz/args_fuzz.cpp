// An argument vector of any words through Args_New and the command dispatch,
// the whole program run in-process against a scratch dictionary, a word file
// and an import file on a disk held in memory, with standard input that ends
// at once and an environment without AIUSR. The input is the words, each
// ended by a zero byte; the first is the program name.
//
// A run that fails leaves every dictionary as it was; a run that succeeds
// leaves only dictionaries that read back; no run leaves a file open
// or one made under a name of its own.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/application.h"
#include "fuzz/fuzz_support.h"
#include "host/console_capture.h"
#include "host/fake_host.h"

namespace {

constexpr std::size_t kMaxArgWords = 12;

// The scratch dictionary d.dic, the word file w.txt and the export w.tsv.
std::map<std::string, std::vector<std::uint8_t>> g_disk;

int Run(MemFileSystem& fs, std::vector<std::string> words) {
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  HostScope scope;
  scope->files = &fs;
  FakeInput no_answer;  // the question of c finds the end of the input
  scope->input = &no_answer;
  const FakeEnvironment environment;
  scope->environment = &environment;
  return TApplication_Main(static_cast<int>(words.size()), argv.data());
}

void Put(std::map<std::string, std::vector<std::uint8_t>>& disk, const std::string& path,
         const std::string& text) {
  disk[path].assign(text.begin(), text.end());
}

bool Reads(MemFileSystem& fs, const std::string& path) {
  UseFileSystem use(&fs);
  std::unique_ptr<Dict> dict = Dict_New(path);
  std::unique_ptr<UWS> set = UWS_New();
  return dict && set && Dict_Read(*dict, *set);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The scratch dictionary d.dic: two words, made by the program itself.
  MemFileSystem fs;
  ConsoleCapture quiet;
  FUZZ_CHECK(Run(fs, {"marunote", "c", "-xc", "-o:d.dic"}) == 0);
  FUZZ_CHECK(Run(fs, {"marunote", "a", "-o:d.dic", Sjis("ｱｲ"), Sjis("愛")}) == 0);
  FUZZ_CHECK(Run(fs, {"marunote", "a", "-o:d.dic", Sjis("ﾏﾙ"), Sjis("丸"), Sjis("固苗字")}) == 0);
  g_disk = fs.files;
  // A word file for f and an export file for i, where they look for them.
  Put(g_disk, "w.txt", Sjis("ｶﾝｼﾞ,漢字,基名詞\n"
                            "ﾔﾏﾀﾞ,山田,固苗字\n"
                            "ｱｲ,愛\n"));
  Put(g_disk, "w.tsv", "かんじ\t漢字\t名詞\t\nやまだ\t山田\t姓\t\nあい\t愛\t名詞\t無指定\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.empty() || words.size() > kMaxArgWords) return -1;

  MemFileSystem fs;
  fs.files = g_disk;
  int status;
  {
    ConsoleCapture console;
    status = Run(fs, words);
  }
  // 2: an import that wrote its new words but refused some lines.
  FUZZ_CHECK(status == 0 || status == 1 ||
             (status == 2 && std::find(words.begin() + 1, words.end(), "i") != words.end()));
  FUZZ_CHECK(fs.OpenCount() == 0);
  FUZZ_CHECK(fs.TempsLeft() == 0);
  if (status == 1) {
    FUZZ_CHECK(fs.files == g_disk);
    return 0;
  }
  ConsoleCapture quiet;
  for (const auto& [path, bytes] : fs.files) {
    auto old = g_disk.find(path);
    if (old != g_disk.end() && old->second == bytes) continue;
    FUZZ_CHECK(bytes.size() == kDictFileSize);
    FUZZ_CHECK(Reads(fs, path));
  }
  return 0;
}
