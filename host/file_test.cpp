#include "host/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/fake_file_system.h"
#include "host/console_capture.h"

namespace {

// A path under the test's temporary directory that no other test uses;
// removed when the test ends.
class TempPath {
 public:
  explicit TempPath(const std::string& tag) {
    static int serial = 0;
    path_ = ::testing::TempDir() + "marunote-file-" + std::to_string(::getpid()) + "-" +
            std::to_string(serial++) + "-" + tag;
    std::remove(path_.c_str());
  }
  ~TempPath() { std::remove(path_.c_str()); }
  const std::string& str() const { return path_; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Closes a handle of the file system in force, as a FileHandle does.
int CloseFile(int handle) { return Host_Get().files->Close(handle); }

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(FileTest, OpenOfMissingFileAnswersMinusOneSilently) {
  TempPath p("missing");
  ConsoleCapture cap;
  for (int mode : {kFileRead, kFileWrite, kFileReadWrite}) EXPECT_EQ(File_Open(p.str(), mode), -1) << mode;
  EXPECT_EQ(File_Open(p.str() + "/below", kFileRead), -1);
  EXPECT_EQ(cap.out + cap.err, "");
  struct stat st;
  EXPECT_NE(::stat(p.str().c_str(), &st), 0) << "open must not create";
}

TEST(FileTest, OpenRefusesUnknownModes) {
  TempPath p("modes");
  WriteFile(p.str(), "x");
  EXPECT_EQ(File_Open(p.str(), 3), -1);
  EXPECT_EQ(File_Open(p.str(), -1), -1);
}

TEST(FileTest, OpenForWritingKeepsTheRestOfTheFile) {
  TempPath p("keep");
  WriteFile(p.str(), "0123456789");
  int h = File_Open(p.str(), kFileWrite);
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_Write(h, Bytes("abc")), 3);
  EXPECT_EQ(CloseFile(h), 0);
  EXPECT_EQ(ReadFile(p.str()), "abc3456789");
}

// A new file is made only where no file is, and the reason is kept.
TEST(FileTest, CreateNewMakesOnlyANewFile) {
  TempPath fresh("fresh"), old("old");
  WriteFile(old.str(), std::string(100, 'z'));
  int h = File_CreateNew(kHere, fresh.str());
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_Write(h, Bytes("new")), 3);
  EXPECT_EQ(CloseFile(h), 0);
  EXPECT_EQ(ReadFile(fresh.str()), "new");
  EXPECT_EQ(File_CreateNew(kHere, old.str()), -1);
  EXPECT_EQ(File_Error(), EEXIST);
  EXPECT_EQ(ReadFile(old.str()), std::string(100, 'z'));
  TempPath link("link");
  ASSERT_EQ(::symlink(old.str().c_str(), link.str().c_str()), 0);
  EXPECT_EQ(File_CreateNew(kHere, link.str()), -1) << "a symbolic link is not followed";
  EXPECT_EQ(File_Error(), EEXIST);
  TempPath nodir("nodir");
  EXPECT_EQ(File_CreateNew(kHere, nodir.str() + "/x"), -1);
  EXPECT_EQ(File_Error(), ENOENT);
}

TEST(FileTest, ReadAnswersTheCountItMoved) {
  TempPath p("read");
  WriteFile(p.str(), "hello");
  int h = File_Open(p.str(), kFileRead);
  ASSERT_GE(h, 0);
  std::array<std::uint8_t, 3> buf{};
  EXPECT_EQ(File_Read(h, buf), 3);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "hel");
  buf.fill(0);
  EXPECT_EQ(File_Read(h, buf), 2) << "the end of the file shortens the read";
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 2), "lo");
  EXPECT_EQ(File_Read(h, buf), 0);
  EXPECT_EQ(File_Write(h, Bytes("x")), -1) << "read-only handle";
  EXPECT_EQ(CloseFile(h), 0);
}

TEST(FileTest, SeekAnswersTheNewPositionAlsoPastTheEnd) {
  TempPath p("seek");
  WriteFile(p.str(), "0123456789");
  int h = File_Open(p.str(), kFileReadWrite);
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_Seek(h, kSeekSet, 4), 4);
  EXPECT_EQ(File_Seek(h, kSeekCur, 2), 6);
  EXPECT_EQ(File_Seek(h, kSeekCur, -1), 5);
  std::array<std::uint8_t, 1> b{};
  EXPECT_EQ(File_Read(h, b), 1);
  EXPECT_EQ(b[0], '5');
  EXPECT_EQ(File_Seek(h, kSeekEnd, -2), 8);
  EXPECT_EQ(File_Seek(h, kSeekSet, 16384), 16384);
  EXPECT_EQ(File_Read(h, b), 0) << "nothing to read beyond the end";
  EXPECT_EQ(File_Seek(h, 3, 0), -1);
  EXPECT_EQ(File_Seek(h, kSeekSet, -1), -1);
  EXPECT_EQ(CloseFile(h), 0);
  EXPECT_EQ(ReadFile(p.str()).size(), 10u) << "seeking alone does not lengthen the file";
}

TEST(FileTest, OperationsOnAClosedHandleFail) {
  TempPath p("closed");
  WriteFile(p.str(), "abc");
  int h = File_Open(p.str(), kFileReadWrite);
  ASSERT_GE(h, 0);
  ASSERT_EQ(CloseFile(h), 0);
  std::array<std::uint8_t, 2> buf{};
  EXPECT_EQ(File_Read(h, buf), -1);
  EXPECT_EQ(File_Write(h, buf), -1);
  EXPECT_EQ(File_Seek(h, kSeekSet, 0), -1);
  EXPECT_EQ(File_Sync(h), -1);
  EXPECT_EQ(CloseFile(h), -1);
}

TEST(FileTest, SyncFlushesRegularFilesAndPassesDevices) {
  TempPath p("sync");
  int h = File_CreateNew(kHere, p.str());
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_Sync(h), 0);
  EXPECT_EQ(CloseFile(h), 0);
  int null = File_Open("/dev/null", kFileWrite);
  ASSERT_GE(null, 0);
  EXPECT_EQ(File_Sync(null), 0);
  EXPECT_EQ(CloseFile(null), 0);
}

TEST(FileTest, WriteToAFullDeviceFails) {
  int h = File_Open("/dev/full", kFileWrite);
  ASSERT_GE(h, 0);
  std::vector<std::uint8_t> block(256, 1);
  EXPECT_EQ(File_Write(h, block), -1);
  EXPECT_EQ(CloseFile(h), 0);
}

TEST(FileTest, OpenOfAFifoDoesNotWait) {
  TempPath p("fifo");
  ASSERT_EQ(::mkfifo(p.str().c_str(), 0600), 0);
  int h = File_Open(p.str(), kFileRead);  // would block for a writer if opened plainly
  ASSERT_GE(h, 0);
  std::array<std::uint8_t, 4> buf{};
  EXPECT_EQ(File_Read(h, buf), 0) << "no writer: the end at once";
  EXPECT_EQ(CloseFile(h), 0);
  EXPECT_EQ(File_Open(p.str(), kFileWrite), -1) << "no reader: refused, not waited for";
}

// Locks conflict between two open files of one dictionary as flock(2)'s
// do: readers share, a writer is alone, and closing lets go.
TEST(FileTest, LocksOfTwoOpenFilesConflictAsReadersAndWriters) {
  struct Case {
    int first, second;
    int answer;  // of the second
  };
  const Case cases[] = {
      {kLockShared, kLockShared, 0},
      {kLockShared, kLockExclusive, 1},
      {kLockExclusive, kLockShared, 1},
      {kLockExclusive, kLockExclusive, 1},
  };
  TempPath p("lock");
  WriteFile(p.str(), "x");
  for (const Case& c : cases) {
    int a = File_Open(p.str(), kFileRead), b = File_Open(p.str(), kFileRead);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(File_Lock(a, c.first), 0);
    EXPECT_EQ(File_Lock(b, c.second), c.answer) << c.first << " " << c.second;
    EXPECT_EQ(CloseFile(a), 0);
    EXPECT_EQ(File_Lock(b, c.second), 0) << "the first let go";
    EXPECT_EQ(CloseFile(b), 0);
  }
  EXPECT_EQ(File_Lock(-1, kLockShared), -1);
}

// A status tells which file a name or a handle is, of what kind, and its
// names, mode and owner; a name can be looked at itself or followed.
TEST(FileTest, StatusTellsTheFileAndItsKind) {
  TempPath p("status"), link("status-link"), fifo("status-fifo");
  WriteFile(p.str(), "12345");
  ASSERT_EQ(::chmod(p.str().c_str(), 0640), 0);
  ASSERT_EQ(::symlink(p.str().c_str(), link.str().c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.str().c_str(), 0600), 0);
  FileStatus named, through, itself, open, pipe;
  ASSERT_EQ(File_Stat(p.str(), named), 0);
  EXPECT_EQ(named.kind, FileKind::kRegular);
  EXPECT_EQ(named.size, 5);
  EXPECT_EQ(named.mode, 0640u);
  EXPECT_EQ(named.links, 1u);
  EXPECT_EQ(named.owner, File_User());
  ASSERT_EQ(File_Stat(link.str(), through), 0);
  EXPECT_TRUE(File_Same(through, named));
  ASSERT_EQ(File_Stat(link.str(), itself, false), 0);
  EXPECT_EQ(itself.kind, FileKind::kSymlink);
  EXPECT_FALSE(File_Same(itself, named));
  std::string target;
  ASSERT_EQ(File_ReadLink(kHere, link.str(), target), 0);
  EXPECT_EQ(target, p.str());
  EXPECT_EQ(File_ReadLink(kHere, p.str(), target), -1) << "no link";
  int h = File_Open(p.str(), kFileRead);
  ASSERT_EQ(File_StatOpen(h, open), 0);
  EXPECT_TRUE(File_Same(open, named));
  EXPECT_EQ(CloseFile(h), 0);
  ASSERT_EQ(File_Stat(fifo.str(), pipe), 0);
  EXPECT_EQ(pipe.kind, FileKind::kFifo);
  EXPECT_EQ(File_Stat(p.str() + "-none", named), -1);
  EXPECT_EQ(File_Error(), ENOENT);
  ASSERT_EQ(File_Stat("/dev/null", named), 0);
  EXPECT_EQ(named.kind, FileKind::kDevice);
}

// A rename replaces in one step, a rename of a new file never does, an
// exchange trades two names; a folder's names can be listed and flushed.
TEST(FileTest, RenameReplacesNoReplaceDoesNotExchangeTrades) {
  TempPath target("target"), made("made"), other("other");
  WriteFile(made.str(), "new");
  WriteFile(other.str(), "other");
  auto rename = [](const TempPath& from, const TempPath& to, RenameHow how) {
    return File_Rename(kHere, from.str(), to.str(), how);
  };
  EXPECT_EQ(rename(made, target, RenameHow::kNoReplace), 0);
  EXPECT_EQ(ReadFile(target.str()), "new");
  EXPECT_FALSE(std::filesystem::exists(made.str()));
  EXPECT_EQ(rename(other, target, RenameHow::kNoReplace), 1) << "the name is in use";
  EXPECT_EQ(ReadFile(target.str()), "new");
  EXPECT_EQ(rename(other, target, RenameHow::kExchange), 0);
  EXPECT_EQ(ReadFile(target.str()), "other");
  EXPECT_EQ(ReadFile(other.str()), "new");
  EXPECT_EQ(rename(other, target, RenameHow::kReplace), 0);
  EXPECT_EQ(ReadFile(target.str()), "new");
  EXPECT_EQ(rename(other, target, RenameHow::kReplace), -1) << "no such file";
  EXPECT_EQ(File_Error(), ENOENT);
  FileHandle folder(File_OpenFolder(kHere, File_Folder(target.str())));
  ASSERT_TRUE(folder.is_open());
  std::vector<std::string> names;
  ASSERT_EQ(File_List(folder.get(), names), 0);
  EXPECT_NE(std::find(names.begin(), names.end(), std::filesystem::path(target.str()).filename().string()), names.end());
  FileStatus st;
  ASSERT_EQ(File_StatIn(folder.get(), std::filesystem::path(target.str()).filename().string(), st), 0);
  EXPECT_EQ(st.size, 3);
  EXPECT_EQ(File_Remove(folder.get(), std::filesystem::path(target.str()).filename().string()), 0);
  EXPECT_EQ(File_Remove(folder.get(), std::filesystem::path(target.str()).filename().string()), -1);
  EXPECT_EQ(File_SyncFolder(folder.get()), 0);
  EXPECT_EQ(File_OpenFolder(kHere, target.str() + "-nodir"), -1);
}

// The mode, owner and group of an old file are given to a new one.
TEST(FileTest, SetOwnerGivesTheModeOwnerAndGroup) {
  TempPath old("old-owner"), fresh("new-owner");
  WriteFile(old.str(), "x");
  ASSERT_EQ(::chmod(old.str().c_str(), 0604), 0);
  FileStatus like, got;
  ASSERT_EQ(File_Stat(old.str(), like), 0);
  int h = File_CreateNew(kHere, fresh.str());
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_SetOwner(h, like), 0);
  EXPECT_EQ(CloseFile(h), 0);
  ASSERT_EQ(File_Stat(fresh.str(), got), 0);
  EXPECT_EQ(got.mode, 0604u);
  EXPECT_EQ(got.owner, like.owner);
  EXPECT_EQ(got.group, like.group);
}

TEST(FileTest, FolderOfAPath) {
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"D.DIC", {"", "D.DIC"}},       {"a/D.DIC", {"a", "D.DIC"}},
      {"/D.DIC", {"/", "D.DIC"}},     {"/x/y/D.DIC", {"/x/y", "D.DIC"}},
  };
  for (const auto& [path, want] : cases) {
    EXPECT_EQ(File_Folder(path), want.first) << path;
    EXPECT_EQ(File_Join(want.first, want.second), path) << path;
  }
  EXPECT_EQ(File_Join("/x", "/abs"), "/abs") << "an absolute name stays as it is";
}

// A handle closes on the file system it came from, even when another one
// is in force by then.
TEST(FileTest, FileHandleClosesWhereItWasOpened) {
  FakeFileSystem fake;
  fake.files["D"] = {1};
  FileHandle kept;
  {
    FileSystemScope scope(fake);
    FileHandle h(File_Open("D", kFileRead));
    ASSERT_TRUE(h.is_open());
    kept = std::move(h);
    EXPECT_FALSE(h.is_open());
  }
  EXPECT_EQ(fake.OpenHandles(), 1u);
  EXPECT_EQ(kept.Close(), 0);
  EXPECT_EQ(fake.OpenHandles(), 0u);
  EXPECT_EQ(kept.Close(), -1) << "nothing left to close";
}

TEST(FileTest, SetSystemRoutesEveryOperationAndRestores) {
  FakeFileSystem fake;
  fake.files["D"] = {1, 2, 3};
  {
    FileSystemScope scope(fake);
    int h = File_Open("D", kFileReadWrite);
    ASSERT_GE(h, 0);
    std::array<std::uint8_t, 2> buf{};
    EXPECT_EQ(File_Read(h, buf), 2);
    EXPECT_EQ(File_Seek(h, kSeekSet, 0), 0);
    EXPECT_EQ(File_Write(h, buf), 2);
    EXPECT_EQ(File_Sync(h), 0);
    EXPECT_EQ(CloseFile(h), 0);
    EXPECT_GE(File_CreateNew(kHere, "E"), 0);
    EXPECT_EQ(fake.log, (std::vector<std::string>{"open D 2", "read 2", "seek 0 0", "write 2", "sync",
                                                  "close", "create E"}));
  }
  EXPECT_EQ(Host_Get().files, &File_HostSystem()) << "the scope put the host's back";
  EXPECT_EQ(File_Open("D", kFileRead), -1) << "the host's disk has no such file";
}

}  // namespace
