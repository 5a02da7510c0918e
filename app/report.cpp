#include "app/report.h"

#include <algorithm>

#include "host/console.h"
#include "host/messages.h"

int Report(const Status& status, std::string_view subject) {
  if (status.ok()) return 1;
  if (std::string_view line = Status_Line(status.code); !line.empty())
    con::Say(con::kErr, line, {con::Raw(subject), con::Num(status.number)});
  return 0;
}

int Report_Dict(const Dict& dict, const Status& status) {
  if (status.code != Err::kWordAreaFull) return Report(status, dict.filename);
  const std::string_view index = IndexChars.substr(static_cast<std::size_t>(dict.fit.first_over), 1);
  con::Say(con::kErr, msg::kWordAreaFull,
           {con::Raw(dict.filename), con::Text(index), con::Num(static_cast<long>(dict.fit.needed)),
            con::Num(static_cast<long>(dict.fit.room))});
  return 0;
}

void Report_Waiting(const Dict& dict) { con::Say(con::kErr, msg::kDictLockWaiting, {con::Raw(dict.filename)}); }

void Report_DictStatus(const DictReport& report) {
  con::Say(con::kOut, msg::kStatusOpening);
  Report_DirectoryLine(report.file);
  con::Say(con::kOut, msg::kStatusCounts, {con::Num(report.words), con::Num(report.whole), con::Num(report.tenth)});
}

void Report_DirectoryLine(const FileInfo& info) {
  constexpr std::string_view kPad = "            ";  // the name's column is 12 wide
  std::string_view pad = kPad.substr(0, kPad.size() - std::min(kPad.size(), info.name.size()));
  con::Say(con::kOut, msg::kDirectoryLine,
           {con::Raw(info.name), con::Text(pad), con::Num(info.size),
            con::Num(((info.date >> 9) & 0x7F) + 1980), con::Num((info.date >> 5) & 0x0F),
            con::Num(info.date & 0x1F), con::Num((info.time >> 11) & 0x1F),
            con::Num((info.time >> 5) & 0x3F), con::Num((info.time & 0x1F) * 2)});
}
