#include "host/replace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <vector>

namespace {

// How many symbolic links a path may go through to its file, as the kernel
// allows.
constexpr int kLinkHops = 40;
// How many names a write tries for its new file before it gives up: each
// is taken only when another file has it already.
constexpr int kCreateTries = 16;
// The bytes a file holds after the part being replaced are copied in blocks
// of this size.
constexpr std::size_t kBlock = 64 * 1024;

// The parts of `path`, empty parts and "." left out.
std::deque<std::string> Parts(std::string_view path) {
  std::deque<std::string> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return parts;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether `name` is `head`, `digits` hexadecimal digits and `tail`, in any case.
bool HasForm(std::string_view name, std::string_view head, std::size_t digits, std::string_view tail) {
  if (name.size() != head.size() + digits + tail.size()) return false;
  auto same = [](std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
      return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
    });
  };
  const std::string_view digits_part = name.substr(head.size(), digits);
  return same(name.substr(0, head.size()), head) && std::all_of(digits_part.begin(), digits_part.end(), IsHex) &&
         same(name.substr(head.size() + digits), tail);
}

std::string TempName(std::uint64_t random) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "MN";
  for (int shift = 20; shift >= 0; shift -= 4) name += kHex[(random >> shift) & 0xF];
  return name + ".TMP";
}

Status WithDetail(Status st, std::string detail) {
  st.detail = std::move(detail);
  return st;
}

}  // namespace

bool Replacement::IsTemporaryName(std::string_view name) {
  return HasForm(name, "MN", 6, ".TMP") || HasForm(name, ".mn", 16, ".tmp");
}

Replacement::~Replacement() { RollBack(); }

void Replacement::RollBack() {
  if (committed_ || temp_.empty() || !file_.is_open()) return;
  // Removed while the lock is still held, so that no other command takes
  // the name for one it may clear away meanwhile.
  File_Remove(folder_.get(), temp_);
  file_.Close();
  temp_.clear();
}

Status Replacement::Begin(const std::string& path, std::span<const std::uint8_t> signature) {
  if (Status st = OpenFolder(path); !st.ok()) return st;
  RemoveLeftovers(signature);
  return Create();
}

Status Replacement::OpenFolder(const std::string& path) {
  if (path.empty()) return File_FailedWith(Err::kDictWriteCannotOpen, ENOENT);
  const std::string_view last = std::string_view(path).substr(path.find_last_of('/') + 1);
  if (last.empty() || last == "." || last == "..") return File_FailedWith(Err::kDictWriteCannotOpen, EISDIR);
  folder_path_ = File_Folder(path);
  std::deque<std::string> parts = Parts(path);
  FileHandle folder(File_OpenFolder(kHere, path.front() == '/' ? "/" : "."));
  if (!folder.is_open()) return File_Failed(Err::kDictWriteCannotOpen);
  for (int hops = 0; !parts.empty();) {
    std::string part = std::move(parts.front());
    parts.pop_front();
    const bool at_end = parts.empty();
    FileStatus st;
    if (part != ".." && File_StatIn(folder.get(), part, st) != 0) {
      if (at_end && File_Error() == ENOENT) {  // a new file
        name_ = std::move(part);
        break;
      }
      return File_Failed(Err::kDictWriteCannotOpen);
    }
    if (part != ".." && st.kind == FileKind::kSymlink) {
      FileStatus in;
      if (st.owner != File_User() && File_StatOpen(folder.get(), in) == 0 && (in.mode & 022) != 0 &&
          st.owner != in.owner)
        return Status::Failed(Err::kDictForeignLink);
      if (++hops > kLinkHops) return File_FailedWith(Err::kDictWriteCannotOpen, ELOOP);
      std::string to;
      if (File_ReadLink(folder.get(), part, to) != 0) return File_Failed(Err::kDictWriteCannotOpen);
      if (to.empty()) return File_FailedWith(Err::kDictWriteCannotOpen, ENOENT);
      if (at_end && (to.back() == '/' || to.ends_with("/.") || to.ends_with("/..") || to == "." || to == ".."))
        return File_FailedWith(Err::kDictWriteCannotOpen, EISDIR);
      std::deque<std::string> more = Parts(to);
      parts.insert(parts.begin(), more.begin(), more.end());
      if (to.front() == '/') {
        folder = FileHandle(File_OpenFolder(kHere, "/"));
        if (!folder.is_open()) return File_Failed(Err::kDictWriteCannotOpen);
      }
      continue;
    }
    if (at_end) {
      name_ = std::move(part);
      break;
    }
    FileHandle next(File_OpenFolder(folder.get(), part));
    if (!next.is_open()) return File_Failed(Err::kDictWriteCannotOpen);
    folder = std::move(next);
  }
  if (name_.empty()) return File_FailedWith(Err::kDictWriteCannotOpen, EISDIR);
  folder_ = std::move(folder);
  return Status::Ok();
}

void Replacement::RemoveLeftovers(std::span<const std::uint8_t> signature) {
  std::vector<std::string> names;
  if (File_List(folder_.get(), names) != 0) return;  // nothing is cleared away then
  std::array<std::uint8_t, 32> head;
  const std::size_t want = std::min(signature.size(), head.size());
  for (const std::string& name : names) {
    if (!IsTemporaryName(name)) continue;
    FileHandle left(File_OpenIn(folder_.get(), name, kFileRead));
    FileStatus held, named;
    if (!left.is_open() || File_StatOpen(left.get(), held) != 0) continue;
    if (held.kind != FileKind::kRegular || held.links != 1 || held.owner != File_User()) continue;
    // A running command holds the lock of its file for as long as the file
    // is under that name: one that is not held is a stopped command's.
    if (File_Lock(left.get(), kLockExclusive) != 0) continue;
    if (File_StatIn(folder_.get(), name, named) != 0 || !File_Same(named, held)) continue;
    const long n = File_Read(left.get(), std::span(head).first(want));
    if (n < 0 || !std::equal(head.begin(), head.begin() + n, signature.begin())) continue;  // not one of ours
    File_Remove(folder_.get(), name);
  }
}

Status Replacement::Create() {
  for (int tries = 0; tries < kCreateTries; ++tries) {
    temp_ = TempName(File_Random());
    FileHandle out(File_CreateNew(folder_.get(), temp_));
    if (!out.is_open()) {
      if (File_Error() == EEXIST) continue;
      temp_.clear();
      return WithDetail(File_Failed(Err::kDictFolderRefused), FolderShown());
    }
    const int locked = File_Lock(out.get(), kLockExclusive);
    FileStatus mine, named;
    Status failed;
    if (locked < 0) {
      failed = WithDetail(File_Failed(Err::kDictTempCannotLock), FolderShown());
    } else if (File_StatOpen(out.get(), mine) != 0) {
      failed = File_Failed(Err::kDictWriteCannotOpen);
    } else {
      // Until the lock was had, a command clearing away leftovers could take
      // the new file for one, and may have removed it: then another name.
      const int looked = locked == 0 ? File_StatIn(folder_.get(), temp_, named) : -1;
      if (looked == 0 && File_Same(mine, named)) {
        file_ = std::move(out);
        return Status::Ok();
      }
      if (locked == 1 || looked == 0 || File_Error() == ENOENT) continue;
      failed = File_Failed(Err::kDictWriteCannotOpen);
    }
    File_Remove(folder_.get(), temp_);
    temp_.clear();
    return failed;
  }
  Status failed = WithDetail(File_FailedWith(Err::kDictTempInTheWay, EEXIST), File_Join(folder_path_, temp_));
  temp_.clear();
  return failed;
}

std::string Replacement::FolderShown() const { return folder_path_.empty() ? "." : folder_path_; }

Status Replacement::Write(std::span<const std::uint8_t> bytes) {
  if (File_Write(file_.get(), bytes) != static_cast<long>(bytes.size()))
    return File_Failed(Err::kDictWriteCannotWrite);
  return Status::Ok();
}

Status Replacement::CopyFrom(int from, long offset, long size) {
  if (size <= 0) return Status::Ok();
  if (File_Seek(from, kSeekSet, offset) != offset) return File_Failed(Err::kDictWriteCannotRead);
  std::vector<std::uint8_t> block(std::min(kBlock, static_cast<std::size_t>(size)));
  for (long left = size; left > 0;) {
    const std::span<std::uint8_t> part = std::span(block).first(std::min(block.size(), static_cast<std::size_t>(left)));
    const long n = File_Read(from, part);
    if (n < 0) return File_Failed(Err::kDictWriteCannotRead);
    // A read gives less than asked only at the end of the file.
    if (n != static_cast<long>(part.size())) return File_FailedWith(Err::kDictWriteCannotRead, EIO);
    if (Status st = Write(part); !st.ok()) return st;
    left -= n;
  }
  return Status::Ok();
}

Status Replacement::KeepAll(int from, const FileStatus& like) {
  if (File_SetOwner(file_.get(), like) != 0) return File_Failed(Err::kDictCannotKeepOwner);
  std::string which;
  if (File_KeepAttributes(from, file_.get(), which) != 0)
    return WithDetail(File_Failed(Err::kDictCannotKeepAttributes), which);
  return Status::Ok();
}

Status Replacement::PutInPlace(const FileStatus* old) {
  const int folder = folder_.get();
  if (!old) {
    const int renamed = File_Rename(folder, temp_, name_, RenameHow::kNoReplace);
    if (renamed == 1) return File_FailedWith(Err::kDictWriteCannotOpen, EEXIST);  // a file has come to be there
    if (renamed == 0) return Status::Ok();
    if (File_Error() != EINVAL) return File_Failed(Err::kDictWriteCannotWrite);
    // A file system that cannot rename without replacing: the name is
    // claimed by an empty file, made exclusively and locked, which the new
    // file then replaces.
    FileHandle claim(File_CreateNew(folder, name_));
    if (!claim.is_open())
      return File_Error() == EEXIST ? File_FailedWith(Err::kDictWriteCannotOpen, EEXIST)
                                    : File_Failed(Err::kDictWriteCannotOpen);
    if (File_Lock(claim.get(), kLockExclusive) != 0 || File_Rename(folder, temp_, name_, RenameHow::kReplace) != 0) {
      const Status failed = File_Failed(Err::kDictWriteCannotWrite);
      File_Remove(folder, name_);
      return failed;
    }
    return Status::Ok();
  }
  if (File_Rename(folder, temp_, name_, RenameHow::kExchange) == 0) {
    // What came out must be the file that was read: another one moved into
    // place meanwhile goes back, untouched.
    FileStatus out;
    if (File_StatIn(folder, temp_, out) == 0 && File_Same(out, *old)) {
      File_Remove(folder, temp_);  // a failure leaves a file the next write clears away
      return Status::Ok();
    }
    if (File_Rename(folder, temp_, name_, RenameHow::kExchange) != 0) temp_.clear();  // not ours to remove now
    return Status::Failed(Err::kDictChanged);
  }
  if (File_Error() == ENOENT) return Status::Failed(Err::kDictChanged);  // removed meanwhile
  if (File_Error() != EINVAL) return File_Failed(Err::kDictWriteCannotWrite);
  // No exchange on this file system (FAT): a last look, then the rename.
  FileStatus named;
  if (File_StatIn(folder, name_, named) != 0 || !File_Same(named, *old)) return Status::Failed(Err::kDictChanged);
  if (File_Rename(folder, temp_, name_, RenameHow::kReplace) != 0) return File_Failed(Err::kDictWriteCannotWrite);
  return Status::Ok();
}

Status Replacement::Flush() {
  if (File_Sync(file_.get()) != 0) return File_Failed(Err::kDictWriteCannotWrite);
  return Status::Ok();
}

Status Replacement::Commit(const FileStatus* old, FileHandle* held) {
  if (Status st = PutInPlace(old); !st.ok()) return st;
  committed_ = true;
  // On msdos a rename gives a file the hidden attribute by whether its new
  // name begins with a dot: the old file's attributes are given again.
  std::string which;
  if (held && File_KeepAttributes(held->get(), file_.get(), which) != 0)
    return WithDetail(File_Failed(Err::kDictCannotKeepAttributes), which);
  if (held) held->Close();
  // A FAT file system writes a renamed file's directory entry when that
  // file is flushed; flushing its folder does not.
  Status flushed = File_Sync(file_.get()) == 0 ? Status::Ok() : File_Failed(Err::kDictNotFlushed);
  if (flushed.ok() && File_SyncFolder(folder_.get()) != 0) flushed = File_Failed(Err::kDictFolderNotFlushed);
  // The lock on the new file goes with its handle; a close that fails now
  // loses nothing, since the bytes were flushed.
  file_.Close();
  return flushed;
}
