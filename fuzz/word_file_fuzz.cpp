// A word file of any bytes through RegFile_Read, and what command f says of
// it, into a word set that already holds a word, on the Shift-JIS console
// and on the UTF-8 one. Whatever the reader takes in is in stored form;
// listed in the word-file style of command l on the same console, it reads
// back into the same words with no refusal (a part-of-speech code without
// an abbreviation comes back as 0).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/listing.h"
#include "app/report.h"
#include "fuzz/fuzz_support.h"
#include "host/console_capture.h"
#include "host/host.h"
#include "word/pos.h"
#include "word/text.h"
#include "wordset/regfile.h"
#include "wordset/regfile_testing.h"
#include "word/text_testing.h"

namespace {

std::string g_dir;

using Key = std::tuple<std::string, std::string, std::uint16_t>;

void WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, f) == size);
  FUZZ_CHECK(std::fclose(f) == 0);
}

std::unique_ptr<UWS> SetWithOneWord() {
  std::unique_ptr<UWS> set = UWS_New();
  std::unique_ptr<UW> uw = UW_New();
  FUZZ_CHECK(set && uw);
  FUZZ_CHECK(UW_SetKana(*uw, Sjis("ｱｲ")));
  FUZZ_CHECK(UW_SetWord(*uw, Sjis("愛")));
  FUZZ_CHECK(UWS_AddItem(*set, *uw));
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/marunote-wordfile-XXXXXX";
  FUZZ_CHECK(mkdtemp(tmpl) != nullptr);
  g_dir = tmpl;
  std::atexit([] {
    std::remove((g_dir + "/in.txt").c_str());
    std::remove((g_dir + "/list.txt").c_str());
    std::remove(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = g_dir + "/in.txt", list = g_dir + "/list.txt";
  WriteFile(in, data, size);
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8}) {
    HostScope scope;
    scope->mode = mode;
    std::unique_ptr<UWS> set = SetWithOneWord();
    {
      ConsoleCapture console;
      std::unique_ptr<RegFile> reader;
      FUZZ_CHECK(RegFile_New(in, reader).ok());
      Report_WordFile(mode == con::Mode::kUtf8 ? kDesktopPolicy : kHandheldPolicy, *reader,
                      RegFile_Read(*reader, *set), "fuzz.dic");
    }

    std::vector<Key> expected;
    for (const UWView& uw : UWS_AllWords(*set)) {
      FUZZ_CHECK(Kana_ToStored(uw.Kana) == uw.Kana);
      FUZZ_CHECK(uw.Word.size() >= 2 && uw.Word.size() <= kMaxWordBytes && uw.Word.size() % 2 == 0);
      for (std::size_t i = 0; i < uw.Word.size(); i += 2)
        FUZZ_CHECK(IsLeadByte(static_cast<std::uint8_t>(uw.Word[i])));
      expected.emplace_back(uw.Kana, uw.Word, Pos_FromName(Pos_ToName(uw.Code)));
    }

    // l, then f into an empty set.
    std::string listing;
    {
      ConsoleCapture console;
      UWS_List(*set, std::nullopt, 0);
      listing = console.out;
    }
    WriteFile(list, listing.data(), listing.size());
    std::unique_ptr<UWS> back = UWS_New();
    {
      ConsoleCapture console;
      std::unique_ptr<RegFile> reader;
      FUZZ_CHECK(RegFile_New(list, reader).ok());
      FUZZ_CHECK(Report_WordFile(mode == con::Mode::kUtf8 ? kDesktopPolicy : kHandheldPolicy, *reader,
                                 RegFile_Read(*reader, *back), "fuzz.dic") == 1);
      FUZZ_CHECK(console.out.empty() && console.err.empty());
    }
    std::vector<Key> got;
    for (const UWView& uw : UWS_AllWords(*back)) got.emplace_back(uw.Kana, uw.Word, uw.Code);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    FUZZ_CHECK(got == expected);
  }
  return 0;
}
