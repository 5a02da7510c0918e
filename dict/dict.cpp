#include "dict/dict.h"

#include <utility>

#include "dict/file.h"
#include "word/console.h"
#include "word/memory.h"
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
  auto dict = Mem_New<Dict>("Dict_New(): Not enough memory for self\n");
  if (!dict ||
      !Mem_Try("Dict_New(): Not enough memory for filename\n", [&] { dict->filename = path; }))
    return nullptr;
  dict->index = Index_New();
  if (!dict->index ||
      !Mem_Try("Dict_New(): Not enough memory for learning\n",
               [&] { dict->learning.assign(kLearningSize, 0); }))
    return nullptr;
  return dict;
}

void Dict_Delete(std::unique_ptr<Dict> dict) { dict.reset(); }

long Dict_ReadLearning(Dict& dict, int handle) {
  if (File_Seek(handle, kSeekSet, static_cast<long>(kLearningOffset)) < 0) return -1;
  return File_Read(handle, dict.learning);
}

int Dict_Read(Dict& dict, UWS& set) {
  int handle = File_Open(dict.filename, kFileRead);
  if (handle < 0) {
    con::PutMsg(con::kErr, "Dict_Read(): cannot open ", dict.filename);
    return 0;
  }
  HandleGuard guard(handle);
  auto cannot_read = [&] {
    con::PutMsg(con::kErr, "Dict_Read(): cannot read ", dict.filename);
    return 0;
  };
  int r = Index_Read(*dict.index, handle);
  if (r < 0) return cannot_read();
  if (r == 0) return 0;
  unsigned memory_reports = Mem_ReportCount();
  switch (Dict_ReadWords(*dict.index, handle, set)) {
    case kWordsRead:
      break;
    case kWordsReadError:
      return cannot_read();
    case kWordsShort:
      Index_NotUserDictionary();
      return 0;
    default:
      // For want of memory the memory diagnostic has said it all.
      if (Mem_ReportCount() == memory_reports)
        con::PutMsg(con::kErr, "Dict_Read(): broken word area in ", dict.filename);
      return 0;
  }
  long n = Dict_ReadLearning(dict, handle);
  if (n < 0) return cannot_read();
  if (n != static_cast<long>(kLearningSize)) {
    Index_NotUserDictionary();
    return 0;
  }
  File_Close(guard.Release());
  return 1;
}

int Dict_Write(Dict& dict, const UWS& set) {
  Dict_EncodeWords(dict, set, g_word_area);
  int handle = File_Open(dict.filename, kFileWrite);
  if (handle < 0) handle = File_Create(dict.filename);
  if (handle < 0) {
    con::PutMsg(con::kErr, "Dict_Write(): cannot open ", dict.filename);
    return 0;
  }
  HandleGuard guard(handle);
  bool ok = WriteAll(handle, dict.index->image) && WriteAll(handle, g_word_area) &&
            WriteAll(handle, dict.learning) && File_Sync(handle) == 0;
  ok = File_Close(guard.Release()) == 0 && ok;
  if (!ok) {
    con::PutMsg(con::kErr, "Dict_Write(): cannot write ", dict.filename);
    return 0;
  }
  return 1;
}

int Dict_Status(const Dict& dict, const UWS& set) {
  std::unique_ptr<FileInfo> info = FileInfo_New(dict.filename);
  if (!info) return 0;
  con::Put(con::kOut, "\n");
  FileInfo_Print(*info);
  float rate = Index_Rate(*dict.index);
  // "\n\n登録単語数: %7d 語"
  con::Printf(con::kOut, "\n\n\x93\x6F\x98\x5E\x92\x50\x8C\xEA\x90\x94: %7d \x8C\xEA",
              UWS_GetCount(set));
  int whole = static_cast<int>(rate);
  int tenth = static_cast<int>((rate - static_cast<float>(whole)) * 10);
  // "\n登録率    : %5d.%1d ％\n"
  con::Printf(con::kOut, "\n\x93\x6F\x98\x5E\x97\xA6    : %5d.%1d \x81\x93\n", whole, tenth);
  FileInfo_Delete(std::move(info));
  return 1;
}
