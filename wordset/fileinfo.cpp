/*
 * Builds a file's directory record from its path and status, packing the modification time into
 * two 16-bit words; on failure the caller's pointer is left empty.
 */
#include "wordset/fileinfo.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include "host/host.h"

void FileInfo_PackTime(const std::tm& tm, std::uint16_t& date, std::uint16_t& time) {
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    date = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00:00, the first date there is
    time = 0;
    return;
  }
  if (year > 2107) {
    date = (127 << 9) | (12 << 5) | 31;  // 2107-12-31 23:59:58, the last moment there is
    time = (23 << 11) | (59 << 5) | 29;
    return;
  }
  date = static_cast<std::uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  // A leap second, 60, would halve to 30; capped at 59 it gives 29, the highest step.
  time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
}

Status FileInfo_New(std::string_view path, std::unique_ptr<FileInfo>& info) {
  try {
    info = std::make_unique<FileInfo>();
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    std::string_view name = path.substr(path.find_last_of('/') + 1);
    info->name = name;
    FileStatus st;
    if (const FileResult stat = File_Stat(std::string(path), st); !stat.ok()) {
      info.reset();
      return File_FailedWith(Err::kFileInfoCannotRead, stat.error);
    }
    info->size = static_cast<std::int32_t>(std::min<long>(st.size, std::numeric_limits<std::int32_t>::max()));
    // With no local time both words stay 0, which is no packed date, as month and day count from
    // 1.
    if (const std::optional<std::tm> tm = Host_Get().clock->Local(st.modified))
      FileInfo_PackTime(*tm, info->date, info->time);
    info->attrib = (st.mode & kOwnerMayWrite) ? 0x20 : 0x21;  // archive, read-only
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    info.reset();
    return Status::Memory(Err::kNoMemoryFileInfo);
  }
}
