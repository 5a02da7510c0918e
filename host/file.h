// The file layer under the user dictionary: raw handles, whole blocks in
// single calls, each call answering its value and its own reason when it
// failed. Everything goes through a FileSystem, so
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
#include <utility>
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

// The permission bit of a file's mode that lets its owner write it.
inline constexpr std::uint32_t kOwnerMayWrite = 0200;

// What the file system tells of a file.
enum class FileKind : std::uint8_t { kRegular, kDirectory, kFifo, kDevice, kSymlink, kOther };
struct FileStatus {
  FileKind kind = FileKind::kOther;
  std::uint64_t device = 0;  // with inode, which file it is
  std::uint64_t inode = 0;
  std::uint64_t links = 1;   // names the file has
  std::uint32_t mode = 0;    // permission bits (07777): kOwnerMayWrite and the others
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  long size = 0;
  std::time_t modified = 0;
};
inline bool File_Same(const FileStatus& a, const FileStatus& b) {
  return a.device == b.device && a.inode == b.inode;
}

// What a call of the file layer answers: its value (a handle, a count of
// bytes, a position; 0 for a call that has none) and, when it failed, the
// system's reason (an errno value). The reason stays with the call that
// failed, as SQLite keeps one per file, so that no later call can overwrite
// it before the caller reads it. A write cut short answers the bytes that
// went and why the rest did not.
struct [[nodiscard]] FileResult {
  long value = 0;
  int error = 0;

  bool ok() const { return error == 0; }
  bool operator==(const FileResult&) const = default;
  static FileResult Of(long value) { return {value, 0}; }
  static FileResult Failed(int error, long value = -1) { return {value, error}; }
};

// What an attempt at an advisory lock answers: held (until the handle is
// closed), busy (another open file holds one that conflicts), or failed,
// with the system's reason.
struct [[nodiscard]] LockResult {
  enum State : std::uint8_t { kHeld, kBusy, kFailed };
  State state = kHeld;
  int error = 0;  // kFailed

  bool operator==(const LockResult&) const = default;
  static LockResult Held() { return {kHeld, 0}; }
  static LockResult Busy() { return {kBusy, 0}; }
  static LockResult Failed(int error) { return {kFailed, error}; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A handle. Opening never truncates.
  virtual FileResult Open(const std::string& path, int mode) = 0;
  // Fails when the close reported an error.
  virtual FileResult Close(int handle) = 0;
  // The bytes moved; a write cut short answers those that went and the
  // reason the rest did not.
  virtual FileResult Read(int handle, std::span<std::uint8_t> buf) = 0;
  virtual FileResult Write(int handle, std::span<const std::uint8_t> buf) = 0;
  // The new position.
  virtual FileResult Seek(int handle, int method, long distance) = 0;
  // Flushes a regular file to the disk.
  virtual FileResult Sync(int handle) = 0;
  // Acquires an advisory lock of `kind` on the open file without waiting.
  virtual LockResult Lock(int handle, int kind) = 0;
  // The status of an open file.
  virtual FileResult StatOpen(int handle, FileStatus& st) = 0;
  // The status of the file `path` names, through symbolic links when
  // `follow`, else of the name itself.
  virtual FileResult Stat(const std::string& path, FileStatus& st, bool follow) = 0;
  // Gives the open file the permission bits, owner and group of `like`;
  // fails when one of them cannot be had.
  virtual FileResult SetOwner(int handle, const FileStatus& like) = 0;
  // Keeps on the new file `to` what else the file `from` carries: its
  // extended attributes (its access control list among them) and, on a FAT
  // file system, its DOS attributes (hidden, system, archive). A failure
  // sets `which` to what could not be kept.
  virtual FileResult KeepAttributes(int from, int to, std::string& which) = 0;
  // Keeps only the DOS attributes, as KeepAttributes does; a file system
  // other than FAT has none.
  virtual FileResult KeepDosAttributes(int from, int to, std::string& which) = 0;

  // Names in a folder. A write works in the folder of its dictionary, held
  // open, so that every name it makes, looks at and replaces is in that very
  // folder, whatever becomes of the path that led there. `folder` is a
  // handle of OpenFolder or kHere, the current folder; `name` is one part of
  // a path and no call follows a symbolic link at it.
  //
  // Opens the folder `name` ("/" for the root): a handle.
  virtual FileResult OpenFolder(int folder, const std::string& name) = 0;
  // Opens file `name` as Open does: a handle.
  virtual FileResult OpenIn(int folder, const std::string& name, int mode) = 0;
  // Creates a new file for writing, never one that is there: a handle, or
  // EEXIST when the name is in use.
  virtual FileResult CreateNew(int folder, const std::string& name) = 0;
  // The status of the name itself.
  virtual FileResult StatIn(int folder, const std::string& name, FileStatus& st) = 0;
  // What the symbolic link `name` holds.
  virtual FileResult ReadLink(int folder, const std::string& name, std::string& target) = 0;
  // Gives file `from` the name `to` in one step, as `how` says. EEXIST when
  // kNoReplace finds `to` in use (nothing is renamed), EINVAL when the file
  // system cannot rename so.
  virtual FileResult Rename(int folder, const std::string& from, const std::string& to, RenameHow how) = 0;
  // Removes the name.
  virtual FileResult Remove(int folder, const std::string& name) = 0;
  // The names the folder holds, "." and ".." left out.
  virtual FileResult List(int folder, std::vector<std::string>& names) = 0;
  // Flushes the names of the folder to the disk.
  virtual FileResult SyncFolder(int folder) = 0;
  // A number no one can guess, for the name of a new file.
  virtual std::uint64_t Random() = 0;
  // The user the program runs as.
  virtual std::uint32_t User() = 0;
};

// The host's files (POSIX). The file operations below use the file system
// of the host record (host/host.h), this one unless a test has put another.
FileSystem& File_HostSystem();

FileResult File_Open(const std::string& path, int mode);
FileResult File_Read(int handle, std::span<std::uint8_t> buf);
FileResult File_Write(int handle, std::span<const std::uint8_t> buf);
FileResult File_Seek(int handle, int method, long distance);
FileResult File_Sync(int handle);
LockResult File_Lock(int handle, int kind);
FileResult File_StatOpen(int handle, FileStatus& st);
FileResult File_Stat(const std::string& path, FileStatus& st, bool follow = true);
FileResult File_SetOwner(int handle, const FileStatus& like);
FileResult File_KeepAttributes(int from, int to, std::string& which);
FileResult File_KeepDosAttributes(int from, int to, std::string& which);
FileResult File_OpenFolder(int folder, const std::string& name);
FileResult File_OpenIn(int folder, const std::string& name, int mode);
FileResult File_CreateNew(int folder, const std::string& name);
FileResult File_StatIn(int folder, const std::string& name, FileStatus& st);
FileResult File_ReadLink(int folder, const std::string& name, std::string& target);
FileResult File_Rename(int folder, const std::string& from, const std::string& to, RenameHow how);
FileResult File_Remove(int folder, const std::string& name);
FileResult File_List(int folder, std::vector<std::string>& names);
FileResult File_SyncFolder(int folder);
std::uint64_t File_Random();
std::uint32_t File_User();
// A failure of `code` for `error` (an errno value): the reason a call of
// the file layer answered, or one the program found itself.
Status File_FailedWith(Err code, int error);
// The system's words for `error` (strerror), for the desktop console.
std::string_view File_Reason(int error);

// The folder part of `path` ("" for none: the current folder).
std::string File_Folder(const std::string& path);
// The path of `name` in `folder` (as File_Folder gives it); `name` itself
// when it is absolute or the folder is the current one.
std::string File_Join(const std::string& folder, const std::string& name);

// Owns a handle of the file layer: closes it, on the file system it came
// from, when it goes out of scope. Made from the answer of a call that
// opens, it keeps that call's reason when there is no handle.
class FileHandle {
 public:
  FileHandle() = default;
  // The handle `opened` answered, of the file system in force.
  explicit FileHandle(const FileResult& opened);
  ~FileHandle() { (void)Close(); }
  FileHandle(FileHandle&& other) noexcept
      : fs_(other.fs_), handle_(std::exchange(other.handle_, -1)), error_(other.error_) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int get() const { return handle_; }
  bool is_open() const { return handle_ >= 0; }
  // Why the open that made it failed (an errno value); 0 when it did not.
  int error() const { return error_; }
  // Closes it now; EBADF when none was open.
  FileResult Close();

 private:
  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  int error_ = 0;
};
