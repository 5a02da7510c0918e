// The one place where what the layers decided becomes console text: a
// Status becomes the catalogue's line of its code, a dictionary's report
// its lines, what the readers of commands f and i found their refusals and
// notes. Everything below app/ answers and never prints.
#pragma once

#include <span>
#include <string_view>

#include "dict/dict.h"
#include "host/message.h"
#include "host/status.h"
#include "wordset/import.h"
#include "wordset/regfile.h"

// Says the line of a failure on standard error, `subject` (bytes the user
// gave, such as a path) in its %s; nothing for Ok and kRefused. 1 for Ok,
// else 0.
int Report(const Status& status, std::string_view subject = {});
// The same for an operation on `dict`: its path is the subject, and words
// that did not fit the word area are said with where and by how much.
int Report_Dict(const Dict& dict, const Status& status);
// The notice of a long wait for the dictionary's lock (Dict::waiting).
void Report_Waiting(const Dict& dict);
// The status report of command @ on standard output.
void Report_DictStatus(const DictReport& report);
// Its directory line of a file, without a line end.
void Report_DirectoryLine(const FileInfo& info);

// Command f's reading. On the handheld's console each refused field on
// standard output, in the file's order, as the file has it; then, on
// standard error, the word that was registered already, or the failure. On
// the host's console, on standard error and in the file's order, each
// refusal with its line and why, each abbreviation that is none of the 28
// and each word registered already; then the line that refuses the file, or
// the failure. 1 when `status` is Ok.
int Report_WordFile(const RegFile& reader, const Status& status);
// The host's console's one line on standard error that sums up a reading of
// command f that was registered: words registered, lines refused.
void Report_WordFileSummary(const RegFile& reader);
// Command i's reading: each note and refusal on standard error, in the
// file's order (on the host's console as command f says them), then the
// failure. 1 when `status` is Ok.
int Report_Import(const Import& import, const Status& status);

// A word typed for command a, or d (`deleting`), that cannot be stored as
// `what`, said on standard error: the command's refusal of the word as typed
// on the handheld's console, why it is refused on the host's.
void Report_TypedRefusal(bool deleting, std::string_view typed, TypedField what);
// The host's console's warning on a part of speech typed for command a or
// d, `typed` (`sjis` in the program's encoding), that is none of the 28,
// with the abbreviation it was most likely meant as.
void Report_TypedPos(std::string_view typed, std::string_view sjis, bool deleting);
// The host's console's warning naming the operands typed after the part of
// speech, which commands a and d leave alone.
void Report_ExtraOperands(std::span<const std::string_view> operands);
// The one line on standard error that sums up an import: the counts, the
// comments that no word could keep, `tail` (whether anything was written)
// where there is one, and, with `name_kind`, the format and encoding found.
void Report_ImportSummary(const Import& import, const con::Message* tail, bool name_kind);

// The dictionary's operations as a command runs them: each says what it
// answers and answers 1 when it is done, 0 after the failure is said. A
// read or claim says a long wait for the lock too.
int Dict_ReadSaid(Dict& dict, UWS& set);
int Dict_ClaimSaid(Dict& dict);
int Dict_WriteSaid(Dict& dict, const UWS& set);
int Dict_CheckSaid(Dict& dict, const UWS& set);
// The status report of command @, gathered and said.
int Dict_StatusSaid(const Dict& dict, const UWS& set);
