// No stored word is ever lost, end to end against the built program: words
// that do not fit are refused whole, commands run at once on one dictionary
// never interleave, a write the disk cannot take leaves no file behind, and
// output that cannot be written is a failure. Every run names its locale.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/program_runner.h"
#include "app/program_testing.h"
#include "dict/dict.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/replace_testing.h"
#include "host/sjis_testing.h"

namespace {

using namespace program_runner;

const std::string kLove = Sjis("愛");
const std::string kHeader = Said(msg::kWordFileHeader);

// The environment of every run: the Shift-JIS console, a fixed zone, and
// the sanitizers' settings when the tests run under them.
std::vector<std::string> Environment() {
  std::vector<std::string> env = {"LC_ALL=C", "TZ=UTC0"};
  for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(pass)) env.push_back(std::string(pass) + "=" + v);
  return env;
}

// The program started and not waited for: standard output and standard
// error go to the files named; standard input is `in`, or else empty.
pid_t Launch(const std::string& cwd, const std::vector<std::string>& args, const std::string& out,
             const std::string& err, int in_fd = -1) {
  std::vector<std::string> argv_s{MARUNOTE_BIN};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s = Environment();
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv, envp;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    int in = in_fd >= 0 ? in_fd : ::open("/dev/null", O_RDONLY);
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 ||
        ::chdir(cwd.c_str()) != 0)
      ::_exit(126);
    ::execve(MARUNOTE_BIN, argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// The exit status of a launched run; -1 when it did not exit.
int Finish(pid_t pid) {
  int st = 0;
  if (::waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
  return WEXITSTATUS(st);
}

// n words of 52 bytes in the word area each (a 16-byte reading, a 32-byte
// written form) whose readings begin with `first`, as lines of a word file.
std::string LargestWords(char first, int n) {
  std::string word;
  for (int j = 0; j < 16; ++j) word += kLove;
  std::string lines;
  for (int i = 0; i < n; ++i) {
    char kana[17];
    std::snprintf(kana, sizeof kana, "%c%015d", first, i);
    lines += std::string(kana) + "," + word + "\n";
  }
  return lines;
}

// The scratch folder, the runner on the Shift-JIS console and O() are
// ProgramTest's; this fixture adds word-file fills and small disks.
class NoLossTest : public ProgramTest {
 protected:
  void TearDown() override {
    if (!mounted_.empty()) ::umount(mounted_.c_str());
    ProgramTest::TearDown();
  }

  using ProgramTest::O;
  std::string O(const std::string& path) const { return "-o:" + path; }

  // An empty dictionary, then the words of `file` registered with f.
  void Make(const std::string& file, const std::string& path) {
    Outcome c = Run({"c", "-x", "-xc", O(path)});
    ASSERT_EQ(c.status, 0) << c.err;
    if (file.empty()) return;
    WriteBytes(dir_ + "/fill.txt", file);
    Outcome f = Run({"f", "-x", O(path), "fill.txt"});
    ASSERT_EQ(f.status, 0) << f.err;
  }
  void Make(const std::string& file) { Make(file, dic_); }

  // A tmpfs of `size` mounted at `name` in the test's folder, or none (the
  // test is then skipped) where this process may not mount one.
  std::string Mount(const std::string& name, const char* size) {
    const std::string at = dir_ + "/" + name;
    std::filesystem::create_directory(at);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, size) != 0) return "";
    mounted_ = at;
    return at;
  }

  // Starts the program with `args` in the test's folder, its output in
  // NAME.out and NAME.err there.
  pid_t Start(const std::string& name, const std::vector<std::string>& args, int in_fd = -1) {
    return Launch(dir_, args, dir_ + "/" + name + ".out", dir_ + "/" + name + ".err", in_fd);
  }
  // Starts a of the word numbered `i`, W00, W01, ... (output in a<i>).
  pid_t StartAdd(int i) { return Start("a" + std::to_string(i), {"a", "-x", O(), AddedReading(i), kLove}); }
  static std::string AddedReading(int i) {
    char kana[8];
    std::snprintf(kana, sizeof kana, "W%02d", i);
    return kana;
  }
  std::string Output(const std::string& name, const char* stream) const {
    return ReadBytes(dir_ + "/" + name + "." + stream);
  }

  std::string mounted_;
};

// ---------------------------------------------------------------------------
// A full word area

// Words that do not all fit are refused: nothing is written, and the line
// names the first index character that does not fit and the bytes needed
// against the room there is. The last bucket may not end at the end of the
// area: an exact fill ending with ﾛ is taken, the same ending with ﾜ is not.
TEST_F(NoLossTest, WordsThatDoNotFitAreRefusedWhole) {
  struct Case {
    const char* name;
    std::string fill;                 // registered first
    std::vector<std::string> change;  // then this command
    std::string words;                // the word file of f
    std::string index;                // of the message; empty: it fits
    const char* needed;
    const char* room;
  };
  // 7 + 8 + 16640 + 7 bytes, the last bucket not empty.
  const std::string ka_words = "0," + kLove + "\n" + Sjis("ｱｲ,") + kLove + "\n" +
                               LargestWords(Sjis("ｶ")[0], 320) + Sjis("ﾜ,") + kLove + "\n";
  const std::string full = LargestWords('A', 310);  // 16120 bytes
  const Case cases[] = {
      {"f outgrows the area at ｶ", "", {"f", "words.txt"}, ka_words, Sjis("ｶ"), "16662", "16127"},
      {"f of one word too many", "", {"f", "words.txt"}, LargestWords('A', 311), "A", "16172", "16128"},
      {"a outgrows the area at ｶ", full, {"a", Sjis("ｶｲ"), kLove + kLove}, "", Sjis("ｶ"), "16130", "16128"},
      {"a fills the area exactly, ending with ﾛ", full, {"a", Sjis("ﾛｱ"), kLove}, "", "", "", ""},
      {"a fills the area exactly, ending with ﾜ", full, {"a", Sjis("ﾜｱ"), kLove}, "", Sjis("ﾜ"), "16128",
       "16127"},
  };
  for (const Case& c : cases) {
    Make(c.fill);
    WriteBytes(dir_ + "/words.txt", c.words);
    const std::string before = ReadBytes(dic_);
    std::vector<std::string> args = c.change;
    args.insert(args.begin() + 1, {"-x", O()});
    Outcome r = Run(args);
    if (c.index.empty()) {
      EXPECT_EQ(r.status, 0) << c.name << r.err;
      EXPECT_EQ(r.err, "") << c.name;
      EXPECT_EQ(ReadBytes(dic_).substr(0x10, 2), std::string("\x00\x40", 2)) << c.name << ": end 0x4000";
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, Said(msg::kWordAreaFull, {dic_, c.index, c.needed, c.room})) << c.name;
    EXPECT_EQ(ReadBytes(dic_), before) << c.name << ": the file byte for byte as it was";
  }
}

// ---------------------------------------------------------------------------
// Commands at once

// 48 commands that add 48 different words to one dictionary at the same
// time: each waits for the one before it, and every word is there after.
TEST_F(NoLossTest, AddsAtOnceKeepEveryWord) {
  Make("");
  constexpr int kWriters = 48;
  std::vector<pid_t> pids;
  for (int i = 0; i < kWriters; ++i) pids.push_back(StartAdd(i));
  for (int i = 0; i < kWriters; ++i) {
    const std::string name = "a" + std::to_string(i);
    EXPECT_EQ(Finish(pids[static_cast<std::size_t>(i)]), 0) << name << Output(name, "err");
  }
  Outcome l = Run({"l", "-x", O()});
  ASSERT_EQ(l.status, 0);
  std::string expected = kHeader;
  for (int i = 0; i < kWriters; ++i)
    expected += AddedReading(i) + "," + kLove + "," + std::string(msg::kPos0000) + "\r\n";
  EXPECT_EQ(l.out, expected);
}

// Listings while others write: each reads a whole file, never one half
// written, so it lists the words there were and some of those being added.
TEST_F(NoLossTest, ListingsWhileOthersWriteReadWholeFiles) {
  Make(LargestWords('A', 100));
  const std::string listed = Run({"l", "-x", O()}).out;
  ASSERT_EQ(listed.size(), kHeader.size() + 100 * (16 + 1 + 32 + 1 + 6 + 2));
  constexpr int kEach = 24;
  std::vector<pid_t> pids;
  for (int i = 0; i < kEach; ++i) {
    pids.push_back(StartAdd(i));
    pids.push_back(Start("l" + std::to_string(i), {"l", "-x", O()}));
  }
  for (std::size_t k = 0; k < pids.size(); ++k) {
    const std::string what = (k % 2 ? "l" : "a") + std::to_string(k / 2);
    EXPECT_EQ(Finish(pids[k]), 0) << what << Output(what, "err");
    if (k % 2 == 0) continue;
    const std::string out = Output(what, "out");
    // The 100 words first (A sorts before W), then whole lines of added ones.
    EXPECT_EQ(out.substr(0, listed.size()), listed) << what;
    const std::string added = out.substr(std::min(out.size(), listed.size()));
    EXPECT_EQ(added.size() % (3 + 1 + 2 + 1 + 6 + 2), 0u) << what << ": " << added;
  }
  EXPECT_NE(Run({"DEBUG", "-x", O()}).out.find(Said(msg::kDumpCount, {"124"})), std::string::npos);
}

// A command that finds another one holding the dictionary waits for it,
// and says so once when the wait is long.
TEST_F(NoLossTest, ALongWaitIsSaid) {
  Make(Sjis("ｱｲ,") + kLove + "\n");
  // Not passed on to the program: it would hold the lock itself.
  const int other = ::open(dic_.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the notice comes after 1 s
    ::close(other);
  });
  Outcome r = Run({"l", "-x", O()});
  release.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, Said(msg::kDictLockWaiting, {dic_}));
  EXPECT_EQ(r.out, kHeader + Sjis("ｱｲ,") + kLove + "," + std::string(msg::kPos0000) + "\r\n");
}

// f and i read their file before they lock the dictionary: while one waits
// on standard input that is still open, other commands read and write the
// dictionary at once; when its input ends it registers its words beside
// theirs.
TEST_F(NoLossTest, ASlowInputHoldsUpNoOtherCommand) {
  struct Case {
    const char* command;
    std::string first, rest;  // of its input, before and after the others run
    std::string_view pos;     // of the words it registers
  } cases[] = {
      {"f", Sjis("ｲﾇ,犬\r\n"), Sjis("ﾈｺ,猫\r\n"), msg::kPos0000},
      {"i", "いぬ\t犬\t名詞\n", "ねこ\t猫\t名詞\n", msg::kPos8002},
  };
  auto line = [](const char* kana, const char* word, std::string_view pos) {
    return Sjis(kana) + "," + Sjis(word) + "," + std::string(pos) + "\r\n";
  };
  for (const Case& c : cases) {
    Make(Sjis("ｱｲ,") + kLove + "\n");
    int in[2];  // not inherited, so that only this test holds the input open
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    const pid_t slow = Start(c.command, {c.command, "-x", O(), "-"}, in[0]);
    ::close(in[0]);
    ASSERT_EQ(::write(in[1], c.first.data(), c.first.size()), static_cast<ssize_t>(c.first.size()));
    // Time to start and to wait on the rest, as a command that had locked
    // the dictionary first would hold it now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Outcome l = Run({"l", "-x", O()});
    Outcome a = Run({"a", "-x", O(), Sjis("ｳｼ"), Sjis("牛")});
    EXPECT_EQ(l.status, 0) << c.command;
    EXPECT_EQ(l.err, "") << c.command << ": no wait";
    EXPECT_EQ(a.status, 0) << c.command;
    EXPECT_EQ(a.err, "") << c.command << ": no wait";
    ASSERT_EQ(::write(in[1], c.rest.data(), c.rest.size()), static_cast<ssize_t>(c.rest.size()));
    ::close(in[1]);
    EXPECT_EQ(Finish(slow), 0) << c.command << Output(c.command, "err");
    EXPECT_EQ(Run({"l", "-x", O()}).out, kHeader + line("ｱｲ", "愛", msg::kPos0000) + line("ｲﾇ", "犬", c.pos) +
                                             line("ｳｼ", "牛", msg::kPos0000) + line("ﾈｺ", "猫", c.pos))
        << c.command;
  }
}

// ---------------------------------------------------------------------------
// Writes that fail

// A new dictionary on a disk with 16 KiB free: the write fails, and no file
// is left, neither the dictionary nor the one it was being made in.
TEST_F(NoLossTest, NewDictionaryOnASmallDiskLeavesNoFile) {
  const std::string disk = Mount("small", "size=16k");
  if (disk.empty()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string path = disk + "/NEW.DIC";
  Outcome r = Run({"c", "-x", "-xc", O(path)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Said(msg::kDictWriteCannotWrite, {path}));
  EXPECT_TRUE(std::filesystem::is_empty(disk));
}

// An existing dictionary on a disk that is full is rewritten in place: it
// needs no new disk space, so every command still works.
// A write needs disk space for a second copy of the dictionary in its folder: on
// a full disk every command that writes fails and leaves the dictionary as
// it was, with nothing beside it; with disk space again they write.
TEST_F(NoLossTest, DictionaryOnAFullDiskIsLeftAsItWas) {
  const std::string disk = Mount("full", "size=64k");
  if (disk.empty()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string path = disk + "/USER.DIC";
  Make("", path);
  const std::string before = ReadBytes(path);
  const std::string filler = disk + "/filler";
  {
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  WriteBytes(dir_ + "/w.txt", Sjis("ﾏﾙ,丸\n"));
  const std::vector<std::vector<std::string>> commands = {
      {"a", Sjis("ｱｲ"), kLove}, {"f", "w.txt"}, {"d", Sjis("ｱｲ"), kLove}};
  for (std::vector<std::string> args : {commands[0], commands[1]}) {
    args.insert(args.begin() + 1, {"-x", O(path)});
    Outcome r = Run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, Said(msg::kDictWriteCannotWrite, {path})) << args[0];
    EXPECT_EQ(ReadBytes(path), before) << args[0];
    EXPECT_TRUE(TemporaryFilesIn(File_Folder(path)).empty()) << args[0];
  }
  ASSERT_EQ(::unlink(filler.c_str()), 0);
  for (std::vector<std::string> args : commands) {
    args.insert(args.begin() + 1, {"-x", O(path)});
    Outcome r = Run(args);
    EXPECT_EQ(r.status, 0) << args[0] << r.err;
  }
  EXPECT_EQ(Run({"l", "-x", O(path)}).out, kHeader + Sjis("ﾏﾙ,丸,") + std::string(msg::kPos0000) + "\r\n");
}

TEST_F(NoLossTest, OutputThatCannotBeWrittenFails) {
  Make(LargestWords('A', 200));  // listings of more than the 8 KiB the program holds back
  WriteBytes(dir_ + "/w.txt", Sjis("ﾝｱ,") + kLove + "\n" + Sjis("ｱｲ,") + kLove + "\n");
  const std::string before = ReadBytes(dic_);
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"l"}, 1},           {{"l", "-xl"}, 1}, {{"l", "A000000000000019"}, 1},  // one word: held back
      {{"DEBUG"}, 1},       {{"@"}, 1},
      {{"e", "mozc"}, 1},   {{"e", "msime"}, 1},  // an export, whole or held back
      {{"f", "w.txt"}, 1},  // its refusal line
      {{"a", Sjis("ﾏﾙ"), Sjis("丸")}, 0},  // prints nothing there
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"-x", O()});
    pid_t pid = Launch(dir_, args, "/dev/full", dir_ + "/run.err");
    EXPECT_EQ(Finish(pid), c.status) << c.args[0];
    EXPECT_EQ(Output("run", "err"), c.status ? Said(msg::kStdoutFailed) : "") << c.args[0];
    if (c.args[0] == "f") {
      EXPECT_EQ(ReadBytes(dic_), before) << "f registers nothing";
    }
  }
}

}  // namespace
