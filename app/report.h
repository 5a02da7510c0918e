// The one place where what the layers decided becomes console text: a
// Status becomes the catalogue's line of its code, a dictionary's report
// its lines. Everything below app/ answers and never prints.
#pragma once

#include <string_view>

#include "dict/dict.h"
#include "host/status.h"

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
