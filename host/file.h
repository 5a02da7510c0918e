// The file layer under the user dictionary: raw handles, whole blocks in
// single calls, -1 for no file. Everything goes through a FileSystem, so
// tests can put a failing or short disk underneath.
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
