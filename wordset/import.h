// Command i's reader: an import file (the desktop formats of
// wordset/interchange.h, or the program's own word file, read as command f
// reads it) merged into a word set. A word already in the set is passed
// over and counted; a line that cannot be stored is refused with its
// number and why, and the reading goes on; a line of too few fields, an
// entry that is an instruction to a converter, an SKK entry with okurigana
// and an SKK candidate that is a program are passed over and counted.
// It says nothing: its notes and refusals are records for the command.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/status.h"
#include "host/text_reader.h"
#include "wordset/interchange.h"
#include "wordset/regfile.h"
#include "wordset/uws.h"

struct Import {
  std::string filename;
  int added = 0;       // new words in the set
  int registered = 0;  // already there, or given twice
  int refused = 0;
  int passed_over = 0;
  int comments_lost = 0;  // of new words: the handheld has no room for a comment
  // What the file was found to be.
  ImportFormat format = ImportFormat::kWordFile;
  TextEncoding encoding = TextEncoding::kShiftJis;
  // The refused lines and the notes on lines, in the file's order.
  std::vector<LineRecord> records;
};

// A new import into `import`; a memory status when memory runs out.
Status Import_New(std::string_view path, std::unique_ptr<Import>& import);
void Import_Delete(std::unique_ptr<Import> import);

// Reads the whole file into `set`: Ok when it was read to its end; else
// the failure of its catalogue line (Import_Read's, the line in its number
// where it has one, or one of memory or of the set's bound). Bytes that are
// no text of the file's encoding are found before any of its words is
// taken; a file that cannot be read, or is no text, leaves no record.
Status Import_Read(Import& import, UWS& set);
