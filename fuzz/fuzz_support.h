// Shared pieces of the fuzz targets: a disk held in memory, so that a target
// never touches a real dictionary file, a check that stops the run with a
// report when an invariant of the program does not hold, and Shift-JIS seed
// data written as readable text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/utf8.h"

// Aborts the fuzzer run (a finding) when `cond` is false.
#define FUZZ_CHECK(cond)                                                      \
  do {                                                                        \
    if (!(cond)) {                                                            \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                           \
    }                                                                         \
  } while (0)

// The Shift-JIS (CP932) form of UTF-8 text: Sjis("ｱｲ") is B1 B2.
inline std::string Sjis(std::string_view utf8) {
  std::optional<std::string> sjis = Utf8_ToSjis(utf8);
  FUZZ_CHECK(sjis.has_value());
  return *sjis;
}

// Files as byte vectors keyed by path. Open never truncates, Create does;
// reading a write-only handle and writing a read-only one fail, as on the
// host. The empty path and a path ending in '/' name no file. One command
// runs at a time, so every lock is granted. A write can be made to fail, or
// to move one byte less, and the flush to fail.
class MemFileSystem : public FileSystem {
 public:
  std::map<std::string, std::vector<std::uint8_t>> files;

  // Faults, counted in write calls from the moment they are armed.
  int fail_write_in = -1;
  int short_write_in = -1;
  bool fail_sync = false;

  int Open(const std::string& path, int mode) override {
    if (mode < 0 || mode > 2 || !files.count(path)) return -1;
    return Add(path, mode);
  }
  int Create(const std::string& path) override {
    if (path.empty() || path.back() == '/') return -1;
    files[path].clear();
    return Add(path, kFileWrite);
  }
  int Close(int handle) override { return open_.erase(handle) ? 0 : -1; }
  long Read(int handle, std::span<std::uint8_t> buf) override {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileWrite) return -1;
    const std::vector<std::uint8_t>& f = files[it->second.path];
    std::size_t pos = it->second.pos, n = 0;
    while (n < buf.size() && pos + n < f.size()) {
      buf[n] = f[pos + n];
      ++n;
    }
    it->second.pos += n;
    return static_cast<long>(n);
  }
  long Write(int handle, std::span<const std::uint8_t> buf) override {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileRead) return -1;
    const bool fails = fail_write_in-- == 0;
    const bool short_one = short_write_in-- == 0;
    if (fails) return -1;
    if (short_one && !buf.empty()) buf = buf.first(buf.size() - 1);
    std::vector<std::uint8_t>& f = files[it->second.path];
    std::size_t pos = it->second.pos;
    if (f.size() < pos + buf.size()) f.resize(pos + buf.size());
    for (std::size_t i = 0; i < buf.size(); ++i) f[pos + i] = buf[i];
    it->second.pos += buf.size();
    return static_cast<long>(buf.size());
  }
  long Seek(int handle, int method, long distance) override {
    auto it = open_.find(handle);
    if (it == open_.end() || method < 0 || method > 2) return -1;
    long base = method == kSeekSet   ? 0
                : method == kSeekCur ? static_cast<long>(it->second.pos)
                                     : static_cast<long>(files[it->second.path].size());
    if (distance < -base) return -1;
    it->second.pos = static_cast<std::size_t>(base + distance);
    return base + distance;
  }
  int Sync(int handle) override { return open_.count(handle) && !fail_sync ? 0 : -1; }
  int Lock(int handle, int) override { return open_.count(handle) ? 0 : -1; }
  int Truncate(int handle, long length) override {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileRead || length < 0) return -1;
    files[it->second.path].resize(static_cast<std::size_t>(length));
    return 0;
  }
  int CreateTemp(const std::string& path, std::string& made) override {
    if (path.empty() || path.back() == '/') return -1;
    std::string name;
    do name = path + kTempMark + std::to_string(temps_++);
    while (files.count(name));
    files[name].clear();
    temps_made_.insert(name);
    made = name;
    return Add(name, kFileWrite);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (!files.count(from)) return -1;
    if (files.count(to)) return 1;
    files[to] = std::move(files[from]);
    files.erase(from);
    return 0;
  }
  int Remove(const std::string& path) override { return files.erase(path) ? 0 : -1; }

  // Handles still open: none once a command is over.
  std::size_t OpenCount() const { return open_.size(); }
  // Files made under a name of their own that are still there: none once a
  // command is over.
  // (A dictionary may be named like one: only the names made count.)
  std::size_t TempsLeft() const {
    std::size_t n = 0;
    for (const std::string& name : temps_made_) n += files.count(name);
    return n;
  }

 private:
  struct OpenFile {
    std::string path;
    int mode;
    std::size_t pos;
  };
  int Add(const std::string& path, int mode) {
    open_[next_] = OpenFile{path, mode, 0};
    return next_++;
  }
  static constexpr const char* kTempMark = ".tmp#";
  std::map<int, OpenFile> open_;
  int next_ = 3;
  int temps_ = 0;
  std::set<std::string> temps_made_;
};

// Installs a file system for the lifetime of the object.
class UseFileSystem {
 public:
  explicit UseFileSystem(FileSystem* fs) { scope_->files = fs; }
  UseFileSystem(const UseFileSystem&) = delete;
  UseFileSystem& operator=(const UseFileSystem&) = delete;

 private:
  HostScope scope_;
};
