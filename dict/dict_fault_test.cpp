// I/O failures under Dict_Read and Dict_Write, one call of the file layer at
// a time: every failure makes the operation answer 0 with its message, a
// write that did not put every byte on the disk is never taken for success,
// and a failed read leaves the file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dict/dict.h"
#include "host/host.h"
#include "host/console_capture.h"
#include "host/messages.h"
#include "host/sjis_testing.h"
#include "host/messages_testing.h"

namespace {

enum class Op { kOpen, kCreate, kClose, kRead, kWrite, kSeek, kSync };
enum class Kind { kError, kShort };

// The host's files, with the nth call of one operation made to fail: an
// error, or for reads and writes a short count (half the bytes really moved).
// Calls are counted per operation from 1; n = 0 injects nothing.
class FaultySystem : public FileSystem {
 public:
  FaultySystem(Op op, int n, Kind kind) : op_(op), n_(n), kind_(kind) {}

  int Open(const std::string& path, int mode) override {
    if (Hit(Op::kOpen)) return -1;
    return Track(host_.Open(path, mode));
  }
  int Create(const std::string& path) override {
    if (Hit(Op::kCreate)) return -1;
    return Track(host_.Create(path));
  }
  int Close(int handle) override {
    open_.erase(handle);
    int r = host_.Close(handle);
    return Hit(Op::kClose) ? -1 : r;
  }
  long Read(int handle, std::span<std::uint8_t> buf) override {
    if (!Hit(Op::kRead)) return host_.Read(handle, buf);
    if (kind_ == Kind::kError) return -1;
    return host_.Read(handle, buf.first(buf.size() / 2));
  }
  long Write(int handle, std::span<const std::uint8_t> buf) override {
    ++writes;
    if (!Hit(Op::kWrite)) return host_.Write(handle, buf);
    if (kind_ == Kind::kError) return -1;
    return host_.Write(handle, buf.first(buf.size() / 2));
  }
  long Seek(int handle, int method, long distance) override {
    if (Hit(Op::kSeek)) return -1;
    return host_.Seek(handle, method, distance);
  }
  int Sync(int handle) override {
    if (Hit(Op::kSync)) return -1;
    return host_.Sync(handle);
  }

  int Calls(Op op) const { return calls_[static_cast<int>(op)]; }
  bool Injected() const { return injected_; }
  std::size_t OpenHandles() const { return open_.size(); }
  int writes = 0;

 private:
  bool Hit(Op op) {
    if (++calls_[static_cast<int>(op)] != n_ || op != op_) return false;
    injected_ = true;
    return true;
  }
  int Track(int handle) {
    if (handle >= 0) open_.insert(handle);
    return handle;
  }

  FileSystem& host_ = File_HostSystem();
  Op op_;
  int n_;
  Kind kind_;
  int calls_[7] = {};
  bool injected_ = false;
  std::set<int> open_;
};

class UseSystem {
 public:
  explicit UseSystem(FileSystem* fs) { scope_->files = fs; }

 private:
  HostScope scope_;
};

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Word {
  std::string kana, word;
};

class DictFault : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = ::testing::TempDir() + "marunote-fault-" + std::to_string(::getpid()) + "-" + name + ".dic";
    // Words in three buckets, so that the word area is read in three ranges;
    // a learning area that is not all zero, so that its loss would show.
    const Word kWords[] = {
        {Sjis("ｱｲ"), Sjis("愛")},
        {Sjis("ｱｲ"), Sjis("藍")},
        {Sjis("ﾔﾏﾀﾞ"), Sjis("山田")},
        {"ABC", "abc"},
    };
    std::unique_ptr<Dict> dict = Dict_New(path_);
    std::unique_ptr<UWS> set = UWS_New();
    for (const Word& w : kWords) {
      std::unique_ptr<UW> uw = UW_New();
      ASSERT_TRUE(UW_SetKana(*uw, w.kana) && UW_SetWord(*uw, w.word));
      ASSERT_TRUE(UWS_AddItem(*set, *uw));
    }
    for (std::size_t i = 0; i < dict->learning.size(); ++i) dict->learning[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_EQ(Dict_Write(*dict, *set), 1);
    original_ = Bytes(path_);
    ASSERT_EQ(original_.size(), kDictFileSize);
  }
  void TearDown() override { ::unlink(path_.c_str()); }

  std::string path_;
  std::vector<char> original_;
};

// Counts the calls a clean read and a clean write make.
TEST_F(DictFault, CleanRunMakesTheCallsTheFaultsAimAt) {
  FaultySystem fs(Op::kOpen, 0, Kind::kError);
  UseSystem use(&fs);
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_NE(Dict_Read(*dict, *set), 0);
  EXPECT_EQ(fs.Calls(Op::kRead), 5);  // header, three ranges, learning area
  ASSERT_EQ(Dict_Write(*dict, *set), 1);
  EXPECT_EQ(fs.writes, 3);
  EXPECT_EQ(fs.Calls(Op::kSync), 1);
  EXPECT_EQ(fs.Calls(Op::kClose), 2);
  EXPECT_EQ(Bytes(path_), original_);
}

struct ReadFault {
  Op op;
  int n;
  Kind kind;
  std::string_view message;  // of the catalogue
  bool names_path;           // the message takes the path as its field
};

// A fault as the test names show it: the call and how it fails, "Read2Short".
template <class Fault>
std::string FaultName(const Fault& f) {
  static const char* const kOps[] = {"Open", "Create", "Close", "Read", "Write", "Seek", "Sync"};
  return kOps[static_cast<int>(f.op)] + std::to_string(f.n) + (f.kind == Kind::kError ? "Error" : "Short");
}
template <class Fault>
std::string FaultTestName(const ::testing::TestParamInfo<Fault>& info) {
  return FaultName(info.param);
}
void PrintTo(const ReadFault& f, std::ostream* os) { *os << FaultName(f); }

class DictReadFault : public DictFault, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(DictReadFault, FailsWithItsMessageAndLeavesTheFile) {
  const ReadFault& f = GetParam();
  FaultySystem fs(f.op, f.n, f.kind);
  UseSystem use(&fs);
  ConsoleCapture console;
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  EXPECT_EQ(Dict_Read(*dict, *set), 0);
  ASSERT_TRUE(fs.Injected());
  std::string want = f.names_path ? Said(f.message, {path_}) : Said(f.message);
  EXPECT_EQ(console.err, want);
  EXPECT_EQ(fs.OpenHandles(), 0u);
  EXPECT_EQ(fs.writes, 0);
  EXPECT_EQ(Bytes(path_), original_);
}

constexpr std::string_view kCannotRead = msg::kDictReadCannotRead;
constexpr std::string_view kNotDict = msg::kNotUserDictionary;

INSTANTIATE_TEST_SUITE_P(
    EachCall, DictReadFault,
    ::testing::Values(ReadFault{Op::kOpen, 1, Kind::kError, msg::kDictReadCannotOpen, true},
                      ReadFault{Op::kRead, 1, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kRead, 1, Kind::kShort, kNotDict, false},
                      ReadFault{Op::kRead, 2, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kRead, 2, Kind::kShort, kNotDict, false},
                      ReadFault{Op::kRead, 3, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kRead, 3, Kind::kShort, kNotDict, false},
                      ReadFault{Op::kRead, 4, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kRead, 4, Kind::kShort, kNotDict, false},
                      ReadFault{Op::kSeek, 1, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kRead, 5, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kRead, 5, Kind::kShort, kNotDict, false}),
    FaultTestName<ReadFault>);

struct WriteFault {
  Op op;
  int n;
  Kind kind;
};

void PrintTo(const WriteFault& f, std::ostream* os) { *os << FaultName(f); }

class DictWriteFault : public DictFault, public ::testing::WithParamInterface<WriteFault> {};

// The read succeeds; the write back, as a, d and f make it, fails.
TEST_P(DictWriteFault, ReadThenWriteIsNeverTakenForSuccess) {
  const WriteFault& f = GetParam();
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_NE(Dict_Read(*dict, *set), 0);
  FaultySystem fs(f.op, f.n, f.kind);
  UseSystem use(&fs);
  ConsoleCapture console;
  EXPECT_EQ(Dict_Write(*dict, *set), 0);
  ASSERT_TRUE(fs.Injected());
  EXPECT_EQ(console.err, Said(msg::kDictWriteCannotWrite, {path_}));
  EXPECT_EQ(fs.OpenHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachCall, DictWriteFault,
                         ::testing::Values(WriteFault{Op::kWrite, 1, Kind::kError},
                                           WriteFault{Op::kWrite, 1, Kind::kShort},
                                           WriteFault{Op::kWrite, 2, Kind::kError},
                                           WriteFault{Op::kWrite, 2, Kind::kShort},
                                           WriteFault{Op::kWrite, 3, Kind::kError},
                                           WriteFault{Op::kWrite, 3, Kind::kShort},
                                           WriteFault{Op::kSync, 1, Kind::kError},
                                           WriteFault{Op::kClose, 1, Kind::kError}),
                         FaultTestName<WriteFault>);

// Neither opening for writing nor creating works: nothing is written.
TEST_F(DictFault, WriteThatCannotOpenLeavesTheFile) {
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_NE(Dict_Read(*dict, *set), 0);
  FaultySystem fs(Op::kCreate, 1, Kind::kError);
  UseSystem use(&fs);
  struct NoOpen : FileSystem {
    FaultySystem& inner;
    explicit NoOpen(FaultySystem& i) : inner(i) {}
    int Open(const std::string&, int) override { return -1; }
    int Create(const std::string& p) override { return inner.Create(p); }
    int Close(int h) override { return inner.Close(h); }
    long Read(int h, std::span<std::uint8_t> b) override { return inner.Read(h, b); }
    long Write(int h, std::span<const std::uint8_t> b) override { return inner.Write(h, b); }
    long Seek(int h, int m, long d) override { return inner.Seek(h, m, d); }
    int Sync(int h) override { return inner.Sync(h); }
  } no_open(fs);
  UseSystem use2(&no_open);
  ConsoleCapture console;
  EXPECT_EQ(Dict_Write(*dict, *set), 0);
  EXPECT_EQ(console.err, Said(msg::kDictWriteCannotOpen, {path_}));
  EXPECT_EQ(fs.writes, 0);
  EXPECT_EQ(Bytes(path_), original_);
}

// When only the open for writing fails, the file is created afresh and
// written whole.
TEST_F(DictFault, WriteFallsBackToCreate) {
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_NE(Dict_Read(*dict, *set), 0);
  FaultySystem fs(Op::kOpen, 1, Kind::kError);
  UseSystem use(&fs);
  ConsoleCapture console;
  EXPECT_EQ(Dict_Write(*dict, *set), 1);
  EXPECT_EQ(fs.Calls(Op::kCreate), 1);
  EXPECT_EQ(console.err, "");
  EXPECT_EQ(Bytes(path_), original_);
}

}  // namespace
