#include "host/file.h"

#include "host/host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// Opens without waiting: a FIFO or device named as a dictionary must not
// hang the program. Blocking is restored once the file is open.
int OpenNow(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  }
  return fd;
}

class HostFileSystem : public FileSystem {
 public:
  int Open(const std::string& path, int mode) override {
    static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if (mode < 0 || mode > 2) return -1;
    return OpenNow(path, kFlags[mode]);
  }
  int Create(const std::string& path) override {
    return OpenNow(path, O_WRONLY | O_CREAT | O_TRUNC);
  }
  int Close(int handle) override { return ::close(handle) == 0 ? 0 : -1; }
  long Read(int handle, std::span<std::uint8_t> buf) override {
    std::size_t done = 0;
    while (done < buf.size()) {
      ssize_t n = ::read(handle, buf.data() + done, buf.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
  }
  long Write(int handle, std::span<const std::uint8_t> buf) override {
    std::size_t done = 0;
    while (done < buf.size()) {
      ssize_t n = ::write(handle, buf.data() + done, buf.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return done ? static_cast<long>(done) : -1;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
  }
  long Seek(int handle, int method, long distance) override {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method < 0 || method > 2) return -1;
    off_t r = ::lseek(handle, distance, kWhence[method]);
    return r < 0 ? -1 : static_cast<long>(r);
  }
  int Sync(int handle) override {
    struct stat st;
    if (::fstat(handle, &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) return 0;  // only a regular file has a disk copy to flush
    return ::fsync(handle) == 0 ? 0 : -1;
  }
  int Lock(int handle, int kind) override {
    int op = (kind == kLockExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int r;
    do {
      r = ::flock(handle, op);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return 0;
    return errno == EWOULDBLOCK ? 1 : -1;
  }
  int Truncate(int handle, long length) override {
    int r;
    do {
      r = ::ftruncate(handle, static_cast<off_t>(length));
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : -1;
  }
  int CreateTemp(const std::string& path, std::string& made) override {
    if (path.empty() || path.back() == '/') return -1;  // names no file
    // The name of the process and a serial: a file left by a process that
    // was killed is passed over, never reused.
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
      std::string name = path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
      int fd = OpenNow(name, O_WRONLY | O_CREAT | O_EXCL);
      if (fd >= 0) {
        made = std::move(name);
        return fd;
      }
      if (errno != EEXIST) return -1;
    }
    return -1;
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno == EEXIST) return 1;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    // A file system that cannot rename so (NFS, some FUSE): a second link
    // is refused as well when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? 1 : -1;
    ::unlink(from.c_str());  // the dictionary is in place; at worst the old name stays too
    return 0;
  }
  int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : -1; }
};

HostFileSystem g_host;

FileSystem& Fs() { return *Host_Get().files; }

}  // namespace

FileSystem& File_HostSystem() { return g_host; }

int File_Open(const std::string& path, int mode) { return Fs().Open(path, mode); }
int File_Create(const std::string& path) { return Fs().Create(path); }
int File_Close(int handle) { return Fs().Close(handle); }
long File_Read(int handle, std::span<std::uint8_t> buf) { return Fs().Read(handle, buf); }
long File_Write(int handle, std::span<const std::uint8_t> buf) { return Fs().Write(handle, buf); }
long File_Seek(int handle, int method, long distance) { return Fs().Seek(handle, method, distance); }
int File_Sync(int handle) { return Fs().Sync(handle); }
int File_Lock(int handle, int kind) { return Fs().Lock(handle, kind); }
int File_Truncate(int handle, long length) { return Fs().Truncate(handle, length); }
int File_CreateTemp(const std::string& path, std::string& made) { return Fs().CreateTemp(path, made); }
int File_RenameNoReplace(const std::string& from, const std::string& to) {
  return Fs().RenameNoReplace(from, to);
}
int File_Remove(const std::string& path) { return Fs().Remove(path); }

FileHandle::FileHandle(int handle) : fs_(&Fs()), handle_(handle) {}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fs_(other.fs_), handle_(std::exchange(other.handle_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fs_ = other.fs_;
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

int FileHandle::Close() {
  if (handle_ < 0) return -1;
  return fs_->Close(std::exchange(handle_, -1));
}
