/*
 * Runs the file layer's calls against the host's real disk and devices, and in the last two tests
 * against a fake file system put in force for a scope. The disk tests take their names from
 * TempPath, prepare and inspect content with plain streams and POSIX calls rather than with the
 * layer under test, and compare whole answers, so that the value and the errno are both checked.
 * HandleOf turns the answer of an open into a bare handle, which the test itself must close
 * through CloseFile. A handle wrapped in a FileHandle closes itself.
 */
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
#include <ostream>
#include <string>
#include <vector>

#include "host/fake_file_system.h"
#include "host/console_capture.h"

// How a failing test shows a call's answer.
void PrintTo(const FileResult& r, std::ostream* os) { *os << "{value " << r.value << ", error " << r.error << "}"; }
// The braces turn the state into an int: its underlying type is an unsigned char, which a stream
// would write as a character and not as a number.
void PrintTo(const LockResult& r, std::ostream* os) { *os << "{state " << int{r.state} << ", error " << r.error << "}"; }

namespace {

// A path under the test's temporary directory that no other test uses;
// removed when the test ends.
class TempPath {
 public:
  // Picks a name and creates nothing, so a test can start from a missing file. The process id
  // keeps test programs running side by side apart, and the serial number keeps apart two names
  // with the same tag in one program.
  explicit TempPath(const std::string& tag) {
    static int serial = 0;
    path_ = ::testing::TempDir() + "marunote-file-" + std::to_string(::getpid()) + "-" +
            std::to_string(serial++) + "-" + tag;
    // Process ids come round again, so an earlier run that was cut short may have left this very
    // name behind. When there is none, the failure is ignored.
    std::remove(path_.c_str());
  }
  // Unlinks the name itself: for a symbolic link the link goes and its target stays. A name the
  // test has already renamed away or removed just makes this fail, which is harmless.
  ~TempPath() { std::remove(path_.c_str()); }
  const std::string& str() const { return path_; }

 private:
  std::string path_;
};

// Creates the file or empties the one that is there. The stream is a temporary that is destroyed
// at the end of the statement, so the bytes are flushed before the caller opens the file.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, so a comparison with text that is not empty also shows
// that the file exists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Closes a handle of the file system in force, as a FileHandle does.
FileResult CloseFile(int handle) { return Host_Get().files->Close(handle); }

// The handle a call that opens answered, or -1.
int HandleOf(const FileResult& opened) { return opened.ok() ? static_cast<int>(opened.value) : -1; }

// Success with value 0, for calls that have no value. A seek to position 0 gives an equal answer.
const FileResult kDone = FileResult::Of(0);

// Only borrows the bytes of `s`. A string made from a literal in the argument lives until the end
// of the full expression, long enough for the File_Write around it, but the span must not be
// stored beyond that.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(FileTest, OpenOfMissingFileAnswersItsReasonSilently) {
  TempPath p("missing");
  ConsoleCapture cap;
  for (int mode : {kFileRead, kFileWrite, kFileReadWrite})
    EXPECT_EQ(File_Open(p.str(), mode), FileResult::Failed(ENOENT)) << mode;
  // The parent name is missing too, hence ENOENT; were it a regular file, POSIX would give
  // ENOTDIR.
  EXPECT_EQ(File_Open(p.str() + "/below", kFileRead), FileResult::Failed(ENOENT));
  EXPECT_EQ(cap.out + cap.err, "");
  struct stat st;
  EXPECT_NE(::stat(p.str().c_str(), &st), 0) << "open must not create";
}

TEST(FileTest, OpenRefusesUnknownModes) {
  TempPath p("modes");
  // The file exists, so a refusal can only be about the mode and not about a missing name. The
  // modes tried, 3 and -1, lie just outside the valid 0 to 2.
  WriteFile(p.str(), "x");
  EXPECT_EQ(File_Open(p.str(), 3), FileResult::Failed(EINVAL));
  EXPECT_EQ(File_Open(p.str(), -1), FileResult::Failed(EINVAL));
}

TEST(FileTest, OpenForWritingKeepsTheRestOfTheFile) {
  TempPath p("keep");
  WriteFile(p.str(), "0123456789");
  int h = HandleOf(File_Open(p.str(), kFileWrite));
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_Write(h, Bytes("abc")), FileResult::Of(3));
  EXPECT_EQ(CloseFile(h), kDone);
  // The write starts at position 0 and covers three of the ten bytes; the other seven stay because
  // opening does not truncate.
  EXPECT_EQ(ReadFile(p.str()), "abc3456789");
}

// A new file is made only where no file is, and the reason is kept.
TEST(FileTest, CreateNewMakesOnlyANewFile) {
  TempPath fresh("fresh"), old("old");
  WriteFile(old.str(), std::string(100, 'z'));
  int h = HandleOf(File_CreateNew(kHere, fresh.str()));
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_Write(h, Bytes("new")), FileResult::Of(3));
  EXPECT_EQ(CloseFile(h), kDone);
  EXPECT_EQ(ReadFile(fresh.str()), "new");
  EXPECT_EQ(File_CreateNew(kHere, old.str()), FileResult::Failed(EEXIST));
  EXPECT_EQ(ReadFile(old.str()), std::string(100, 'z'));
  TempPath link("link");
  ASSERT_EQ(::symlink(old.str().c_str(), link.str().c_str()), 0);
  EXPECT_EQ(File_CreateNew(kHere, link.str()), FileResult::Failed(EEXIST)) << "a symbolic link is not followed";
  TempPath nodir("nodir");
  EXPECT_EQ(File_CreateNew(kHere, nodir.str() + "/x"), FileResult::Failed(ENOENT));
}

TEST(FileTest, ReadAnswersTheCountItMoved) {
  TempPath p("read");
  WriteFile(p.str(), "hello");
  int h = HandleOf(File_Open(p.str(), kFileRead));
  ASSERT_GE(h, 0);
  // A buffer of 3 over a file of 5 bytes gives reads of 3, 2 and then 0. The end of the file is a
  // count of 0 without an error.
  std::array<std::uint8_t, 3> buf{};
  EXPECT_EQ(File_Read(h, buf), FileResult::Of(3));
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "hel");
  // Cleared so that bytes left from the first read cannot pass for those of the second.
  buf.fill(0);
  EXPECT_EQ(File_Read(h, buf), FileResult::Of(2)) << "the end of the file shortens the read";
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 2), "lo");
  EXPECT_EQ(File_Read(h, buf), FileResult::Of(0));
  EXPECT_EQ(File_Write(h, Bytes("x")), FileResult::Failed(EBADF)) << "read-only handle";
  EXPECT_EQ(CloseFile(h), kDone);
}

TEST(FileTest, SeekAnswersTheNewPositionAlsoPastTheEnd) {
  TempPath p("seek");
  WriteFile(p.str(), "0123456789");
  int h = HandleOf(File_Open(p.str(), kFileReadWrite));
  ASSERT_GE(h, 0);
  // The positions build on each other: 4, then 4 + 2 = 6, then 6 - 1 = 5, where the read finds
  // '5'. From the end, 10 - 2 = 8.
  EXPECT_EQ(File_Seek(h, kSeekSet, 4), FileResult::Of(4));
  EXPECT_EQ(File_Seek(h, kSeekCur, 2), FileResult::Of(6));
  EXPECT_EQ(File_Seek(h, kSeekCur, -1), FileResult::Of(5));
  std::array<std::uint8_t, 1> b{};
  EXPECT_EQ(File_Read(h, b), FileResult::Of(1));
  EXPECT_EQ(b[0], '5');
  EXPECT_EQ(File_Seek(h, kSeekEnd, -2), FileResult::Of(8));
  EXPECT_EQ(File_Seek(h, kSeekSet, 16384), FileResult::Of(16384));
  EXPECT_EQ(File_Read(h, b), FileResult::Of(0)) << "nothing to read beyond the end";
  EXPECT_EQ(File_Seek(h, 3, 0), FileResult::Failed(EINVAL));
  EXPECT_EQ(File_Seek(h, kSeekSet, -1), FileResult::Failed(EINVAL));
  EXPECT_EQ(CloseFile(h), kDone);
  EXPECT_EQ(ReadFile(p.str()).size(), 10u) << "seeking alone does not lengthen the file";
}

TEST(FileTest, OperationsOnAClosedHandleFail) {
  TempPath p("closed");
  WriteFile(p.str(), "abc");
  int h = HandleOf(File_Open(p.str(), kFileReadWrite));
  ASSERT_GE(h, 0);
  // Nothing may be opened between this close and the checks below: POSIX gives out the lowest free
  // descriptor, so a new file could get the number `h` and make it valid again.
  ASSERT_EQ(CloseFile(h), kDone);
  std::array<std::uint8_t, 2> buf{};
  EXPECT_EQ(File_Read(h, buf), FileResult::Failed(EBADF));
  EXPECT_EQ(File_Write(h, buf), FileResult::Failed(EBADF));
  EXPECT_EQ(File_Seek(h, kSeekSet, 0), FileResult::Failed(EBADF));
  EXPECT_EQ(File_Sync(h), FileResult::Failed(EBADF));
  EXPECT_EQ(CloseFile(h), FileResult::Failed(EBADF));
}

TEST(FileTest, SyncFlushesRegularFilesAndPassesDevices) {
  TempPath p("sync");
  int h = HandleOf(File_CreateNew(kHere, p.str()));
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_Sync(h), kDone);
  EXPECT_EQ(CloseFile(h), kDone);
  int null = HandleOf(File_Open("/dev/null", kFileWrite));
  ASSERT_GE(null, 0);
  // A plain fsync on this device fails with EINVAL; the layer answers success for it, so output to
  // a device does not count as failed.
  EXPECT_EQ(File_Sync(null), kDone);
  EXPECT_EQ(CloseFile(null), kDone);
}

TEST(FileTest, WriteToAFullDeviceFails) {
  int h = HandleOf(File_Open("/dev/full", kFileWrite));
  ASSERT_GE(h, 0);
  std::vector<std::uint8_t> block(256, 1);
  // The device refuses every write with ENOSPC. No byte went, so the value is the -1 that Failed
  // gives by default, not a partial count.
  EXPECT_EQ(File_Write(h, block), FileResult::Failed(ENOSPC));
  EXPECT_EQ(CloseFile(h), kDone);
}

TEST(FileTest, OpenOfAFifoDoesNotWait) {
  TempPath p("fifo");
  ASSERT_EQ(::mkfifo(p.str().c_str(), 0600), 0);
  int h = HandleOf(File_Open(p.str(), kFileRead));  // would block for a writer if opened plainly
  ASSERT_GE(h, 0);
  std::array<std::uint8_t, 4> buf{};
  EXPECT_EQ(File_Read(h, buf), FileResult::Of(0)) << "no writer: the end at once";
  EXPECT_EQ(CloseFile(h), kDone);
  // Depends on the close above: while the read handle was open the FIFO had a reader, and this
  // open would succeed.
  EXPECT_EQ(File_Open(p.str(), kFileWrite), FileResult::Failed(ENXIO)) << "no reader: refused, not waited for";
}

// Locks conflict between two open files of one dictionary as flock(2)'s
// do: readers share, a writer is alone, and closing lets go.
TEST(FileTest, LocksOfTwoOpenFilesConflictAsReadersAndWriters) {
  struct Case {
    int first, second;
    LockResult answer;  // of the second
  };
  const Case cases[] = {
      {kLockShared, kLockShared, LockResult::Held()},
      {kLockShared, kLockExclusive, LockResult::Busy()},
      {kLockExclusive, kLockShared, LockResult::Busy()},
      {kLockExclusive, kLockExclusive, LockResult::Busy()},
  };
  TempPath p("lock");
  WriteFile(p.str(), "x");
  for (const Case& c : cases) {
    // Two separate opens are essential. A flock lock belongs to the open file, not to the process,
    // so these two can conflict within one program, while a duplicate of one handle would share
    // its lock.
    int a = HandleOf(File_Open(p.str(), kFileRead)), b = HandleOf(File_Open(p.str(), kFileRead));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(File_Lock(a, c.first), LockResult::Held());
    EXPECT_EQ(File_Lock(b, c.second), c.answer) << c.first << " " << c.second;
    EXPECT_EQ(CloseFile(a), kDone);
    // After a busy answer this is a second try that now succeeds. In the shared and shared case
    // `b` holds its lock already, and asking again is answered as held.
    EXPECT_EQ(File_Lock(b, c.second), LockResult::Held()) << "the first let go";
    EXPECT_EQ(CloseFile(b), kDone);
  }
  EXPECT_EQ(File_Lock(-1, kLockShared), LockResult::Failed(EBADF));
}

// A status tells which file a name or a handle is, of what kind, and its
// names, mode and owner; a name can be looked at itself or followed.
TEST(FileTest, StatusTellsTheFileAndItsKind) {
  TempPath p("status"), link("status-link"), fifo("status-fifo");
  WriteFile(p.str(), "12345");
  // Set explicitly, since the mode of a newly made file depends on the umask of whoever runs the
  // test.
  ASSERT_EQ(::chmod(p.str().c_str(), 0640), 0);
  ASSERT_EQ(::symlink(p.str().c_str(), link.str().c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.str().c_str(), 0600), 0);
  FileStatus named, through, itself, open, pipe;
  ASSERT_EQ(File_Stat(p.str(), named), kDone);
  EXPECT_EQ(named.kind, FileKind::kRegular);
  EXPECT_EQ(named.size, 5);
  EXPECT_EQ(named.mode, 0640u);
  EXPECT_EQ(named.links, 1u);
  EXPECT_EQ(named.owner, File_User());
  ASSERT_EQ(File_Stat(link.str(), through), kDone);
  EXPECT_TRUE(File_Same(through, named));
  // With `follow` false the link itself is described; it has an inode of its own, so it is not the
  // same file as its target.
  ASSERT_EQ(File_Stat(link.str(), itself, false), kDone);
  EXPECT_EQ(itself.kind, FileKind::kSymlink);
  EXPECT_FALSE(File_Same(itself, named));
  std::string target;
  ASSERT_EQ(File_ReadLink(kHere, link.str(), target), kDone);
  EXPECT_EQ(target, p.str());
  EXPECT_EQ(File_ReadLink(kHere, p.str(), target), FileResult::Failed(EINVAL)) << "no link";
  int h = HandleOf(File_Open(p.str(), kFileRead));
  ASSERT_EQ(File_StatOpen(h, open), kDone);
  EXPECT_TRUE(File_Same(open, named));
  EXPECT_EQ(CloseFile(h), kDone);
  ASSERT_EQ(File_Stat(fifo.str(), pipe), kDone);
  EXPECT_EQ(pipe.kind, FileKind::kFifo);
  EXPECT_EQ(File_Stat(p.str() + "-none", named), FileResult::Failed(ENOENT));
  ASSERT_EQ(File_Stat("/dev/null", named), kDone);
  EXPECT_EQ(named.kind, FileKind::kDevice);
}

// A rename replaces in one step, a rename of a new file never does, an
// exchange trades two names; a folder's names can be listed and flushed.
TEST(FileTest, RenameReplacesNoReplaceDoesNotExchangeTrades) {
  TempPath target("target"), made("made"), other("other");
  WriteFile(made.str(), "new");
  WriteFile(other.str(), "other");
  // The steps below form one chain. After the first rename `target` holds "new"; the exchange
  // makes it "other" and gives "new" to `other`; the replace moves "new" back and leaves the name
  // `other` unused, hence the ENOENT that follows.
  auto rename = [](const TempPath& from, const TempPath& to, RenameHow how) {
    return File_Rename(kHere, from.str(), to.str(), how);
  };
  EXPECT_EQ(rename(made, target, RenameHow::kNoReplace), kDone);
  EXPECT_EQ(ReadFile(target.str()), "new");
  EXPECT_FALSE(std::filesystem::exists(made.str()));
  EXPECT_EQ(rename(other, target, RenameHow::kNoReplace), FileResult::Failed(EEXIST)) << "the name is in use";
  EXPECT_EQ(ReadFile(target.str()), "new");
  EXPECT_EQ(rename(other, target, RenameHow::kExchange), kDone);
  EXPECT_EQ(ReadFile(target.str()), "other");
  EXPECT_EQ(ReadFile(other.str()), "new");
  EXPECT_EQ(rename(other, target, RenameHow::kReplace), kDone);
  EXPECT_EQ(ReadFile(target.str()), "new");
  EXPECT_EQ(rename(other, target, RenameHow::kReplace), FileResult::Failed(ENOENT)) << "no such file";
  // From here names are looked up relative to this handle, so they are given as the last part of
  // the path alone, which is also how File_List reports them.
  FileHandle folder(File_OpenFolder(kHere, File_Folder(target.str())));
  ASSERT_TRUE(folder.is_open());
  std::vector<std::string> names;
  ASSERT_EQ(File_List(folder.get(), names), kDone);
  EXPECT_NE(std::find(names.begin(), names.end(), std::filesystem::path(target.str()).filename().string()), names.end());
  FileStatus st;
  ASSERT_EQ(File_StatIn(folder.get(), std::filesystem::path(target.str()).filename().string(), st), kDone);
  EXPECT_EQ(st.size, 3);
  EXPECT_EQ(File_Remove(folder.get(), std::filesystem::path(target.str()).filename().string()), kDone);
  EXPECT_EQ(File_Remove(folder.get(), std::filesystem::path(target.str()).filename().string()),
            FileResult::Failed(ENOENT));
  EXPECT_EQ(File_SyncFolder(folder.get()), kDone);
  EXPECT_EQ(File_OpenFolder(kHere, target.str() + "-nodir"), FileResult::Failed(ENOENT));
}

// The mode, owner and group of an old file are given to a new one.
TEST(FileTest, SetOwnerGivesTheModeOwnerAndGroup) {
  TempPath old("old-owner"), fresh("new-owner");
  WriteFile(old.str(), "x");
  // An unusual mode, readable by others but not by the group, so a new file is unlikely to have it
  // unless SetOwner gave it.
  ASSERT_EQ(::chmod(old.str().c_str(), 0604), 0);
  FileStatus like, got;
  ASSERT_EQ(File_Stat(old.str(), like), kDone);
  int h = HandleOf(File_CreateNew(kHere, fresh.str()));
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_SetOwner(h, like), kDone);
  EXPECT_EQ(CloseFile(h), kDone);
  ASSERT_EQ(File_Stat(fresh.str(), got), kDone);
  EXPECT_EQ(got.mode, 0604u);
  EXPECT_EQ(got.owner, like.owner);
  EXPECT_EQ(got.group, like.group);
}

TEST(FileTest, FolderOfAPath) {
  // Each path is split and joined again, so File_Join must undo File_Folder. The root is the
  // special case: "/" and "D.DIC" must give "/D.DIC", with one slash.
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
  // Declared before `kept`, so it is destroyed after it; a FileHandle keeps a pointer to its file
  // system and may use it in its destructor.
  FakeFileSystem fake;
  fake.files["D"] = {1};
  FileHandle kept;
  {
    FileSystemScope scope(fake);
    FileHandle h(File_Open("D", kFileRead));
    ASSERT_TRUE(h.is_open());
    // The move leaves `h` without a handle, so its destructor at the end of the block does not
    // close what `kept` now owns.
    kept = std::move(h);
    EXPECT_FALSE(h.is_open());
  }
  // The host's file system is in force again here. A close sent there would leave the fake's count
  // at 1, so the drop to 0 below shows where the close went.
  EXPECT_EQ(fake.OpenHandles(), 1u);
  EXPECT_EQ(kept.Close(), kDone);
  EXPECT_EQ(fake.OpenHandles(), 0u);
  EXPECT_EQ(kept.Close(), FileResult::Failed(EBADF)) << "nothing left to close";
}

TEST(FileTest, SetSystemRoutesEveryOperationAndRestores) {
  FakeFileSystem fake;
  fake.files["D"] = {1, 2, 3};
  {
    FileSystemScope scope(fake);
    int h = HandleOf(File_Open("D", kFileReadWrite));
    ASSERT_GE(h, 0);
    std::array<std::uint8_t, 2> buf{};
    EXPECT_EQ(File_Read(h, buf), FileResult::Of(2));
    // The new position is 0, which compares equal to kDone.
    EXPECT_EQ(File_Seek(h, kSeekSet, 0), kDone);
    EXPECT_EQ(File_Write(h, buf), FileResult::Of(2));
    EXPECT_EQ(File_Sync(h), kDone);
    EXPECT_EQ(CloseFile(h), kDone);
    EXPECT_TRUE(File_CreateNew(kHere, "E").ok());
    // The log proves both the routing and the order of the calls. The 2 after "open D" is
    // kFileReadWrite, while the one after "read" and "write" is the size of the buffer.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"open D 2", "read 2", "seek 0 0", "write 2", "sync",
                                                  "close", "create E"}));
  }
  EXPECT_EQ(Host_Get().files, &File_HostSystem()) << "the scope put the host's back";
  EXPECT_EQ(File_Open("D", kFileRead), FileResult::Failed(ENOENT)) << "the host's disk has no such file";
}

}  // namespace
