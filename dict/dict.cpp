#include "dict/dict.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "host/host.h"
#include "host/memory.h"
#include "host/replace.h"

namespace {

// How often a command opens the file a name has come to name meanwhile
// before it gives up: each time, another command has most often written
// the dictionary while this one waited for it.
constexpr int kOpenTries = 1000;

// The signature a file that a stopped write left begins with, when it is
// one of this program's.
constexpr std::array<std::uint8_t, kSignature.size()> kLeftoverSignature = [] {
  std::array<std::uint8_t, kSignature.size()> bytes{};
  std::copy(kSignature.begin(), kSignature.end(), bytes.begin());
  return bytes;
}();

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
    if (dict.writes || dict.locking == kLockExclusive) {
      file = FileHandle(File_Open(dict.filename, kFileReadWrite));
      if (!file.is_open()) dict.read_only = file.error() ? file.error() : EACCES;
    }
    if (!file.is_open()) file = FileHandle(File_Open(dict.filename, kFileRead));
    if (!file.is_open()) {
      missing = file.error() == ENOENT;
      return File_FailedWith(Err::kDictReadCannotOpen, file.error());
    }
    if (const FileResult stat = File_StatOpen(file.get(), st); !stat.ok())
      return File_FailedWith(Err::kDictReadCannotRead, stat.error);
    // A FIFO would wait for a writer, a device or folder is no dictionary.
    if (st.kind != FileKind::kRegular) {
      (void)file.Close();
      return Status::Failed(Err::kDictNotRegular);
    }
    if (Status locked = Dict_Lock(dict, file.get()); !locked.ok()) {
      (void)file.Close();
      return locked;
    }
    FileStatus now;
    if (File_Stat(dict.filename, now).ok() && File_Same(now, st)) return Status::Ok();
    (void)file.Close();
    if (tries == kOpenTries) return Status::Failed(Err::kDictKeptChanging);
  }
}

// Writes the whole new file beside the dictionary's file and puts it in
// place of the file Dict_Read or Dict_Claim found (when the name still
// names it), or where there was none (when there still is none). The old
// file is never written: at every moment the name holds the old dictionary
// or the new one, and a failure before the new one is in place leaves the
// old one as it was and no new file.
Status WriteReplacing(Dict& dict) {
  // A file given up (Dict_Release) is no longer the one locked and read.
  if (dict.found && !dict.held.is_open()) return Status::Failed(Err::kDictChanged);
  Replacement out;
  if (Status st = out.Begin(dict.filename, kLeftoverSignature); !st.ok()) return st;
  FileStatus held;
  if (dict.found) {
    if (Status st = out.KeepAll(dict.held.get(), dict.status); !st.ok()) return st;
    if (const FileResult stat = File_StatOpen(dict.held.get(), held); !stat.ok())
      return File_FailedWith(Err::kDictWriteCannotRead, stat.error);
  }
  if (Status st = out.Write(dict.index->image); !st.ok()) return st;
  if (Status st = out.Write(dict.word_area); !st.ok()) return st;
  if (Status st = out.Write(dict.learning); !st.ok()) return st;
  // The bytes a found file holds after the dictionary's 32768 are kept.
  if (dict.found && held.size > static_cast<long>(kDictFileSize)) {
    const long tail = held.size - static_cast<long>(kDictFileSize);
    if (Status st = out.CopyFrom(dict.held.get(), static_cast<long>(kDictFileSize), tail); !st.ok()) return st;
  }
  if (Status st = out.Flush(); !st.ok()) return st;
  if (!dict.found) return out.Commit(nullptr, nullptr);
  // The name the user gave, through whatever links it goes, must still
  // name the file that was read, as the name in its folder must.
  FileStatus named;
  if (!File_Stat(dict.filename, named).ok() || !File_Same(named, dict.status))
    return Status::Failed(Err::kDictChanged);
  return out.Commit(&dict.status, &dict.held);
}

}  // namespace

std::unique_ptr<Dict> Dict_New(std::string_view path, Status* why) {
  Status st;
  auto dict = Mem_NewUnset<Dict>();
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
    const LockResult locked = File_Lock(handle, dict.locking);
    if (locked.state == LockResult::kHeld) return Status::Ok();
    if (locked.state == LockResult::kFailed) return File_FailedWith(Err::kDictCannotLock, locked.error);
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
  dict.found = false;
  FileHandle file;
  FileStatus st;
  bool missing;
  if (Status opened = OpenLocked(dict, file, st, missing); !opened.ok()) return opened;
  // The parts are read in the order of the file, and a part the file does
  // not hold whole makes it no dictionary. The learning area is read into
  // its place, so that its bytes are not copied (nor another 16 KiB of
  // memory touched) on the way.
  std::array<std::uint8_t, kLearningOffset> head;
  const FileResult read = File_Read(file.get(), head);
  if (!read.ok()) return File_FailedWith(Err::kDictReadCannotRead, read.error);
  std::span<const std::uint8_t> bytes = std::span(head).first(static_cast<std::size_t>(read.value));
  if (Status st = Index_Read(*dict.index, bytes); !st.ok()) return st;
  if (Status st = Dict_ReadWords(*dict.index, bytes.subspan(kHeaderSize), set); !st.ok()) return st;
  if (bytes.size() < kLearningOffset) return Status::Failed(Err::kNotUserDictionary);
  const FileResult learning = File_Read(file.get(), dict.learning);
  if (!learning.ok() || learning.value != static_cast<long>(kLearningSize)) {
    std::fill(dict.learning.begin(), dict.learning.end(), 0);  // no half of another file's
    return learning.ok() ? Status::Failed(Err::kNotUserDictionary)
                         : File_FailedWith(Err::kDictReadCannotRead, learning.error);
  }
  dict.held = std::move(file);
  dict.status = st;
  dict.found = true;
  return Status::Ok();
}

void Dict_Release(Dict& dict) { (void)dict.held.Close(); }

bool Dict_Exists(const Dict& dict) {
  FileStatus st;
  return File_Stat(dict.filename, st).ok();
}

Status Dict_Claim(Dict& dict) {
  Dict_Release(dict);
  dict.found = false;
  FileHandle file;
  FileStatus st;
  bool missing;
  if (Status opened = OpenLocked(dict, file, st, missing); !opened.ok())
    return missing ? Status::Ok() : opened;  // none there: a new one is made
  std::array<std::uint8_t, kSignatureBytes> head;
  const FileResult read = File_Read(file.get(), head);
  if (!read.ok()) return File_FailedWith(Err::kDictClaimCannotRead, read.error);
  if (read.value > 0 && !Index_HasSignature(std::span(head).first(static_cast<std::size_t>(read.value))))
    return Status::Failed(Err::kNotDictionaryLeft);
  dict.held = std::move(file);
  dict.status = st;
  dict.found = true;
  return Status::Ok();
}

Status Dict_Check(Dict& dict, const UWS& set) {
  dict.fit = Dict_FitWords(set);
  if (Status st = Dict_EncodeWords(dict, set, dict.fit, dict.word_area); !st.ok()) return st;
  if (dict.found) {
    if (dict.read_only) return File_FailedWith(Err::kDictWriteCannotOpen, dict.read_only);
    // Replacing a file with other names would leave them naming the old one.
    if (dict.status.links > 1) return Status::Failed(Err::kDictHardLinks);
  }
  return Status::Ok();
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
