#include "dict/dict.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "host/host.h"
#include "host/memory.h"

namespace {

// The word area is laid out here before the file is opened.
std::array<std::uint8_t, kWordAreaSize> g_word_area;
// A file's header and word area are read here; its learning area goes
// straight to the dictionary's own.
std::array<std::uint8_t, kLearningOffset> g_file;

// How often a command opens the file a name has come to name meanwhile
// before it gives up: each time, another command has most often written
// the dictionary while this one waited for it.
constexpr int kOpenTries = 1000;
// How many symbolic links a name may go through to its file.
constexpr int kLinkHops = 40;

bool WriteAll(int handle, std::span<const std::uint8_t> bytes) {
  return File_Write(handle, bytes) == static_cast<long>(bytes.size());
}

// Opens the dictionary's file, acquires the lock `dict.locking` on it and makes
// sure the name still names the file locked: when another command has
// renamed a new file into place meanwhile, that one is opened. `missing` is
// set when there is no file to open.
Status OpenLocked(Dict& dict, FileHandle& file, FileStatus& st, bool& missing) {
  missing = false;
  for (int tries = 1;; ++tries) {
    // A command that writes opens the file for writing too, never to write
    // through it but to learn, as the system decides, whether it may.
    dict.read_only = 0;
    if (dict.locking == kLockExclusive) file = FileHandle(File_Open(dict.filename, kFileReadWrite));
    if (!file.is_open()) {
      if (dict.locking == kLockExclusive) dict.read_only = File_Error() ? File_Error() : EACCES;
      file = FileHandle(File_Open(dict.filename, kFileRead));
    }
    if (!file.is_open()) {
      missing = true;
      return File_Failed(Err::kDictReadCannotOpen);
    }
    if (File_StatOpen(file.get(), st) != 0) return File_Failed(Err::kDictReadCannotRead);
    // A FIFO would wait for a writer, a device or folder is no dictionary.
    if (st.kind != FileKind::kRegular) {
      file.Close();
      return Status::Failed(Err::kDictNotRegular);
    }
    if (Status locked = Dict_Lock(dict, file.get()); !locked.ok()) {
      file.Close();
      return locked;
    }
    FileStatus now;
    if (File_Stat(dict.filename, now) == 0 && File_Same(now, st)) return Status::Ok();
    file.Close();
    if (tries == kOpenTries) return Status::Failed(Err::kDictKeptChanging);
  }
}

// The file a write goes to: the one `path` names, through its symbolic
// links, which stay. A link that another user owns, in a folder that others
// may write and that is not theirs, is not followed (as the kernel does in
// sticky folders): such a link may have been put there to make the write go
// elsewhere.
Status WriteTarget(const std::string& path, std::string& target) {
  if (path.empty()) return File_FailedWith(Err::kDictWriteCannotOpen, ENOENT);
  if (path.back() == '/') return File_FailedWith(Err::kDictWriteCannotOpen, EISDIR);  // names a folder
  target = path;
  for (int hops = 0; hops < kLinkHops; ++hops) {
    FileStatus link;
    if (File_Stat(target, link, false) != 0 || link.kind != FileKind::kSymlink) return Status::Ok();
    const std::string folder = File_Folder(target);
    FileStatus in;
    if (link.owner != File_User() && File_Stat(folder.empty() ? "." : folder, in) == 0 &&
        (in.mode & 022) != 0 && link.owner != in.owner)
      return Status::Failed(Err::kDictForeignLink);
    std::string to;
    if (File_ReadLink(target, to) != 0) return File_Failed(Err::kDictWriteCannotOpen);
    target = File_Join(folder, to);
  }
  return File_FailedWith(Err::kDictWriteCannotOpen, ELOOP);
}

// Removes a file that a stopped writer left under `temp`: only one that no
// running command holds, and only a plain file under that very name.
Status RemoveLeftover(const std::string& temp) {
  FileHandle left(File_Open(temp, kFileRead));
  FileStatus held, named;
  if (!left.is_open() || File_StatOpen(left.get(), held) != 0) return File_Failed(Err::kDictWriteCannotOpen);
  const int r = File_Lock(left.get(), kLockExclusive);
  if (r == 1) return Status::Failed(Err::kDictWriteBusy);
  if (r != 0 || File_Stat(temp, named, false) != 0) return File_Failed(Err::kDictWriteCannotOpen);
  // A file other than the one locked is under the name now: it is left, and the name stays taken.
  if (named.kind != FileKind::kRegular || !File_Same(named, held))
    return File_FailedWith(Err::kDictWriteCannotOpen, EEXIST);
  if (File_Remove(temp) != 0) return File_Failed(Err::kDictWriteCannotOpen);
  return Status::Ok();
}

// Makes the new file under `temp` and locks it, so that no other command
// mistakes it for a leftover while it is written.
Status CreateTemp(const std::string& temp, FileHandle& out) {
  out = FileHandle(File_CreateNew(temp));
  if (!out.is_open() && File_Error() == EEXIST) {
    if (Status st = RemoveLeftover(temp); !st.ok()) return st;
    out = FileHandle(File_CreateNew(temp));
  }
  if (!out.is_open()) return File_Failed(Err::kDictWriteCannotOpen);
  if (File_Lock(out.get(), kLockExclusive) != 0) {
    const Status failed = File_Failed(Err::kDictWriteCannotOpen);
    out.Close();
    File_Remove(temp);
    return failed;
  }
  return Status::Ok();
}

// The bytes an existing file holds after the dictionary's 32768, which a
// write keeps, read through the handle that holds the lock.
Status ReadTail(const Dict& dict, std::vector<std::uint8_t>& tail) {
  FileStatus st;
  if (File_StatOpen(dict.held.get(), st) != 0) return File_Failed(Err::kDictWriteCannotRead);
  if (st.size <= static_cast<long>(kDictFileSize)) return Status::Ok();
  if (Status grown = Mem_Guard(Err::kNoMemoryWork, [&] { tail.resize(static_cast<std::size_t>(st.size) - kDictFileSize); });
      !grown.ok())
    return grown;
  if (File_Seek(dict.held.get(), kSeekSet, static_cast<long>(kDictFileSize)) != static_cast<long>(kDictFileSize))
    return File_Failed(Err::kDictWriteCannotRead);
  if (const long n = File_Read(dict.held.get(), tail); n != static_cast<long>(tail.size()))
    return n < 0 ? File_Failed(Err::kDictWriteCannotRead)
                 : File_FailedWith(Err::kDictWriteCannotRead, EIO);  // the file ended before its size
  return Status::Ok();
}

// True when `path` and `target` still name the file the command locked and read.
bool StillNamed(const Dict& dict, const std::string& target) {
  FileStatus named, at;
  return File_Stat(dict.filename, named) == 0 && File_Same(named, dict.status) &&
         File_Stat(target, at, false) == 0 && File_Same(at, dict.status);
}

// Writes the whole new file under a name of its own in the folder of the
// dictionary's file, flushes it, renames it over the dictionary (or, for a
// new one, into place unless a file has come to be there) and flushes the
// folder. The old file is never written: at every moment the name holds the
// old dictionary or the new one, and a failure before the rename leaves the
// old one as it was.
Status WriteReplacing(Dict& dict) {
  std::string target;
  if (Status st = WriteTarget(dict.filename, target); !st.ok()) return st;
  std::vector<std::uint8_t> tail;
  if (dict.found) {
    if (dict.read_only) return File_FailedWith(Err::kDictWriteCannotOpen, dict.read_only);
    // Replacing a file with other names would leave them naming the old one.
    if (dict.status.links > 1) return Status::Failed(Err::kDictHardLinks);
    if (Status st = ReadTail(dict, tail); !st.ok()) return st;
  }
  const std::string temp = Dict_TempPath(target);
  const std::string folder = File_Folder(target);  // nothing is allocated once the new file is in place
  FileHandle out;
  if (Status st = CreateTemp(temp, out); !st.ok()) return st;
  // `failed` keeps the system's reason from before the new file is removed.
  auto fail = [&](Status failed) {
    out.Close();
    File_Remove(temp);
    return failed;
  };
  if (dict.found && File_SetOwner(out.get(), dict.status) != 0) return fail(File_Failed(Err::kDictCannotKeepOwner));
  if (!WriteAll(out.get(), dict.index->image) || !WriteAll(out.get(), g_word_area) ||
      !WriteAll(out.get(), dict.learning) || (!tail.empty() && !WriteAll(out.get(), tail)) ||
      File_Sync(out.get()) != 0)
    return fail(File_Failed(Err::kDictWriteCannotWrite));
  if (dict.found) {
    if (!StillNamed(dict, target)) return fail(Status::Failed(Err::kDictChanged));
    if (File_Rename(temp, target) != 0) return fail(File_Failed(Err::kDictWriteCannotWrite));
  } else {
    int renamed = File_RenameNoReplace(temp, target);
    if (renamed != 0)  // 1: a file has come to be there
      return fail(renamed == 1 ? File_FailedWith(Err::kDictWriteCannotOpen, EEXIST)
                               : File_Failed(Err::kDictWriteCannotWrite));
  }
  const Status flushed = File_SyncFolder(folder) == 0 ? Status::Ok() : File_Failed(Err::kDictFolderNotFlushed);
  // The lock on the new file goes with its handle; a close that fails now
  // loses nothing, since the bytes were flushed.
  out.Close();
  return flushed;
}

}  // namespace

std::string Dict_TempPath(const std::string& target) {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (unsigned char c : File_Name(target)) hash = (hash ^ c) * 1099511628211u;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = ".mn";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];
  name += ".tmp";
  return File_Join(File_Folder(target), name);
}

std::unique_ptr<Dict> Dict_New(std::string_view path, Status* why) {
  Status st;
  auto dict = Mem_New<Dict>();
  if (!dict) st = Status::Memory(Err::kNoMemoryDict);
  if (dict && st.ok()) st = Mem_Guard(Err::kNoMemoryDictFilename, [&] { dict->filename = path; });
  if (dict && st.ok()) {
    dict->index = Index_New();
    if (!dict->index) st = Status::Memory(Err::kNoMemoryIndex);
  }
  if (dict && st.ok()) st = Mem_Guard(Err::kNoMemoryDictLearning, [&] { dict->learning.assign(kLearningSize, 0); });
  if (why) *why = st;
  if (!st.ok()) return nullptr;
  return dict;
}

Status Dict_Lock(const Dict& dict, int handle) {
  using std::chrono::milliseconds;
  const LockWait wait = Host_Get().lock_wait;
  Clock& clock = *Host_Get().clock;
  const auto start = clock.Steady();
  milliseconds pause(1);
  bool said = false;
  for (;;) {
    int r = File_Lock(handle, dict.locking);
    if (r == 0) return Status::Ok();
    if (r < 0) return File_Failed(Err::kDictCannotLock);
    auto waited = clock.Steady() - start;
    if (waited >= wait.give_up) {
      long secs = std::chrono::duration_cast<std::chrono::seconds>(wait.give_up).count();
      return Status::Failed(Err::kDictLockGaveUp, secs);
    }
    if (!said && waited >= wait.notice) {
      if (dict.waiting) dict.waiting(dict);
      said = true;
    }
    // Short at first, since the other command is most often almost done.
    clock.Sleep(std::min<std::chrono::steady_clock::duration>(pause, wait.give_up - waited));
    pause = std::min(pause * 2, milliseconds(20));
  }
}

Status Dict_Read(Dict& dict, UWS& set) {
  Dict_Release(dict);  // a second read gives up the lock of the first
  FileHandle file;
  FileStatus st;
  bool missing;
  if (Status opened = OpenLocked(dict, file, st, missing); !opened.ok()) return opened;
  // The parts are read in the order of the file, and a part the file does
  // not hold whole makes it no dictionary. The learning area is read into
  // its place, so that its bytes are not copied (nor another 16 KiB of
  // memory touched) on the way.
  long n = File_Read(file.get(), g_file);
  if (n < 0) return File_Failed(Err::kDictReadCannotRead);
  std::span<const std::uint8_t> bytes = std::span(g_file).first(static_cast<std::size_t>(n));
  if (Status st = Index_Read(*dict.index, bytes); !st.ok()) return st;
  if (Status st = Dict_ReadWords(*dict.index, bytes.subspan(kHeaderSize), set); !st.ok()) return st;
  if (bytes.size() < kLearningOffset) return Status::Failed(Err::kNotUserDictionary);
  const long m = File_Read(file.get(), dict.learning);
  if (m != static_cast<long>(kLearningSize)) {
    std::fill(dict.learning.begin(), dict.learning.end(), 0);  // no half of another file's
    return m < 0 ? File_Failed(Err::kDictReadCannotRead) : Status::Failed(Err::kNotUserDictionary);
  }
  dict.held = std::move(file);
  dict.status = st;
  dict.found = true;
  return Status::Ok();
}

void Dict_Release(Dict& dict) {
  dict.held.Close();
  dict.found = false;
}

Status Dict_Claim(Dict& dict) {
  Dict_Release(dict);
  FileHandle file;
  FileStatus st;
  bool missing;
  if (Status opened = OpenLocked(dict, file, st, missing); !opened.ok())
    return missing ? Status::Ok() : opened;  // none there: a new one is made
  std::array<std::uint8_t, kSignatureBytes> head;
  long n = File_Read(file.get(), head);
  if (n < 0) return File_Failed(Err::kDictClaimCannotRead);
  if (n > 0 && !Index_HasSignature(std::span(head).first(static_cast<std::size_t>(n))))
    return Status::Failed(Err::kNotDictionaryLeft);
  dict.held = std::move(file);
  dict.status = st;
  dict.found = true;
  return Status::Ok();
}

Status Dict_Check(Dict& dict, const UWS& set) {
  dict.fit = Dict_FitWords(set);
  return Dict_EncodeWords(dict, set, dict.fit, g_word_area);
}

Status Dict_Write(Dict& dict, const UWS& set) {
  if (Status st = Dict_Check(dict, set); !st.ok()) return st;
  return WriteReplacing(dict);
}

Status Dict_Status(const Dict& dict, const UWS& set, DictReport& report) {
  std::unique_ptr<FileInfo> info;
  if (Status st = FileInfo_New(dict.filename, info); !st.ok()) return st;
  report.file = std::move(*info);
  report.words = UWS_GetCount(set);
  float rate = Index_Rate(*dict.index);
  report.whole = static_cast<int>(rate);
  report.tenth = static_cast<int>((rate - static_cast<float>(report.whole)) * 10);
  return Status::Ok();
}
