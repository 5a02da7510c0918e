// Test support: an in-memory disk for the file layer, with faults to order.
//
// Files are byte vectors by path. Every call is logged; a read or write
// call can be made to fail (-1) or to move fewer bytes than asked, and
// open, create, sync, close and the other calls can be made to fail. Locks
// conflict between handles as advisory file locks do, and the first lock
// calls can be made to find the file busy.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "host/host.h"

class FakeFileSystem : public FileSystem {
 public:
  std::map<std::string, std::vector<std::uint8_t>> files;
  // "open P M", "create P", "read N", "write N", "seek M D", "sync", "close",
  // "lock K", "truncate N", "temp P", "rename A B", "remove P"
  std::vector<std::string> log;

  // Faults. Read and write calls are counted from 0 across all handles.
  int fail_read_at = -1;   // that read call answers -1
  int short_read_at = -1;  // that read call moves one byte less than it could
  int fail_write_at = -1;
  int short_write_at = -1;
  bool fail_open = false;
  bool fail_create = false;
  bool fail_sync = false;
  bool fail_close = false;
  bool fail_lock = false;
  int busy_locks = 0;  // this many lock calls find the file busy
  bool fail_truncate = false;
  bool fail_temp = false;
  bool fail_rename = false;

  int reads = 0;
  int writes = 0;

  int Open(const std::string& path, int mode) override {
    log.push_back("open " + path + " " + std::to_string(mode));
    if (fail_open || mode < 0 || mode > 2 || !files.count(path)) return -1;
    return NewHandle(path, mode);
  }
  int Create(const std::string& path) override {
    log.push_back("create " + path);
    if (fail_create) return -1;
    files[path].clear();
    return NewHandle(path, kFileWrite);
  }
  int Close(int handle) override {
    log.push_back("close");
    if (!open_.erase(handle)) return -1;
    return fail_close ? -1 : 0;
  }
  long Read(int handle, std::span<std::uint8_t> buf) override {
    log.push_back("read " + std::to_string(buf.size()));
    int call = reads++;
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileWrite || call == fail_read_at) return -1;
    Handle& h = it->second;
    const std::vector<std::uint8_t>& f = files[h.path];
    std::size_t avail = h.pos < f.size() ? f.size() - h.pos : 0;
    std::size_t n = std::min(avail, buf.size());
    if (call == short_read_at && n > 0) --n;
    std::copy_n(f.begin() + static_cast<long>(h.pos), n, buf.begin());
    h.pos += n;
    return static_cast<long>(n);
  }
  long Write(int handle, std::span<const std::uint8_t> buf) override {
    log.push_back("write " + std::to_string(buf.size()));
    int call = writes++;
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileRead || call == fail_write_at) return -1;
    Handle& h = it->second;
    std::size_t n = buf.size();
    if (call == short_write_at && n > 0) --n;
    std::vector<std::uint8_t>& f = files[h.path];
    if (f.size() < h.pos + n) f.resize(h.pos + n);
    std::copy_n(buf.begin(), n, f.begin() + static_cast<long>(h.pos));
    h.pos += n;
    return static_cast<long>(n);
  }
  long Seek(int handle, int method, long distance) override {
    log.push_back("seek " + std::to_string(method) + " " + std::to_string(distance));
    auto it = open_.find(handle);
    if (it == open_.end()) return -1;
    Handle& h = it->second;
    long base = method == kSeekSet   ? 0
                : method == kSeekCur ? static_cast<long>(h.pos)
                : method == kSeekEnd ? static_cast<long>(files[h.path].size())
                                     : -1;
    if (base < 0 || base + distance < 0) return -1;
    h.pos = static_cast<std::size_t>(base + distance);
    return static_cast<long>(h.pos);
  }
  int Sync(int handle) override {
    log.push_back("sync");
    if (!open_.count(handle)) return -1;
    return fail_sync ? -1 : 0;
  }
  int Lock(int handle, int kind) override {
    log.push_back("lock " + std::to_string(kind));
    auto it = open_.find(handle);
    if (it == open_.end() || fail_lock) return -1;
    if (busy_locks > 0) {
      --busy_locks;
      return 1;
    }
    for (const auto& [h, other] : open_) {
      if (h == handle || other.path != it->second.path || other.lock < 0) continue;
      if (kind == kLockExclusive || other.lock == kLockExclusive) return 1;
    }
    it->second.lock = kind;
    return 0;
  }
  int Truncate(int handle, long length) override {
    log.push_back("truncate " + std::to_string(length));
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileRead || fail_truncate || length < 0) return -1;
    files[it->second.path].resize(static_cast<std::size_t>(length));
    return 0;
  }
  int CreateTemp(const std::string& path, std::string& made) override {
    log.push_back("temp " + path);
    if (fail_temp || path.empty() || path.back() == '/') return -1;
    std::string name;
    do name = path + ".tmp" + std::to_string(temps_++);
    while (files.count(name));
    files[name].clear();
    made = name;
    return NewHandle(name, kFileWrite);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    log.push_back("rename " + from + " " + to);
    if (fail_rename || !files.count(from)) return -1;
    if (files.count(to)) return 1;
    files[to] = std::move(files[from]);
    files.erase(from);
    return 0;
  }
  int Remove(const std::string& path) override {
    log.push_back("remove " + path);
    return files.erase(path) ? 0 : -1;
  }

  std::size_t OpenHandles() const { return open_.size(); }

 private:
  struct Handle {
    std::string path;
    int mode;
    std::size_t pos = 0;
    int lock = -1;  // the kind held, or -1
  };
  int NewHandle(const std::string& path, int mode) {
    int h = next_++;
    open_[h] = Handle{path, mode};
    return h;
  }
  std::map<int, Handle> open_;
  int next_ = 5;
  int temps_ = 0;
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
