#include "dict/dict.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "host/console.h"
#include "host/host.h"
#include "host/memory.h"
#include "host/messages.h"
#include "wordset/fileinfo.h"

namespace {

// The word area is laid out here before the file is opened, and what an
// in-place write replaces is kept here until the write is done.
std::array<std::uint8_t, kWordAreaSize> g_word_area;
std::array<std::uint8_t, kDictFileSize> g_before;
// A file's header and word area are read here; its learning area goes
// straight to the dictionary's own.
std::array<std::uint8_t, kLearningOffset> g_file;

bool WriteAll(int handle, std::span<const std::uint8_t> bytes) {
  return File_Write(handle, bytes) == static_cast<long>(bytes.size());
}

// Header, word area and learning area, flushed to the disk: true when every
// byte got there.
bool WriteImage(FileHandle& out, const Dict& dict) {
  bool ok = WriteAll(out.get(), dict.index->image) && WriteAll(out.get(), g_word_area) &&
            WriteAll(out.get(), dict.learning) && File_Sync(out.get()) == 0;
  return out.Close() == 0 && ok;
}

int Report(std::string_view message, const Dict& dict) {
  return Status_Report(Status::Failed(message), dict.filename);
}

// Writes `bytes` back over the start of the file and, when the file was
// shorter than a dictionary (the write made it longer), cuts it back to
// their length: true when all of it reached the disk.
bool PutBack(const std::string& path, std::span<const std::uint8_t> bytes) {
  FileHandle out(File_Open(path, kFileWrite));
  if (!out.is_open()) return false;
  const bool shorter = bytes.size() < kDictFileSize;
  bool ok = WriteAll(out.get(), bytes) &&
            (!shorter || File_Truncate(out.get(), static_cast<long>(bytes.size())) == 0) &&
            File_Sync(out.get()) == 0;
  return out.Close() == 0 && ok;
}

// The file as the command found it is read again through the handle that
// holds the lock (so nothing can have changed it), then overwritten.
int WriteInPlace(Dict& dict) {
  const int held = dict.held.get();
  const long size = held >= 0 ? File_Seek(held, kSeekEnd, 0) : -1;
  const long n = size >= 0 && File_Seek(held, kSeekSet, 0) == 0 ? File_Read(held, g_before) : -1;
  if (n < 0 || n != std::min(size, static_cast<long>(kDictFileSize)))
    return Report(msg::kDictWriteCannotRead, dict);
  FileHandle out(File_Open(dict.filename, kFileWrite));
  if (!out.is_open()) return Report(msg::kDictWriteCannotOpen, dict);
  if (WriteImage(out, dict)) return 1;
  Report(msg::kDictWriteCannotWrite, dict);
  bool back = PutBack(dict.filename, std::span(g_before).first(static_cast<std::size_t>(n)));
  con::Say(con::kErr, back ? msg::kDictWriteRestored : msg::kDictWriteNotRestored,
           {con::Raw(dict.filename)});
  return 0;
}

// A new file under a name of its own, renamed into place when whole. When
// a file has come to be there meanwhile, or was there but could not be
// read, it is left alone.
int WriteNew(Dict& dict) {
  std::string temp;
  FileHandle out(File_CreateTemp(dict.filename, temp));
  if (!out.is_open()) return Report(msg::kDictWriteCannotOpen, dict);
  int renamed = WriteImage(out, dict) ? File_RenameNoReplace(temp, dict.filename) : -1;
  if (renamed == 0) return 1;
  File_Remove(temp);
  return Report(renamed == 1 ? msg::kDictWriteCannotOpen : msg::kDictWriteCannotWrite, dict);
}

}  // namespace

std::unique_ptr<Dict> Dict_New(std::string_view path) {
  auto dict = Mem_New<Dict>(msg::kNoMemoryDict);
  if (!dict || !Mem_Try(msg::kNoMemoryDictFilename, [&] { dict->filename = path; }))
    return nullptr;
  dict->index = Index_New();
  if (!dict->index ||
      !Mem_Try(msg::kNoMemoryDictLearning, [&] { dict->learning.assign(kLearningSize, 0); }))
    return nullptr;
  return dict;
}

void Dict_Delete(std::unique_ptr<Dict> dict) { dict.reset(); }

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
    if (r < 0) return Status::Failed(msg::kDictCannotLock);
    auto waited = clock.Steady() - start;
    if (waited >= wait.give_up) {
      long secs = std::chrono::duration_cast<std::chrono::seconds>(wait.give_up).count();
      return Status{Status::kFailed, msg::kDictLockGaveUp, secs};
    }
    if (!said && waited >= wait.notice) {
      con::Say(con::kErr, msg::kDictLockWaiting, {con::Raw(dict.filename)});
      said = true;
    }
    // Short at first, since the other command is most often almost done.
    clock.Sleep(std::min<std::chrono::steady_clock::duration>(pause, wait.give_up - waited));
    pause = std::min(pause * 2, milliseconds(20));
  }
}

Status Dict_Load(Dict& dict, UWS& set) {
  Dict_Release(dict);  // a second read gives up the lock of the first
  FileHandle file(File_Open(dict.filename, kFileRead));
  if (!file.is_open()) return Status::Failed(msg::kDictReadCannotOpen);
  if (Status st = Dict_Lock(dict, file.get()); !st.ok()) return st;
  // The parts are taken in the order of the file, and a part the file does
  // not hold whole makes it no dictionary. The learning area is read into
  // its place, so that its bytes are not copied (nor another 16 KiB of
  // memory touched) on the way.
  long n = File_Read(file.get(), g_file);
  if (n < 0) return Status::Failed(msg::kDictReadCannotRead);
  std::span<const std::uint8_t> bytes = std::span(g_file).first(static_cast<std::size_t>(n));
  if (Status st = Index_LoadImage(*dict.index, bytes); !st.ok()) return st;
  if (Status st = Dict_LoadWordArea(*dict.index, bytes.subspan(kHeaderSize), set); !st.ok())
    return st;
  if (bytes.size() < kLearningOffset) return Status::Failed(msg::kNotUserDictionary);
  const long m = File_Read(file.get(), dict.learning);
  if (m != static_cast<long>(kLearningSize)) {
    std::fill(dict.learning.begin(), dict.learning.end(), 0);  // no half of another file's
    return Status::Failed(m < 0 ? msg::kDictReadCannotRead : msg::kNotUserDictionary);
  }
  dict.held = std::move(file);
  dict.found = true;
  return Status::Ok();
}

int Dict_Read(Dict& dict, UWS& set) { return Status_Report(Dict_Load(dict, set), dict.filename); }

void Dict_Release(Dict& dict) {
  dict.held.Close();
  dict.found = false;
}

int Dict_Claim(Dict& dict) {
  Dict_Release(dict);
  FileHandle file(File_Open(dict.filename, kFileRead));
  if (!file.is_open()) return 1;  // none there: a new one is made
  if (Status st = Dict_Lock(dict, file.get()); !st.ok()) return Status_Report(st, dict.filename);
  std::array<std::uint8_t, kSignatureBytes> head;
  long n = File_Read(file.get(), head);
  if (n < 0) return Report(msg::kDictClaimCannotRead, dict);
  if (n > 0 && !Index_HasSignature(std::span(head).first(static_cast<std::size_t>(n))))
    return Report(msg::kNotDictionaryLeft, dict);
  dict.held = std::move(file);
  dict.found = true;
  return 1;
}

int Dict_Check(Dict& dict, const UWS& set) {
  const WordAreaFit fit = Dict_FitWords(set);
  if (Status st = Dict_EncodeWords(dict, set, fit, g_word_area); !st.ok()) {
    if (st.message != msg::kWordAreaFull) return Status_Report(st, dict.filename);
    const std::string_view index = IndexChars.substr(static_cast<std::size_t>(fit.first_over), 1);
    con::Say(con::kErr, msg::kWordAreaFull,
             {con::Raw(dict.filename), con::Text(index), con::Num(static_cast<long>(fit.needed)),
              con::Num(static_cast<long>(fit.room))});
    return 0;
  }
  return 1;
}

int Dict_Write(Dict& dict, const UWS& set) {
  if (!Dict_Check(dict, set)) return 0;
  return dict.found ? WriteInPlace(dict) : WriteNew(dict);
}

int Dict_Status(const Dict& dict, const UWS& set) {
  std::unique_ptr<FileInfo> info = FileInfo_New(dict.filename);
  if (!info) return 0;
  con::Say(con::kOut, msg::kStatusOpening);
  FileInfo_Print(*info);
  float rate = Index_Rate(*dict.index);
  int whole = static_cast<int>(rate);
  int tenth = static_cast<int>((rate - static_cast<float>(whole)) * 10);
  con::Say(con::kOut, msg::kStatusCounts, {con::Num(UWS_GetCount(set)), con::Num(whole), con::Num(tenth)});
  FileInfo_Delete(std::move(info));
  return 1;
}
