/*
 * Does file work through Linux system calls and reports failures as the errno of the call that
 * failed. The File_ functions take the file system from the host record at each call and forward
 * to it, so another FileSystem put in that record answers in place of g_host. Work inside a folder
 * names its files relative to an open folder descriptor, or to the current folder for kHere.
 * Descriptors are plain ints that the caller must close, unless a FileHandle owns them; a
 * FileHandle closes through the file system that was current when it was made.
 */
#include "host/file.h"

#include "host/host.h"

#include <fcntl.h>
#include <dirent.h>
#include <linux/msdos_fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Opens without waiting: a FIFO or device named as a dictionary must not
// hang the program. Blocking is restored once the file is open.
int OpenNow(int folder, const std::string& path, int flags) {
  // A FIFO opened for writing that has no reader fails here with ENXIO instead of waiting. The
  // 0666 counts only when O_CREAT is among the flags, and the umask takes its bits away from it.
  int fd;
  do {
    fd = ::openat(folder, path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    // The flags are read first so that only O_NONBLOCK is cleared and the rest stay as opened.
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  }
  return fd;
}

// kSymlink can come only from a status taken without following links; a socket falls through to
// kOther.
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
  // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644.
  // SetOwner compares with the same mask.
  st.mode = from.st_mode & 07777;
  st.owner = from.st_uid;
  st.group = from.st_gid;
  st.size = static_cast<long>(from.st_size);
  st.modified = from.st_mtime;
}

class HostFileSystem : public FileSystem {
 public:
  FileResult Open(const std::string& path, int mode) override {
    static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // The mode is an index into kFlags, so it is checked before use. None of the flags creates or
    // truncates: the file must exist, and its contents stay.
    if (mode < 0 || mode > 2) return FileResult::Failed(EINVAL);
    return Kept(OpenNow(AT_FDCWD, path, kFlags[mode]));
  }
  // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit
  // a file opened since under the same number.
  FileResult Close(int handle) override { return Kept(::close(handle)); }
  // Goes on until the buffer is full or the input ends, so a short count means the end: a pipe
  // that gives 60 and then 40 bytes answers a request for 100 with 100. An error fails the whole
  // read, even after earlier passes have filled part of the buffer.
  FileResult Read(int handle, std::span<std::uint8_t> buf) override {
    std::size_t done = 0;
    while (done < buf.size()) {
      ssize_t n = ::read(handle, buf.data() + done, buf.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FileResult::Failed(errno);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return FileResult::Of(static_cast<long>(done));
  }
  // With 100 bytes to write, 60 accepted and then a full disk, the result holds ENOSPC and the
  // count 60; if nothing was accepted the count is -1. A write that returns 0 is turned into EIO,
  // since repeating it might never end.
  FileResult Write(int handle, std::span<const std::uint8_t> buf) override {
    std::size_t done = 0;
    while (done < buf.size()) {
      ssize_t n = ::write(handle, buf.data() + done, buf.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // Some bytes may have gone too: the count says how many, the reason
      // why the rest did not.
      if (n <= 0) return FileResult::Failed(n < 0 ? errno : EIO, done ? static_cast<long>(done) : -1);
      done += static_cast<std::size_t>(n);
    }
    return FileResult::Of(static_cast<long>(done));
  }
  // On success the value is the new position from the start of the file, whichever method was
  // used.
  FileResult Seek(int handle, int method, long distance) override {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method < 0 || method > 2) return FileResult::Failed(EINVAL);
    return Kept(::lseek(handle, distance, kWhence[method]));
  }
  // fsync fails on a pipe or a terminal, so the kind is looked at first and such a handle counts
  // as flushed.
  FileResult Sync(int handle) override {
    struct stat st;
    if (::fstat(handle, &st) != 0) return FileResult::Failed(errno);
    if (!S_ISREG(st.st_mode)) return FileResult::Of(0);  // only a regular file has a disk copy to flush
    return Kept(::fsync(handle));
  }
  // LOCK_NB makes a lock held elsewhere come back at once as Busy. The lock belongs to the open
  // file, not to the process: two separate opens of one file conflict even within this program,
  // and closing the last descriptor of an open releases its lock.
  LockResult Lock(int handle, int kind) override {
    int op = (kind == kLockExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int r;
    do {
      r = ::flock(handle, op);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return LockResult::Held();
    if (errno == EWOULDBLOCK) return LockResult::Busy();
    return LockResult::Failed(errno);
  }
  FileResult StatOpen(int handle, FileStatus& st) override {
    struct stat s;
    if (::fstat(handle, &s) != 0) return FileResult::Failed(errno);
    CopyStatus(s, st);
    return FileResult::Of(0);
  }
  FileResult Stat(const std::string& path, FileStatus& st, bool follow) override {
    struct stat s;
    if ((follow ? ::stat(path.c_str(), &s) : ::lstat(path.c_str(), &s)) != 0) return FileResult::Failed(errno);
    CopyStatus(s, st);
    return FileResult::Of(0);
  }
  FileResult SetOwner(int handle, const FileStatus& like) override {
    struct stat s;
    if (::fstat(handle, &s) != 0) return FileResult::Failed(errno);
    // The owner first: a change of owner may clear the set-ID bits.
    if ((s.st_uid != like.owner || s.st_gid != like.group) && ::fchown(handle, like.owner, like.group) != 0)
      return FileResult::Failed(errno);
    // Here `s` still describes the file before any change of owner, so the mode is trusted only if
    // no fchown was made. With 04755 on both sides but another owner, fchown may leave 0755, and
    // the fchmod below puts 04755 back.
    if ((s.st_mode & 07777) == like.mode && s.st_uid == like.owner && s.st_gid == like.group) return FileResult::Of(0);
    return Kept(::fchmod(handle, like.mode));
  }
  // Stops at the first attribute that fails and puts its name in `which`; those copied before it
  // stay on the new file.
  FileResult KeepAttributes(int from, int to, std::string& which) override {
    // Extended attributes, the access control list among them: a file
    // system without them has none to keep.
    std::vector<char> names;
    if (Sized(names, [&](char* buf, std::size_t size) { return ::flistxattr(from, buf, size); }) != 0) {
      if (errno != ENOTSUP) return Failed(which, "extended attributes");
      names.clear();
    }
    // The list is names laid end to end, each closed by a NUL. For "user.a" and "user.bc" it is 15
    // bytes long, and `at` goes 0, 7, 15.
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
      const char* name = names.data() + at;
      if (!*name) continue;
      std::vector<char> value;
      // The value is set only if it could be read, and either failure leaves its errno for Failed.
      // An empty value is copied as an empty attribute.
      if (Sized(value, [&](char* buf, std::size_t size) { return ::fgetxattr(from, name, buf, size); }) != 0 ||
          ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
        return Failed(which, name);
    }
    return KeepDosAttributes(from, to, which);
  }
  FileResult KeepDosAttributes(int from, int to, std::string& which) override {
    // A file system other than FAT answers that it has none.
    std::uint32_t attributes = 0;
    if (::ioctl(from, FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0) {
      if (errno == ENOTTY || errno == ENOTSUP || errno == EINVAL) return FileResult::Of(0);
      return Failed(which, "DOS attributes");
    }
    // Setting them asks more rights than the new file's owner may have (the
    // system attribute), so it is done only where they differ.
    std::uint32_t now = 0;
    // If the new file's attributes cannot be read, setting them is still tried, and the error of
    // that call is the one reported.
    if (::ioctl(to, FAT_IOCTL_GET_ATTRIBUTES, &now) == 0 && now == attributes) return FileResult::Of(0);
    if (::ioctl(to, FAT_IOCTL_SET_ATTRIBUTES, &attributes) != 0) return Failed(which, "DOS attributes");
    return FileResult::Of(0);
  }
  // A symbolic link is refused even when it leads to a folder. The O_PATH descriptor of the second
  // attempt serves as a base for names, but cannot itself be read or flushed.
  FileResult OpenFolder(int folder, const std::string& name) override {
    int fd;
    do {
      fd = ::openat(At(folder), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // A folder the user may pass through but not read is still a folder
    // its names can be made and renamed in.
    if (fd < 0 && errno == EACCES) fd = ::openat(At(folder), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return Kept(fd);
  }
  // Unlike Open, this refuses a symbolic link as the last part of the name; links in earlier parts
  // are still followed.
  FileResult OpenIn(int folder, const std::string& name, int mode) override {
    static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if (mode < 0 || mode > 2) return FileResult::Failed(EINVAL);
    return Kept(OpenNow(At(folder), name, kFlags[mode] | O_NOFOLLOW));
  }
  // O_EXCL fails with EEXIST if the name is taken in any way, by a dangling link too, so success
  // means that this call made the file. The handle can only write.
  FileResult CreateNew(int folder, const std::string& name) override {
    return Kept(OpenNow(At(folder), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW));
  }
  FileResult StatIn(int folder, const std::string& name, FileStatus& st) override {
    struct stat s;
    if (::fstatat(At(folder), name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) return FileResult::Failed(errno);
    CopyStatus(s, st);
    return FileResult::Of(0);
  }
  FileResult ReadLink(int folder, const std::string& name, std::string& target) override {
    std::vector<char> buf(256);
    for (;;) {
      ssize_t n = ::readlinkat(At(folder), name.c_str(), buf.data(), buf.size());
      if (n < 0) return FileResult::Failed(errno);
      // readlinkat cuts a long target without saying so and adds no NUL, so a full buffer counts
      // as possibly cut. A target of exactly 256 bytes fills the first buffer and is read again
      // with 512.
      if (static_cast<std::size_t>(n) < buf.size()) {
        target.assign(buf.data(), static_cast<std::size_t>(n));
        return FileResult::Of(0);
      }
      buf.resize(buf.size() * 2);
    }
  }
  FileResult Rename(int folder, const std::string& from, const std::string& to, RenameHow how) override {
    const unsigned flags = how == RenameHow::kNoReplace ? RENAME_NOREPLACE
                           : how == RenameHow::kExchange ? RENAME_EXCHANGE
                                                          : 0;
    const int fd = At(folder);
    // Without flags an existing target is replaced. With them, ENOSYS and ENOTSUP become EINVAL,
    // the kernel's own answer for a file system that lacks the flag, so callers have one value to
    // test.
    if (::renameat2(fd, from.c_str(), fd, to.c_str(), flags) == 0) return FileResult::Of(0);
    // A file system that cannot rename so says so in more than one way.
    return FileResult::Failed(flags && (errno == ENOSYS || errno == ENOTSUP) ? EINVAL : errno);
  }
  // With flags of 0 this removes a file or the link itself, not a folder.
  FileResult Remove(int folder, const std::string& name) override { return Kept(::unlinkat(At(folder), name.c_str(), 0)); }
  FileResult List(int folder, std::vector<std::string>& names) override {
    // A new descriptor is needed because closedir closes the one it was given, and the caller
    // keeps `folder`. It also has its own position, so each listing begins at the start.
    const int fd = ::openat(At(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileResult::Failed(errno);
    // Closed however the listing ends, a want of memory included.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    // Without a DIR nothing owns `fd`, so it is closed by hand, after errno is saved from what
    // close may do to it.
    if (!dir) {
      const int why = errno;
      ::close(fd);
      return FileResult::Failed(why);
    }
    names.clear();
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call, as adding a name could have changed it. After an error `names`
    // holds the entries read so far.
    errno = 0;
    while (const struct dirent* e = ::readdir(dir.get())) {
      const std::string_view name = e->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
      errno = 0;
    }
    return errno ? FileResult::Failed(errno) : FileResult::Of(0);
  }
  FileResult SyncFolder(int folder) override {
    // A folder opened only to pass through cannot be flushed itself; the
    // same folder opened to read it can.
    const int fd = ::openat(At(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileResult::Failed(errno);
    const int r = ::fsync(fd);
    // Taken before the close, which could overwrite the reason fsync gave.
    const int why = errno;
    ::close(fd);
    return r == 0 ? FileResult::Of(0) : FileResult::Failed(why);
  }
  std::uint64_t Random() override {
    std::uint64_t n = 0;
    // A short answer counts as a failure too, since it would fill only part of `n`.
    if (::getrandom(&n, sizeof n, 0) != static_cast<ssize_t>(sizeof n)) {
      // No randomness to be had: the clock and the process still make the
      // name unlikely to be met, and an exclusive create makes it unique.
      n = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return n;
  }
  std::uint32_t User() override { return ::geteuid(); }

 private:
  static int At(int folder) { return folder == kHere ? AT_FDCWD : folder; }
  // Fills `into` by `call(buffer, size)`, with a buffer as large as
  // `call(nullptr, 0)` says: 0, or -1 (errno set).
  template <typename Call>
  static int Sized(std::vector<char>& into, Call call) {
    // The value can grow between the two calls: sized at 20 bytes and then grown to 30, it gives
    // ERANGE and is measured again. After four such rounds the result is -1 with errno still
    // ERANGE.
    for (int tries = 0; tries < 4; ++tries) {
      const ssize_t size = call(nullptr, 0);
      if (size < 0) return -1;
      into.resize(static_cast<std::size_t>(size));
      // Must return here: a second call with size 0 would only ask for the size again.
      if (size == 0) return 0;
      const ssize_t n = call(into.data(), into.size());
      if (n >= 0) {
        // Trims the buffer in case the value shrank after it was measured.
        into.resize(static_cast<std::size_t>(n));
        return 0;
      }
      if (errno != ERANGE) return -1;  // it grew meanwhile: ask again
    }
    return -1;
  }
  static FileResult Failed(std::string& which, std::string_view what) {
    which = what;
    return FileResult::Failed(errno);
  }
  // The answer of a call that sets errno: as it is, the reason kept when it failed.
  static FileResult Kept(long r) { return r < 0 ? FileResult::Failed(errno) : FileResult::Of(r); }
};

HostFileSystem g_host;

// Reads the record afresh, so a file system swapped in is used from the next call on. Its `files`
// pointer must not be null.
FileSystem& Fs() { return *Host_Get().files; }

}  // namespace

// Gives the real file system whatever the host record holds at the moment.
FileSystem& File_HostSystem() { return g_host; }

FileResult File_Open(const std::string& path, int mode) { return Fs().Open(path, mode); }
FileResult File_Read(int handle, std::span<std::uint8_t> buf) { return Fs().Read(handle, buf); }
FileResult File_Write(int handle, std::span<const std::uint8_t> buf) { return Fs().Write(handle, buf); }
FileResult File_Seek(int handle, int method, long distance) { return Fs().Seek(handle, method, distance); }
FileResult File_Sync(int handle) { return Fs().Sync(handle); }
LockResult File_Lock(int handle, int kind) { return Fs().Lock(handle, kind); }
FileResult File_StatOpen(int handle, FileStatus& st) { return Fs().StatOpen(handle, st); }
FileResult File_Stat(const std::string& path, FileStatus& st, bool follow) { return Fs().Stat(path, st, follow); }
FileResult File_SetOwner(int handle, const FileStatus& like) { return Fs().SetOwner(handle, like); }
FileResult File_KeepAttributes(int from, int to, std::string& which) { return Fs().KeepAttributes(from, to, which); }
FileResult File_KeepDosAttributes(int from, int to, std::string& which) {
  return Fs().KeepDosAttributes(from, to, which);
}
FileResult File_OpenFolder(int folder, const std::string& name) { return Fs().OpenFolder(folder, name); }
FileResult File_OpenIn(int folder, const std::string& name, int mode) { return Fs().OpenIn(folder, name, mode); }
FileResult File_CreateNew(int folder, const std::string& name) { return Fs().CreateNew(folder, name); }
FileResult File_StatIn(int folder, const std::string& name, FileStatus& st) { return Fs().StatIn(folder, name, st); }
FileResult File_ReadLink(int folder, const std::string& name, std::string& target) {
  return Fs().ReadLink(folder, name, target);
}
FileResult File_Rename(int folder, const std::string& from, const std::string& to, RenameHow how) {
  return Fs().Rename(folder, from, to, how);
}
FileResult File_Remove(int folder, const std::string& name) { return Fs().Remove(folder, name); }
FileResult File_List(int folder, std::vector<std::string>& names) { return Fs().List(folder, names); }
FileResult File_SyncFolder(int folder) { return Fs().SyncFolder(folder); }
std::uint64_t File_Random() { return Fs().Random(); }
std::uint32_t File_User() { return Fs().User(); }

Status File_FailedWith(Err code, int error) {
  Status st = Status::Failed(code);
  st.error = error;
  return st;
}

// An error of 0 gives empty text instead of strerror's message for success. The view points into
// storage that a later strerror may reuse, so copy it to keep it.
std::string_view File_Reason(int error) { return error ? std::strerror(error) : std::string_view(); }

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives the empty string, which File_Join
// takes as no folder at all.
std::string File_Folder(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// "a" and "b" give "a/b", "/" and "b" give "/b"; a name that starts with a slash stands by itself
// and the folder is dropped.
std::string File_Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.starts_with('/')) return name;
  return (folder.back() == '/' ? folder : folder + "/") + name;
}

// Takes over the descriptor of a successful open. A failed one leaves the handle at -1, with the
// reason kept in error_.
FileHandle::FileHandle(const FileResult& opened)
    : fs_(&Fs()), handle_(opened.ok() ? static_cast<int>(opened.value) : -1), error_(opened.error) {}

// Closes the file held so far and drops the result of that close; a caller who needs it must call
// Close first. The test for self-assignment keeps a handle from closing its own file.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    (void)Close();
    // The file system moves along with the descriptor, which means something only to the one that
    // opened it. The source is left at -1, so just one of the two closes it.
    fs_ = other.fs_;
    handle_ = std::exchange(other.handle_, -1);
    error_ = other.error_;
  }
  return *this;
}

FileResult FileHandle::Close() {
  if (handle_ < 0) return FileResult::Failed(EBADF);
  // The handle becomes -1 before the close runs, so even after a failed close a second call gets
  // EBADF and cannot close a reused number.
  return fs_->Close(std::exchange(handle_, -1));
}
