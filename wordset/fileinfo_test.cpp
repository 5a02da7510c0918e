/*
 * Checks the directory record at three levels: the packing of times alone, the printed line for
 * records made by hand, and FileInfo_New on files. Most of the file tests write real files in a
 * TempDir through MakeFile, which sets size and time of last writing; the others put a
 * FakeFileSystem in place to see which calls are made and to make them fail. Times are local
 * throughout, so the results do not depend on the machine's time zone.
 */
#include "wordset/fileinfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/report.h"
#include "host/console_capture.h"
#include "host/fake_file_system.h"

namespace {

namespace fs = std::filesystem;

// Takes the year and month as people write them and shifts them to the tm's own bases, 1900 and 0.
// The -1 leaves it to mktime to find out whether summer time applies.
std::tm Tm(int year, int mon, int day, int hour, int min, int sec) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  tm.tm_isdst = -1;
  return tm;
}

// A directory of its own for one test, removed with all it holds when the test ends, even if an
// ASSERT leaves early.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = ::testing::TempDir() + "marunote-fileinfo-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so dir_ is set from the string only
    // afterwards.
    EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  ~TempDir() {
    // With an error code remove_all reports failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// Makes a file of `size` bytes (sparse) last written at local time `when`.
void MakeFile(const std::string& path, off_t size, std::tm when) {
  { std::ofstream(path, std::ios::binary); }
  // Growing an empty file writes no data, so even the 123456789-byte file costs next to nothing.
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
  const std::time_t t = std::mktime(&when);
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  // Must come after the truncate, which itself sets the time of last writing to now.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string Printed(const FileInfo& info) {
  ConsoleCapture cap;
  Report_DirectoryLine(info);
  EXPECT_EQ(cap.err, "");
  return cap.out;
}

TEST(FileInfoTest, PackTimeFillsTheDosWords) {
  struct Case {
    const char* name;
    std::tm tm;
    std::uint16_t date, time;
  };
  // Seconds are stored halved: 14:07:32 and 14:07:33 both give 16 and read back as 32. The year
  // counts from 1980, so 1996 is 16.
  const Case cases[] = {
      {"ordinary", Tm(1996, 3, 5, 14, 7, 32), 16 << 9 | 3 << 5 | 5, 14 << 11 | 7 << 5 | 16},
      {"odd seconds drop to the even", Tm(1996, 3, 5, 14, 7, 33), 16 << 9 | 3 << 5 | 5, 14 << 11 | 7 << 5 | 16},
      {"first day there is", Tm(1980, 1, 1, 0, 0, 0), 0 << 9 | 1 << 5 | 1, 0},
      {"last moment there is", Tm(2107, 12, 31, 23, 59, 59), 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
      {"leap second", Tm(2016, 12, 31, 23, 59, 60), 36 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
      {"before 1980: the first day", Tm(1979, 12, 31, 23, 59, 59), 0 << 9 | 1 << 5 | 1, 0},
      {"after 2107: the last moment", Tm(2108, 1, 1, 0, 0, 0), 127 << 9 | 12 << 5 | 31,
       23 << 11 | 59 << 5 | 29},
      {"far after 2107", Tm(2200, 6, 15, 10, 0, 0), 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
  };
  for (const Case& c : cases) {
    // Starts from 0xFFFF so that a word left unwritten cannot pass for an expected 0.
    std::uint16_t date = 0xFFFF, time = 0xFFFF;
    FileInfo_PackTime(c.tm, date, time);
    EXPECT_EQ(date, c.date) << c.name;
    EXPECT_EQ(time, c.time) << c.name;
  }
}

TEST(FileInfoTest, PrintLaysOutNameSizeDateAndTime) {
  struct Case {
    FileInfo info;
    const char* line;
  };
  // The name is padded to 12 columns and the size set right in 7, so the usual line has its date
  // in column 21; a longer name or size pushes the rest along and is not cut. The last record
  // shows that a zero date is printed as it stands, as month 00 and day 00.
  const Case cases[] = {
      {{"MYWORDS.DIC", 32768, 16 << 9 | 3 << 5 | 5, 14 << 11 | 7 << 5 | 16, 0x20},
       "MYWORDS.DIC   32768 1996-03-05 14:07:32"},
      {{"A.DIC", 0, 1 << 5 | 1, 0, 0x20}, "A.DIC             0 1980-01-01 00:00:00"},
      {{"ABCDEFGH.DIC", 32768, 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29, 0x20},
       "ABCDEFGH.DIC  32768 2107-12-31 23:59:58"},
      {{"BIG.DIC", 123456789, 16 << 9 | 3 << 5 | 5, 0, 0x20}, "BIG.DIC     123456789 1996-03-05 00:00:00"},
      {{"LONGERNAME.DIC", 5, 16 << 9 | 3 << 5 | 5, 0, 0x20}, "LONGERNAME.DIC      5 1996-03-05 00:00:00"},
      {{"", 0, 0, 0, 0}, "                  0 1980-00-00 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printed(c.info), c.line) << c.info.name;
}

TEST(FileInfoTest, NewTakesNameSizeAndLocalTimeOfLastWriting) {
  TempDir dir;
  const std::string path = dir.Path("MYWORDS.DIC");
  // The odd second is deliberate: 33 comes back as 32 in both the packed word and the printed
  // line.
  MakeFile(path, 32768, Tm(1996, 3, 5, 14, 7, 33));
  std::unique_ptr<FileInfo> info;
  ASSERT_TRUE(FileInfo_New(path, info).ok());
  EXPECT_EQ(info->name, "MYWORDS.DIC");
  EXPECT_EQ(info->size, 32768);
  EXPECT_EQ(info->date, 16 << 9 | 3 << 5 | 5);
  EXPECT_EQ(info->time, 14 << 11 | 7 << 5 | 16);
  EXPECT_EQ(info->attrib, 0x20);
  EXPECT_EQ(Printed(*info), "MYWORDS.DIC   32768 1996-03-05 14:07:32");
}

TEST(FileInfoTest, NameIsTheDirectoryEntryWithoutAnyPath) {
  TempDir dir;
  fs::create_directory(dir.dir() / "sub");
  MakeFile(dir.Path("sub/Words.Dic"), 10, Tm(2001, 2, 3, 4, 5, 6));
  // Different spellings of one file: the name is what follows the last slash, in the case the path
  // gives it, and what comes before does not matter.
  const std::string via[] = {
      dir.Path("sub/Words.Dic"),
      dir.Path("sub/./Words.Dic"),
      dir.Path("sub//Words.Dic"),
      dir.Path("sub/../sub/Words.Dic"),
  };
  for (const std::string& p : via) {
    std::unique_ptr<FileInfo> info;
    ASSERT_TRUE(FileInfo_New(p, info).ok());
    EXPECT_EQ(info->name, "Words.Dic") << p;
    EXPECT_EQ(info->size, 10) << p;
  }
}

TEST(FileInfoTest, LargeFileShiftsTheLine) {
  TempDir dir;
  const std::string path = dir.Path("BIG.DIC");
  // Nine digits are two more than the size column holds, and the single second drops to 00.
  MakeFile(path, 123456789, Tm(1996, 3, 5, 0, 0, 1));
  std::unique_ptr<FileInfo> info;
  ASSERT_TRUE(FileInfo_New(path, info).ok());
  EXPECT_EQ(Printed(*info), "BIG.DIC     123456789 1996-03-05 00:00:00");
}

TEST(FileInfoTest, ReadOnlyFileCarriesTheReadOnlyAttribute) {
  TempDir dir;
  const std::string path = dir.Path("RO.DIC");
  MakeFile(path, 1, Tm(1996, 3, 5, 0, 0, 0));
  // Comes after MakeFile, which still has to open and resize the file for writing. Without the
  // owner's write bit 0x20 becomes 0x21.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::unique_ptr<FileInfo> info;
  ASSERT_TRUE(FileInfo_New(path, info).ok());
  EXPECT_EQ(info->attrib, 0x21);
}

// The status comes from the host record's file system, of the file a
// symbolic link names.
TEST(FileInfoTest, NewAsksTheFileSystemOfTheRecord) {
  struct Case {
    const char* path;
    std::string name;
    std::int32_t size;
    std::uint8_t attrib;
  };
  const Case cases[] = {
      {"A/MY.DIC", "MY.DIC", 40000, 0x20},
      {"A/LINK.DIC", "LINK.DIC", 40000, 0x20},
  };
  for (const Case& c : cases) {
    // A new disk for each case keeps its log down to the one call expected below.
    FakeFileSystem disk;
    disk.files["A/MY.DIC"].resize(40000);
    disk.symlinks["A/LINK.DIC"] = "A/MY.DIC";
    FileSystemScope scope(disk);
    std::unique_ptr<FileInfo> info;
    ASSERT_TRUE(FileInfo_New(c.path, info).ok());
    // Through the link the size is the target's 40000, but the name stays that of the link, as it
    // is cut from the path.
    EXPECT_EQ(info->name, c.name) << c.path;
    EXPECT_EQ(info->size, c.size) << c.path;
    EXPECT_EQ(info->attrib, c.attrib) << c.path;
    EXPECT_EQ(disk.log, std::vector<std::string>{"stat " + std::string(c.path)}) << c.path;
  }
}

// A status that cannot be read is a failure with the system's reason, not
// a line of zeros that would pass for the file's.
TEST(FileInfoTest, StatusThatCannotBeReadFailsWithTheReason) {
  TempDir dir;
  std::unique_ptr<FileInfo> info;
  // No fake disk is in place yet, so this asks the real file system, and ENOENT is the system's
  // own answer.
  const Status gone = FileInfo_New(dir.Path("GONE.DIC"), info);
  EXPECT_EQ(gone.code, Err::kFileInfoCannotRead);
  EXPECT_EQ(gone.error, ENOENT);
  EXPECT_FALSE(info);
  FakeFileSystem disk;
  // The file is there, so the EIO below can only come from the failing disk and not from a missing
  // name.
  disk.files["A/MY.DIC"].resize(10);
  disk.stop_at = 0;  // the disk gives out at the look-up
  FileSystemScope scope(disk);
  const Status failed = FileInfo_New("A/MY.DIC", info);
  EXPECT_EQ(failed.code, Err::kFileInfoCannotRead);
  EXPECT_EQ(failed.error, EIO);
  EXPECT_FALSE(info);
}

}  // namespace
