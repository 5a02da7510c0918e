// Hostile input, end to end against the built program: huge operands, huge
// and random word files, dictionaries whose header ranges point anywhere,
// and dictionary paths that are no regular file. Every run must end on its
// own (no hang), with exit status 0 or 1 and never by a signal, with a clear
// message when it fails, and without changing a dictionary it did not mean
// to write. The word file is read as a stream: the program's memory stays
// small however large the file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/messages_testing.h"
#include "host/messages.h"
#include "host/sjis_testing.h"
#include "host/zip_source.h"
#include "host/zip_write.h"

namespace {

constexpr int kNobody = 65534;

struct Result {
  int status = -1;  // exit status; -1 when the program did not exit
  int signal = 0;
  bool timed_out = false;
  long max_rss_kb = 0;
  std::string out, err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "marunote-hostile-" + std::to_string(::getpid());
    ::mkdir(dir_.c_str(), 0755);
    ::chmod(dir_.c_str(), 0755);  // a run as nobody must reach its files
    dict_ = dir_ + "/user.dic";
    ASSERT_EQ(Run({"c", "-xc", "-o:" + dict_}).status, 0);
    const std::string noun(msg::kPos8002);
    ASSERT_EQ(Run({"a", "-o:" + dict_, Sjis("ｱｲ"), Sjis("愛"), noun}).status, 0);
    ASSERT_EQ(Run({"a", "-o:" + dict_, Sjis("ﾔﾏﾀﾞ"), Sjis("山田")}).status, 0);
    original_ = ReadAll(dict_);
    ASSERT_EQ(original_.size(), 32768u);
  }
  void TearDown() override {
    for (const std::string& f : made_) ::unlink(f.c_str());
    ::unlink(dict_.c_str());
    ::rmdir(dir_.c_str());
  }

  std::string Path(const std::string& name) {
    made_.push_back(dir_ + "/" + name);
    return made_.back();
  }

  // Runs the program with `args` (after the program name and -x), standard
  // input from `input` (/dev/null unless told), in the C locale, optionally
  // as the user nobody. Word files are named relative to the test's
  // directory, the program's current one.
  Result Run(const std::vector<std::string>& args, bool as_nobody = false, const std::string& input = "/dev/null") {
    Result r;
    std::string out = dir_ + "/.out", err = dir_ + "/.err";
    pid_t pid = ::fork();
    if (pid == 0) {
      int in = ::open(input.c_str(), O_RDONLY);
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 ||
          ::chdir(dir_.c_str()) != 0)
        ::_exit(126);
      if (as_nobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
      std::vector<char*> argv;
      std::string prog = MARUNOTE_BIN, x = "-x";
      argv.push_back(prog.data());
      argv.push_back(x.data());
      std::vector<std::string> copy = args;
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::unsetenv("AIUSR");
      ::setenv("LC_ALL", "C", 1);  // the Shift-JIS console, whatever the machine's locale
      ::execv(MARUNOTE_BIN, argv.data());
      ::_exit(127);
    }
    // Not timed to the second: the point is that the run ends at all.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int wstatus = 0;
    struct rusage usage {};
    for (;;) {
      pid_t w = ::wait4(pid, &wstatus, WNOHANG, &usage);
      if (w == pid) break;
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &wstatus, 0, &usage);
        r.timed_out = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus) && !r.timed_out) r.signal = WTERMSIG(wstatus);
    r.max_rss_kb = usage.ru_maxrss;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    ::unlink(out.c_str());
    ::unlink(err.c_str());
    return r;
  }

  // The run ended by itself with `status`, printing `message` on standard
  // error (when given).
  static void Ended(const Result& r, int status, const std::string& message) {
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, status) << r.err;
    if (!message.empty()) {
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
  }

  std::string dir_, dict_, original_;
  std::vector<std::string> made_;
};

constexpr std::size_t k100K = 100 * 1024;
const std::string kNotDict = Said(msg::kNotUserDictionary);

// `text` over and over, until there are at least `size` bytes.
std::string Repeated(const std::string& text, std::size_t size) {
  std::string s;
  while (s.size() < size) s += text;
  return s;
}

// Operands of 100 KB: refused with the operand as typed, or for a filter
// simply matching nothing.
TEST_F(Hostile, HugeOperands) {
  const std::string long_kana = Repeated(Sjis("ｱ"), k100K);
  const std::string long_word = Repeated(Sjis("愛"), k100K);
  const std::string d = "-o:" + dict_;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"a", d, long_kana, Sjis("愛")}, 1, Said(msg::kCannotRegister, {long_kana})},
      {{"a", d, Sjis("ｱｲ"), long_word}, 1, Said(msg::kCannotRegister, {long_word})},
      {{"d", d, long_kana, Sjis("愛")}, 1, Said(msg::kCannotDelete, {long_kana})},
      // An unknown abbreviation gives code 0: ﾔﾏﾀﾞ 山田 with code 0 is there already.
      {{"a", d, Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), long_word}, 1, ""},
      {{"l", d, long_kana}, 0, ""},
      {{"l", "-xl", d, long_word}, 0, ""},
      {{"DEBUG", d, long_kana}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    Result r = Run(c.args);
    Ended(r, c.status, c.message);
    EXPECT_EQ(ReadAll(dict_), original_);
  }
  Result l = Run({"l", d, long_kana});
  EXPECT_EQ(l.out, Said(msg::kWordFileHeader));
  Result dump = Run({"DEBUG", d, long_kana});
  EXPECT_EQ(dump.out, Said(msg::kDumpCount, {"0"}));
}

// 100 MB without a line feed: taken in pieces, none of them a word line; the
// dictionary is written back with its words, and the program's memory does
// not follow the file's size.
TEST_F(Hostile, HugeWordFileWithoutLineFeed) {
  const std::string path = Path("huge.txt");
  {
    std::string mebibyte(1 << 20, 'A');
    for (std::size_t i = 0; i < mebibyte.size(); i += 7) mebibyte[i] = ' ';
    std::ofstream f(path, std::ios::binary);
    for (int i = 0; i < 100; ++i) f << mebibyte;
  }
  const std::string small = Path("small.txt");
  WriteAll(small, "ABC ABC\n");
  Result base = Run({"f", "-o:" + dict_, "small.txt"});
  Ended(base, 0, "");
  Result r = Run({"f", "-o:" + dict_, "huge.txt"});
  Ended(r, 0, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadAll(dict_), original_);
  // What a run needs anyway, plus far less than the file.
  EXPECT_LT(r.max_rss_kb, base.max_rss_kb + 16 * 1024) << "memory grew with the word file";
  ::unlink(path.c_str());
}

// A zip bomb on standard input, which i reads as a stream and never seeks,
// is refused as one in a file is, nothing written, and costs no more
// memory than a small import (within 4 MiB of it).
TEST_F(Hostile, ZipBombOnStandardInput) {
  std::string text = "# Gboard Dictionary version:1\n";
  while (text.size() < 32u << 20) text += "やまだ\t山田\tja-JP\n";
  const std::optional<std::string> bomb = Export_GboardZip(text, 0);
  ASSERT_TRUE(bomb);
  const std::string path = Path("bomb.zip"), small = Path("small.txt");
  WriteAll(path, *bomb);
  WriteAll(small, "# Gboard Dictionary version:1\nやまだ\t山田\tja-JP\n");
  Result base = Run({"i", "-o:" + dict_, "-"}, false, small);
  Ended(base, 0, "");
  Result r = Run({"i", "-o:" + dict_, "-"}, false, path);
  Ended(r, 1, Said(msg::kImportZipTooLarge, {"-", "dictionary.txt", std::to_string(kMaxZipEntryBytes)}));
  EXPECT_EQ(ReadAll(dict_), original_);
  EXPECT_LT(r.max_rss_kb, base.max_rss_kb + 4 * 1024) << "memory grew with the zip's entry";
}

// Random bytes (no Ctrl-Z, so all of it is read): whatever lines it makes
// are refused or registered; a failure leaves the dictionary, a success
// leaves one that lists.
TEST_F(Hostile, RandomWordFile) {
  const std::string path = Path("random.txt");
  std::mt19937 gen(20240601);
  for (int round = 0; round < 4; ++round) {
    std::string bytes(1 << 20, '\0');
    for (char& c : bytes) {
      do c = static_cast<char>(gen());
      while (c == '\x1A');
    }
    WriteAll(path, bytes);
    WriteAll(dict_, original_);
    Result r = Run({"f", "-o:" + dict_, "random.txt"});
    SCOPED_TRACE(round);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0) << r.err;
    ASSERT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << r.err;
    if (r.status == 1) {
      EXPECT_EQ(ReadAll(dict_), original_);
    } else {
      EXPECT_EQ(ReadAll(dict_).size(), 32768u);
      Ended(Run({"l", "-o:" + dict_}), 0, "");
    }
  }
}

// Headers whose ranges decrease, run past the word area or the file, or are
// simply random: refused as no user dictionary, never read out of bounds,
// and never changed by the command that refused them.
TEST_F(Hostile, HeaderRangesPointAnywhere) {
  auto with_offsets = [&](auto set_word) {
    std::string image = original_;
    auto put = [&](std::size_t at, std::uint16_t v) {
      image[at] = static_cast<char>(v & 0xFF);
      image[at + 1] = static_cast<char>(v >> 8);
    };
    set_word(put);
    return image;
  };
  std::vector<std::string> images = {
      // Decreasing: bucket 40 ends before it starts.
      with_offsets([](auto put) { put(0x12 + 2 * 41, 200); }),
      // The last range runs far past the word area.
      with_offsets([](auto put) {
        put(0x12 + 2 * 81, 0xFFFF);
        put(0x10, 0xFFFF);
      }),
      // Every offset at the top of the 16-bit range but the first.
      with_offsets([](auto put) {
        for (int k = 1; k <= 81; ++k) put(0x12 + 2 * k, 0xFFFF);
      }),
      // Ranges that fit the area but not the file, which ends at 2 KB.
      with_offsets([](auto put) {
        for (int k = 1; k <= 81; ++k) put(0x12 + 2 * k, static_cast<std::uint16_t>(256 + 100 * k));
      }).substr(0, 2048),
      // Only the header.
      original_.substr(0, 256),
  };
  std::mt19937 gen(7);
  // The message of a broken word area, up to the path.
  const std::string_view broken = msg::kDictReadBroken.text().substr(0, msg::kDictReadBroken.text().find("%s"));
  for (int i = 0; i < 20; ++i)
    images.push_back(with_offsets([&](auto put) {
      for (int k = 0; k <= 81; ++k) put(0x12 + 2 * k, static_cast<std::uint16_t>(gen()));
    }));
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    WriteAll(dict_, images[i]);
    Result l = Run({"l", "-o:" + dict_});
    Ended(l, 1, "");
    EXPECT_TRUE(l.err == kNotDict || l.err.starts_with(broken)) << l.err;
    Result a = Run({"a", "-o:" + dict_, Sjis("ﾏﾙ"), Sjis("丸")});
    Ended(a, 1, "");
    EXPECT_EQ(ReadAll(dict_), images[i]);
  }
}

// Paths that are no regular file, or cannot be reached.
TEST_F(Hostile, DictionaryPathThatIsNoFile) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string missing = dir_ + "/no-such-folder/user.dic";
  struct Case {
    std::string path;
    std::vector<std::string> command;
    std::string_view message;  // naming the path; none: not a user dictionary
  } cases[] = {
      {dir_, {"l"}, msg::kDictNotRegular},
      {dir_, {"a", Sjis("ﾏﾙ"), Sjis("丸")}, msg::kDictNotRegular},
      {dir_, {"c", "-xc"}, msg::kDictNotRegular},
      {fifo, {"l"}, msg::kDictNotRegular},  // refused at once, not waited on for a writer
      {fifo, {"@"}, msg::kDictNotRegular},
      {fifo, {"c", "-xc"}, msg::kDictNotRegular},
      {"/dev/full", {"l"}, msg::kDictNotRegular},
      {"/dev/full", {"c", "-xc"}, msg::kDictNotRegular},
      {missing, {"l"}, msg::kDictReadCannotOpen},
      {missing, {"f", "x.txt"}, msg::kDictReadCannotOpen},
      {missing, {"c", "-xc"}, msg::kDictWriteCannotOpen},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.command;
    args.push_back("-o:" + c.path);
    SCOPED_TRACE(c.path + " " + c.command[0]);
    Result r = Run(args);
    Ended(r, 1, c.message.empty() ? kNotDict : Said(c.message, {c.path}));
  }
  struct stat st;
  EXPECT_NE(::stat(missing.c_str(), &st), 0);
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A dictionary the user may read but not write: listing works, changing it
// fails with the message and leaves it. Run as nobody when the test is root.
TEST_F(Hostile, ReadOnlyDictionary) {
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(dict_.c_str(), 0444), 0);
  if (!root && ::access(dict_.c_str(), W_OK) == 0) GTEST_SKIP() << "cannot make a read-only file";
  const std::string d = "-o:" + dict_;
  Result probe = Run({"l", d}, root);
  if (probe.status == 126 || probe.status == 127) GTEST_SKIP() << "cannot run the program as nobody";
  Ended(probe, 0, "");
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"a", d, Sjis("ﾏﾙ"), Sjis("丸")},
           {"d", d, Sjis("ｱｲ"), Sjis("愛"), std::string(msg::kPos8002)},
           {"c", "-xc", d}}) {
    SCOPED_TRACE(args[0]);
    Result r = Run(args, root);
    Ended(r, 1, Said(msg::kDictWriteCannotOpen, {dict_}));
    EXPECT_EQ(ReadAll(dict_), original_);
  }
  ::chmod(dict_.c_str(), 0644);
}

}  // namespace
