// The dictionary object over whole files: Dict_New, Dict_Read, Dict_Claim,
// Dict_Write, Dict_Lock, Dict_Status.
#include "dict/dict.h"
#include "app/report.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/fake_file_system.h"
#include "host/fake_host.h"
#include "host/replace_testing.h"
#include "host/status_testing.h"
#include "host/console_capture.h"
#include "host/messages.h"
#include "host/sjis_testing.h"
#include "word/rom.h"
#include "host/messages_testing.h"
#include "wordset/words_testing.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kAi = Sjis("ｱｲ");
const std::string kLove = Sjis("愛");
const std::string kIndigo = Sjis("藍");
const std::string kMeet = Sjis("逢");
constexpr std::uint16_t kNoun = 0x8002;
constexpr std::uint16_t kSurname = 0x8008;
const Status kNotUserDictionary = Status::Failed(Err::kNotUserDictionary);

// The failure `code`, with the system's reason `error` and the `detail` a
// write names (a folder, an attribute).
Status Failed(Err code, int error = 0, std::string detail = {}) {
  Status st = File_FailedWith(code, error);
  st.detail = std::move(detail);
  return st;
}

// A directory of the test's own, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = ::testing::TempDir() + "marunote-dict-XXXXXX";
    EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void PutWord(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t GetWord(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

const Bytes kExampleBucket = {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00,
                              0x97, 0x95, 0x08, 0x80, 0x4D, 0x00};

// A dictionary file as another program may have left it: the example
// bucket, signature bytes 13-15 set, tail words and learning area full of
// patterns, and `extra` bytes after 32768.
Bytes ForeignFile(std::size_t extra = 0, const Bytes& bucket = kExampleBucket) {
  Bytes f(kDictFileSize + extra, 0);
  std::copy(kSignature.begin(), kSignature.end(), f.begin());
  f[13] = 0xAA;
  f[14] = 0xBB;
  f[15] = 0xCC;
  const auto end = static_cast<std::uint16_t>(256 + bucket.size());
  PutWord(f, kEndField, end);
  for (int k = 0; k <= 81; ++k) PutWord(f, kOffsetField + 2 * k, k <= 36 ? 256 : end);
  for (int i = 0; i < 37; ++i) PutWord(f, kTailField + 2 * i, static_cast<std::uint16_t>(0x1234 + 3 * i));
  std::copy(bucket.begin(), bucket.end(), f.begin() + kHeaderSize);
  for (std::size_t i = kLearningOffset; i < f.size(); ++i) f[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
  return f;
}

// The header and zeros that a new dictionary consists of.
Bytes NewDictionary() {
  Bytes f(kDictFileSize, 0);
  std::copy(kSignature.begin(), kSignature.end(), f.begin());
  for (std::size_t at = 0x10; at < kHeaderSize; at += 2) PutWord(f, at, 256);
  return f;
}

TEST(DictTest, NewDictHoldsANewHeaderAndTouchesNoFile) {
  TempDir dir;
  const std::string path = dir.Path("NEW.DIC");
  auto dict = Dict_New(path);
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->filename, path);
  EXPECT_EQ(dict->index->image, Index_New()->image);
  EXPECT_EQ(dict->learning, Bytes(kLearningSize, 0));
  EXPECT_FALSE(fs::exists(path));
}

// What c does: claim the file, then write the new dictionary over it, or
// leave a file that is no dictionary as it is.
TEST(DictTest, ClaimThenWriteMakesTheNewDictionaryOrLeavesTheFile) {
  const Bytes signature(kSignature.begin(), kSignature.end());
  Bytes broken = ForeignFile(7232);
  broken[kHeaderSize + 8] = 0x01;  // a word area that no read accepts
  Bytes sig_short = signature;
  sig_short.resize(100, 0xAB);
  sig_short[kSignature.size()] = 0;
  struct Case {
    const char* name;
    bool exists;
    Bytes before;
    bool claimed;
  };
  const Case cases[] = {
      {"no file", false, {}, true},
      {"empty file", true, {}, true},
      {"shorter file with the signature", true, sig_short, true},
      {"dictionary", true, ForeignFile(), true},
      {"longer dictionary with a broken word area", true, broken, true},
      {"text", true, Bytes(100, 'x'), false},
      {"shorter than the signature", true, Bytes(signature.begin(), signature.begin() + 5), false},
      {"signature without its zero", true, Bytes(40000, 'S'), false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Path("WORDS.DIC");
    if (c.exists) WriteFile(path, c.before);
    auto dict = Dict_New(path);
    auto set = UWS_New();
    ConsoleCapture cap;
    ASSERT_EQ(Dict_Claim(*dict), c.claimed ? Status::Ok() : Status::Failed(Err::kNotDictionaryLeft)) << c.name;
    if (!c.claimed) {
      EXPECT_EQ(ReadFile(path), c.before) << c.name;
      continue;
    }
    ASSERT_EQ(Dict_Write(*dict, *set), Status::Ok()) << c.name;
    Bytes expected = NewDictionary();
    if (c.before.size() > expected.size())
      expected.insert(expected.end(), c.before.begin() + 32768, c.before.end());
    EXPECT_EQ(ReadFile(path), expected) << c.name;
  }
}

TEST(DictTest, ReadThenWriteKeepsWhatItDoesNotInterpret) {
  TempDir dir;
  const std::string path = dir.Path("OLD.DIC");
  const Bytes before = ForeignFile(1000);
  WriteFile(path, before);

  auto dict = Dict_New(path);
  auto set = UWS_New();
  ConsoleCapture cap;
  ASSERT_NE(Dict_ReadSaid(*dict, *set), 0);
  ASSERT_EQ(UWS_GetCount(*set), 2);
  Add(*set, kAi, kMeet, kNoun);  // sorts between 愛 and 藍
  ASSERT_EQ(Dict_WriteSaid(*dict, *set), 1);
  EXPECT_EQ(cap.err, "");

  const Bytes after = ReadFile(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 16), Bytes(before.begin(), before.begin() + 16));
  EXPECT_EQ(Bytes(after.begin() + kTailField, after.begin() + kHeaderSize),
            Bytes(before.begin() + kTailField, before.begin() + kHeaderSize));
  EXPECT_EQ(Bytes(after.begin() + kLearningOffset, after.end()),
            Bytes(before.begin() + kLearningOffset, before.end()))
      << "learning area and the bytes after 32768";
  EXPECT_EQ(GetWord(after, kEndField), 256 + 20);
  for (int k = 0; k <= 81; ++k) EXPECT_EQ(GetWord(after, kOffsetField + 2 * k), k <= 36 ? 256 : 276) << k;
  const Bytes words = {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00, 0x88, 0xA7,
                       0x02, 0x80, 0x4D, 0x00, 0x97, 0x95, 0x08, 0x80, 0x4D, 0x00};
  EXPECT_EQ(Bytes(after.begin() + 256, after.begin() + 276), words);
  EXPECT_TRUE(std::all_of(after.begin() + 276, after.begin() + kLearningOffset,
                          [](std::uint8_t b) { return b == 0; }));
}

TEST(DictTest, ReadThenWriteOfAWrittenFileIsByteExact) {
  TempDir dir;
  const std::string path = dir.Path("SAME.DIC");
  const Bytes before = ForeignFile();
  WriteFile(path, before);
  auto dict = Dict_New(path);
  auto set = UWS_New();
  ASSERT_NE(Dict_ReadSaid(*dict, *set), 0);
  ASSERT_EQ(Dict_WriteSaid(*dict, *set), 1);
  EXPECT_EQ(ReadFile(path), before);
}

TEST(DictTest, StoredPositionsAreRewrittenFromTheReading) {
  TempDir dir;
  const std::string path = dir.Path("POS.DIC");
  Bytes bucket = kExampleBucket;
  bucket[6] = 0x34;  // stored positions that no table gives ｱｲ
  bucket[7] = 0x12;
  bucket[12] = 0xFF;
  bucket[13] = 0xFF;
  WriteFile(path, ForeignFile(0, bucket));
  auto dict = Dict_New(path);
  auto set = UWS_New();
  ASSERT_NE(Dict_ReadSaid(*dict, *set), 0);
  ASSERT_EQ(Dict_WriteSaid(*dict, *set), 1);
  const Bytes after = ReadFile(path);
  ASSERT_EQ(Rom_Position(kAi), 77);
  EXPECT_EQ(Bytes(after.begin() + 256, after.begin() + 270), kExampleBucket);
}

TEST(DictTest, ReadRefusesFilesThatAreNoUserDictionary) {
  struct Case {
    const char* name;
    Bytes file;
    bool missing;
    Status answer;
    int words;  // in the set afterwards
  };
  std::vector<Case> cases;
  cases.push_back({"missing file", {}, true, Failed(Err::kDictReadCannotOpen, ENOENT), 0});
  Bytes no_sig = ForeignFile();
  no_sig[4] = 'X';
  cases.push_back({"no signature", no_sig, false, kNotUserDictionary, 0});
  cases.push_back({"empty file", {}, false, kNotUserDictionary, 0});
  Bytes header_only = ForeignFile();
  header_only.resize(200);
  cases.push_back({"shorter than a header", header_only, false, kNotUserDictionary, 0});
  Bytes ends_in_words = ForeignFile();
  ends_in_words.resize(256 + 10);
  cases.push_back({"ends inside the word area", ends_in_words, false, kNotUserDictionary, 0});
  Bytes short_learning = ForeignFile();
  short_learning.resize(kDictFileSize - 1);
  cases.push_back({"ends inside the learning area", short_learning, false, kNotUserDictionary, 2});
  Bytes decreasing = ForeignFile();
  PutWord(decreasing, kOffsetField + 2 * 40, 200);
  cases.push_back({"offsets decrease", decreasing, false, kNotUserDictionary, 0});
  Bytes too_long = ForeignFile();
  PutWord(too_long, kOffsetField + 2 * 81, 0x4001);
  cases.push_back({"ranges beyond the word area", too_long, false, kNotUserDictionary, 0});
  Bytes broken = ForeignFile();
  broken[256 + 8] = 0x01;  // 藍 becomes a reading with a control byte
  cases.push_back({"entry against the rules", broken, false, Status::Failed(Err::kDictReadBroken), 1});
  Bytes twice = ForeignFile(0, {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00});
  cases.push_back({"entry equal to an earlier one", twice, false, Status::Failed(Err::kDictReadBroken), 1});

  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Path("BAD.DIC");
    if (!c.missing) WriteFile(path, c.file);
    auto dict = Dict_New(path);
    const auto header_before = dict->index->image;
    auto set = UWS_New();
    EXPECT_EQ(Dict_Read(*dict, *set), c.answer) << c.name;
    EXPECT_EQ(UWS_GetCount(*set), c.words) << c.name;
    if (c.words == 0 && c.answer == kNotUserDictionary && c.file.size() < 256) {
      EXPECT_EQ(dict->index->image, header_before) << c.name;
    }
  }
}

// A folder, a FIFO (which would wait for a writer) or a device is refused
// at once, by a read and by a claim alike, and nothing is made there.
TEST(DictTest, WhatIsNoRegularFileIsRefused) {
  TempDir dir;
  const std::string folder = dir.Path("SUB"), fifo = dir.Path("FIFO");
  fs::create_directory(folder);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder, fifo, std::string("/dev/null")}) {
    for (int locking : {kLockShared, kLockExclusive}) {
      auto dict = Dict_New(path);
      dict->locking = locking;
      auto set = UWS_New();
      EXPECT_EQ(Dict_Read(*dict, *set), Status::Failed(Err::kDictNotRegular)) << path;
      EXPECT_EQ(Dict_Claim(*dict), Status::Failed(Err::kDictNotRegular)) << path;
    }
  }
  EXPECT_TRUE(TemporaryFilesIn(File_Folder(fifo)).empty());
}

TEST(DictTest, ReadFaultsOfTheFileLayer) {
  struct Case {
    const char* name;
    int fail_read, short_read;
    Status answer;
  };
  // One read, of the whole file; a file cut short at each part is a case of
  // ReadRefusesFilesThatAreNoUserDictionary.
  const Case cases[] = {
      {"read fails", 0, -1, Failed(Err::kDictReadCannotRead, EIO)},
      {"read short", -1, 0, kNotUserDictionary},
  };
  for (const Case& c : cases) {
    FakeFileSystem disk;
    disk.files["mem"] = ForeignFile();
    disk.fail_read_at = c.fail_read;
    disk.short_read_at = c.short_read;
    FileSystemScope scope(disk);
    auto dict = Dict_New("mem");
    auto set = UWS_New();
    EXPECT_EQ(Dict_Read(*dict, *set), c.answer) << c.name;
    EXPECT_EQ(disk.OpenHandles(), 0u) << c.name << ": the file is closed";
  }
}

// Two reads: the header with the word area, then the learning area into its
// place.
TEST(DictTest, ReadReadsTheFileInTwoCalls) {
  FakeFileSystem disk;
  disk.files["mem"] = ForeignFile();
  FileSystemScope scope(disk);
  auto dict = Dict_New("mem");
  auto set = UWS_New();
  ASSERT_NE(Dict_ReadSaid(*dict, *set), 0);
  EXPECT_EQ(disk.log, (std::vector<std::string>{"open mem 0", "statopen", "lock 0", "stat mem", "read 16384",
                                                "read 16384"}));
  EXPECT_EQ(disk.OpenHandles(), 1u) << "the handle that holds the lock";
  Dict_Release(*dict);
  EXPECT_EQ(disk.OpenHandles(), 0u);
  const Bytes& f = disk.files["mem"];
  EXPECT_EQ(dict->learning, Bytes(f.begin() + kLearningOffset, f.end()));
  EXPECT_TRUE(std::equal(dict->index->image.begin(), dict->index->image.end(), f.begin()));
}


// Every write makes the whole file under a name of its own in the folder it
// holds open, flushes it and puts it in place: by trading names with the
// file that was read (which must be what comes out) or where there was
// none; then flushes it again, as FAT needs for its directory entry, and
// the folder. The file that was read is never opened for writing.
TEST(DictTest, WriteMakesTheWholeFileAndRenamesItIntoPlace) {
  for (bool exists : {true, false}) {
    FakeFileSystem disk;
    if (exists) disk.files["mem"] = ForeignFile(7232);
    FileSystemScope scope(disk);
    auto dict = Dict_New("mem");
    auto set = UWS_New();
    if (exists) {
      ASSERT_NE(Dict_ReadSaid(*dict, *set), 0);
    }
    disk.log.clear();
    ASSERT_EQ(Dict_WriteSaid(*dict, *set), 1);
    const std::string temp = "MN000001.TMP";  // the fake's first random number
    std::vector<std::string> expected;
    if (exists) {
      expected = {"folder ", "lstat mem", "list ", "create " + temp, "lock 1", "statopen", "lstat " + temp,
                  "owner", "attrs", "statopen", "write 256", "write 16128", "write 16384", "seek 0 32768",
                  "read 7232", "write 7232", "sync", "stat mem", "exchange " + temp + " mem", "lstat " + temp,
                  "remove " + temp, "dosattrs", "close", "sync", "syncfolder ", "close"};
    } else {
      expected = {"folder ", "lstat mem", "list ", "create " + temp, "lock 1", "statopen", "lstat " + temp,
                  "write 256", "write 16128", "write 16384", "sync", "renamenew " + temp + " mem", "sync",
                  "syncfolder ", "close"};
    }
    EXPECT_EQ(disk.log, expected) << exists;
    EXPECT_EQ(disk.files["mem"].size(), exists ? 40000u : 32768u);
    EXPECT_EQ(disk.files.size(), 1u) << "no other file";
  }
}

// A new dictionary that cannot be written whole, as on a disk too small for
// it, leaves no file: neither under its name nor under the other.
TEST(DictTest, NewDictionaryThatFailsLeavesNoFile) {
  struct Case {
    const char* name;
    void (*arm)(FakeFileSystem&);
    Status answer;
  };
  const Status kCannotWrite = Failed(Err::kDictWriteCannotWrite, EIO);
  const Status kCutShort = Failed(Err::kDictWriteCannotWrite, ENOSPC);
  const Case cases[] = {
      {"no file can be made", [](FakeFileSystem& d) { d.fail_create = true; }, Failed(Err::kDictFolderRefused, EIO, ".")},
      {"header write fails", [](FakeFileSystem& d) { d.fail_write_at = 0; }, kCannotWrite},
      {"word area write fails", [](FakeFileSystem& d) { d.fail_write_at = 1; }, kCannotWrite},
      {"learning write fails", [](FakeFileSystem& d) { d.fail_write_at = 2; }, kCannotWrite},
      {"header write short", [](FakeFileSystem& d) { d.short_write_at = 0; }, kCutShort},
      {"word area write short", [](FakeFileSystem& d) { d.short_write_at = 1; }, kCutShort},
      {"learning write short", [](FakeFileSystem& d) { d.short_write_at = 2; }, kCutShort},
      {"flush fails", [](FakeFileSystem& d) { d.fail_sync = true; }, kCannotWrite},
      {"rename fails", [](FakeFileSystem& d) { d.fail_rename = true; }, kCannotWrite},
  };
  for (const Case& c : cases) {
    FakeFileSystem disk;
    c.arm(disk);
    FileSystemScope scope(disk);
    auto dict = Dict_New("mem");
    auto set = UWS_New();
    Add(*set, kAi, kLove, kNoun);
    EXPECT_EQ(Dict_Write(*dict, *set), c.answer) << c.name;
    EXPECT_TRUE(disk.files.empty()) << c.name;
    EXPECT_EQ(disk.OpenHandles(), 0u) << c.name;
  }
}

// A write that fails, at any call, leaves the file that was read as it was,
// its length included, and no other file.
TEST(DictTest, FailedWriteLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    Bytes before;
    void (*arm)(FakeFileSystem&);
    Status answer;
  };
  Bytes empty_sig(kSignature.begin(), kSignature.end());
  empty_sig.push_back(0);
  const Status kCannotWrite = Failed(Err::kDictWriteCannotWrite, EIO);
  const Case cases[] = {
      {"no file can be made", ForeignFile(), [](FakeFileSystem& d) { d.fail_create = true; },
       Failed(Err::kDictFolderRefused, EIO, ".")},
      {"owner cannot be kept", ForeignFile(), [](FakeFileSystem& d) { d.fail_owner = true; },
       Failed(Err::kDictCannotKeepOwner, EPERM)},
      {"word area write fails", ForeignFile(1000), [](FakeFileSystem& d) { d.fail_write_at = 1; }, kCannotWrite},
      {"learning write short", ForeignFile(), [](FakeFileSystem& d) { d.short_write_at = 2; },
       Failed(Err::kDictWriteCannotWrite, ENOSPC)},
      {"tail write fails", ForeignFile(1000), [](FakeFileSystem& d) { d.fail_write_at = 3; }, kCannotWrite},
      {"tail read short", ForeignFile(1000), [](FakeFileSystem& d) { d.short_read_at = d.reads; },
       Failed(Err::kDictWriteCannotRead, EIO)},
      {"flush fails", ForeignFile(), [](FakeFileSystem& d) { d.fail_sync = true; }, kCannotWrite},
      {"rename fails", ForeignFile(), [](FakeFileSystem& d) { d.fail_rename = true; }, kCannotWrite},
      {"a file of 13 bytes", empty_sig, [](FakeFileSystem& d) { d.fail_write_at = 2; }, kCannotWrite},
  };
  for (const Case& c : cases) {
    FakeFileSystem disk;
    disk.files["mem"] = c.before;
    FileSystemScope scope(disk);
    auto dict = Dict_New("mem");
    auto set = UWS_New();
    ASSERT_EQ(Dict_Claim(*dict), Status::Ok()) << c.name;
    Add(*set, kAi, kMeet, kNoun);
    c.arm(disk);
    EXPECT_EQ(Dict_Write(*dict, *set), c.answer) << c.name;
    EXPECT_EQ(disk.files, (FakeFileSystem::Files{{"mem", c.before}})) << c.name;
    EXPECT_EQ(disk.OpenHandles(), 1u) << c.name << ": only the locked handle";
  }
}

// Right before the rename the writer looks again: a name that has come to
// name another file meanwhile (a file moved into place, a link turned
// elsewhere) gets nothing, and neither does that file.
TEST(DictTest, WriteToANameThatNamesAnotherFileNowWritesNothing) {
  struct Case {
    const char* name;
    void (*meanwhile)(FakeFileSystem&);
  };
  const Case cases[] = {
      {"a file moved into place",
       [](FakeFileSystem& d) {
         d.symlinks.erase("mem");
         d.files["mem"] = {7, 7, 7};
       }},
      {"the link turned to another file", [](FakeFileSystem& d) { d.symlinks["mem"] = "elsewhere"; }},
      {"the file removed", [](FakeFileSystem& d) { d.files.erase("target"); }},
  };
  for (const Case& c : cases) {
    FakeFileSystem disk;
    disk.files["target"] = ForeignFile();
    disk.files["elsewhere"] = {1, 2, 3};
    disk.symlinks["mem"] = "target";
    FileSystemScope scope(disk);
    auto dict = Dict_New("mem");
    auto set = UWS_New();
    ASSERT_NE(Dict_ReadSaid(*dict, *set), 0) << c.name;
    Add(*set, kAi, kMeet, kNoun);
    FakeFileSystem::Files meanwhile;
    disk.after_sync = [&](FakeFileSystem& d) {
      c.meanwhile(d);
      meanwhile = d.files;
      meanwhile.erase("MN000001.TMP");
    };
    EXPECT_EQ(Dict_Write(*dict, *set), Status::Failed(Err::kDictChanged)) << c.name;
    EXPECT_EQ(disk.files, meanwhile) << c.name << ": nothing written, the file made removed";
  }
}

TEST(DictTest, WriteWhereNoFolderIsCannotOpen) {
  TempDir dir;
  const std::string path = dir.Path("NODIR/X.DIC");
  auto dict = Dict_New(path);
  auto set = UWS_New();
  EXPECT_EQ(Dict_Write(*dict, *set), Failed(Err::kDictWriteCannotOpen, ENOENT));
}

// c of a file that is there but cannot be opened says so, and leaves it:
// it is not taken for a file that is not there.
TEST(DictTest, ClaimOfAFileThatCannotBeOpenedSaysSo) {
  FakeFileSystem disk;
  disk.files["mem"] = ForeignFile();
  disk.fail_open = true;
  FileSystemScope scope(disk);
  auto dict = Dict_New("mem");
  dict->locking = kLockExclusive;
  EXPECT_EQ(Dict_Claim(*dict), Failed(Err::kDictReadCannotOpen, EIO));
  EXPECT_EQ(disk.files, (FakeFileSystem::Files{{"mem", ForeignFile()}}));
}

// A new dictionary where the file system cannot rename without replacing
// (some FUSE ones): the name is claimed by an empty file made exclusively,
// which the new file replaces; a file that has come to be there is left.
TEST(DictTest, NewDictionaryWhereNoRenameLeavesANameInUse) {
  for (bool taken : {false, true}) {
    FakeFileSystem disk;
    disk.no_rename_new = true;
    if (taken) disk.after_sync = [](FakeFileSystem& d) { d.files["mem"] = {1, 2, 3}; };
    FileSystemScope scope(disk);
    auto dict = Dict_New("mem");
    auto set = UWS_New();
    Add(*set, kAi, kLove, kNoun);
    EXPECT_EQ(Dict_Write(*dict, *set), taken ? Failed(Err::kDictWriteCannotOpen, EEXIST) : Status::Ok());
    ASSERT_EQ(disk.files.count("mem"), 1u);
    EXPECT_EQ(disk.files["mem"].size(), taken ? 3u : kDictFileSize);
    EXPECT_EQ(disk.files.size(), 1u) << "no file beside it";
  }
}

// On a file system with no exchanging rename (FAT), the write puts the new
// file in place by a rename after a last look that the name still names
// the file read; a file moved into place before that look is left.
TEST(DictTest, WriteWithoutAnExchangeLooksLastThenRenames) {
  for (bool moved : {false, true}) {
    FakeFileSystem disk;
    disk.fat = true;
    disk.files["mem"] = ForeignFile();
    FileSystemScope scope(disk);
    auto dict = Dict_New("mem");
    auto set = UWS_New();
    ASSERT_NE(Dict_ReadSaid(*dict, *set), 0);
    Add(*set, kAi, kMeet, kNoun);
    if (moved) disk.before_rename = [](FakeFileSystem& d) {
      d.before_rename = nullptr;
      d.files["other"] = {7, 7, 7};
      ASSERT_EQ(d.Rename(kHere, "other", "mem", RenameHow::kReplace), FileResult::Of(0));
    };
    EXPECT_EQ(Dict_Write(*dict, *set), moved ? Status::Failed(Err::kDictChanged) : Status::Ok());
    if (moved) {
      EXPECT_EQ(disk.files, (FakeFileSystem::Files{{"mem", {7, 7, 7}}}));
    } else {
      EXPECT_EQ(disk.files.size(), 1u);
      EXPECT_NE(disk.files["mem"], ForeignFile());
      EXPECT_NE(std::find(disk.log.begin(), disk.log.end(), "rename MN000001.TMP mem"), disk.log.end());
    }
  }
}

// Words that do not fit are refused before the file is touched, with the
// first index character that does not fit and the bytes against the room.
TEST(DictTest, AFullWordAreaIsRefusedBeforeTheFileIsTouched) {
  FakeFileSystem disk;
  disk.files["mem"] = ForeignFile();
  FileSystemScope scope(disk);
  auto dict = Dict_New("mem");
  auto set = UWS_New();
  ASSERT_NE(Dict_ReadSaid(*dict, *set), 0);  // ｱｲ 愛 and ｱｲ 藍: 14 bytes
  std::string word;
  for (int j = 0; j < 16; ++j) word += kLove;
  for (int i = 0; i < 310; ++i) {  // 310 entries of 52 bytes: 16120
    char kana[17];
    std::snprintf(kana, sizeof kana, "A%015d", i);
    Add(*set, kana, word, kNoun);
  }
  disk.log.clear();
  EXPECT_EQ(Dict_Write(*dict, *set), Status::Failed(Err::kWordAreaFull));
  ASSERT_GE(dict->fit.first_over, 0);
  EXPECT_EQ(IndexChars.substr(static_cast<std::size_t>(dict->fit.first_over), 1), Sjis("ｱ"));
  EXPECT_EQ(dict->fit.needed, 16134u);
  EXPECT_EQ(dict->fit.room, 16128u);
  EXPECT_EQ(disk.log, std::vector<std::string>{});
  EXPECT_EQ(disk.files["mem"], ForeignFile());
}

// How often a read under test told of a long wait (Dict::waiting).
int waits_told = 0;
void CountWait(const Dict&) { ++waits_told; }

// Dict_Read of a dictionary that counts the long waits it tells of.
Status ReadCountingWaits(Dict& dict, UWS& set) {
  waits_told = 0;
  dict.waiting = CountWait;
  return Dict_Read(dict, set);
}

// Waits of the lock as short as a test wants them.
void ShortWaits(HostScope& scope, int notice_ms, int give_up_ms) {
  scope->lock_wait = LockWait{std::chrono::milliseconds(notice_ms), std::chrono::milliseconds(give_up_ms)};
}

// Another open file of the same dictionary holds a lock: the read waits,
// says so once, and gives up or goes on when the other lets go.
TEST(DictTest, ReadWaitsForAnotherHolderOfTheLock) {
  struct Case {
    const char* name;
    int other;        // the lock the other holds
    int mine;         // the lock the read acquires
    int release_ms;   // when the other lets go; -1: never
    bool read;
    bool waited;      // told of a long wait
  };
  const Case cases[] = {
      {"readers share", LOCK_SH, kLockShared, -1, true, false},
      {"a writer waits for a reader", LOCK_SH, kLockExclusive, -1, false, true},
      {"a reader waits for a writer", LOCK_EX, kLockShared, -1, false, true},
      {"the writer is done in time", LOCK_EX, kLockShared, 50, true, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Path("LOCK.DIC");
    WriteFile(path, ForeignFile());
    int other = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, c.other), 0);
    std::thread release;
    if (c.release_ms >= 0) {
      release = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.release_ms));
        ::close(other);
      });
    }
    HostScope scope;
    ShortWaits(scope, 0, c.release_ms >= 0 ? 20000 : 100);
    auto dict = Dict_New(path);
    dict->locking = c.mine;
    auto set = UWS_New();
    EXPECT_EQ(ReadCountingWaits(*dict, *set), c.read ? Status::Ok() : Status::Failed(Err::kDictLockGaveUp, 0))
        << c.name;
    EXPECT_EQ(waits_told, c.waited ? 1 : 0) << c.name;
    EXPECT_EQ(UWS_GetCount(*set), c.read ? 2 : 0) << c.name;
    if (release.joinable()) {
      release.join();
    } else {
      ::close(other);
    }
  }
}

// Every busy answer is waited out; the long wait is said only once.
TEST(DictTest, LongWaitIsSaidOnce) {
  FakeFileSystem disk;
  disk.files["mem"] = ForeignFile();
  disk.busy_locks = 5;
  FileSystemScope files(disk);
  HostScope scope;
  ShortWaits(scope, 0, 20000);
  auto dict = Dict_New("mem");
  auto set = UWS_New();
  ASSERT_EQ(ReadCountingWaits(*dict, *set), Status::Ok());
  EXPECT_EQ(std::count(disk.log.begin(), disk.log.end(), "lock 0"), 6);
  EXPECT_EQ(waits_told, 1);
}

// The waits of the host's own timing, on a clock that moves only by them:
// pauses that double from 1 ms up to 20 ms, a notice once the wait has
// passed a second, and the end at 30 s to the millisecond.
TEST(DictTest, LockWaitsOnTheHostsClock) {
  using std::chrono::milliseconds;
  constexpr int kForever = 1 << 30;
  struct Case {
    const char* name;
    int busy;  // lock calls that find the file busy
    std::vector<long> first_sleeps;  // ms
    milliseconds slept;
    bool said, read;
  };
  const Case cases[] = {
      {"free", 0, {}, milliseconds(0), false, true},
      {"pauses double", 5, {1, 2, 4, 8, 16}, milliseconds(31), false, true},
      {"up to 20 ms", 7, {1, 2, 4, 8, 16, 20, 20}, milliseconds(71), false, true},
      // The 54th busy answer comes 31 + 48 * 20 = 991 ms into the wait, the
      // 55th 1011 ms into it.
      {"free just before a second", 54, {1, 2, 4, 8, 16, 20}, milliseconds(1011), false, true},
      {"busy past a second", 55, {1, 2, 4, 8, 16, 20}, milliseconds(1031), true, true},
      {"never free", kForever, {1, 2, 4, 8, 16, 20}, milliseconds(30000), true, false},
  };
  for (const Case& c : cases) {
    FakeFileSystem disk;
    disk.files["mem"] = ForeignFile();
    disk.busy_locks = c.busy;
    FileSystemScope files(disk);
    HostScope scope;
    scope->lock_wait = Host_Default().lock_wait;
    FakeClock clock;
    scope->clock = &clock;
    auto dict = Dict_New("mem");
    auto set = UWS_New();
    EXPECT_EQ(ReadCountingWaits(*dict, *set), c.read ? Status::Ok() : Status::Failed(Err::kDictLockGaveUp, 30))
        << c.name;
    EXPECT_EQ(waits_told, c.said ? 1 : 0) << c.name;
    std::vector<long> first;
    for (std::size_t i = 0; i < std::min(clock.sleeps.size(), c.first_sleeps.size()); ++i)
      first.push_back(std::chrono::duration_cast<milliseconds>(clock.sleeps[i]).count());
    EXPECT_EQ(first, c.first_sleeps) << c.name;
    EXPECT_EQ(clock.steady - std::chrono::steady_clock::time_point{}, c.slept) << c.name;
  }
}

// The lock is held from the read until it is released or the dictionary
// goes: a second command that wants to write waits for the first, which has
// only read.
TEST(DictTest, TheLockOfAReadIsHeldUntilReleased) {
  FakeFileSystem disk;
  disk.files["mem"] = ForeignFile();
  FileSystemScope files(disk);
  HostScope scope;
  ShortWaits(scope, 1000, 0);
  auto reader = Dict_New("mem");
  auto words = UWS_New();
  ASSERT_NE(Dict_ReadSaid(*reader, *words), 0);
  auto writer = Dict_New("mem");
  writer->locking = kLockExclusive;
  auto set = UWS_New();
  EXPECT_EQ(Dict_Read(*writer, *set), Status::Failed(Err::kDictLockGaveUp, 0));
  Dict_Release(*reader);
  EXPECT_EQ(Dict_Read(*writer, *set), Status::Ok());
  auto third = Dict_New("mem");
  {
    auto none = UWS_New();
    EXPECT_EQ(Dict_Read(*third, *none), Status::Failed(Err::kDictLockGaveUp, 0)) << "the writer holds it";
  }
  writer.reset();
  auto again = UWS_New();
  EXPECT_NE(Dict_ReadSaid(*third, *again), 0);
}

// The texts of the count and rate lines around the count, the whole
// percentage and its tenth.
const std::vector<std::string> kCountParts = FixedParts(msg::kStatusCounts);
const std::string& kRateLabel = kCountParts.at(1);
const std::string& kPercent = kCountParts.at(3);

TEST(DictTest, StatusReportPrintsDirectoryLineCountAndRate) {
  TempDir dir;
  const std::string path = dir.Path("MYWORDS.DIC");
  auto dict = Dict_New(path);
  auto set = UWS_New();
  // 50 words of 20 bytes each: a 4-byte reading, a 12-byte written form.
  for (int i = 0; i < 50; ++i) {
    char kana[8];
    std::snprintf(kana, sizeof kana, "A%03d", i);
    Add(*set, kana, kLove + kLove + kLove + kIndigo + kIndigo + kIndigo, kSurname);
  }
  ASSERT_EQ(Dict_WriteSaid(*dict, *set), 1);
  std::tm when{};
  when.tm_year = 1996 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 7;
  when.tm_sec = 33;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  auto read = Dict_New(path);
  auto words = UWS_New();
  ASSERT_NE(Dict_ReadSaid(*read, *words), 0);
  UWS_DisableItem(*words, *MakeWord("A000", kLove + kLove + kLove + kIndigo + kIndigo + kIndigo, kSurname));
  ConsoleCapture cap;
  ASSERT_EQ(Dict_StatusSaid(*read, *words), 1);
  EXPECT_EQ(cap.out, Said(msg::kStatusOpening) + "MYWORDS.DIC   32768 1996-03-05 14:07:32" +
                         Said(msg::kStatusCounts, {"     50", "    6", "2"}));
  EXPECT_EQ(cap.err, "");
}

// The rate part of the report for `used` bytes of the word area.
std::string RateShown(Dict& dict, const UWS& set, std::uint16_t used) {
  Index_SetEnd(*dict.index, used);
  ConsoleCapture cap;
  EXPECT_EQ(Dict_StatusSaid(dict, set), 1);
  std::size_t at = cap.out.find(kRateLabel);
  if (at == std::string::npos || !cap.out.ends_with(kPercent)) return "?" + cap.out;
  at += kRateLabel.size();
  return cap.out.substr(at, cap.out.size() - kPercent.size() - at);
}

TEST(DictTest, StatusRateTruncatesToOneDecimal) {
  TempDir dir;
  const std::string path = dir.Path("RATE.DIC");
  WriteFile(path, NewDictionary());
  auto dict = Dict_New(path);
  auto set = UWS_New();
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "    0.0"}, {14, "    0.0"}, {1000, "    6.2"}, {8064, "   50.0"}, {16127, "   99.9"},
      {16128, "  100.0"},
  };
  for (auto [used, shown] : cases) EXPECT_EQ(RateShown(*dict, *set, used), shown) << used;
}

TEST(DictTest, StatusRateSplitIsExactForEveryUsedLength) {
  TempDir dir;
  const std::string path = dir.Path("SWEEP.DIC");
  WriteFile(path, NewDictionary());
  auto dict = Dict_New(path);
  auto set = UWS_New();
  int wrong = 0;
  for (int used = 0; used <= static_cast<int>(kWordAreaSize); ++used) {
    const int whole = 100 * used / 16128;
    const int tenth = 1000 * used / 16128 % 10;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%5d.%1d", whole, tenth);
    std::string shown = RateShown(*dict, *set, static_cast<std::uint16_t>(used));
    if (shown != expected && ++wrong <= 5) ADD_FAILURE() << used << ": " << shown << " for " << expected;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
