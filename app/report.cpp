#include "app/report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "host/console.h"
#include "host/file.h"
#include "host/host.h"
#include "host/messages.h"

namespace {

// A field of an import file in the program's Shift-JIS: each character
// that Shift-JIS does not hold as itself as U+XXXX, one that the
// conversion passes over as nothing.
std::string Shown(const FileField& field) {
  std::string out;
  std::size_t from = 0;
  for (const Unheld& u : field.unheld) {
    const std::size_t at = std::clamp(u.at, from, field.text.size());
    out.append(field.text, from, at - from);
    from = at;
    if (u.kind == Unheld::kDropped) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u.code_point));
    out += code;
    if (u.kind == Unheld::kAsReading) from = std::min(at + 2, field.text.size());
  }
  out.append(field.text, from);
  return out;
}

std::string_view Why(LineReason reason) {
  switch (reason) {
    case LineReason::kEmptyField: return msg::kWhyEmptyField;
    case LineReason::kNoShiftJis: return msg::kWhyNoShiftJis;
    case LineReason::kKanaLong: return msg::kWhyKanaLong;
    case LineReason::kKanaFirst: return msg::kWhyKanaFirst;
    case LineReason::kKanaEmpty: return msg::kWhyKanaEmpty;
    case LineReason::kWordLong: return msg::kWhyWordLong;
    case LineReason::kWordEmpty: return msg::kWhyWordEmpty;
    case LineReason::kKanaChar: return msg::kWhyKanaChar;
    case LineReason::kUnknownPos:
    case LineReason::kInstruction:
    case LineReason::kNoClassPos:
    case LineReason::kDiscardedPos: break;  // notes, said by messages of their own
  }
  return {};
}

// The message of a note on a line, or an empty one for a refusal.
con::Message Note(LineReason reason) {
  switch (reason) {
    case LineReason::kUnknownPos: return msg::kImportUnknownPos;
    case LineReason::kInstruction: return msg::kImportInstruction;
    case LineReason::kNoClassPos: return msg::kImportPosNoClass;
    case LineReason::kDiscardedPos: return msg::kImportPosDiscarded;
    default: return {};
  }
}

}  // namespace

int Report(const Status& status, std::string_view subject) {
  if (status.ok()) return 1;
  if (const con::Message line = Status_Line(status.code); !line.text().empty())
    con::Say(con::kErr, line,
             {con::Shown(con::Raw(subject)), con::Num(status.number), con::Raw(File_Reason(status.error))});
  return 0;
}

int Report_Dict(const Dict& dict, const Status& status) {
  if (status.code != Err::kWordAreaFull) {
    const int done = Report(status, dict.filename);
    // A dictionary that is not there is most often one not made yet.
    if (status.code == Err::kDictReadCannotOpen && status.error == ENOENT && Host_Get().mode == con::Mode::kUtf8)
      con::Say(con::kErr, msg::kDictMissingHint, {con::Shown(con::Raw(dict.filename))});
    return done;
  }
  const std::string_view index = IndexChars.substr(static_cast<std::size_t>(dict.fit.first_over), 1);
  const auto needed = static_cast<long>(dict.fit.needed), room = static_cast<long>(dict.fit.room);
  con::Say(con::kErr, msg::kWordAreaFull,
           {con::Shown(con::Raw(dict.filename)), con::Text(index), con::Num(needed), con::Num(room),
            con::Num(needed - room)});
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

int Report_WordFile(const RegFile& reader, const Status& status) {
  for (const LineRecord& refusal : reader.refusals)
    con::Say(con::kOut, msg::kCannotRegister, {con::Text(refusal.field.text)});
  if (status.kind == Status::kRefused && reader.duplicate) {
    const RegFile::Duplicate& d = *reader.duplicate;
    con::Say(con::kErr, msg::kRegFileDuplicate,
             {con::Raw(reader.filename), con::Num(d.line), con::Text(d.kana), con::Text(d.word)});
    return 0;
  }
  return Report(status, reader.filename);
}

int Report_Import(const Import& import, const Status& status) {
  const con::Field file = con::Raw(import.filename);
  for (const LineRecord& r : import.records) {
    const std::string field = Shown(r.field);
    if (const con::Message note = Note(r.reason); !note.text().empty())
      con::Say(con::kErr, note, {file, con::Num(r.line), con::Text(field)});
    else
      con::Say(con::kErr, msg::kImportRefused,
               {file, con::Num(r.line), con::Text(Why(r.reason)), con::Text(field)});
  }
  return Report(status, import.filename);
}

void Report_ImportSummary(const Import& import, std::string_view tail) {
  con::Say(con::kErr, msg::kImportSummary,
           {con::Raw(import.filename), con::Num(import.added), con::Num(import.registered),
            con::Num(import.refused), con::Num(import.passed_over), con::Text(tail)});
}

int Dict_ReadSaid(Dict& dict, UWS& set) {
  dict.waiting = Report_Waiting;
  return Report_Dict(dict, Dict_Read(dict, set));
}

int Dict_ClaimSaid(Dict& dict) {
  dict.waiting = Report_Waiting;
  return Report_Dict(dict, Dict_Claim(dict));
}

int Dict_WriteSaid(Dict& dict, const UWS& set) { return Report_Dict(dict, Dict_Write(dict, set)); }

int Dict_CheckSaid(Dict& dict, const UWS& set) { return Report_Dict(dict, Dict_Check(dict, set)); }

int Dict_StatusSaid(const Dict& dict, const UWS& set) {
  DictReport report;
  if (!Report(Dict_Status(dict, set, report), dict.filename)) return 0;
  Report_DictStatus(report);
  return 1;
}
