// Whatever stops a write, the dictionary is the old one or the new one, and
// a write goes only to the file that was locked and read; end to end against
// the built program. The program is killed on entry of each system call of
// a write, and held up before its rename while another program moves a file
// into place or turns a link elsewhere (both with strace, where it is
// installed); and dictionaries with more than one name, behind symbolic
// links, left over by a stopped writer or named at the length limit.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_runner.h"
#include "host/replace_testing.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/sjis_testing.h"

namespace {

using namespace program_runner;
namespace fs = std::filesystem;

const std::string kStrace = "/usr/bin/strace";

bool HaveStrace() { return ::access(kStrace.c_str(), X_OK) == 0; }

class Crash : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "marunote-crash-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    dict_ = dir_ + "/D.DIC";
    ASSERT_EQ(Run({"c", "-xc", O(dict_)}).status, 0);
    WriteBytes(dir_ + "/w.txt", Sjis("ﾔﾏ,山\nｶﾜ,川\n"));
    ASSERT_EQ(Run({"f", O(dict_), "w.txt"}).status, 0);
    original_ = ReadBytes(dict_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static std::string O(const std::string& path) { return "-o:" + path; }

  // The program on the Shift-JIS console, without its banner; under strace
  // with `trace` when that is given.
  Outcome Run(std::vector<std::string> args, const std::vector<std::string>& trace = {}) const {
    Invocation inv;
    args.insert(args.begin() + 1, "-x");
    inv.args = args;
    inv.env = {{"LC_ALL", "C"}, {"TZ", "UTC0"}};
    inv.cwd = dir_;
    if (!trace.empty()) {
      Traced(inv);
      inv.args = {"-f", "-qq", "-o", "/dev/null"};
      inv.args.insert(inv.args.end(), trace.begin(), trace.end());
      inv.args.push_back(MARUNOTE_BIN);
      inv.args.insert(inv.args.end(), args.begin(), args.end());
    }
    return Spawn(inv);
  }

  // Runs strace instead of the program. LeakSanitizer cannot work under
  // strace, so a sanitized program looks for no leaks then.
  static void Traced(Invocation& inv) {
    inv.program = kStrace;
    inv.argv0 = "strace";
    const char* asan = std::getenv("ASAN_OPTIONS");
    inv.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  }

  // The names in the test's folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }

  // The listing `l` gives of the dictionary now.
  std::string Listing() const { return Run({"l", O(dict_)}).out; }

  // The system calls a run of `args` makes, with how often each.
  std::map<std::string, int> CallsOf(const std::vector<std::string>& args) const {
    const std::string log = dir_ + "/calls.log";
    Invocation inv;
    inv.env = {{"LC_ALL", "C"}, {"TZ", "UTC0"}};
    Traced(inv);
    inv.args = {"-f", "-qq", "-o", log, MARUNOTE_BIN, "-x"};
    inv.args.insert(inv.args.end(), args.begin(), args.end());
    inv.cwd = dir_;
    EXPECT_EQ(Spawn(inv).status, 0);
    std::map<std::string, int> calls;
    std::istringstream lines(ReadBytes(log));
    for (std::string line; std::getline(lines, line);) {
      std::size_t start = line.find_first_not_of("0123456789 ");
      std::size_t paren = line.find('(', start);
      if (start == std::string::npos || paren == std::string::npos) continue;
      ++calls[line.substr(start, paren - start)];
    }
    std::remove(log.c_str());
    return calls;
  }

  std::string dir_, dict_, original_;
};

// The program killed on entry of each call of a write, one run for each:
// afterwards the file is byte for byte the old dictionary or the new one,
// `l` lists the old words or the new, and the next write succeeds and
// leaves nothing beside the dictionary.
TEST_F(Crash, KilledAtAnyCallOfAWriteLeavesTheOldOrTheNew) {
  if (!HaveStrace()) GTEST_SKIP() << "no strace";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool exists;  // the dictionary is there before
  };
  const Case cases[] = {
      {"a", {"a", O(dict_), Sjis("ｱｲ"), Sjis("愛")}, true},
      {"d", {"d", O(dict_), Sjis("ﾔﾏ"), Sjis("山")}, true},
      {"c of a new one", {"c", "-xc", O(dict_)}, false},
  };
  // The calls that touch files or stop the program; the rest (memory, the
  // clock) cannot tear a file.
  const std::set<std::string> kFileCalls = {
      "openat", "open",   "flock",  "fstat",   "newfstatat", "statx",     "stat",      "lstat",
      "read",   "pread64", "write", "writev",  "lseek",      "fsync",     "fdatasync", "fchown",
      "fchmod", "rename", "renameat", "renameat2", "link",   "unlink",    "unlinkat",  "close",
      "readlink", "readlinkat", "exit_group"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.exists) {
      ASSERT_EQ(::unlink(dict_.c_str()), 0);
    }
    const std::set<std::string> before = Names();
    ASSERT_EQ(Run(c.args).status, 0);
    const std::string written = ReadBytes(dict_), new_listing = Listing();
    std::string old_listing;
    if (c.exists) {
      WriteBytes(dict_, original_);
      old_listing = Listing();
    }
    int kills = 0;
    for (const auto& [call, count] : CallsOf(c.args)) {
      if (!kFileCalls.count(call)) continue;
      for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(call + " #" + std::to_string(n));
        if (c.exists) {
          WriteBytes(dict_, original_);
        } else {
          std::remove(dict_.c_str());
        }
        Outcome r = Run(c.args, {"-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(n)});
        if (r.status != -SIGKILL) continue;  // that call came after the write
        ++kills;
        const std::string left = ReadBytes(dict_);
        if (c.exists || fs::exists(dict_)) {
          EXPECT_TRUE(left == written || (c.exists && left == original_)) << "a torn file";
          std::string listing = Listing();
          EXPECT_TRUE(listing == new_listing || (c.exists && listing == old_listing));
        }
        // The next write clears away what the stopped one left.
        EXPECT_EQ(Run({"c", "-xc", O(dict_)}).status, 0);
        std::set<std::string> now = Names();
        now.insert("D.DIC");
        std::set<std::string> want = before;
        want.insert("D.DIC");
        EXPECT_EQ(now, want) << "a file left beside the dictionary";
        if (HasFailure()) return;
      }
    }
    EXPECT_GT(kills, 10);
    if (c.exists) WriteBytes(dict_, original_);
  }
}

// A write held up right before its rename (its flush made slow) while
// another program moves a file into place, or turns the link the
// dictionary was named through to another file: nothing is written, and
// neither file is touched.
TEST_F(Crash, ANameThatComesToNameAnotherFileIsNotWritten) {
  if (!HaveStrace()) GTEST_SKIP() << "no strace";
  const std::string moved = dir_ + "/NEW.DIC", link = dir_ + "/L.DIC", other = dir_ + "/OTHER";
  struct Case {
    const char* name;
    std::string named;                        // as the command names the dictionary
    void (*meanwhile)(const Crash&, const std::string&, const std::string&);
  };
  WriteBytes(other, "no dictionary");
  const std::string original = original_;
  const Case cases[] = {
      {"a file moved into place", dict_,
       [](const Crash&, const std::string& dict, const std::string& from) {
         ASSERT_EQ(std::rename(from.c_str(), dict.c_str()), 0);
       }},
      {"the link turned to another file", link,
       [](const Crash&, const std::string& named, const std::string& to) {
         const std::string fresh = named + ".new";
         ASSERT_EQ(::symlink(to.c_str(), fresh.c_str()), 0);
         ASSERT_EQ(std::rename(fresh.c_str(), named.c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dict_, original);
    std::remove(link.c_str());
    ASSERT_EQ(::symlink("D.DIC", link.c_str()), 0);
    ASSERT_EQ(Run({"c", "-xc", O(moved)}).status, 0);
    const std::string moved_bytes = ReadBytes(moved);
    Outcome r;
    std::thread writer([&] {
      r = Run({"a", O(c.named), Sjis("ｱｲ"), Sjis("愛")}, {"-e", "inject=fsync:delay_enter=1000000"});
    });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (TemporaryFilesIn(dir_).empty() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(TemporaryFilesIn(dir_).empty()) << "the write never began";
    c.meanwhile(*this, c.named == dict_ ? dict_ : link, c.named == dict_ ? moved : other);
    writer.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Said(msg::kDictChanged, {c.named}));
    EXPECT_EQ(ReadBytes(other), "no dictionary");
    if (c.named == dict_) {
      EXPECT_EQ(ReadBytes(dict_), moved_bytes) << "the file moved in is kept";
    } else {
      EXPECT_EQ(ReadBytes(dict_), original);
      std::remove(moved.c_str());
    }
    EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});
  }
}

// A dictionary named through a symbolic link is written at the link's
// target, in the target's folder, and the link stays.
TEST_F(Crash, ALinkIsWrittenAtItsTargetAndStays) {
  fs::create_directory(dir_ + "/sub");
  const std::string target = dir_ + "/sub/T.DIC";
  ASSERT_EQ(std::rename(dict_.c_str(), target.c_str()), 0);
  ASSERT_EQ(::symlink("sub/T.DIC", dict_.c_str()), 0);
  Outcome r = Run({"a", O(dict_), Sjis("ｱｲ"), Sjis("愛")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dict_));
  EXPECT_EQ(fs::read_symlink(dict_), "sub/T.DIC");
  EXPECT_NE(ReadBytes(target), original_);
  EXPECT_NE(Listing().find(Sjis("ｱｲ,愛,")), std::string::npos);
  EXPECT_EQ(TemporaryFilesIn(dir_ + "/sub"), std::vector<std::string>{});
  EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});
}

// A file with more than one name is not replaced, since that would part its
// names: a write fails with a message and writes nothing; reads go on.
TEST_F(Crash, ADictionaryWithMoreNamesIsNotWritten) {
  const std::string second = dir_ + "/SECOND.DIC";
  ASSERT_EQ(::link(dict_.c_str(), second.c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string path;
  };
  const Case cases[] = {{{"a", O(dict_), Sjis("ｱｲ"), Sjis("愛")}, dict_},
                        {{"d", O(second), Sjis("ﾔﾏ"), Sjis("山")}, second},
                        {{"c", "-xc", O(dict_)}, dict_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Said(msg::kDictHardLinks, {c.path}));
    EXPECT_EQ(ReadBytes(dict_), original_);
  }
  EXPECT_EQ(Run({"l", O(second)}).status, 0);
  struct stat st;
  ASSERT_EQ(::stat(dict_.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
}

// In a folder that others may write, a link that another user owns is not
// followed for a write (it may have been put there to send the write
// elsewhere); one of the user's own is. Needs root to own a link as another.
TEST_F(Crash, ALinkOfAnotherUserInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a link of another user";
  const std::string shared = dir_ + "/shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string link = shared + "/L.DIC";
  ASSERT_EQ(::symlink(dict_.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  Outcome r = Run({"a", O(link), Sjis("ｱｲ"), Sjis("愛")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Said(msg::kDictForeignLink, {link}));
  EXPECT_EQ(ReadBytes(dict_), original_);
  EXPECT_EQ(Run({"l", O(link)}).status, 0) << "reading through it is harmless";
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  EXPECT_EQ(Run({"a", O(link), Sjis("ｱｲ"), Sjis("愛")}).status, 0);
  EXPECT_NE(ReadBytes(dict_), original_);
}

// What a stopped writer left is removed by the next write, whatever the
// case of its name (FAT ignores case) and in the form older versions made
// too; a file of that form that a running command holds, that holds what
// no dictionary begins with or that is no regular file stays, and is in no
// write's way.
TEST_F(Crash, ALeftoverIsRemovedUnlessItIsHeldOrNotOurs) {
  struct Case {
    const char* name;
    std::string content;
    bool held;
    bool removed;
    bool folder = false;
  };
  const std::string half = original_.substr(0, 300);
  const Case cases[] = {
      {"MN1A2B3C.TMP", half, false, true},
      {"mn1a2b3c.tmp", "", false, true},
      {".mn0123456789abcdef.tmp", half, false, true},
      {"MN00FFEE.TMP", half, true, false},
      {"MN00FFEF.TMP", "my notes", false, false},
      {"MN00FFF0.TMP", "", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/" + c.name;
    if (c.folder) {
      fs::create_directory(path);
    } else {
      WriteBytes(path, c.content);
    }
    int held = c.held ? ::open(path.c_str(), O_RDONLY) : -1;
    if (c.held) {
      ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
    const std::string before = ReadBytes(dict_);
    Outcome r = Run({"a", O(dict_), Sjis("ｱｲ"), Sjis("愛")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadBytes(dict_), before);
    EXPECT_EQ(fs::exists(path), !c.removed);
    if (!c.removed && !c.folder) {
      EXPECT_EQ(ReadBytes(path), c.content);
    }
    if (held >= 0) ::close(held);
    std::error_code ec;
    fs::remove_all(path, ec);
    ASSERT_EQ(Run({"d", O(dict_), Sjis("ｱｲ"), Sjis("愛")}).status, 0);
  }
  EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});
}

// What else the dictionary carries stays with it: an extended attribute of
// the user's and an access control list (which also keeps the group bits
// of the mode, the list's mask), as `cp --preserve=all` keeps them.
TEST_F(Crash, ExtendedAttributesAndTheAccessListAreKept) {
  // user::rw- user:1001:rw- group::r-- mask::rw- other::---, in the kernel's form.
  const unsigned char acl[] = {2, 0, 0, 0,                              // version
                               0x01, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // the owner
                               0x02, 0, 6, 0, 0xE9, 0x03, 0, 0,         // user 1001
                               0x04, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // the group
                               0x10, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // the mask
                               0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};  // others
  if (::setxattr(dict_.c_str(), "user.marunote.note", "kept", 4, 0) != 0 ||
      ::setxattr(dict_.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
    GTEST_SKIP() << "no extended attributes or access lists here: " << std::strerror(errno);
  struct stat before;
  ASSERT_EQ(::stat(dict_.c_str(), &before), 0);
  Outcome r = Run({"a", O(dict_), Sjis("ｱｲ"), Sjis("愛")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadBytes(dict_), original_);
  char value[64];
  const ssize_t n = ::getxattr(dict_.c_str(), "user.marunote.note", value, sizeof value);
  EXPECT_EQ(std::string(value, n > 0 ? static_cast<std::size_t>(n) : 0), "kept");
  unsigned char got[sizeof acl + 16];
  const ssize_t m = ::getxattr(dict_.c_str(), "system.posix_acl_access", got, sizeof got);
  ASSERT_EQ(m, static_cast<ssize_t>(sizeof acl));
  EXPECT_TRUE(std::equal(acl, acl + sizeof acl, got));
  struct stat after;
  ASSERT_EQ(::stat(dict_.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
}

// A chain of as many symbolic links as the system follows is written as it
// is read; one more is refused by both.
TEST_F(Crash, AChainOfFortyLinksIsWrittenAsItIsRead) {
  std::string next = "D.DIC";
  for (int n = 40; n >= 1; --n) {
    const std::string name = "L" + std::to_string(n);
    ASSERT_EQ(::symlink(next.c_str(), (dir_ + "/" + name).c_str()), 0);
    next = name;
  }
  Outcome r = Run({"a", O(dir_ + "/L1"), Sjis("ｱｲ"), Sjis("愛")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadBytes(dict_), original_);
  EXPECT_TRUE(fs::is_symlink(dir_ + "/L40"));
  ASSERT_EQ(::symlink("L1", (dir_ + "/L0").c_str()), 0);
  EXPECT_EQ(Run({"l", O(dir_ + "/L0")}).status, 1);
  EXPECT_EQ(Run({"a", O(dir_ + "/L0"), Sjis("ｶｷ"), Sjis("柿")}).status, 1);
}

// Writers racing on one dictionary, each held up at one step of its write
// while the others run: a new one made by several c at once (one held
// between making its new file and locking it, when another clears away
// leftovers), and c against a. Whoever wins, the dictionary afterwards is
// a whole one that one of them wrote, and nothing is left beside it.
TEST_F(Crash, WritersRacingLeaveAWholeDictionary) {
  if (!HaveStrace()) GTEST_SKIP() << "no strace";
  const std::string fresh = dir_ + "/NEW.DIC";
  struct Case {
    const char* name;
    std::vector<std::string> held;   // the command held up
    std::string delay;               // where
    std::vector<std::vector<std::string>> others;
    bool fresh;
  };
  const Case cases[] = {
      {"c held before its lock, c", {"c", "-xc", O(fresh)}, "inject=flock:delay_enter=300000:when=1",
       {{"c", "-xc", O(fresh)}, {"c", "-xc", O(fresh)}}, true},
      {"c held before its rename, c", {"c", "-xc", O(fresh)}, "inject=renameat2:delay_enter=300000",
       {{"c", "-xc", O(fresh)}}, true},
      {"a held before its exchange, c", {"a", O(dict_), Sjis("ｱｲ"), Sjis("愛")},
       "inject=renameat2:delay_enter=300000", {{"c", "-xc", O(dict_)}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(fresh.c_str());
    WriteBytes(dict_, original_);
    Outcome held;
    std::thread slow([&] { held = Run(c.held, {"-e", c.delay}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<Outcome> others(c.others.size());
    std::vector<std::thread> fast;
    for (std::size_t i = 0; i < c.others.size(); ++i)
      fast.emplace_back([&, i] { others[i] = Run(c.others[i]); });
    for (std::thread& t : fast) t.join();
    slow.join();
    int done = held.status == 0;
    for (const Outcome& o : others) done += o.status == 0;
    EXPECT_GE(done, 1) << held.err;
    const std::string path = c.fresh ? fresh : dict_;
    EXPECT_EQ(ReadBytes(path).size(), 32768u);
    EXPECT_EQ(Run({"l", O(path)}).status, 0) << "a whole dictionary";
    EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});
  }
}

// Root writes a dictionary through a folder of another user in a shared
// sticky folder while that user turns the folder into a link to the shared
// folder itself: root's own dictionary there is never replaced. Needs root.
TEST_F(Crash, AFolderTurnedIntoALinkMeanwhileSendsNoWriteElsewhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  if (!HaveStrace()) GTEST_SKIP() << "no strace";
  const std::string shared = dir_ + "/S", sub = shared + "/sub", mine = shared + "/my.dic";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  fs::create_directory(sub);
  WriteBytes(mine, original_);
  ASSERT_EQ(::chmod(mine.c_str(), 0600), 0);
  WriteBytes(sub + "/my.dic", original_);
  ASSERT_EQ(::chown(sub.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown((sub + "/my.dic").c_str(), 65534, 65534), 0);
  Outcome r;
  std::thread writer([&] {
    r = Run({"a", O(sub + "/my.dic"), Sjis("ｱｲ"), Sjis("愛")}, {"-e", "inject=fsync:delay_enter=300000"});
  });
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (TemporaryFilesIn(sub).empty() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(std::rename(sub.c_str(), (sub + ".old").c_str()), 0);
  ASSERT_EQ(::symlink(".", sub.c_str()), 0);
  ASSERT_EQ(::lchown(sub.c_str(), 65534, 65534), 0);
  writer.join();
  EXPECT_EQ(ReadBytes(mine), original_) << "root's own dictionary replaced";
  struct stat st;
  ASSERT_EQ(::stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(r.status, 1) << "the name no longer names the file read";
  EXPECT_EQ(TemporaryFilesIn(shared), std::vector<std::string>{});
  EXPECT_EQ(TemporaryFilesIn(sub + ".old"), std::vector<std::string>{});
}

// A dictionary whose name is as long as a name may be can be made and
// written: the file a write makes first has a short name of its own.
TEST_F(Crash, ANameOfTheLongestLengthIsWritten) {
  const std::string path = dir_ + "/" + std::string(251, 'N') + ".DIC";
  ASSERT_EQ(Run({"c", "-xc", O(path)}).status, 0);
  Outcome r = Run({"a", O(path), Sjis("ｱｲ"), Sjis("愛")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(path).size(), 32768u);
}

}  // namespace
