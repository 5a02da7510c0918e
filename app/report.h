// What the readers of commands f and i found, said on the console through
// the catalogue: the one place where their records and failures become
// text. A field is shown as the file has it.
#pragma once

#include <string_view>

#include "host/status.h"
#include "wordset/import.h"
#include "wordset/regfile.h"

// Command f's reading: each refused field on standard output, in the
// file's order; then, on standard error, the word that was registered
// already, or the failure. 1 when `status` is Ok.
int Report_WordFile(const RegFile& reader, const Status& status);

// Command i's reading: each note and refusal on standard error, in the
// file's order, then the failure. 1 when `status` is Ok.
int Report_Import(const Import& import, const Status& status);

// The one line on standard error that sums up an import, with `tail` (the
// program's text) at its end.
void Report_ImportSummary(const Import& import, std::string_view tail);
