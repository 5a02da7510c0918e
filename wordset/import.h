// Command i's reader: an import file (the desktop formats of
// wordset/interchange.h, the program's own word file, read as command f
// reads it, or another user dictionary file) merged into a word set. A word already in the set is passed
// over and counted; a line that cannot be stored is refused with its
// number and why, and the reading goes on; a line of too few fields, an
// entry that is an instruction to a converter, an SKK entry with okurigana
// and an SKK candidate that is a program are passed over and counted.
// A word file is read as command f reads it (RegFile_ReadText): the same
// words, refusals and reasons. Each of the files is read in order, as one
// input. The file is read as a stream: what stays is its words and the
// records.
// It says nothing: its notes and refusals are records for the command.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/byte_source.h"
#include "host/status.h"
#include "host/text_reader.h"
#include "wordset/interchange.h"
#include "wordset/line_records.h"
#include "wordset/regfile.h"
#include "wordset/uws.h"

struct Import {
  // The files, read in this order; an Origin's file is one's place here.
  std::vector<std::string> files;
  int at_file = 0;  // the file being read when the reading stopped, or the last
  int added = 0;       // new words in the set
  int registered = 0;  // already there, or given twice
  int refused = 0;
  int passed_over = 0;
  int comments_lost = 0;  // of new words: the handheld has no room for a comment
  // What each file read was found to be, in their order.
  std::vector<ImportKind> kinds;
  // The most new words the import may take: a file with more fails at once
  // (kImportTooManyWords), as no dictionary could hold them; or, read on,
  // at its end (kImportTooManyWordsRead), all its records kept: a dry run
  // tells everything it finds.
  int most_new = kMaxWords;
  bool read_on = false;
  // The new words whose comment was lost, until Import_Merge: one that the
  // dictionary holds already is no new word.
  std::unique_ptr<UWS> commented;
  // The refused lines and the notes on lines, in the file's order.
  LineRecords records;
  // Whether Import_Read keeps the new words of the files in their order
  // (in_order), for Import_MergeFitting: only a merge that may leave some
  // out needs it.
  bool keep_order = false;
  std::vector<FileWord> in_order;
  // The new words Import_MergeFitting left out, in the files' order.
  std::vector<FileWord> not_taken;
  // Reads the file `path` when it is a user dictionary: Ok with its words
  // in `words`, Ok with none when it is no dictionary (it is then read as
  // text), else the failure of its read. Set by the command, which knows
  // the dictionary file; none: every file is read as text.
  std::function<Status(const std::string& path, std::unique_ptr<UWS>& words)> read_dictionary;
  // The same of standard input, whose first bytes it looks at through
  // `input` (what it peeks is read again as text when it is none).
  std::function<Status(PeekSource& input, std::unique_ptr<UWS>& words)> read_input_dictionary;
};

// A new import into `import`; a memory status when memory runs out.
Status Import_New(std::string_view path, std::unique_ptr<Import>& import);
// One more file for `import` to read after the others.
Status Import_AddFile(Import& import, std::string_view path);
void Import_Delete(std::unique_ptr<Import> import);

// Reads the whole of each file into `set`: Ok when it was read to its end; else
// the failure of its catalogue line (Import_Read's, or one of memory or of
// the set's bound). A line with bytes that are no text of the file's
// encoding, or longer than any line of words, is refused (unless it is a
// comment or header). A file that cannot be read to its end, or holds more
// new words than `most_new` and is not read on, leaves no record.
Status Import_Read(Import& import, UWS& set);
// Adds the words that Import_Read took into `from`, a set of their own, to
// `into`, the dictionary's set: those it holds already count as already
// registered. Ok, or the failure of memory or of the set's bound.
Status Import_Merge(Import& import, const UWS& from, UWS& into);
// As Import_Merge, but takes the new words in the files' order (Import_Read
// with keep_order) only while `fits` says the dictionary's set with them
// does: the first that would not fit and every one after it are left out
// of `into` (disabled, so neither listed nor written), counted in
// not_taken and no more in `added`.
Status Import_MergeFitting(Import& import, const UWS& from, UWS& into, const std::function<bool(const UWS&)>& fits);
