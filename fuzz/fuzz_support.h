// What the fuzz targets share: a disk held in memory, so that a target
// never touches a real dictionary file, a check that stops the run with a
// report when an invariant of the program does not hold, and Shift-JIS seed
// data written as readable text.
#pragma once

#include <cerrno>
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

// Files as byte vectors keyed by path, each a regular file with one name and
// no symbolic links. Open never truncates; reading a write-only handle and
// writing a read-only one fail, as on the host. The empty path and a path
// ending in '/' name no file. One command runs at a time, so every lock is
// granted. A write can be made to fail, or to move one byte less, and the
// flush to fail.
class MemFileSystem : public FileSystem {
 public:
  std::map<std::string, std::vector<std::uint8_t>> files;

  // Faults, counted in write calls from the moment they are armed.
  int fail_write_in = -1;
  int short_write_in = -1;
  bool fail_sync = false;

  FileResult Open(const std::string& path, int mode) override {
    if (mode < 0 || mode > 2) return Fail(EINVAL);
    if (!files.count(path)) return Fail(ENOENT);
    return Add(path, mode);
  }
  FileResult Close(int handle) override { return open_.erase(handle) ? FileResult::Of(0) : Fail(EBADF); }
  FileResult Read(int handle, std::span<std::uint8_t> buf) override {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileWrite) return Fail(EBADF);
    const std::vector<std::uint8_t>& f = files[it->second.path];
    std::size_t pos = it->second.pos, n = 0;
    while (n < buf.size() && pos + n < f.size()) {
      buf[n] = f[pos + n];
      ++n;
    }
    it->second.pos += n;
    return FileResult::Of(static_cast<long>(n));
  }
  FileResult Write(int handle, std::span<const std::uint8_t> buf) override {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.mode == kFileRead) return Fail(EBADF);
    const bool fails = fail_write_in-- == 0;
    const bool short_one = short_write_in-- == 0;
    if (fails) return Fail(EIO);
    const bool cut = short_one && !buf.empty();
    if (cut) buf = buf.first(buf.size() - 1);
    std::vector<std::uint8_t>& f = files[it->second.path];
    std::size_t pos = it->second.pos;
    if (f.size() < pos + buf.size()) f.resize(pos + buf.size());
    for (std::size_t i = 0; i < buf.size(); ++i) f[pos + i] = buf[i];
    it->second.pos += buf.size();
    // A write cut short says why, as the host's does: the disk is full.
    if (cut) return FileResult::Failed(ENOSPC, static_cast<long>(buf.size()));
    return FileResult::Of(static_cast<long>(buf.size()));
  }
  FileResult Seek(int handle, int method, long distance) override {
    auto it = open_.find(handle);
    if (it == open_.end() || method < 0 || method > 2) return Fail(EINVAL);
    long base = method == kSeekSet   ? 0
                : method == kSeekCur ? static_cast<long>(it->second.pos)
                                     : static_cast<long>(files[it->second.path].size());
    if (distance < -base) return Fail(EINVAL);
    it->second.pos = static_cast<std::size_t>(base + distance);
    return FileResult::Of(base + distance);
  }
  FileResult Sync(int handle) override { return open_.count(handle) && !fail_sync ? FileResult::Of(0) : Fail(EIO); }
  LockResult Lock(int handle, int) override {
    return open_.count(handle) ? LockResult::Held() : LockResult::Failed(EBADF);
  }
  FileResult StatOpen(int handle, FileStatus& st) override {
    auto it = open_.find(handle);
    return it == open_.end() ? Fail(EBADF) : StatusOf(it->second.path, st);
  }
  FileResult Stat(const std::string& path, FileStatus& st, bool) override {
    return files.count(path) ? StatusOf(path, st) : Fail(ENOENT);
  }
  FileResult SetOwner(int handle, const FileStatus&) override {
    return open_.count(handle) ? FileResult::Of(0) : Fail(EBADF);
  }
  FileResult KeepAttributes(int from, int to, std::string&) override {
    return open_.count(from) && open_.count(to) ? FileResult::Of(0) : Fail(EBADF);
  }
  FileResult KeepDosAttributes(int from, int to, std::string&) override {
    return open_.count(from) && open_.count(to) ? FileResult::Of(0) : Fail(EBADF);
  }
  // One folder, the current one, holds every file; its handle is none of a
  // file's.
  static constexpr int kFolder = 1;
  FileResult OpenFolder(int, const std::string&) override { return FileResult::Of(kFolder); }
  FileResult OpenIn(int, const std::string& name, int mode) override { return Open(name, mode); }
  FileResult CreateNew(int, const std::string& path) override {
    if (path.empty() || path.back() == '/') return Fail(ENOENT);
    if (files.count(path)) return Fail(EEXIST);
    files[path].clear();
    temps_made_.insert(path);
    return Add(path, kFileWrite);
  }
  FileResult StatIn(int, const std::string& name, FileStatus& st) override { return Stat(name, st, false); }
  FileResult ReadLink(int, const std::string&, std::string&) override { return Fail(EINVAL); }
  FileResult Rename(int, const std::string& from, const std::string& to, RenameHow how) override {
    if (!files.count(from)) return Fail(ENOENT);
    if (how == RenameHow::kNoReplace && files.count(to)) return Fail(EEXIST);
    if (how == RenameHow::kExchange) {
      if (!files.count(to)) return Fail(ENOENT);
      std::swap(files[from], files[to]);
      std::swap(ids_[from], ids_[to]);
      return FileResult::Of(0);
    }
    files[to] = std::move(files[from]);
    files.erase(from);
    Rekey(from, to);
    return FileResult::Of(0);
  }
  FileResult Remove(int, const std::string& path) override {
    ids_.erase(path);
    return files.erase(path) ? FileResult::Of(0) : Fail(ENOENT);
  }
  FileResult List(int, std::vector<std::string>& names) override {
    names.clear();
    for (const auto& [name, bytes] : files) names.push_back(name);
    return FileResult::Of(0);
  }
  FileResult SyncFolder(int) override { return FileResult::Of(0); }
  std::uint64_t Random() override { return ++random_; }
  std::uint32_t User() override { return 0; }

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
  static FileResult Fail(int why) { return FileResult::Failed(why); }
  // Each file is one of its own, known by a number it keeps when renamed.
  FileResult StatusOf(const std::string& path, FileStatus& st) {
    st = FileStatus{};
    st.kind = FileKind::kRegular;
    auto [id, made] = ids_.try_emplace(path, next_id_);
    if (made) ++next_id_;
    st.inode = id->second;
    st.mode = 0644;
    st.size = static_cast<long>(files[path].size());
    return FileResult::Of(0);
  }
  FileResult Add(const std::string& path, int mode) {
    open_[next_] = OpenFile{path, mode, 0};
    return FileResult::Of(next_++);
  }
  void Rekey(const std::string& from, const std::string& to) {
    ids_.erase(to);
    if (auto it = ids_.find(from); it != ids_.end()) {
      ids_[to] = it->second;
      ids_.erase(it);
    }
  }
  std::map<int, OpenFile> open_;
  std::map<std::string, std::uint64_t> ids_;
  std::uint64_t next_id_ = 1;
  int next_ = 3;
  std::set<std::string> temps_made_;
  std::uint64_t random_ = 0;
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
