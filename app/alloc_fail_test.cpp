// Want of memory at every allocation of a command: for each command the
// allocations of one whole run are counted, and then the run is repeated
// once for every N, with the Nth allocation failing. Each such run must end
// with exit status 1 and a memory diagnostic, and leave the dictionary file
// byte for byte as it was. (Built alone: it replaces operator new.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "app/application.h"
#include "host/console.h"
#include "host/host.h"
#include "host/messages.h"
#include "host/sjis_testing.h"

namespace {

// Allocation accounting, active only while a command runs.
bool g_armed = false;
long g_count = 0;
long g_fail_at = 0;  // 0: none fails

void* Allocate(std::size_t size, bool nothrow) {
  if (g_armed && ++g_count == g_fail_at) {
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  void* p = std::malloc(size ? size : 1);
  if (!p && !nothrow) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, false); }
void* operator new[](std::size_t size) { return Allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Collects the console into a buffer reserved beforehand, so that printing a
// diagnostic allocates nothing the count would see.
class Console : public con::Sink {
 public:
  Console() {
    out.reserve(1 << 20);
    err.reserve(1 << 20);
    scope_->console = this;
  }
  void Write(con::Stream s, std::string_view bytes) override {
    std::string& to = s == con::kOut ? out : err;
    if (to.size() + bytes.size() <= to.capacity()) to.append(bytes);
  }
  void Clear() {
    out.clear();
    err.clear();
  }
  std::string out, err;

 private:
  HostScope scope_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Outcome {
  int status;
  long allocations;
};

Outcome Main(const std::vector<std::string>& words, long fail_at) {
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  g_count = 0;
  g_fail_at = fail_at;
  g_armed = true;
  int status = TApplication_Main(static_cast<int>(words.size()), argv.data());
  g_armed = false;
  return {status, g_count};
}

const std::string kProg = "marunote";
// Shift-JIS operands.
const std::string kAi = Sjis("ｱｲ");
const std::string kLove = Sjis("愛");
const std::string kIndigo = Sjis("藍");
const std::string kNoun(msg::kPos8002);
const std::string kYamada = Sjis("ﾔﾏﾀﾞ");
const std::string kYamadaW = Sjis("山田");
const std::string kSurname(msg::kPos8008);
const std::string kLongKana = Sjis("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ");  // 16 bytes
const std::string kLongWord = "ABCDEFGHIJKLMNOP";  // 32 bytes stored

class AllocFail : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "marunote-alloc-" + std::to_string(::getpid());
    ::mkdir(dir_.c_str(), 0700);
    dict_ = dir_ + "/user.dic";
    words_ = dir_ + "/words.txt";
    tsv_ = dir_ + "/words.tsv";
    opt_ = "-o:" + dict_;
    Console quiet;
    ASSERT_EQ(Main({kProg, "c", "-xc", opt_}, 0).status, 0);
    ASSERT_EQ(Main({kProg, "a", opt_, kAi, kLove, kNoun}, 0).status, 0);
    ASSERT_EQ(Main({kProg, "a", opt_, kYamada, kYamadaW, kSurname}, 0).status, 0);
    ASSERT_EQ(Main({kProg, "a", opt_, "ABC", "abc"}, 0).status, 0);
    ASSERT_EQ(Main({kProg, "a", opt_, kLongKana, kLove}, 0).status, 0);
    original_ = ReadAll(dict_);
    ASSERT_EQ(original_.size(), 32768u);
    // The last word's texts are too long to be kept inside a string object,
    // so that storing them allocates.
    WriteAll(words_, Sjis("ｶﾝｼﾞ,漢字,") + kNoun + Sjis("\nﾏﾙ,丸\n") + kAi + "," + kIndigo + "," +
                         kSurname + "\n" + kLongKana + "," + kLongWord + "\n");
    // The same words for i, in the TSV format, with a refused line and a note.
    WriteAll(tsv_, "かんじ\t漢字\t名詞\t\nまる\t丸\t数\t\nあい\t藍\t姓\t\nん\t無\t名詞\t\n"
                   "あいうえおかきくけこさしすせそた\tABCDEFGHIJKLMNOP\t名詞\t\n");
  }
  void TearDown() override {
    if (cwd_[0]) {
      EXPECT_EQ(::chdir(cwd_), 0);
    }
    ::unlink(dict_.c_str());
    ::unlink(words_.c_str());
    ::unlink(tsv_.c_str());
    ::rmdir(dir_.c_str());
  }

  // Fails each allocation of the command in turn; `clean_status` is the
  // exit status of the run in which none fails.
  void EveryAllocationFails(std::vector<std::string> words, bool relative_word_file = false,
                            int clean_status = 0) {
    // The word file is named relative to the test's folder, the current one.
    if (relative_word_file) {
      ASSERT_NE(::getcwd(cwd_, sizeof cwd_), nullptr);
      ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    Console console;
    Outcome clean = Main(words, 0);
    ASSERT_EQ(clean.status, clean_status) << console.err;
    ASSERT_GT(clean.allocations, 0);
    for (long n = 1; n <= clean.allocations; ++n) {
      WriteAll(dict_, original_);
      console.Clear();
      Outcome r = Main(words, n);
      SCOPED_TRACE("command " + words[1] + ", allocation " + std::to_string(n) + " of " +
                   std::to_string(clean.allocations));
      EXPECT_EQ(r.status, 1) << console.err;
      EXPECT_NE(console.err.find("(): Not enough memory for "), std::string::npos) << console.err;
      EXPECT_EQ(ReadAll(dict_), original_);
      if (HasFailure()) break;  // one report per command is enough
    }
    WriteAll(dict_, original_);
  }

  char cwd_[4096] = "";
  std::string dir_, dict_, words_, tsv_, opt_, original_;
};

TEST_F(AllocFail, Add) { EveryAllocationFails({kProg, "a", opt_, kAi, kIndigo, kSurname}); }
TEST_F(AllocFail, AddLongWord) { EveryAllocationFails({kProg, "a", opt_, kLongKana, kLongWord}); }
TEST_F(AllocFail, Delete) { EveryAllocationFails({kProg, "d", opt_, kAi, kLove, kNoun}); }
TEST_F(AllocFail, List) { EveryAllocationFails({kProg, "l", opt_}); }
TEST_F(AllocFail, ListDisplayWithFilter) { EveryAllocationFails({kProg, "l", "-xl", opt_, kAi}); }
TEST_F(AllocFail, Debug) { EveryAllocationFails({kProg, "DEBUG", opt_}); }
TEST_F(AllocFail, File) { EveryAllocationFails({kProg, "f", opt_, "words.txt"}, true); }
TEST_F(AllocFail, Clear) { EveryAllocationFails({kProg, "c", "-xc", opt_}); }
TEST_F(AllocFail, Status) { EveryAllocationFails({kProg, "@", opt_}); }
// The TSV file's refused line makes the run without a failure end with 2.
TEST_F(AllocFail, Import) { EveryAllocationFails({kProg, "i", opt_, "words.tsv"}, true, 2); }
TEST_F(AllocFail, ImportDryRun) { EveryAllocationFails({kProg, "i", "-n", opt_, "words.tsv"}, true, 2); }
TEST_F(AllocFail, ExportTsv) { EveryAllocationFails({kProg, "e", opt_, "mozc"}); }
TEST_F(AllocFail, ExportWordList) { EveryAllocationFails({kProg, "e", opt_, "msime"}); }

}  // namespace
