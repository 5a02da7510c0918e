// The file layer under the user dictionary: raw handles, whole blocks in
// single calls, -1 for no file. Everything goes through a FileSystem, so
// tests can put a failing or short disk underneath. A command locks the
// dictionary through here too, and every dictionary is written under a name
// of its own and renamed into place, so that no half-written file is ever
// seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/status.h"

// Access modes of File_Open.
inline constexpr int kFileRead = 0;
inline constexpr int kFileWrite = 1;
inline constexpr int kFileReadWrite = 2;

// Methods of File_Seek.
inline constexpr int kSeekSet = 0;
inline constexpr int kSeekCur = 1;
inline constexpr int kSeekEnd = 2;

// Kinds of File_Lock: many readers, or one writer.
inline constexpr int kLockShared = 0;
inline constexpr int kLockExclusive = 1;

// A folder handle that stands for the current folder.
inline constexpr int kHere = -100;

// How a rename treats a file that has the new name already: replaces it,
// leaves it and renames nothing, or trades names with it.
enum class RenameHow : std::uint8_t { kReplace, kNoReplace, kExchange };

// What the file system tells of a file.
enum class FileKind : std::uint8_t { kRegular, kDirectory, kFifo, kDevice, kSymlink, kOther };
struct FileStatus {
  FileKind kind = FileKind::kOther;
  std::uint64_t device = 0;  // with inode, which file it is
  std::uint64_t inode = 0;
  std::uint64_t links = 1;   // names the file has
  std::uint32_t mode = 0;    // permission bits (07777)
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  long size = 0;
  std::time_t modified = 0;
};
inline bool File_Same(const FileStatus& a, const FileStatus& b) {
  return a.device == b.device && a.inode == b.inode;
}

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A handle, or -1. Opening never truncates.
  virtual int Open(const std::string& path, int mode) = 0;
  // 0, or -1 when the close reported an error.
  virtual int Close(int handle) = 0;
  // Bytes moved, or -1. A write cut short keeps in Error() why the rest
  // did not go.
  virtual long Read(int handle, std::span<std::uint8_t> buf) = 0;
  virtual long Write(int handle, std::span<const std::uint8_t> buf) = 0;
  // The new position, or -1.
  virtual long Seek(int handle, int method, long distance) = 0;
  // Flushes a regular file to the disk: 0, or -1.
  virtual int Sync(int handle) = 0;
  // Acquires an advisory lock of `kind` on the open file without waiting: 0
  // when it is held (until that handle is closed), 1 when another open file
  // holds one that conflicts, -1 when the file cannot be locked.
  virtual int Lock(int handle, int kind) = 0;
  // The status of an open file: 0, or -1.
  virtual int StatOpen(int handle, FileStatus& st) = 0;
  // The status of the file `path` names, through symbolic links when
  // `follow`, else of the name itself: 0, or -1.
  virtual int Stat(const std::string& path, FileStatus& st, bool follow) = 0;
  // Gives the open file the permission bits, owner and group of `like`: 0,
  // or -1 when one of them cannot be had.
  virtual int SetOwner(int handle, const FileStatus& like) = 0;
  // Keeps on the new file `to` what else the file `from` carries: its
  // extended attributes (its access control list among them) and, on a FAT
  // file system, its DOS attributes (hidden, system, archive). 0, or -1 with
  // `which` naming what could not be kept.
  virtual int KeepAttributes(int from, int to, std::string& which) = 0;

  // Names in a folder. A write works in the folder of its dictionary, held
  // open, so that every name it makes, looks at and replaces is in that very
  // folder, whatever becomes of the path that led there. `folder` is a
  // handle of OpenFolder or kHere, the current folder; `name` is one part of
  // a path and no call follows a symbolic link at it.
  //
  // Opens the folder `name` ("/" for the root): a handle, or -1.
  virtual int OpenFolder(int folder, const std::string& name) = 0;
  // Opens file `name` as Open does: a handle, or -1.
  virtual int OpenIn(int folder, const std::string& name, int mode) = 0;
  // Creates a new file for writing, never one that is there: a handle or -1
  // (Error() is EEXIST when the name is in use).
  virtual int CreateNew(int folder, const std::string& name) = 0;
  // The status of the name itself: 0, or -1.
  virtual int StatIn(int folder, const std::string& name, FileStatus& st) = 0;
  // What the symbolic link `name` holds: 0, or -1.
  virtual int ReadLink(int folder, const std::string& name, std::string& target) = 0;
  // Gives file `from` the name `to` in one step, as `how` says: 0; 1 when
  // kNoReplace finds `to` in use (nothing is renamed); -1 on another
  // failure, Error() EINVAL when the file system cannot rename so.
  virtual int Rename(int folder, const std::string& from, const std::string& to, RenameHow how) = 0;
  // Removes the name: 0, or -1.
  virtual int Remove(int folder, const std::string& name) = 0;
  // The names the folder holds, "." and ".." left out: 0, or -1.
  virtual int List(int folder, std::vector<std::string>& names) = 0;
  // Flushes the names of the folder to the disk: 0, or -1.
  virtual int SyncFolder(int folder) = 0;
  // A number no one can guess, for the name of a new file.
  virtual std::uint64_t Random() = 0;
  // The user the program runs as.
  virtual std::uint32_t User() = 0;
  // The system's reason (an errno value) for the last call that failed.
  virtual int Error() = 0;
};

// The host's files (POSIX). The file operations below use the file system
// of the host record (host/host.h), this one unless a test has put another.
FileSystem& File_HostSystem();

int File_Open(const std::string& path, int mode);
long File_Read(int handle, std::span<std::uint8_t> buf);
long File_Write(int handle, std::span<const std::uint8_t> buf);
long File_Seek(int handle, int method, long distance);
int File_Sync(int handle);
int File_Lock(int handle, int kind);
int File_StatOpen(int handle, FileStatus& st);
int File_Stat(const std::string& path, FileStatus& st, bool follow = true);
int File_SetOwner(int handle, const FileStatus& like);
int File_KeepAttributes(int from, int to, std::string& which);
int File_OpenFolder(int folder, const std::string& name);
int File_OpenIn(int folder, const std::string& name, int mode);
int File_CreateNew(int folder, const std::string& name);
int File_StatIn(int folder, const std::string& name, FileStatus& st);
int File_ReadLink(int folder, const std::string& name, std::string& target);
int File_Rename(int folder, const std::string& from, const std::string& to, RenameHow how);
int File_Remove(int folder, const std::string& name);
int File_List(int folder, std::vector<std::string>& names);
int File_SyncFolder(int folder);
std::uint64_t File_Random();
std::uint32_t File_User();
int File_Error();
// A failure of `code` for the call that failed last, its reason kept.
Status File_Failed(Err code, long number = 0);
// A failure of `code` for `error` (an errno value), a reason the program
// found itself rather than one a call answered.
Status File_FailedWith(Err code, int error);
// The system's words for `error` (strerror), for the desktop console.
std::string_view File_Reason(int error);

// The folder part of `path` ("" for none: the current folder).
std::string File_Folder(const std::string& path);
// The path of `name` in `folder` (as File_Folder gives it); `name` itself
// when it is absolute or the folder is the current one.
std::string File_Join(const std::string& folder, const std::string& name);

// Owns a handle of the file layer: closes it, on the file system it came
// from, when it goes out of scope.
class FileHandle {
 public:
  FileHandle() = default;
  // `handle` (or -1) of the file system in force.
  explicit FileHandle(int handle);
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& other) noexcept : fs_(other.fs_), handle_(other.handle_) { other.handle_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int get() const { return handle_; }
  bool is_open() const { return handle_ >= 0; }
  // Closes it now: 0, or -1 when the close reported an error or none was open.
  int Close();

 private:
  FileSystem* fs_ = nullptr;
  int handle_ = -1;
};
