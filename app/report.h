// The one place where what the layers decided becomes console text: a
// Status becomes the catalogue's line of its code, a dictionary's report
// its lines, what the readers of commands f and i found their refusals and
// notes. Everything below app/ answers and never prints. The catalogue
// gives each console its text; what is said at all, and where, follows the
// console's policy (app/policy.h).
#pragma once

#include <span>
#include <string_view>

#include "app/policy.h"
#include "dict/dict.h"
#include "host/message.h"
#include "host/status.h"
#include "wordset/import.h"
#include "wordset/regfile.h"
#include "wordset/remove.h"

// Says the line of a failure on standard error, `subject` (bytes the user
// gave, such as a path) in its %s; nothing for Ok and kRefused. True for Ok.
bool Report(const Status& status, std::string_view subject = {});
// The same for an operation on `dict`: its path is the subject, and words
// that did not fit the word area are said with where and by how much.
bool Report_Dict(const Policy& policy, const Dict& dict, const Status& status);
// Command e's export into `format_word`'s format: the failure of a written
// form that its encoding has no code for, with the form as l shows it, or
// any other by its line. True for Ok.
bool Report_Export(const Status& status, std::string_view format_word);
// The notice of a long wait for the dictionary's lock (Dict::waiting).
void Report_Waiting(const Dict& dict);
// The status report of command @ on standard output.
void Report_DictStatus(const DictReport& report);
// Its directory line of a file, without a line end.
void Report_DirectoryLine(const FileInfo& info);

// Command f's reading. As the DOS program did, each refused field on
// standard output, in the file's order, as the file has it; then, on
// standard error, the word that was registered already, or the failure.
// With refusals explained, on standard error and in the file's order, each
// refusal with its line and why, each abbreviation that is none of the 28
// (where the policy warns of them) and each word registered already; then
// the line that sums up a refused file and how command i would merge it
// into `dict`, or the failure. A file that command i reads as another
// format is said as such, with how to import it. True when `status` is Ok.
bool Report_WordFile(const Policy& policy, const RegFile& reader, const Status& status, std::string_view dict);
// The one line on standard error that sums up a reading of command f that
// was registered, where the policy wants it: words registered, lines
// refused.
void Report_WordFileSummary(const Policy& policy, const RegFile& reader);
// Command i's reading: each note and refusal on standard error, in the
// file's order (with refusals explained, as command f says them), then the
// failure. True when `status` is Ok.
bool Report_Import(const Policy& policy, const Import& import, const Status& status);

// A word typed for command a, or d (`deleting`), `typed` (`sjis` in the
// program's encoding), that was not stored for `status`, said on standard
// error: the command's refusal of the word as typed, or, with refusals
// explained, why it is refused, as the status's refusal says (a want of
// memory has had its line).
void Report_TypedRefusal(const Policy& policy, bool deleting, std::string_view typed, std::string_view sjis,
                         const Status& status);
// The warning, where the policy wants it, on a part of speech typed for
// command a or d, `typed` (`sjis` in the program's encoding), that is none
// of the 28, with the abbreviation it was most likely meant as.
void Report_TypedPos(const Policy& policy, std::string_view typed, std::string_view sjis, bool deleting);
// The one line on standard error that sums up an import: the counts, the
// comments that no word could keep, `tail` (whether anything was written)
// where there is one, and, with `name_kind`, the format and encoding found.
// The new words that --fit left out for want of room: a line each where
// the policy explains refusals, else one with their count and the first.
void Report_ImportNotTaken(const Policy& policy, const Import& import);
void Report_ImportSummary(const Import& import, const con::Message* tail, bool name_kind);
// The same line for command r's `removal` of the words `import` read.
void Report_RemoveSummary(const Import& import, const Removal& removal, const con::Message* tail, bool name_kind);

// The dictionary's operations as a command runs them: each says what it
// answers and answers true when it is done, false after the failure is
// said. A read or claim says a long wait for the lock too. A command passes
// its console's policy; the dictionary's own tests, which look at the files
// and not at hints, read and write with the handheld's.
bool Dict_ReadSaid(Dict& dict, UWS& set, const Policy& policy = kHandheldPolicy);
bool Dict_ClaimSaid(Dict& dict, const Policy& policy = kHandheldPolicy);
bool Dict_WriteSaid(Dict& dict, const UWS& set, const Policy& policy = kHandheldPolicy);
bool Dict_CheckSaid(Dict& dict, const UWS& set, const Policy& policy = kHandheldPolicy);
// The status report of command @, gathered and said.
bool Dict_StatusSaid(const Dict& dict, const UWS& set);
