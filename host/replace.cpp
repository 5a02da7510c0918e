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
  (void)File_Remove(folder_.get(), temp_);
  (void)file_.Close();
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
  if (!folder.is_open()) return File_FailedWith(Err::kDictWriteCannotOpen, folder.error());
  for (int hops = 0; !parts.empty();) {
    std::string part = std::move(parts.front());
    parts.pop_front();
    const bool at_end = parts.empty();
    FileStatus st;
    if (const FileResult looked = part == ".." ? FileResult::Of(0) : File_StatIn(folder.get(), part, st); !looked.ok()) {
      if (at_end && looked.error == ENOENT) {  // a new file
        name_ = std::move(part);
        break;
      }
      return File_FailedWith(Err::kDictWriteCannotOpen, looked.error);
    }
    if (part != ".." && st.kind == FileKind::kSymlink) {
      FileStatus in;
      if (st.owner != File_User() && File_StatOpen(folder.get(), in).ok() && (in.mode & 022) != 0 &&
          st.owner != in.owner)
        return Status::Failed(Err::kDictForeignLink);
      if (++hops > kLinkHops) return File_FailedWith(Err::kDictWriteCannotOpen, ELOOP);
      std::string to;
      if (const FileResult read = File_ReadLink(folder.get(), part, to); !read.ok())
        return File_FailedWith(Err::kDictWriteCannotOpen, read.error);
      if (to.empty()) return File_FailedWith(Err::kDictWriteCannotOpen, ENOENT);
      if (at_end && (to.back() == '/' || to.ends_with("/.") || to.ends_with("/..") || to == "." || to == ".."))
        return File_FailedWith(Err::kDictWriteCannotOpen, EISDIR);
      std::deque<std::string> more = Parts(to);
      parts.insert(parts.begin(), more.begin(), more.end());
      if (to.front() == '/') {
        folder = FileHandle(File_OpenFolder(kHere, "/"));
        if (!folder.is_open()) return File_FailedWith(Err::kDictWriteCannotOpen, folder.error());
      }
      continue;
    }
    if (at_end) {
      name_ = std::move(part);
      break;
    }
    FileHandle next(File_OpenFolder(folder.get(), part));
    if (!next.is_open()) return File_FailedWith(Err::kDictWriteCannotOpen, next.error());
    folder = std::move(next);
  }
  if (name_.empty()) return File_FailedWith(Err::kDictWriteCannotOpen, EISDIR);
  folder_ = std::move(folder);
  return Status::Ok();
}

void Replacement::RemoveLeftovers(std::span<const std::uint8_t> signature) {
  std::vector<std::string> names;
  if (!File_List(folder_.get(), names).ok()) return;  // nothing is cleared away then
  std::array<std::uint8_t, 32> head;
  const std::size_t want = std::min(signature.size(), head.size());
  for (const std::string& name : names) {
    if (!IsTemporaryName(name)) continue;
    FileHandle left(File_OpenIn(folder_.get(), name, kFileRead));
    FileStatus held, named;
    if (!left.is_open() || !File_StatOpen(left.get(), held).ok()) continue;
    if (held.kind != FileKind::kRegular || held.links != 1 || held.owner != File_User()) continue;
    // A running command holds the lock of its file for as long as the file
    // is under that name: one that is not held is a stopped command's.
    if (File_Lock(left.get(), kLockExclusive).state != LockResult::kHeld) continue;
    if (!File_StatIn(folder_.get(), name, named).ok() || !File_Same(named, held)) continue;
    const FileResult read = File_Read(left.get(), std::span(head).first(want));
    if (!read.ok() || !std::equal(head.begin(), head.begin() + read.value, signature.begin())) continue;  // not one of ours
    (void)File_Remove(folder_.get(), name);
  }
}

Status Replacement::Create() {
  for (int tries = 0; tries < kCreateTries; ++tries) {
    temp_ = TempName(File_Random());
    FileHandle out(File_CreateNew(folder_.get(), temp_));
    if (!out.is_open()) {
      if (out.error() == EEXIST) continue;
      temp_.clear();
      return WithDetail(File_FailedWith(Err::kDictFolderRefused, out.error()), FolderShown());
    }
    const LockResult locked = File_Lock(out.get(), kLockExclusive);
    FileStatus mine, named;
    Status failed;
    if (locked.state == LockResult::kFailed) {
      failed = WithDetail(File_FailedWith(Err::kDictTempCannotLock, locked.error), FolderShown());
    } else if (const FileResult stat = File_StatOpen(out.get(), mine); !stat.ok()) {
      failed = File_FailedWith(Err::kDictWriteCannotOpen, stat.error);
    } else {
      // Until the lock was had, a command clearing away leftovers could take
      // the new file for one, and may have removed it: then another name.
      if (locked.state == LockResult::kBusy) continue;
      const FileResult looked = File_StatIn(folder_.get(), temp_, named);
      if (looked.ok() && File_Same(mine, named)) {
        file_ = std::move(out);
        return Status::Ok();
      }
      if (looked.ok() || looked.error == ENOENT) continue;
      failed = File_FailedWith(Err::kDictWriteCannotOpen, looked.error);
    }
    (void)File_Remove(folder_.get(), temp_);
    temp_.clear();
    return failed;
  }
  Status failed = WithDetail(File_FailedWith(Err::kDictTempInTheWay, EEXIST), File_Join(folder_path_, temp_));
  temp_.clear();
  return failed;
}

std::string Replacement::FolderShown() const { return folder_path_.empty() ? "." : folder_path_; }

Status Replacement::Write(std::span<const std::uint8_t> bytes) {
  if (const FileResult wrote = File_Write(file_.get(), bytes); !wrote.ok() || wrote.value != static_cast<long>(bytes.size()))
    return File_FailedWith(Err::kDictWriteCannotWrite, wrote.error);
  return Status::Ok();
}

Status Replacement::CopyFrom(int from, long offset, long size) {
  if (size <= 0) return Status::Ok();
  if (const FileResult at = File_Seek(from, kSeekSet, offset); !at.ok() || at.value != offset)
    return File_FailedWith(Err::kDictWriteCannotRead, at.error);
  std::vector<std::uint8_t> block(std::min(kBlock, static_cast<std::size_t>(size)));
  for (long left = size; left > 0;) {
    const std::span<std::uint8_t> part = std::span(block).first(std::min(block.size(), static_cast<std::size_t>(left)));
    const FileResult read = File_Read(from, part);
    if (!read.ok()) return File_FailedWith(Err::kDictWriteCannotRead, read.error);
    // A read gives less than asked only at the end of the file.
    if (read.value != static_cast<long>(part.size())) return File_FailedWith(Err::kDictWriteCannotRead, EIO);
    if (Status st = Write(part); !st.ok()) return st;
    left -= read.value;
  }
  return Status::Ok();
}

Status Replacement::KeepAll(int from, const FileStatus& like) {
  if (const FileResult owned = File_SetOwner(file_.get(), like); !owned.ok())
    return File_FailedWith(Err::kDictCannotKeepOwner, owned.error);
  std::string which;
  if (const FileResult kept = File_KeepAttributes(from, file_.get(), which); !kept.ok())
    return WithDetail(File_FailedWith(Err::kDictCannotKeepAttributes, kept.error), which);
  return Status::Ok();
}

Status Replacement::PutInPlace(const FileStatus* old) {
  const int folder = folder_.get();
  if (!old) {
    const FileResult renamed = File_Rename(folder, temp_, name_, RenameHow::kNoReplace);
    if (renamed.ok()) return Status::Ok();
    if (renamed.error == EEXIST) return File_FailedWith(Err::kDictWriteCannotOpen, EEXIST);  // a file has come to be there
    if (renamed.error != EINVAL) return File_FailedWith(Err::kDictWriteCannotWrite, renamed.error);
    // A file system that cannot rename without replacing: the name is
    // claimed by an empty file, made exclusively and locked, which the new
    // file then replaces.
    FileHandle claim(File_CreateNew(folder, name_));
    if (!claim.is_open()) return File_FailedWith(Err::kDictWriteCannotOpen, claim.error());
    // A claim that another command has locked meanwhile is not this one's
    // to fill.
    const LockResult locked = File_Lock(claim.get(), kLockExclusive);
    const FileResult replaced =
        locked.state == LockResult::kHeld ? File_Rename(folder, temp_, name_, RenameHow::kReplace)
                                          : FileResult::Failed(locked.state == LockResult::kBusy ? EWOULDBLOCK : locked.error);
    if (!replaced.ok()) {
      const Status failed = File_FailedWith(Err::kDictWriteCannotWrite, replaced.error);
      (void)File_Remove(folder, name_);
      return failed;
    }
    return Status::Ok();
  }
  const FileResult exchanged = File_Rename(folder, temp_, name_, RenameHow::kExchange);
  if (exchanged.ok()) {
    // What came out must be the file that was read: another one moved into
    // place meanwhile goes back, untouched.
    FileStatus out;
    if (File_StatIn(folder, temp_, out).ok() && File_Same(out, *old)) {
      (void)File_Remove(folder, temp_);  // a failure leaves a file the next write clears away
      return Status::Ok();
    }
    if (!File_Rename(folder, temp_, name_, RenameHow::kExchange).ok()) temp_.clear();  // not ours to remove now
    return Status::Failed(Err::kDictChanged);
  }
  if (exchanged.error == ENOENT) return Status::Failed(Err::kDictChanged);  // removed meanwhile
  if (exchanged.error != EINVAL) return File_FailedWith(Err::kDictWriteCannotWrite, exchanged.error);
  // No exchange on this file system (FAT): a last look, then the rename.
  FileStatus named;
  if (!File_StatIn(folder, name_, named).ok() || !File_Same(named, *old)) return Status::Failed(Err::kDictChanged);
  if (const FileResult renamed = File_Rename(folder, temp_, name_, RenameHow::kReplace); !renamed.ok())
    return File_FailedWith(Err::kDictWriteCannotWrite, renamed.error);
  return Status::Ok();
}

Status Replacement::Flush() {
  if (const FileResult synced = File_Sync(file_.get()); !synced.ok())
    return File_FailedWith(Err::kDictWriteCannotWrite, synced.error);
  return Status::Ok();
}

Status Replacement::Commit(const FileStatus* old, FileHandle* held) {
  if (Status st = PutInPlace(old); !st.ok()) return st;
  committed_ = true;
  // On msdos a rename gives a file the hidden attribute by whether its new
  // name begins with a dot: the old file's DOS attributes are given again
  // (the rest were kept as the file was made).
  // The file is in place by now: one whose attributes cannot be given
  // again is still flushed, and the failure says it is written.
  Status kept = Status::Ok();
  if (held) {
    std::string which;
    if (const FileResult dos = File_KeepDosAttributes(held->get(), file_.get(), which); !dos.ok())
      kept = WithDetail(File_FailedWith(Err::kDictAttributesNotKept, dos.error), which);
    (void)held->Close();
  }
  // A FAT file system writes a renamed file's directory entry when that
  // file is flushed; flushing its folder does not.
  Status flushed = Status::Ok();
  if (const FileResult synced = File_Sync(file_.get()); !synced.ok())
    flushed = File_FailedWith(Err::kDictNotFlushed, synced.error);
  else if (const FileResult folder_synced = File_SyncFolder(folder_.get()); !folder_synced.ok())
    flushed = File_FailedWith(Err::kDictFolderNotFlushed, folder_synced.error);
  // The lock on the new file goes with its handle; a close that fails now
  // loses nothing, since the bytes were flushed.
  (void)file_.Close();
  return flushed.ok() ? kept : flushed;
}
