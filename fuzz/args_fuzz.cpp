// An argument vector of any words through Args_New and the command dispatch,
// the whole program run in-process against a scratch dictionary and an
// import file on a disk held in memory. The input is the words, each ended by a zero byte; the
// first is the program name.
//
// A run that fails leaves every dictionary as it was; a run that succeeds
// leaves only dictionaries that read back; no run leaves a file open
// or one made under a name of its own.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/application.h"
#include "fuzz/fuzz_support.h"
#include "host/console_capture.h"

namespace {

constexpr std::size_t kMaxArgWords = 12;

std::map<std::string, std::vector<std::uint8_t>> g_disk;  // the scratch dictionary
std::string g_dir;

int Run(MemFileSystem& fs, std::vector<std::string> words) {
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  UseFileSystem use(&fs);
  return TApplication_Main(static_cast<int>(words.size()), argv.data());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(std::fwrite(text.data(), 1, text.size(), f) == text.size());
  FUZZ_CHECK(std::fclose(f) == 0);
}

bool Reads(MemFileSystem& fs, const std::string& path) {
  UseFileSystem use(&fs);
  std::unique_ptr<Dict> dict = Dict_New(path);
  std::unique_ptr<UWS> set = UWS_New();
  return dict && set && Dict_Read(*dict, *set);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The question of c reads standard input: let it find the end at once.
  int null = ::open("/dev/null", O_RDONLY);
  FUZZ_CHECK(null >= 0 && ::dup2(null, 0) == 0);
  ::close(null);
  ::unsetenv("AIUSR");
  // Word files for f, in a directory of their own that becomes the current one.
  char tmpl[] = "/tmp/marunote-args-XXXXXX";
  FUZZ_CHECK(mkdtemp(tmpl) != nullptr);
  g_dir = tmpl;
  FUZZ_CHECK(::chdir(g_dir.c_str()) == 0);
  WriteFile("w.txt", Sjis("ｶﾝｼﾞ,漢字,基名詞\n"
                          "ﾔﾏﾀﾞ,山田,固苗字\n"
                          "ｱｲ,愛\n"));
  std::atexit([] {
    std::remove((g_dir + "/w.txt").c_str());
    std::remove(g_dir.c_str());
  });
  // The scratch dictionary d.dic: two words, made by the program itself.
  MemFileSystem fs;
  ConsoleCapture quiet;
  FUZZ_CHECK(Run(fs, {"marunote", "c", "-xc", "-o:d.dic"}) == 0);
  FUZZ_CHECK(Run(fs, {"marunote", "a", "-o:d.dic", Sjis("ｱｲ"), Sjis("愛")}) == 0);
  FUZZ_CHECK(Run(fs, {"marunote", "a", "-o:d.dic", Sjis("ﾏﾙ"), Sjis("丸"), Sjis("固苗字")}) == 0);
  g_disk = fs.files;
  // An export file for i, on the disk in memory where i looks for it.
  const std::string tsv = "かんじ\t漢字\t名詞\t\nやまだ\t山田\t姓\t\nあい\t愛\t名詞\t無指定\n";
  g_disk["w.tsv"].assign(tsv.begin(), tsv.end());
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
  // The program reads a word file it is told to read to its end; a device
  // with no end (/dev/zero) would keep it busy, as it would any reader.
  for (const std::string& w : words)
    if (w.find("/dev") != std::string::npos || w.find("/proc") != std::string::npos ||
        w.find("/sys") != std::string::npos)
      return -1;

  MemFileSystem fs;
  fs.files = g_disk;
  int status;
  {
    ConsoleCapture console;
    status = Run(fs, words);
  }
  FUZZ_CHECK(status == 0 || status == 1);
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
