// I/O failures under Dict_Read and Dict_Write, one call of the file layer at
// a time or lasting: every failure makes the operation answer 0 with its
// message, a write that did not put every byte on the disk is never counted
// as success, a failed read or write leaves the file as it was, and a
// failed new dictionary leaves no file. And stops: a program stopped at any
// call of a write leaves the old dictionary or the new one, and nothing that
// the next command does not clear away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dict/dict.h"
#include "host/status_testing.h"
#include "host/fake_file_system.h"
#include "host/replace_testing.h"
#include "host/host.h"
#include "host/sjis_testing.h"

namespace {

enum class Op { kOpen, kCreate, kClose, kRead, kWrite, kSeek, kSync, kLock, kStatOpen, kStat, kOwner, kAttrs, kDosAttrs, kRename, kSyncFolder };
constexpr int kOps = 15;
enum class Kind { kError, kShort, kLasting };

// The host's files, with the nth call of one operation made to fail (and
// optionally a second one): an error, for reads and writes a short count
// (half the bytes really moved), or an error of that call and every later
// one, as a dying disk gives. Calls are counted per operation from 1; n = 0
// injects nothing. An injected fault gives the reason EIO, as a failing disk
// does; other calls fail with the host's reasons.
class FaultySystem : public FileSystem {
 public:
  FaultySystem(Op op, int n, Kind kind) { faults_.push_back({op, n, kind}); }
  void Also(Op op, int n, Kind kind) { faults_.push_back({op, n, kind}); }

  FileResult Open(const std::string& path, int mode) override {
    if (Hit(Op::kOpen)) return kInjected;
    return Track(host_.Open(path, mode));
  }
  FileResult Close(int handle) override {
    open_.erase(handle);
    const FileResult r = host_.Close(handle);
    return Hit(Op::kClose) ? kInjected : r;
  }
  FileResult Read(int handle, std::span<std::uint8_t> buf) override {
    const Kind* k = Hit(Op::kRead);
    if (!k) return host_.Read(handle, buf);
    if (*k != Kind::kShort) return kInjected;
    return host_.Read(handle, buf.first(buf.size() / 2));
  }
  FileResult Write(int handle, std::span<const std::uint8_t> buf) override {
    ++writes;
    const Kind* k = Hit(Op::kWrite);
    if (!k) return host_.Write(handle, buf);
    if (*k != Kind::kShort) return kInjected;
    // Half the bytes went; the disk's reason why the rest did not.
    const FileResult wrote = host_.Write(handle, buf.first(buf.size() / 2));
    return wrote.ok() ? FileResult::Failed(EIO, wrote.value) : wrote;
  }
  FileResult Seek(int handle, int method, long distance) override {
    if (Hit(Op::kSeek)) return kInjected;
    return host_.Seek(handle, method, distance);
  }
  FileResult Sync(int handle) override {
    if (Hit(Op::kSync)) return kInjected;
    return host_.Sync(handle);
  }
  LockResult Lock(int handle, int kind) override {
    if (Hit(Op::kLock)) return LockResult::Failed(EIO);
    return host_.Lock(handle, kind);
  }
  FileResult StatOpen(int handle, FileStatus& st) override {
    if (Hit(Op::kStatOpen)) return kInjected;
    return host_.StatOpen(handle, st);
  }
  FileResult Stat(const std::string& path, FileStatus& st, bool follow) override {
    if (Hit(Op::kStat)) return kInjected;
    return host_.Stat(path, st, follow);
  }
  FileResult SetOwner(int handle, const FileStatus& like) override {
    if (Hit(Op::kOwner)) return kInjected;
    return host_.SetOwner(handle, like);
  }
  FileResult KeepAttributes(int from, int to, std::string& which) override {
    if (Hit(Op::kAttrs)) {
      which = "extended attributes";
      return kInjected;
    }
    return host_.KeepAttributes(from, to, which);
  }
  FileResult KeepDosAttributes(int from, int to, std::string& which) override {
    if (Hit(Op::kDosAttrs)) {
      which = "DOS attributes";
      return kInjected;
    }
    return host_.KeepDosAttributes(from, to, which);
  }
  FileResult OpenFolder(int folder, const std::string& name) override { return host_.OpenFolder(folder, name); }
  FileResult OpenIn(int folder, const std::string& name, int mode) override {
    if (Hit(Op::kOpen)) return kInjected;
    return Track(host_.OpenIn(folder, name, mode));
  }
  FileResult CreateNew(int folder, const std::string& name) override {
    if (Hit(Op::kCreate)) return kInjected;
    return Track(host_.CreateNew(folder, name));
  }
  FileResult StatIn(int folder, const std::string& name, FileStatus& st) override {
    if (Hit(Op::kStat)) return kInjected;
    return host_.StatIn(folder, name, st);
  }
  FileResult ReadLink(int folder, const std::string& name, std::string& target) override {
    return host_.ReadLink(folder, name, target);
  }
  FileResult Rename(int folder, const std::string& from, const std::string& to, RenameHow how) override {
    if (Hit(Op::kRename)) return kInjected;
    return host_.Rename(folder, from, to, how);
  }
  FileResult Remove(int folder, const std::string& name) override { return host_.Remove(folder, name); }
  FileResult List(int folder, std::vector<std::string>& names) override { return host_.List(folder, names); }
  FileResult SyncFolder(int folder) override {
    if (Hit(Op::kSyncFolder)) return kInjected;
    return host_.SyncFolder(folder);
  }
  std::uint64_t Random() override { return host_.Random(); }
  std::uint32_t User() override { return host_.User(); }

  int Calls(Op op) const { return calls_[static_cast<int>(op)]; }
  bool Injected() const { return injected_; }
  std::size_t OpenHandles() const { return open_.size(); }
  int writes = 0;

 private:
  struct Fault {
    Op op;
    int n;
    Kind kind;
  };
  // The kind of the fault that this call is, or none.
  const Kind* Hit(Op op) {
    const int call = ++calls_[static_cast<int>(op)];
    for (const Fault& f : faults_) {
      if (f.op == op && (f.n == call || (f.kind == Kind::kLasting && f.n > 0 && call > f.n))) {
        injected_ = true;
        return &f.kind;
      }
    }
    return nullptr;
  }
  FileResult Track(FileResult opened) {
    if (opened.ok()) open_.insert(static_cast<int>(opened.value));
    return opened;
  }
  // What an injected fault answers: the reason a failing disk gives.
  static constexpr FileResult kInjected = {-1, EIO};

  FileSystem& host_ = File_HostSystem();
  std::vector<Fault> faults_;
  int calls_[kOps] = {};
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
    // A folder of its own, since a write clears away what others left in
    // its folder; short enough for the desktop console to show whole in a
    // message.
    std::string folder = ::testing::TempDir() + "mnf-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    path_ = folder_ + "/D.DIC";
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
    ASSERT_TRUE(Dict_Write(*dict, *set).ok());
    original_ = Bytes(path_);
    ASSERT_EQ(original_.size(), kDictFileSize);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::string folder_, path_;
  std::vector<char> original_;
};

// Whether the file a write of `path` makes first is still there: left behind.
bool TempLeft(const std::string& path) { return !TemporaryFilesIn(File_Folder(path)).empty(); }

// Counts the calls a clean read and a clean write make.
TEST_F(DictFault, CleanRunMakesTheCallsTheFaultsAimAt) {
  FaultySystem fs(Op::kOpen, 0, Kind::kError);
  UseSystem use(&fs);
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_TRUE(Dict_Read(*dict, *set).ok());
  EXPECT_EQ(fs.Calls(Op::kLock), 1);
  EXPECT_EQ(fs.Calls(Op::kStatOpen), 1);
  EXPECT_EQ(fs.Calls(Op::kStat), 1);  // the name still names the file locked
  EXPECT_EQ(fs.Calls(Op::kRead), 2);  // header and word area, learning area
  EXPECT_EQ(fs.Calls(Op::kClose), 0) << "the read's handle holds the lock";
  ASSERT_TRUE(Dict_Write(*dict, *set).ok());
  EXPECT_EQ(fs.Calls(Op::kRead), 2) << "the file has no bytes after the dictionary";
  EXPECT_EQ(fs.Calls(Op::kOpen), 1) << "the file read is never opened for writing";
  EXPECT_EQ(fs.Calls(Op::kCreate), 1);
  EXPECT_EQ(fs.Calls(Op::kLock), 2);
  EXPECT_EQ(fs.Calls(Op::kOwner), 1);
  EXPECT_EQ(fs.Calls(Op::kAttrs), 1);
  EXPECT_EQ(fs.Calls(Op::kDosAttrs), 1) << "given again after the rename, for msdos";
  EXPECT_EQ(fs.writes, 3);
  EXPECT_EQ(fs.Calls(Op::kSync), 2);  // before the new file is put in place, and after (FAT)
  // The read's 1; the three parts of the path, the new file's name, the
  // name the user gave, and what the exchange brought out.
  EXPECT_EQ(fs.Calls(Op::kStat), 7);
  EXPECT_EQ(fs.Calls(Op::kRename), 1);
  EXPECT_EQ(fs.Calls(Op::kSyncFolder), 1);
  EXPECT_EQ(fs.Calls(Op::kClose), 5) << "the file read, the new file and the three folders of the path";
  EXPECT_EQ(Bytes(path_), original_);
  EXPECT_FALSE(TempLeft(path_));
}

TEST_F(DictFault, CleanNewDictionaryMakesTheCallsTheFaultsAimAt) {
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  FaultySystem fs(Op::kOpen, 0, Kind::kError);
  UseSystem use(&fs);
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_TRUE(Dict_Write(*dict, *set).ok());
  EXPECT_EQ(fs.Calls(Op::kCreate), 1);
  EXPECT_EQ(fs.Calls(Op::kAttrs), 0) << "no old file to keep them of";
  EXPECT_EQ(fs.Calls(Op::kDosAttrs), 0);
  EXPECT_EQ(fs.writes, 3);
  EXPECT_EQ(fs.Calls(Op::kSync), 2);
  EXPECT_EQ(fs.Calls(Op::kClose), 4);
  EXPECT_EQ(fs.Calls(Op::kRename), 1);
  EXPECT_EQ(fs.Calls(Op::kSyncFolder), 1);
  EXPECT_EQ(Bytes(path_).size(), kDictFileSize);
  EXPECT_FALSE(TempLeft(path_));
}

struct ReadFault {
  Op op;
  int n;
  Kind kind;
  Err code;     // what the read answers
  bool reason;  // a call failed: its reason (EIO, as the fault gives) comes with it
};

// The status an operation answered is `code`, with the injected fault's
// reason where `reason`, and `detail`.
void ExpectFailure(const Status& st, Err code, bool reason, const std::string& detail = "") {
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.code, code);
  EXPECT_EQ(st.error, reason ? EIO : 0) << std::strerror(st.error);
  EXPECT_EQ(st.detail, detail);
}


// A fault as the test names show it: the call and how it fails, "Read2Short".
template <class Fault>
std::string FaultName(const Fault& f) {
  static const char* const kNames[kOps] = {"Open",  "Create", "Close",    "Read",   "Write",     "Seek",
                                           "Sync",  "Lock",   "StatOpen", "Stat",   "Owner",     "Attrs",
                                           "DosAttrs", "Rename", "SyncFolder"};
  static const char* const kKinds[] = {"Error", "Short", "Lasting"};
  return kNames[static_cast<int>(f.op)] + std::to_string(f.n) + kKinds[static_cast<int>(f.kind)];
}
template <class Fault>
std::string FaultTestName(const ::testing::TestParamInfo<Fault>& info) {
  return FaultName(info.param);
}
void PrintTo(const ReadFault& f, std::ostream* os) { *os << FaultName(f); }

class DictReadFault : public DictFault, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(DictReadFault, FailsWithItsReasonAndLeavesTheFile) {
  const ReadFault& f = GetParam();
  FaultySystem fs(f.op, f.n, f.kind);
  UseSystem use(&fs);
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ExpectFailure(Dict_Read(*dict, *set), f.code, f.reason);
  ASSERT_TRUE(fs.Injected());
  EXPECT_EQ(fs.OpenHandles(), 0u);
  EXPECT_EQ(fs.writes, 0);
  EXPECT_EQ(Bytes(path_), original_);
  // No part of the file's learning area stays in the dictionary.
  EXPECT_TRUE(std::all_of(dict->learning.begin(), dict->learning.end(), [](auto b) { return b == 0; }));
}

constexpr Err kCannotRead = Err::kDictReadCannotRead;
constexpr Err kNotDict = Err::kNotUserDictionary;

INSTANTIATE_TEST_SUITE_P(
    EachCall, DictReadFault,
    ::testing::Values(ReadFault{Op::kOpen, 1, Kind::kError, Err::kDictReadCannotOpen, true},
                      ReadFault{Op::kStatOpen, 1, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kLock, 1, Kind::kError, Err::kDictCannotLock, true},
                      ReadFault{Op::kRead, 1, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kRead, 1, Kind::kShort, kNotDict, false},
                      ReadFault{Op::kRead, 2, Kind::kError, kCannotRead, true},
                      ReadFault{Op::kRead, 2, Kind::kShort, kNotDict, false}),
    FaultTestName<ReadFault>);

// What a failed write leaves: the file as it was, or no file.
enum class Left { kAsItWas, kNoFile };

struct WriteFault {
  Op op;
  int n;
  Kind kind;
  Err code;                  // what the write answers
  bool reason = true;        // a call failed: its reason comes with it
  const char* detail = "";   // what the failure names besides the path; kFolder: its folder
};
constexpr const char* kFolder = "(the folder)";
std::string DetailOf(const WriteFault& f, const std::string& path) {
  return f.detail == kFolder ? File_Folder(path) : f.detail;
}

void PrintTo(const WriteFault& f, std::ostream* os) { *os << FaultName(f); }

// Writes `set` with the fault `f` under the file layer: the write fails
// with its code and reason, and no handle stays open.
void WriteFailsWith(const WriteFault& f, Dict& dict, const UWS& set, const std::string& path) {
  FaultySystem fs(f.op, f.n, f.kind);
  UseSystem use(&fs);
  ExpectFailure(Dict_Write(dict, set), f.code, f.reason, DetailOf(f, path));
  ASSERT_TRUE(fs.Injected());
  EXPECT_EQ(fs.OpenHandles(), 0u);
}

class DictRewriteFault : public DictFault, public ::testing::WithParamInterface<WriteFault> {};

// The read succeeds; the write of one more word, as a and f make it, fails,
// and the file is as it was, with nothing left beside it; the next command
// reads the old words and writes.
TEST_P(DictRewriteFault, LeavesTheFileAsItWas) {
  const WriteFault& f = GetParam();
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_TRUE(Dict_Read(*dict, *set).ok());
  std::unique_ptr<UW> more = UW_New();
  ASSERT_TRUE(UW_SetKana(*more, Sjis("ｶﾞｯｺｳ")) && UW_SetWord(*more, Sjis("学校")));
  ASSERT_TRUE(UWS_AddItem(*set, *more));
  WriteFailsWith(f, *dict, *set, path_);
  EXPECT_EQ(Bytes(path_), original_);
  EXPECT_FALSE(TempLeft(path_));
  dict.reset();
  std::unique_ptr<Dict> next = Dict_New(path_);
  std::unique_ptr<UWS> words = UWS_New();
  ASSERT_TRUE(Dict_Read(*next, *words).ok());
  EXPECT_EQ(UWS_GetCount(*words), 4);
  EXPECT_TRUE(Dict_Write(*next, *words).ok());
}

constexpr Err kCannotWrite = Err::kDictWriteCannotWrite;
constexpr Err kCannotMake = Err::kDictWriteCannotOpen;

INSTANTIATE_TEST_SUITE_P(
    EachCall, DictRewriteFault,
    ::testing::Values(
        // The folder, through each part of the path, and the new file made
        // and locked there.
        WriteFault{Op::kStat, 1, Kind::kError, kCannotMake},
        WriteFault{Op::kStat, 2, Kind::kError, kCannotMake},
        WriteFault{Op::kStat, 3, Kind::kError, kCannotMake},
        WriteFault{Op::kCreate, 1, Kind::kError, Err::kDictFolderRefused, true, kFolder},
        WriteFault{Op::kCreate, 1, Kind::kLasting, Err::kDictFolderRefused, true, kFolder},
        WriteFault{Op::kLock, 1, Kind::kError, Err::kDictTempCannotLock, true, kFolder},
        WriteFault{Op::kStatOpen, 1, Kind::kError, kCannotMake},
        WriteFault{Op::kStat, 4, Kind::kError, kCannotMake},
        // While it is made.
        WriteFault{Op::kOwner, 1, Kind::kError, Err::kDictCannotKeepOwner},
        WriteFault{Op::kAttrs, 1, Kind::kError, Err::kDictCannotKeepAttributes, true, "extended attributes"},
        WriteFault{Op::kStatOpen, 2, Kind::kError, Err::kDictWriteCannotRead},
        WriteFault{Op::kWrite, 1, Kind::kError, kCannotWrite},
        WriteFault{Op::kWrite, 1, Kind::kShort, kCannotWrite},
        WriteFault{Op::kWrite, 1, Kind::kLasting, kCannotWrite},
        WriteFault{Op::kWrite, 2, Kind::kError, kCannotWrite},
        WriteFault{Op::kWrite, 2, Kind::kShort, kCannotWrite},
        WriteFault{Op::kWrite, 2, Kind::kLasting, kCannotWrite},
        WriteFault{Op::kWrite, 3, Kind::kError, kCannotWrite},
        WriteFault{Op::kWrite, 3, Kind::kShort, kCannotWrite},
        WriteFault{Op::kWrite, 3, Kind::kLasting, kCannotWrite},
        WriteFault{Op::kSync, 1, Kind::kError, kCannotWrite},
        WriteFault{Op::kSync, 1, Kind::kLasting, kCannotWrite},
        // The last look at the name, the exchange and the look at what it
        // brought out.
        WriteFault{Op::kStat, 5, Kind::kError, Err::kDictChanged, false},
        WriteFault{Op::kRename, 1, Kind::kError, kCannotWrite},
        WriteFault{Op::kRename, 1, Kind::kLasting, kCannotWrite},
        WriteFault{Op::kStat, 6, Kind::kError, Err::kDictChanged, false}),
    FaultTestName<WriteFault>);

// What fails after the rename fails the write, with no handle left open
// and nothing left beside the dictionary: a folder that cannot be flushed
// (the new file is in place but may not last a power cut), the DOS
// attributes that cannot be given again (the new file and its folder are
// flushed all the same).
TEST_F(DictFault, FailureAfterTheRenameFailsTheWrite) {
  const WriteFault faults[] = {
      {Op::kSyncFolder, 1, Kind::kError, Err::kDictFolderNotFlushed},
      {Op::kDosAttrs, 1, Kind::kError, Err::kDictAttributesNotKept, true, "DOS attributes"},
  };
  for (const WriteFault& f : faults) {
    SCOPED_TRACE(FaultName(f));
    std::unique_ptr<Dict> dict = Dict_New(path_);
    std::unique_ptr<UWS> set = UWS_New();
    ASSERT_TRUE(Dict_Read(*dict, *set).ok());
    FaultySystem fs(f.op, f.n, f.kind);
    UseSystem use(&fs);
    ExpectFailure(Dict_Write(*dict, *set), f.code, f.reason, DetailOf(f, path_));
    ASSERT_TRUE(fs.Injected());
    EXPECT_EQ(fs.OpenHandles(), 0u);
    EXPECT_EQ(fs.Calls(Op::kSync), 2) << "before the rename and after it";
    EXPECT_EQ(fs.Calls(Op::kSyncFolder), 1);
    EXPECT_EQ(Bytes(path_), original_) << "the same words, written again";
    EXPECT_FALSE(TempLeft(path_));
  }
}

// A file shorter than a dictionary (c may write over an empty one) stays
// as it was when the write fails.
TEST_F(DictFault, FailedWriteOfAShortFileLeavesIt) {
  const std::string head(original_.begin(), original_.begin() + 300);
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << head;
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_TRUE(Dict_Claim(*dict).ok());
  FaultySystem fs(Op::kWrite, 3, Kind::kError);
  UseSystem use(&fs);
  ExpectFailure(Dict_Write(*dict, *set), kCannotWrite, true);
  const std::vector<char> after = Bytes(path_);
  EXPECT_EQ(std::string(after.begin(), after.end()), head);
  EXPECT_FALSE(TempLeft(path_));
}

class DictNewFault : public DictFault, public ::testing::WithParamInterface<WriteFault> {};

// A new dictionary whose write fails leaves no file, under its name or another.
TEST_P(DictNewFault, LeavesNoFile) {
  const WriteFault& f = GetParam();
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  WriteFailsWith(f, *dict, *set, path_);
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(TempLeft(path_));
}

INSTANTIATE_TEST_SUITE_P(EachCall, DictNewFault,
                         ::testing::Values(WriteFault{Op::kCreate, 1, Kind::kError, Err::kDictFolderRefused, true, kFolder},
                                           WriteFault{Op::kWrite, 1, Kind::kError, kCannotWrite},
                                           WriteFault{Op::kWrite, 1, Kind::kShort, kCannotWrite},
                                           WriteFault{Op::kWrite, 2, Kind::kError, kCannotWrite},
                                           WriteFault{Op::kWrite, 2, Kind::kShort, kCannotWrite},
                                           WriteFault{Op::kWrite, 3, Kind::kError, kCannotWrite},
                                           WriteFault{Op::kWrite, 3, Kind::kShort, kCannotWrite},
                                           WriteFault{Op::kWrite, 2, Kind::kLasting, kCannotWrite},
                                           WriteFault{Op::kSync, 1, Kind::kError, kCannotWrite},
                                           WriteFault{Op::kRename, 1, Kind::kError, kCannotWrite}),
                         FaultTestName<WriteFault>);

// A dictionary never read is written as a new one, and that never replaces
// a file that is there.
TEST_F(DictFault, NewDictionaryNeverReplacesAFile) {
  std::unique_ptr<Dict> dict = Dict_New(path_);
  std::unique_ptr<UWS> set = UWS_New();
  const Status st = Dict_Write(*dict, *set);
  EXPECT_EQ(st.code, Err::kDictWriteCannotOpen);
  EXPECT_EQ(st.error, EEXIST);
  EXPECT_EQ(Bytes(path_), original_);
  EXPECT_FALSE(TempLeft(path_));
}

// Where no call failed but the program found why it cannot write, the
// failure carries that reason, as an errno value.
TEST(DictReason, WriteThatFindsItsOwnReason) {
  struct {
    const char* path;
    std::function<void(FakeFileSystem&)> setup;
    int reason;
  } cases[] = {
      {"D/", nullptr, EISDIR},
      {"A.DIC",
       [](FakeFileSystem& disk) {
         disk.symlinks["A.DIC"] = "B.DIC";
         disk.symlinks["B.DIC"] = "A.DIC";
       },
       ELOOP},
      // Another program makes the new dictionary while this one writes it.
      {"N.DIC", [](FakeFileSystem& disk) { disk.after_sync = [](FakeFileSystem& d) { d.files["N.DIC"]; }; },
       EEXIST},
  };
  for (const auto& c : cases) {
    FakeFileSystem disk;
    if (c.setup) c.setup(disk);
    FileSystemScope scope(disk);
    std::unique_ptr<Dict> dict = Dict_New(c.path);
    std::unique_ptr<UWS> set = UWS_New();
    const Status st = Dict_Write(*dict, *set);
    EXPECT_EQ(st.code, Err::kDictWriteCannotOpen) << c.path;
    EXPECT_EQ(st.error, c.reason) << c.path << ": " << std::strerror(st.error);
  }
}

// @ of a dictionary whose status cannot be read once it is read fails with
// the reason, and prints no directory line of zeros.
TEST(DictReason, StatusThatCannotBeReadFails) {
  FakeFileSystem disk;
  FileSystemScope scope(disk);
  std::unique_ptr<Dict> dict = Dict_New("MY.DIC");
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_TRUE(Dict_Write(*dict, *set).ok());
  ASSERT_TRUE(Dict_Read(*dict, *set).ok());
  Dict_Release(*dict);
  disk.files.erase("MY.DIC");  // removed meanwhile
  DictReport report;
  const Status st = Dict_Status(*dict, *set, report);
  EXPECT_EQ(st.code, Err::kFileInfoCannotRead);
  EXPECT_EQ(st.error, ENOENT);
}

// A write stopped at each call in turn, on a disk that keeps what a power
// cut would: the names and bytes as they were last flushed, or as they are,
// in each mix, on a disk as most file systems keep it and as FAT does. Whatever survives, the dictionary is the old file or the new
// one byte for byte (or, for a new one, none or the new one), the new one
// once the write is done, and the next command reads it and writes, leaving
// no other file.
TEST(DictStop, EveryStopLeavesTheOldOrTheNewDictionary) {
  using Files = FakeFileSystem::Files;
  const std::string path = "dir/D.DIC";
  // The dictionary before: two words, a learning area and bytes after it.
  std::vector<std::uint8_t> old_file;
  {
    FakeFileSystem disk;
    disk.kinds["dir"] = FileKind::kDirectory;
    FileSystemScope scope(disk);
    std::unique_ptr<Dict> dict = Dict_New(path);
    std::unique_ptr<UWS> set = UWS_New();
    std::unique_ptr<UW> uw = UW_New();
    ASSERT_TRUE(UW_SetKana(*uw, Sjis("ｱｲ")) && UW_SetWord(*uw, Sjis("愛")) && UWS_AddItem(*set, *uw));
    for (std::size_t i = 0; i < dict->learning.size(); ++i) dict->learning[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(Dict_Write(*dict, *set).ok());
    old_file = disk.files.at(path);
    old_file.insert(old_file.end(), {9, 8, 7});
  }
  // One more word, as a makes it; for a new dictionary, c and a.
  auto write = [&](bool exists, const std::string& kana) -> int {
    std::unique_ptr<Dict> dict = Dict_New(path);
    dict->locking = kLockExclusive;
    std::unique_ptr<UWS> set = UWS_New();
    if (exists && !Dict_Read(*dict, *set).ok()) return 0;
    if (!exists && !Dict_Claim(*dict).ok()) return 0;
    std::unique_ptr<UW> uw = UW_New();
    if (!UW_SetKana(*uw, kana) || !UW_SetWord(*uw, Sjis("柿")) || !UWS_AddItem(*set, *uw)) return 0;
    return Dict_Write(*dict, *set).ok() ? 1 : 0;
  };
  // A disk as FAT keeps it, too: a renamed file's name lasts only once
  // the file itself has been flushed under it.
  auto disk_of = [](const Files& files, bool fat) {
    auto disk = std::make_unique<FakeFileSystem>();
    disk->files = files;
    disk->fat = fat;
    disk->kinds["dir"] = FileKind::kDirectory;
    return disk;
  };
  for (const auto& [exists, fat] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
    Files before;
    if (exists) before[path] = old_file;
    std::vector<std::uint8_t> new_file;
    {
      auto disk = disk_of(before, fat);
      FileSystemScope scope(*disk);
      ASSERT_EQ(write(exists, Sjis("ｶｷ")), 1);
      new_file = disk->files.at(path);
    }
    for (int stop = 0;; ++stop) {
      SCOPED_TRACE(std::string(fat ? "FAT, " : "") + (exists ? "a, stopped at call " : "c, stopped at call ") +
                   std::to_string(stop));
      auto owned = disk_of(before, fat);
      FakeFileSystem& disk = *owned;
      disk.stop_at = stop;
      bool stopped;
      {
        FileSystemScope scope(disk);
        write(exists, Sjis("ｶｷ"));
        stopped = disk.calls > stop;
      }
      for (bool flushed_names : {true, false}) {
        for (bool flushed_bytes : {true, false}) {
          const Files left = disk.AfterStop(flushed_names, flushed_bytes);
          auto it = left.find(path);
          if (it == left.end()) {
            EXPECT_FALSE(exists) << "the dictionary is gone";
          } else {
            EXPECT_TRUE(it->second == new_file || (exists && it->second == old_file)) << "a torn file";
          }
          // A write that was done is on the disk, whatever is lost after it.
          if (!stopped) {
            EXPECT_TRUE(it != left.end() && it->second == new_file) << "a write said done is lost";
          }
          auto next = disk_of(left, fat);
          FileSystemScope scope(*next);
          EXPECT_EQ(write(it != left.end(), Sjis("ｸﾘ")), 1);
          EXPECT_EQ(next->files.size(), 1u) << "a file left beside the dictionary";
        }
      }
      if (!stopped || HasFailure()) break;
    }
  }
}

}  // namespace
