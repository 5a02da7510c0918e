/*
 * Carries out the file operations with POSIX calls and passes each File_ function on to the file
 * system named in the host record. A failing system call has its errno stored in the file system
 * object and is answered with -1, and File_Error or File_Failed reads the reason afterwards. The
 * next failure overwrites that reason and a success leaves it alone, so it has to be fetched
 * before another call can fail. FileHandle remembers the file system it was made under, while the
 * free functions look it up at each call.
 */
#include "host/file.h"

#include "host/host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Opens without waiting: a FIFO or device named as a dictionary must not
// hang the program. Blocking is restored once the file is open.
int OpenNow(const std::string& path, int flags) {
  int fd;
  do {
    // The permissions 0666, less the umask, count only when flags hold O_CREAT, as CreateNew's do.
    // O_CLOEXEC keeps the descriptor out of programs started later.
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    int fl = ::fcntl(fd, F_GETFL);
    // Only the waiting flag is taken out and the others are written back as they were. A failure
    // here does not undo the open.
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  }
  return fd;
}

// Sorts by the type bits of the mode. kSymlink can come only from Stat without `follow`, since
// stat and fstat report on the file behind a link.
FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::kDevice;
  if (S_ISLNK(mode)) return FileKind::kSymlink;
  return FileKind::kOther;
}

void CopyStatus(const struct stat& from, FileStatus& st) {
  st.kind = KindOf(from.st_mode);
  st.device = from.st_dev;
  st.inode = from.st_ino;
  st.links = from.st_nlink;
  // Drops the file type, which `kind` holds already: 0100640 becomes 0640. The set-ID and sticky
  // bits stay.
  st.mode = from.st_mode & 07777;
  st.owner = from.st_uid;
  st.group = from.st_gid;
  st.size = static_cast<long>(from.st_size);
  st.modified = from.st_mtime;
}

class HostFileSystem : public FileSystem {
 public:
  int Open(const std::string& path, int mode) override {
    static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // The mode is an index into kFlags, so it must be checked before the table is read. No system
    // call has run, so the reason is supplied by hand.
    if (mode < 0 || mode > 2) return Fail(EINVAL);
    return Kept(OpenNow(path, kFlags[mode]));
  }
  int CreateNew(const std::string& path) override {
    // O_EXCL makes the test for the name and the creation one step, so two programs cannot both
    // create the same file.
    return Kept(OpenNow(path, O_WRONLY | O_CREAT | O_EXCL));
  }
  // Not tried again after EINTR: Linux has released the descriptor by then, and its number may
  // already belong to another file.
  int Close(int handle) override { return Kept(::close(handle) == 0 ? 0 : -1); }
  long Read(int handle, std::span<std::uint8_t> buf) override {
    std::size_t done = 0;
    // A pipe or device may hand over less than was asked, so reading goes on until the buffer is
    // full or the input ends. A count below buf.size() therefore means the end was reached. An
    // error answers -1 even when some bytes were moved before it.
    while (done < buf.size()) {
      ssize_t n = ::read(handle, buf.data() + done, buf.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(errno);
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
      // A write that moves nothing without an error would repeat for ever, so it counts as a
      // failure with EIO as its reason.
      if (n <= 0) {
        Fail(n < 0 ? errno : EIO);  // kept when some bytes went too: why the rest did not
        return done ? static_cast<long>(done) : -1;
      }
      done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
  }
  long Seek(int handle, int method, long distance) override {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method < 0 || method > 2) return Fail(EINVAL);
    off_t r = ::lseek(handle, distance, kWhence[method]);
    return r < 0 ? Fail(errno) : static_cast<long>(r);
  }
  int Sync(int handle) override {
    struct stat st;
    if (::fstat(handle, &st) != 0) return Fail(errno);
    if (!S_ISREG(st.st_mode)) return 0;  // only a regular file has a disk copy to flush
    return Kept(::fsync(handle));
  }
  int Lock(int handle, int kind) override {
    // LOCK_NB makes flock answer EWOULDBLOCK at once when another open file holds a conflicting
    // lock. That becomes 1 below and leaves the stored reason as it was.
    int op = (kind == kLockExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int r;
    do {
      r = ::flock(handle, op);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return 0;
    if (errno == EWOULDBLOCK) return 1;
    return Fail(errno);
  }
  int StatOpen(int handle, FileStatus& st) override {
    struct stat s;
    if (::fstat(handle, &s) != 0) return Fail(errno);
    CopyStatus(s, st);
    return 0;
  }
  int Stat(const std::string& path, FileStatus& st, bool follow) override {
    struct stat s;
    if ((follow ? ::stat(path.c_str(), &s) : ::lstat(path.c_str(), &s)) != 0) return Fail(errno);
    CopyStatus(s, st);
    return 0;
  }
  int ReadLink(const std::string& path, std::string& target) override {
    std::vector<char> buf(256);
    for (;;) {
      ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
      if (n < 0) return Fail(errno);
      // readlink cuts a long target without saying so, and a full buffer may hold a cut one. Only
      // a shorter answer is known to be whole: a target of 256 bytes fills the first buffer and is
      // read again with 512.
      if (static_cast<std::size_t>(n) < buf.size()) {
        target.assign(buf.data(), static_cast<std::size_t>(n));
        return 0;
      }
      buf.resize(buf.size() * 2);
    }
  }
  int SetOwner(int handle, const FileStatus& like) override {
    struct stat s;
    if (::fstat(handle, &s) != 0) return Fail(errno);
    // The owner first: a change of owner may clear the set-ID bits.
    if ((s.st_uid != like.owner || s.st_gid != like.group) && ::fchown(handle, like.owner, like.group) != 0)
      return Fail(errno);
    // `s` is the status from before fchown. If the owner or group differed, the mode is set even
    // when it looked right, because the change may have cleared its set-ID bits.
    if ((s.st_mode & 07777) == like.mode && s.st_uid == like.owner && s.st_gid == like.group) return 0;
    return Kept(::fchmod(handle, like.mode));
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Kept(::rename(from.c_str(), to.c_str()));
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno == EEXIST) return 1;
    // These three say that the flag or the call is not supported, so the way below is tried. Other
    // errors are real failures.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Fail(errno);
    // A file system that cannot rename so (NFS, some FUSE): a second link
    // is refused as well when the name is in use.
    if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? 1 : Fail(errno);
    ::unlink(from.c_str());  // the dictionary is in place; at worst the old name stays too
    return 0;
  }
  int Remove(const std::string& path) override { return Kept(::unlink(path.c_str())); }
  int SyncFolder(const std::string& folder) override {
    static const std::string kHere = ".";
    int fd = OpenNow(folder.empty() ? kHere : folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return Fail(errno);
    int r = ::fsync(fd);
    // Saved at once, since close may change errno.
    int why = errno;
    ::close(fd);
    return r == 0 ? 0 : Fail(why);
  }
  std::uint32_t User() override { return ::geteuid(); }
  int Error() override { return error_; }

 private:
  int Fail(int why) {
    error_ = why;
    return -1;
  }
  // The answer of a call that sets errno: as it is, the reason kept when it failed.
  int Kept(int r) { return r < 0 ? Fail(errno) : r; }
  int error_ = 0;
};

HostFileSystem g_host;

// Looked up at each call, so a test's file system takes effect at once. A handle means something
// only to the file system that opened it.
FileSystem& Fs() { return *Host_Get().files; }

}  // namespace

FileSystem& File_HostSystem() { return g_host; }

int File_Open(const std::string& path, int mode) { return Fs().Open(path, mode); }
int File_CreateNew(const std::string& path) { return Fs().CreateNew(path); }
long File_Read(int handle, std::span<std::uint8_t> buf) { return Fs().Read(handle, buf); }
long File_Write(int handle, std::span<const std::uint8_t> buf) { return Fs().Write(handle, buf); }
long File_Seek(int handle, int method, long distance) { return Fs().Seek(handle, method, distance); }
int File_Sync(int handle) { return Fs().Sync(handle); }
int File_Lock(int handle, int kind) { return Fs().Lock(handle, kind); }
int File_StatOpen(int handle, FileStatus& st) { return Fs().StatOpen(handle, st); }
int File_Stat(const std::string& path, FileStatus& st, bool follow) { return Fs().Stat(path, st, follow); }
int File_ReadLink(const std::string& path, std::string& target) { return Fs().ReadLink(path, target); }
int File_SetOwner(int handle, const FileStatus& like) { return Fs().SetOwner(handle, like); }
int File_Rename(const std::string& from, const std::string& to) { return Fs().Rename(from, to); }
int File_RenameNoReplace(const std::string& from, const std::string& to) {
  return Fs().RenameNoReplace(from, to);
}
int File_Remove(const std::string& path) { return Fs().Remove(path); }
int File_SyncFolder(const std::string& folder) { return Fs().SyncFolder(folder); }
std::uint32_t File_User() { return Fs().User(); }
int File_Error() { return Fs().Error(); }

Status File_Failed(Err code, long number) {
  // The reason is read from the file system in force now, so call this before any cleanup that may
  // fail too.
  Status st = Status::Failed(code, number);
  st.error = File_Error();
  return st;
}

Status File_FailedWith(Err code, int error) {
  Status st = Status::Failed(code);
  st.error = error;
  return st;
}

// strerror may reuse its buffer, so the words should be used or copied before it is called again.
// Zero gives an empty view.
std::string_view File_Reason(int error) { return error ? std::strerror(error) : std::string_view(); }

std::string File_Folder(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  // The slash is kept for a file in the root: "/D.DIC" gives "/", while "a/D.DIC" gives "a".
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash find_last_of answers npos, and npos + 1 wraps to 0, so the whole path is the
// name.
std::string File_Name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string File_Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.starts_with('/')) return name;
  return (folder.back() == '/' ? folder : folder + "/") + name;
}

// Wrap a handle while the file system that opened it is still in force, because Close will go to
// the one recorded here.
FileHandle::FileHandle(int handle) : fs_(&Fs()), handle_(handle) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Assigning a handle to itself must not close it. Otherwise the old handle is closed first, on
  // its own file system, and the result of that close is dropped.
  if (this != &other) {
    Close();
    fs_ = other.fs_;
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

int FileHandle::Close() {
  if (handle_ < 0) return -1;
  // The handle is forgotten before the close is tried, so even a failed close is not repeated by
  // the destructor.
  return fs_->Close(std::exchange(handle_, -1));
}
