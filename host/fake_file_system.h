// Test support: an in-memory disk for the file layer, with faults to order
// and a stop to order.
//
// Files are byte vectors by path. Every call is logged; a read or write
// call can be made to fail (EIO) or to move fewer bytes than asked, and
// open, create, sync, close and the other calls can be made to fail. Locks
// conflict between handles as advisory file locks do, and the first lock
// calls can be made to find the file busy.
//
// The disk also keeps what a power cut would leave: the bytes of each file
// as of its last flush, and the names of each folder as of its last flush
// (a file the test put there counts as flushed). As a FAT file system
// (`fat`), a folder's flush keeps a name only for the file whose directory
// entry was written, which happens when that file is flushed under that
// name; and it has no exchanging rename.
//
// A folder is there when a test marks it so (`kinds`) or a file or link is
// in it; a folder handle stands for its path. `stop_at` stops the
// program at a call: that call and every one after it fail, as nothing
// more reaches the disk, and AfterStop() answers what may be found then.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "host/host.h"

class FakeFileSystem : public FileSystem {
 public:
  using Files = std::map<std::string, std::vector<std::uint8_t>>;
  Files files;
  // "open P M", "create P", "read N", "write N", "seek M D", "sync", "close",
  // "lock K", "statopen", "stat P", "lstat P", "readlink P", "owner",
  // "attrs", "folder P", "list F", "rename A B", "renamenew A B",
  // "exchange A B", "remove P", "syncfolder F"
  std::vector<std::string> log;

  // Kinds, link counts and symbolic links for a test to set (a path with
  // none is a regular file with one name; a link in `symlinks` names its
  // target).
  std::map<std::string, FileKind> kinds;
  std::map<std::string, std::uint64_t> link_counts;
  std::map<std::string, std::string> symlinks;

  // Faults. Read and write calls are counted from 0 across all handles.
  int fail_read_at = -1;   // that read call fails (EIO)
  int short_read_at = -1;  // that read call moves one byte less than it could
  int fail_write_at = -1;
  int short_write_at = -1;
  bool pipe = false;       // every seek fails as on a pipe (ESPIPE)
  bool fail_seek = false;  // every seek fails as on a broken disk (EIO)
  bool fail_open = false;
  bool fail_create = false;
  bool fail_sync = false;
  bool fail_close = false;
  bool fail_lock = false;
  int busy_locks = 0;  // this many lock calls find the file busy
  bool fail_owner = false;
  bool fail_rename = false;
  bool fail_sync_folder = false;
  bool fail_attrs = false;     // the attributes cannot be kept (EPERM)
  bool fat = false;            // see above
  bool no_rename_new = false;  // no rename that leaves a name in use (EINVAL), as on some FUSE file systems
  // Runs right before each rename, as another program might.
  std::function<void(FakeFileSystem&)> before_rename;
  // What Random() answers, one after another (then 1, 2, ...).
  std::vector<std::uint64_t> randoms;
  // Runs after each flush of a file, as another program might while the
  // program finishes its write.
  std::function<void(FakeFileSystem&)> after_sync;
  // The program stops at this call (counted from 0 over every call): it and
  // every later call fail.
  int stop_at = -1;

  int reads = 0;
  int writes = 0;
  int calls = 0;

  FileResult Open(const std::string& path, int mode) override {
    if (Called("open " + path + " " + std::to_string(mode))) return Fail(EIO);
    const std::string real = Follow(path);
    if (fail_open || mode < 0 || mode > 2) return Fail(EIO);
    if (!files.count(real)) return Fail(ENOENT);
    return NewHandle(real, mode);
  }
  FileResult Close(int handle) override {
    if (folders_.erase(handle)) return FileResult::Of(0);  // not a file's
    if (Called("close")) {
      open_.erase(handle);
      return Fail(EIO);
    }
    if (!open_.erase(handle)) return Fail(EBADF);
    return fail_close ? Fail(EIO) : FileResult::Of(0);
  }
  FileResult Read(int handle, std::span<std::uint8_t> buf) override {
    int call = reads++;
    if (Called("read " + std::to_string(buf.size()))) return Fail(EIO);
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileWrite || call == fail_read_at) return Fail(EIO);
    Handle& h = it->second;
    if (auto kind = kinds.find(h.path); kind != kinds.end() && kind->second == FileKind::kDirectory)
      return Fail(EISDIR);  // a folder opens, but gives no bytes
    const std::vector<std::uint8_t>& f = files[h.path];
    std::size_t avail = h.pos < f.size() ? f.size() - h.pos : 0;
    std::size_t n = std::min(avail, buf.size());
    if (call == short_read_at && n > 0) --n;
    std::copy_n(f.begin() + static_cast<long>(h.pos), n, buf.begin());
    h.pos += n;
    return FileResult::Of(static_cast<long>(n));
  }
  FileResult Write(int handle, std::span<const std::uint8_t> buf) override {
    int call = writes++;
    if (Called("write " + std::to_string(buf.size()))) return Fail(EIO);
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileRead || call == fail_write_at) return Fail(EIO);
    Handle& h = it->second;
    std::size_t n = buf.size();
    if (call == short_write_at && n > 0) --n;
    std::vector<std::uint8_t>& f = files[h.path];
    if (f.size() < h.pos + n) f.resize(h.pos + n);
    std::copy_n(buf.begin(), n, f.begin() + static_cast<long>(h.pos));
    h.pos += n;
    // A write cut short says why, as the host's does: the disk is full.
    if (n < buf.size()) return FileResult::Failed(ENOSPC, static_cast<long>(n));
    return FileResult::Of(static_cast<long>(n));
  }
  FileResult Seek(int handle, int method, long distance) override {
    if (Called("seek " + std::to_string(method) + " " + std::to_string(distance))) return Fail(EIO);
    auto it = open_.find(handle);
    if (it == open_.end()) return Fail(EBADF);
    if (pipe) return Fail(ESPIPE);
    if (fail_seek) return Fail(EIO);
    Handle& h = it->second;
    long base = method == kSeekSet   ? 0
                : method == kSeekCur ? static_cast<long>(h.pos)
                : method == kSeekEnd ? static_cast<long>(files[h.path].size())
                                     : -1;
    if (base < 0 || base + distance < 0) return Fail(EINVAL);
    h.pos = static_cast<std::size_t>(base + distance);
    return FileResult::Of(static_cast<long>(h.pos));
  }
  FileResult Sync(int handle) override {
    if (Called("sync")) return Fail(EIO);
    auto it = open_.find(handle);
    if (it == open_.end()) return Fail(EBADF);
    if (fail_sync) return Fail(EIO);
    flushed_[Id(it->second.path)] = files[it->second.path];
    entries_[it->second.path] = it->second.id;
    if (after_sync) after_sync(*this);
    return FileResult::Of(0);
  }
  LockResult Lock(int handle, int kind) override {
    if (Called("lock " + std::to_string(kind))) return LockResult::Failed(EIO);
    auto it = open_.find(handle);
    if (it == open_.end() || fail_lock) return LockResult::Failed(ENOLCK);
    if (busy_locks > 0) {
      --busy_locks;
      return LockResult::Busy();
    }
    const std::uint64_t id = Id(it->second.path);
    for (const auto& [h, other] : open_) {
      if (h == handle || other.id != id || other.lock < 0) continue;
      if (kind == kLockExclusive || other.lock == kLockExclusive) return LockResult::Busy();
    }
    it->second.lock = kind;
    return LockResult::Held();
  }
  FileResult StatOpen(int handle, FileStatus& st) override {
    if (Called("statopen")) return Fail(EIO);
    if (auto folder = folders_.find(handle); folder != folders_.end()) {
      st = FileStatus{};
      st.kind = FileKind::kDirectory;
      st.mode = 0755;
      st.owner = User();
      return FileResult::Of(0);
    }
    auto it = open_.find(handle);
    if (it == open_.end()) return Fail(EBADF);
    st = StatusOf(it->second.path, it->second.id);
    return FileResult::Of(0);
  }
  FileResult Stat(const std::string& path, FileStatus& st, bool follow) override {
    if (Called("stat " + path)) return Fail(EIO);
    return StatPath(path, st, follow);
  }
  FileResult SetOwner(int handle, const FileStatus&) override {
    if (Called("owner")) return Fail(EIO);
    if (!open_.count(handle)) return Fail(EBADF);
    return fail_owner ? Fail(EPERM) : FileResult::Of(0);
  }
  FileResult KeepAttributes(int from, int to, std::string& which) override {
    return Keep("attrs", from, to, which, "user.test");
  }
  FileResult KeepDosAttributes(int from, int to, std::string& which) override {
    return Keep("dosattrs", from, to, which, "DOS attributes");
  }
  FileResult OpenFolder(int folder, const std::string& name) override {
    const std::string path = name == "/" ? "/" : name == "." ? PathOf(folder) : In(folder, name);
    if (Called("folder " + path)) return Fail(EIO);
    if (symlinks.count(path)) return Fail(ELOOP);
    if (files.count(path) && !IsFolder(path)) return Fail(ENOTDIR);
    folders_[next_] = path;
    return FileResult::Of(next_++);
  }
  FileResult OpenIn(int folder, const std::string& name, int mode) override {
    const std::string path = In(folder, name);
    if (Called("open " + path + " " + std::to_string(mode))) return Fail(EIO);
    if (symlinks.count(path)) return Fail(ELOOP);
    if (fail_open || mode < 0 || mode > 2) return Fail(EIO);
    if (!files.count(path)) return Fail(ENOENT);
    return NewHandle(path, mode);
  }
  FileResult CreateNew(int folder, const std::string& name) override {
    const std::string path = In(folder, name);
    if (Called("create " + path)) return Fail(EIO);
    if (fail_create) return Fail(EIO);
    if (files.count(path) || symlinks.count(path)) return Fail(EEXIST);
    files[path].clear();
    ids_[path] = next_id_++;
    return NewHandle(path, kFileWrite);
  }
  FileResult StatIn(int folder, const std::string& name, FileStatus& st) override {
    const std::string path = In(folder, name);
    if (Called("lstat " + path)) return Fail(EIO);
    return StatPath(path, st, false);
  }
  FileResult ReadLink(int folder, const std::string& name, std::string& target) override {
    const std::string path = In(folder, name);
    if (Called("readlink " + path)) return Fail(EIO);
    auto it = symlinks.find(path);
    if (it == symlinks.end()) return Fail(EINVAL);
    target = it->second;
    return FileResult::Of(0);
  }
  FileResult Rename(int folder, const std::string& from_name, const std::string& to_name, RenameHow how) override {
    const std::string from = In(folder, from_name), to = In(folder, to_name);
    static constexpr const char* kVerb[] = {"rename ", "renamenew ", "exchange "};
    if (before_rename) before_rename(*this);
    if (Called(kVerb[static_cast<int>(how)] + from + " " + to)) return Fail(EIO);
    if (fail_rename) return Fail(EIO);
    if (!files.count(from)) return Fail(ENOENT);
    if (how == RenameHow::kExchange) {
      if (fat) return Fail(EINVAL);
      if (!files.count(to)) return Fail(ENOENT);
      const std::uint64_t a = Id(from), b = Id(to);
      std::swap(files[from], files[to]);
      ids_[from] = b;
      ids_[to] = a;
      Repath(a, to);
      Repath(b, from);
      return FileResult::Of(0);
    }
    if (how == RenameHow::kNoReplace) {
      if (no_rename_new) return Fail(EINVAL);
      if (files.count(to)) return Fail(EEXIST);
    }
    Move(from, to);
    return FileResult::Of(0);
  }
  FileResult Remove(int folder, const std::string& name) override {
    const std::string path = In(folder, name);
    if (Called("remove " + path)) return Fail(EIO);
    if (!files.erase(path)) return Fail(ENOENT);
    ids_.erase(path);
    return FileResult::Of(0);
  }
  FileResult List(int folder, std::vector<std::string>& names) override {
    const std::string path = PathOf(folder);
    if (Called("list " + path)) return Fail(EIO);
    names.clear();
    for (const auto& [file, bytes] : files)
      if (File_Folder(file) == path) names.push_back(file.substr(file.find_last_of('/') + 1));
    return FileResult::Of(0);
  }
  FileResult SyncFolder(int folder) override {
    const std::string path = PathOf(folder);
    if (Called("syncfolder " + path)) return Fail(EIO);
    if (fail_sync_folder) return Fail(EIO);
    for (const auto& [file, bytes] : files) Id(file);  // a file the test put there counts as flushed
    std::map<std::string, std::uint64_t> kept;
    for (const auto& [name, id] : durable_)
      if (File_Folder(name) != path) kept[name] = id;
    for (const auto& [file, bytes] : files) {
      if (File_Folder(file) != path) continue;
      const std::uint64_t id = ids_.at(file);
      auto entry = entries_.find(file);
      if (!fat || (entry != entries_.end() && entry->second == id)) {
        kept[file] = id;
      } else if (auto was = durable_.find(file); was != durable_.end()) {
        kept[file] = was->second;  // its entry still names the file it named
      }
    }
    durable_ = std::move(kept);
    return FileResult::Of(0);
  }
  std::uint64_t Random() override {
    if (randoms_given_ < randoms.size()) return randoms[randoms_given_++];
    return ++random_;
  }
  std::uint32_t User() override { return 1000; }

  std::size_t OpenHandles() const { return open_.size(); }

  // What the disk may hold after the program stopped: the names as they are
  // or only those flushed, each with its bytes as they are or only those
  // flushed. Renames and writes not yet flushed may each be there or not.
  Files AfterStop(bool flushed_names, bool flushed_bytes) {
    for (const auto& [path, bytes] : files) Id(path);  // a file the test put there counts as flushed
    Files left;
    auto bytes_of = [&](const std::string& path, std::uint64_t id) {
      if (!flushed_bytes) return files.count(path) ? files.at(path) : flushed_[id];
      auto f = flushed_.find(id);
      return f == flushed_.end() ? std::vector<std::uint8_t>{} : f->second;
    };
    if (flushed_names) {
      for (const auto& [path, id] : durable_) left[path] = bytes_of(path, id);
    } else {
      for (const auto& [path, bytes] : files) left[path] = bytes_of(path, ids_.at(path));
    }
    return left;
  }

 private:
  struct Handle {
    std::string path;
    std::uint64_t id;
    int mode;
    std::size_t pos = 0;
    int lock = -1;  // the kind held, or -1
  };
  // Logs a call and counts it; true when the program has stopped.
  bool Called(std::string entry) {
    log.push_back(std::move(entry));
    const int call = calls++;
    return stop_at >= 0 && call >= stop_at;
  }
  static FileResult Fail(int why) { return FileResult::Failed(why); }
  // A keeping of attributes, logged as `call`; where fail_attrs, `what`
  // could not be kept.
  FileResult Keep(const char* call, int from, int to, std::string& which, const char* what) {
    if (Called(call)) return Fail(EIO);
    if (!open_.count(from) || !open_.count(to)) return Fail(EBADF);
    if (!fail_attrs) return FileResult::Of(0);
    which = what;
    return Fail(EPERM);
  }
  FileResult StatPath(const std::string& path, FileStatus& st, bool follow) {
    if (!follow && symlinks.count(path)) {
      st = FileStatus{};
      st.kind = FileKind::kSymlink;
      st.inode = Id(path);
      st.owner = User();
      return FileResult::Of(0);
    }
    const std::string real = follow ? Follow(path) : path;
    if (!files.count(real)) {
      if (!IsFolder(real)) return Fail(ENOENT);
      st = FileStatus{};
      st.kind = FileKind::kDirectory;
      st.mode = 0755;
      st.owner = User();
      return FileResult::Of(0);
    }
    st = StatusOf(real, Id(real));
    return FileResult::Of(0);
  }
  // A folder: so marked, or the folder of a file or link.
  bool IsFolder(const std::string& path) const {
    if (auto kind = kinds.find(path); kind != kinds.end()) return kind->second == FileKind::kDirectory;
    auto holds = [&](const auto& names) {
      for (const auto& [name, _] : names)
        if (name.starts_with(path + "/")) return true;
      return false;
    };
    return path == "/" || path.empty() || holds(files) || holds(symlinks);
  }
  std::string PathOf(int folder) const {
    auto it = folders_.find(folder);
    return it == folders_.end() ? std::string() : it->second;
  }
  std::string In(int folder, const std::string& name) const { return File_Join(PathOf(folder), name); }
  std::string Follow(std::string path) const {
    for (int hops = 0; hops < 8 && symlinks.count(path); ++hops) path = symlinks.at(path);
    return path;
  }
  // The file's identity; a file the test put there is taken as flushed,
  // under a flushed name.
  std::uint64_t Id(const std::string& path) {
    auto it = ids_.find(path);
    if (it != ids_.end()) return it->second;
    const std::uint64_t id = next_id_++;
    ids_[path] = id;
    if (files.count(path)) {
      flushed_[id] = files[path];
      durable_[path] = id;
    }
    return id;
  }
  FileStatus StatusOf(const std::string& path, std::uint64_t id) {
    FileStatus st;
    auto kind = kinds.find(path);
    st.kind = kind == kinds.end() ? FileKind::kRegular : kind->second;
    st.device = 1;
    st.inode = id;
    auto links = link_counts.find(path);
    st.links = links == link_counts.end() ? 1 : links->second;
    st.mode = 0644;
    st.owner = User();
    st.group = 100;
    st.size = static_cast<long>(files[path].size());
    return st;
  }
  void Move(const std::string& from, const std::string& to) {
    const std::uint64_t id = Id(from);
    Id(to);
    files[to] = std::move(files[from]);
    files.erase(from);
    ids_.erase(from);
    ids_[to] = id;
    Repath(id, to);
  }
  // Open handles go with their file to its new name.
  void Repath(std::uint64_t id, const std::string& to) {
    for (auto& [h, handle] : open_)
      if (handle.id == id) handle.path = to;
  }
  FileResult NewHandle(const std::string& path, int mode) {
    int h = next_++;
    open_[h] = Handle{path, Id(path), mode};
    return FileResult::Of(h);
  }
  std::map<int, Handle> open_;
  std::map<std::string, std::uint64_t> ids_;       // each file's identity, by its name now
  std::map<std::uint64_t, std::vector<std::uint8_t>> flushed_;  // by identity
  std::map<std::string, std::uint64_t> durable_;   // the flushed names
  std::map<std::string, std::uint64_t> entries_;   // the file each name's entry was written for (FAT)
  std::map<int, std::string> folders_;             // the folder handles
  std::size_t randoms_given_ = 0;
  std::uint64_t random_ = 0;
  std::uint64_t next_id_ = 1;
  int next_ = 5;
};

// Puts `fs` under the file layer for the life of the scope. The command
// counts as having looked for the marker already and found none, so that
// the log holds the calls of the code under test alone.
class FileSystemScope {
 public:
  explicit FileSystemScope(FileSystem& fs) {
    scope_->files = &fs;
    scope_->marker_seen = false;
  }

 private:
  HostScope scope_;
};
