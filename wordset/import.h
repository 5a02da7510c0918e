// Command i's reader: an import file (the desktop formats of
// wordset/interchange.h, or the program's own word file) merged into a word
// set. A word already in the set is passed over and counted; a line that
// cannot be stored is refused with its number and why, and the reading
// goes on; a line of too few fields, or an entry that is an instruction to
// a converter, is passed over and counted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "wordset/uws.h"

struct Import {
  std::string filename;
  int added = 0;       // new words in the set
  int registered = 0;  // already there, or given twice
  int refused = 0;
  int passed_over = 0;
};

std::unique_ptr<Import> Import_New(std::string_view path);
void Import_Delete(std::unique_ptr<Import> import);

// Reads the whole file into `set`: 1 when it was read to its end (each
// refused line and note printed on standard error as it comes); 0, after
// a message, when it cannot be opened or read, is no text, or memory or the
// set's bound runs out.
int Import_Read(Import& import, UWS& set);

// The one line that sums up the reading, with `tail` (the program's text)
// at its end.
void Import_Summary(const Import& import, std::string_view tail);
