#include "dict/dict.h"

#include <utility>

#include "host/file.h"
#include "host/console.h"
#include "host/memory.h"
#include "host/messages.h"
#include "wordset/fileinfo.h"

namespace {

// The word area is laid out here before the file is opened.
std::array<std::uint8_t, kWordAreaSize> g_word_area;

// Closes `handle` when the scope ends, unless released.
class HandleGuard {
 public:
  explicit HandleGuard(int handle) : handle_(handle) {}
  ~HandleGuard() {
    if (handle_ >= 0) File_Close(handle_);
  }
  int Release() { return std::exchange(handle_, -1); }

 private:
  int handle_;
};

bool WriteAll(int handle, std::span<const std::uint8_t> bytes) {
  return File_Write(handle, bytes) == static_cast<long>(bytes.size());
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

long Dict_ReadLearning(Dict& dict, int handle) {
  if (File_Seek(handle, kSeekSet, static_cast<long>(kLearningOffset)) < 0) return -1;
  return File_Read(handle, dict.learning);
}

Status Dict_Load(Dict& dict, UWS& set) {
  int handle = File_Open(dict.filename, kFileRead);
  if (handle < 0) return Status::Failed(msg::kDictReadCannotOpen);
  HandleGuard guard(handle);
  if (Status st = Index_Load(*dict.index, handle); !st.ok()) return st;
  if (Status st = Dict_LoadWords(*dict.index, handle, set); !st.ok()) return st;
  long n = Dict_ReadLearning(dict, handle);
  if (n < 0) return Status::Failed(msg::kDictReadCannotRead);
  if (n != static_cast<long>(kLearningSize)) return Status::Failed(msg::kNotUserDictionary);
  File_Close(guard.Release());
  return Status::Ok();
}

int Dict_Read(Dict& dict, UWS& set) { return Status_Report(Dict_Load(dict, set), dict.filename); }

int Dict_Write(Dict& dict, const UWS& set) {
  if (Status st = Dict_EncodeWords(dict, set, g_word_area); !st.ok())
    return Status_Report(st, dict.filename);
  int handle = File_Open(dict.filename, kFileWrite);
  if (handle < 0) handle = File_Create(dict.filename);
  if (handle < 0) return Status_Report(Status::Failed(msg::kDictWriteCannotOpen), dict.filename);
  HandleGuard guard(handle);
  bool ok = WriteAll(handle, dict.index->image) && WriteAll(handle, g_word_area) &&
            WriteAll(handle, dict.learning) && File_Sync(handle) == 0;
  ok = File_Close(guard.Release()) == 0 && ok;
  if (!ok) return Status_Report(Status::Failed(msg::kDictWriteCannotWrite), dict.filename);
  return 1;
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
