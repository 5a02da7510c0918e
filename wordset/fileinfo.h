// The directory line of the status report: a file's name, size and the date
// and time it was last written, in the MS-DOS packed forms.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "host/status.h"

struct FileInfo {
  std::string name;  // as the directory stores it, without a path
  std::int32_t size = 0;
  std::uint16_t date = 0;  // bits 15-9 year-1980, 8-5 month, 4-0 day
  std::uint16_t time = 0;  // bits 15-11 hours, 10-5 minutes, 4-0 seconds/2
  std::uint8_t attrib = 0;
};

// The record for `path` into `info`; none when the file's status cannot be
// read (kFileInfoCannotRead, with the system's reason) or memory runs out
// (kNoMemoryFileInfo).
Status FileInfo_New(std::string_view path, std::unique_ptr<FileInfo>& info);

// Packs a local time into the two words (years 1980-2107, 2-second steps).
void FileInfo_PackTime(const std::tm& tm, std::uint16_t& date, std::uint16_t& time);
