// The one place where what the layers decided becomes console text: a
// Status becomes the catalogue's line of its code, a dictionary's report
// its lines, what the readers of commands f and i found their refusals and
// notes. Everything below app/ answers and never prints.
#pragma once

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

// Command f's reading: each refused field on standard output, in the
// file's order, as the file has it; then, on standard error, the word that
// was registered already, or the failure. 1 when `status` is Ok.
int Report_WordFile(const RegFile& reader, const Status& status);
// Command i's reading: each note and refusal on standard error, in the
// file's order, then the failure. 1 when `status` is Ok.
int Report_Import(const Import& import, const Status& status);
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
