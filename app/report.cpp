#include "app/report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "host/console.h"
#include "host/file.h"
#include "host/messages.h"
#include "word/pos.h"

namespace {

// File `at` of a reading's `files`, shown.
con::Field FileOf(std::span<const std::string> files, int at) {
  return con::Shown(con::Raw(files[static_cast<std::size_t>(at)]));
}

// The files of a reading, one after the other, `between` them.
std::string Joined(std::span<const std::string> files, std::string_view between) {
  std::string joined;
  for (const std::string& f : files) {
    if (!joined.empty()) joined += between;
    joined += f;
  }
  return joined;
}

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
    out += Unheld_Name(u.code_point);
    if (u.kind == Unheld::kAsReading) from = std::min(at + 2, field.text.size());
  }
  out.append(field.text, from);
  return out;
}

// The catalogue's reason of a refusal; none for a note.
const con::Message* Why(Reason reason) {
  switch (reason) {
    case Reason::kEmptyField: return &msg::kWhyEmptyField;
    case Reason::kNoShiftJis: return &msg::kWhyNoShiftJis;
    case Reason::kNotJis0208: return &msg::kWhyNotJis0208;
    case Reason::kKanaLong: return &msg::kWhyKanaLong;
    case Reason::kKanaFirst: return &msg::kWhyKanaFirst;
    case Reason::kKanaEmpty: return &msg::kWhyKanaEmpty;
    case Reason::kWordLong: return &msg::kWhyWordLong;
    case Reason::kWordEmpty: return &msg::kWhyWordEmpty;
    case Reason::kKanaChar: return &msg::kWhyKanaChar;
    case Reason::kNotUtf8: return &msg::kWhyNotUtf8;
    case Reason::kNotUtf16: return &msg::kWhyNotUtf16;
    case Reason::kNotShiftJis: return &msg::kWhyNotShiftJis;
    case Reason::kNotEucJp: return &msg::kWhyNotEucJp;
    case Reason::kLineTooLong: return &msg::kWhyLineTooLong;
    case Reason::kAfterLastSlash: return &msg::kWhyAfterLastSlash;
    case Reason::kNone:
    case Reason::kUnknownPos:
    case Reason::kNotPosName:
    case Reason::kInstruction:
    case Reason::kNoClassPos:
    case Reason::kDiscardedPos:
    case Reason::kOkuriAri:
    case Reason::kSkkAffix:
    case Reason::kLispCandidate: break;  // notes, said by messages of their own
  }
  return {};
}

// The rest of an explained refusal's line, after its opening: why, with
// what the reason names in the refused text `text` (the desktop console's
// text of the reason takes it), and the refused field, `shown`, where it
// holds anything.
void SayWhy(con::Line& line, const Refusal& r, std::string_view text, const con::Field& shown) {
  const con::Field ch = con::Shown(con::Text(text.substr(std::min(r.at, text.size()), r.size)));
  const bool names_code = r.reason == Reason::kNoShiftJis || r.reason == Reason::kNotJis0208;
  const std::string code = names_code ? Unheld_Name(static_cast<std::uint32_t>(r.number)) : std::string();
  if (const con::Message* why = Why(r.reason))
    line.Say(*why, {names_code ? con::Text(code) : ch, con::Num(r.number)});
  if (shown.bytes.empty())
    line.Say(msg::kLineEnd);
  else
    line.Say(msg::kRefusalField, {shown});
}

// The warning on a part of speech, `shown`, that is none of the 28 and was
// typed as `sjis`, after the line's opening: what it is taken as, and the
// abbreviation it was most likely meant as.
void SayNotPosName(con::Line& line, const con::Message& taken_as, const con::Field& shown,
                   std::string_view sjis) {
  line.Say(taken_as, {shown});
  if (const std::optional<std::uint16_t> nearest = Pos_Nearest(sjis))
    line.Say(msg::kPosNearest, {con::Text(Pos_ToName(*nearest))});
  line.Say(msg::kLineEnd);
}

// One record of a reader of f or i, explained, on standard error: a refusal
// or the warning on an abbreviation (where the policy warns of them), with
// the file's line.
void SayExplainedRecord(const Policy& policy, std::span<const std::string> files, const LineRecord& r) {
  const Reason reason = r.refusal.reason;
  if (reason == Reason::kNotPosName && !policy.warn_unknown_abbreviations) return;
  const std::string field = Shown(r.field);
  const con::Field file = FileOf(files, r.origin.file);
  con::Line line(con::kErr);
  if (reason == Reason::kNotPosName) {
    line.Say(msg::kWarningAt, {file, con::Num(r.origin.line)});
    SayNotPosName(line, msg::kPosNotName, con::Shown(con::Text(field)), r.field.text);
    return;
  }
  line.Say(msg::kRefusalAt, {file, con::Num(r.origin.line)});
  SayWhy(line, r.refusal, r.field.text, con::Shown(con::Text(field)));
}

// A failure of the reading of f or i in file `at` of `files`, by its
// catalogue line.
bool ReportReadFailure(std::span<const std::string> files, int at, const Status& status) {
  const std::string_view file =
      at < static_cast<int>(files.size()) ? std::string_view(files[static_cast<std::size_t>(at)]) : std::string_view();
  return Report(status, file);
}

// A file refused as no word file: what it is, and how to import it.
bool ReportOtherFormat(const RegFile& reader) {
  const con::Field file = FileOf(reader.files, reader.at_file);
  con::Say(con::kErr, msg::kRegFileOtherFormat,
           {file, con::Text(*Import_Format(reader.other.format).name),
            con::Text(*TextEncoding_Row(reader.other.encoding).name), file});
  return false;
}

// The message of a note on a line, or an empty one for a refusal.
con::Message Note(Reason reason) {
  switch (reason) {
    case Reason::kUnknownPos: return msg::kImportUnknownPos;
    case Reason::kInstruction: return msg::kImportInstruction;
    case Reason::kNoClassPos: return msg::kImportPosNoClass;
    case Reason::kDiscardedPos: return msg::kImportPosDiscarded;
    case Reason::kOkuriAri: return msg::kImportOkuriAri;
    case Reason::kSkkAffix: return msg::kImportSkkAffix;
    case Reason::kLispCandidate: return msg::kImportLispCandidate;
    default: return {};
  }
}

}  // namespace

bool Report(const Status& status, std::string_view subject) {
  if (status.ok()) return true;
  const con::Message line = Status_Line(status.code);
  if (line.text().empty()) return false;
  const con::Field reason = con::Raw(File_Reason(status.error));
  // What the line names besides its subject comes right after it.
  if (status.detail.empty())
    con::Say(con::kErr, line, {con::Shown(con::Raw(subject)), con::Num(status.number), reason});
  else
    con::Say(con::kErr, line,
             {con::Shown(con::Raw(subject)), con::Shown(con::Raw(status.detail)), con::Num(status.number), reason});
  return false;
}

bool Report_Export(const Status& status, std::string_view format_word) {
  if (status.code != Err::kExportNoEucJp) return Report(status, format_word);
  // The form is the program's Shift-JIS, which each console shows as l does.
  con::Say(con::kErr, Status_Line(status.code),
           {con::Text(format_word), con::Shown(con::Text(status.detail)), con::Num(status.number)});
  return false;
}

bool Report_Dict(const Policy& policy, const Dict& dict, const Status& status) {
  if (status.code != Err::kWordAreaFull) {
    const bool done = Report(status, dict.filename);
    // A dictionary that is not there is most often one not made yet.
    if (status.code == Err::kDictReadCannotOpen && status.error == ENOENT && policy.hint_new_dictionary)
      con::Say(con::kErr, msg::kDictMissingHint, {con::Shown(con::Raw(dict.filename))});
    return done;
  }
  const std::string_view index = IndexChars.substr(static_cast<std::size_t>(dict.fit.first_over), 1);
  const auto needed = static_cast<long>(dict.fit.needed), room = static_cast<long>(dict.fit.room);
  con::Say(con::kErr, msg::kWordAreaFull,
           {con::Shown(con::Raw(dict.filename)), con::Text(index), con::Num(needed), con::Num(room),
            con::Num(needed - room)});
  return false;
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

bool Report_WordFile(const Policy& policy, const RegFile& reader, const Status& status, std::string_view dict) {
  if (status.code == Err::kRegFileOtherFormat) return ReportOtherFormat(reader);
  const bool refused = status.kind == Status::kRefused && !reader.duplicates.empty();
  auto duplicate = [&](const FileWord& d) {
    con::Say(con::kErr, msg::kRegFileDuplicate,
             {FileOf(reader.files, d.origin.file), con::Num(d.origin.line), con::Shown(con::Text(d.kana_read.text)),
              con::Shown(con::Text(d.word_read.text))});
  };
  if (!policy.explain_refusals) {
    // The handheld's program printed each refused field on standard output
    // and stopped at the first word registered already.
    for (const LineRecord& r : reader.records) {
      const Reason reason = r.refusal.reason;
      if (Reason_RefusesLine(reason))
        con::Say(con::kOut, msg::kRegFileRefusedLine,
                 {FileOf(reader.files, r.origin.file), con::Num(r.origin.line), con::Text(*Why(reason))});
      else if (Why(reason))
        // Nothing stands for a character that Shift-JIS lacks: it is named.
        con::Say(con::kOut, msg::kCannotRegister,
                 {con::Shown(con::Text(reason == Reason::kNoShiftJis ? Shown(r.field) : r.field.text))});
    }
    if (refused) {
      duplicate(reader.duplicates.front());
      return false;
    }
    return ReportReadFailure(reader.files, reader.at_file, status);
  }
  // Everything in the file's order: the records and the words registered
  // already, then what the reading came to.
  auto record = reader.records.begin();
  for (const FileWord& d : reader.duplicates) {
    for (; record != reader.records.end() && record->origin <= d.origin; ++record)
      SayExplainedRecord(policy, reader.files, *record);
    duplicate(d);
  }
  for (; record != reader.records.end(); ++record) SayExplainedRecord(policy, reader.files, *record);
  if (refused) {
    if (policy.sum_up_word_file) {
      con::Say(con::kErr, msg::kRegFileNotRegistered,
               {con::Shown(con::Raw(Joined(reader.files, ", "))), con::Num(static_cast<long>(reader.duplicates.size())),
                con::Num(reader.refused)});
      // Command i takes the new words and passes over the registered ones.
      con::Say(con::kErr, msg::kRegFileMergeHint,
               {con::Shown(con::Raw(dict)), con::Shown(con::Raw(Joined(reader.files, " ")))});
    }
    return false;
  }
  return ReportReadFailure(reader.files, reader.at_file, status);
}

void Report_WordFileSummary(const Policy& policy, const RegFile& reader) {
  if (policy.sum_up_word_file)
    con::Say(con::kErr, msg::kRegFileSummary,
             {con::Shown(con::Raw(Joined(reader.files, ", "))), con::Num(reader.added), con::Num(reader.refused)});
}

void Report_TypedRefusal(const Policy& policy, bool deleting, std::string_view typed, std::string_view sjis,
                         const Status& status) {
  if (policy.explain_refusals && !status.refusal) return;  // for want of memory, which has had its line
  // The desktop console's text opens the line and leaves the word to the
  // explanation.
  con::Line line(con::kErr);
  line.Say(deleting ? msg::kCannotDelete : msg::kCannotRegister, {con::Raw(typed)});
  if (policy.explain_refusals) SayWhy(line, status.refusal, sjis, con::Shown(con::Raw(typed)));
}

void Report_TypedPos(const Policy& policy, std::string_view typed, std::string_view sjis, bool deleting) {
  if (!policy.warn_unknown_abbreviations) return;
  con::Line line(con::kErr);
  line.Say(msg::kWarning);
  const con::Message& taken_as = deleting ? msg::kPosNotNameDelete : msg::kPosNotName;
  SayNotPosName(line, taken_as, con::Shown(con::Raw(typed)), sjis);
}


bool Report_Import(const Policy& policy, const Import& import, const Status& status) {
  for (const LineRecord& r : import.records) {
    const con::Field file = FileOf(import.files, r.origin.file);
    const std::string field = Shown(r.field);
    const Reason reason = r.refusal.reason;
    const con::Field line = con::Num(r.origin.line);
    if (const con::Message note = Note(reason); !note.text().empty())
      con::Say(con::kErr, note, {file, line, con::Shown(con::Text(field))});
    else if (policy.explain_refusals)
      SayExplainedRecord(policy, import.files, r);
    else if (Reason_RefusesLine(reason))
      con::Say(con::kErr, msg::kImportRefusedLine, {file, line, con::Text(*Why(reason))});
    else if (reason != Reason::kNotPosName)  // a note the handheld's console never said
      con::Say(con::kErr, msg::kImportRefused, {file, line, con::Text(*Why(reason)), con::Shown(con::Text(field))});
  }
  return ReportReadFailure(import.files, import.at_file, status);
}

void Report_ImportNotTaken(const Policy& policy, const Import& import) {
  if (import.not_taken.empty()) return;
  for (const FileWord& w : import.not_taken) {
    const con::Field file = FileOf(import.files, w.origin.file), line = con::Num(w.origin.line);
    const std::string kana_read = Shown(w.kana_read), word_read = Shown(w.word_read);
    const con::Field kana = con::Shown(con::Text(kana_read)), word = con::Shown(con::Text(word_read));
    if (policy.explain_refusals) {
      con::Say(con::kErr, msg::kImportNotTaken, {file, line, kana, word});
      continue;
    }
    const long count = static_cast<long>(import.not_taken.size());
    con::Say(con::kErr, count == 1 ? msg::kImportNotTakenOne : msg::kImportNotTakenFirst,
             {con::Num(count), file, line, kana, word});
    return;
  }
}

namespace {

// The end of the summary line of i and r: whether anything was written,
// and in a dry run each file's kind, in their order (of more than one,
// each named).
void SummaryEnd(con::Line& line, const Import& import, const con::Message* tail, bool name_kind) {
  if (tail) line.Say(*tail);
  if (name_kind) {
    for (std::size_t i = 0; i < import.kinds.size(); ++i) {
      const con::Field format = con::Text(*Import_Format(import.kinds[i].format).name);
      const con::Field encoding = con::Text(*TextEncoding_Row(import.kinds[i].encoding).name);
      if (import.kinds[i].user_dictionary)
        line.Say(msg::kImportFoundDictionary, {con::Shown(con::Raw(import.files[i]))});
      else if (import.kinds[i].empty)
        line.Say(msg::kImportFoundEmpty, {con::Shown(con::Raw(import.files[i]))});
      else if (import.files.size() == 1)
        line.Say(msg::kImportFound, {format, encoding});
      else
        line.Say(msg::kImportFoundOf, {con::Shown(con::Raw(import.files[i])), format, encoding});
    }
  }
  line.Say(msg::kImportSummaryEnd);
}

}  // namespace

void Report_ImportSummary(const Import& import, const con::Message* tail, bool name_kind) {
  con::Line line(con::kErr);
  line.Say(msg::kImportSummary, {con::Shown(con::Raw(Joined(import.files, ", "))), con::Num(import.added),
                                 con::Num(import.registered), con::Num(import.refused), con::Num(import.passed_over)});
  if (!import.not_taken.empty())
    line.Say(msg::kImportNotTakenCount, {con::Num(static_cast<long>(import.not_taken.size()))});
  if (import.comments_lost > 0)
    line.Say(import.comments_lost == 1 ? msg::kImportCommentLost : msg::kImportCommentsLost,
             {con::Num(import.comments_lost)});
  SummaryEnd(line, import, tail, name_kind);
}

void Report_RemoveSummary(const Import& import, const Removal& removal, const con::Message* tail, bool name_kind) {
  con::Line line(con::kErr);
  line.Say(msg::kRemoveSummary, {con::Shown(con::Raw(Joined(import.files, ", "))), con::Num(removal.removed),
                                 con::Num(removal.absent), con::Num(import.refused), con::Num(import.passed_over)});
  SummaryEnd(line, import, tail, name_kind);
}

bool Dict_ReadSaid(Dict& dict, UWS& set, const Policy& policy) {
  dict.waiting = Report_Waiting;
  return Report_Dict(policy, dict, Dict_Read(dict, set));
}

bool Dict_ClaimSaid(Dict& dict, const Policy& policy) {
  dict.waiting = Report_Waiting;
  return Report_Dict(policy, dict, Dict_Claim(dict));
}

bool Dict_WriteSaid(Dict& dict, const UWS& set, const Policy& policy) {
  return Report_Dict(policy, dict, Dict_Write(dict, set));
}

bool Dict_CheckSaid(Dict& dict, const UWS& set, const Policy& policy) {
  return Report_Dict(policy, dict, Dict_Check(dict, set));
}

bool Dict_StatusSaid(const Dict& dict, const UWS& set) {
  DictReport report;
  if (!Report(Dict_Status(dict, set, report), dict.filename)) return false;
  Report_DictStatus(report);
  return true;
}
