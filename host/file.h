// The file layer under the user dictionary: raw handles, whole blocks in
// single calls, -1 for no file. Everything goes through a FileSystem, so
// tests can put a failing or short disk underneath. A command locks the
// dictionary through here too, and a new dictionary is made under another
// name and renamed into place, so that no half-written file is ever seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A handle, or -1. Opening never truncates.
  virtual int Open(const std::string& path, int mode) = 0;
  // Creates the file, or cuts an existing one to length 0; a handle or -1.
  virtual int Create(const std::string& path) = 0;
  // 0, or -1 when the close reported an error.
  virtual int Close(int handle) = 0;
  // Bytes moved, or -1.
  virtual long Read(int handle, std::span<std::uint8_t> buf) = 0;
  virtual long Write(int handle, std::span<const std::uint8_t> buf) = 0;
  // The new position, or -1.
  virtual long Seek(int handle, int method, long distance) = 0;
  // Flushes a regular file to the disk: 0, or -1.
  virtual int Sync(int handle) = 0;
  // Takes an advisory lock of `kind` on the open file without waiting: 0
  // when it is held (until that handle is closed), 1 when another open file
  // holds one that conflicts, -1 when the file cannot be locked.
  virtual int Lock(int handle, int kind) = 0;
  // Cuts or extends the open file to `length` bytes: 0, or -1.
  virtual int Truncate(int handle, long length) = 0;
  // Creates a new empty file for writing in the folder of `path`, under a
  // name no file has, and sets `made` to that name: a handle, or -1.
  virtual int CreateTemp(const std::string& path, std::string& made) = 0;
  // Gives file `from` the name `to` unless a file is called so: 0; 1 when
  // `to` exists (nothing is renamed); -1 on another failure.
  virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
  // Removes the name `path`: 0, or -1.
  virtual int Remove(const std::string& path) = 0;
};

// The host's files (POSIX). The file operations below use the file system
// of the host record (host/host.h), this one unless a test has put another.
FileSystem& File_HostSystem();

int File_Open(const std::string& path, int mode);
int File_Create(const std::string& path);
int File_Close(int handle);
long File_Read(int handle, std::span<std::uint8_t> buf);
long File_Write(int handle, std::span<const std::uint8_t> buf);
long File_Seek(int handle, int method, long distance);
int File_Sync(int handle);
int File_Lock(int handle, int kind);
int File_Truncate(int handle, long length);
int File_CreateTemp(const std::string& path, std::string& made);
int File_RenameNoReplace(const std::string& from, const std::string& to);
int File_Remove(const std::string& path);

// Owns a handle of the file layer: closes it, on the file system it came
// from, when it goes out of scope.
class FileHandle {
 public:
  FileHandle() = default;
  // `handle` (or -1) of the file system in force.
  explicit FileHandle(int handle);
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& other) noexcept;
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
