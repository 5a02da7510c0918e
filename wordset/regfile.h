// The word file: comma-separated Shift-JIS text that command f registers
// and that the file-style listing writes; command i reads it the same way.
//
// Read in the DOS text mode (host/text_reader.h): carriage returns are
// dropped, Ctrl-Z ends the file, and lines are taken in pieces of at most
// 79 bytes (line feed counted). A piece's text ends at its first NUL byte,
// as a C string does; the rest of that piece is passed over, and reading
// goes on with the next. A file in UTF-8 or UTF-16 is converted to
// Shift-JIS before those rules apply. A line that begins with # is a
// comment: all of its pieces are passed over, whatever their bytes.
//
// A reading takes one or more files (or standard input), in order, as one
// input; a file that command i would read as another format is refused
// whole, as no word file.
//
// The readers of this file and of command i decide and say nothing: what
// they refuse or note of a line is kept as a record for the command to say.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/status.h"
#include "host/text_reader.h"
#include "word/text.h"
#include "word/uw.h"
#include "wordset/interchange.h"
#include "wordset/line_records.h"
#include "wordset/uws.h"

inline constexpr LineRule kWordFileLines{LineRule::kDosText, ','};

// The refusal of a field or line whose characters that it does not hold
// as themselves, `unheld`, include one that Shift-JIS has no form for
// (kNoShiftJis, the first such code point its number); none else.
Refusal RegFile_Unheld(std::span<const Unheld> unheld);

// A word typed for command a or d on the desktop console, `utf8`, into
// `sjis` in Shift-JIS (converted as a reading where `reading`): refused
// when it is no UTF-8 (kNotUtf8) or holds a character that Shift-JIS has no
// form for (kNoShiftJis), `sjis` then what it could hold.
Refusal RegFile_TypedText(std::string_view utf8, bool reading, std::string& sjis);

// A word a reader of f or i took, as a view: the word in its stored form
// (its position pending), where it came from, and its reading and written
// form as the file has them, by which the reporter names it.
struct ReadWord {
  UWView uw;
  Origin origin;
  std::string_view kana_read, word_read;
};

// A word of a file that a reader keeps to name it later (a duplicate of f,
// a new word of i in the files' order): the word, where it came from, and
// its reading and written form as the file has them, with the characters
// they do not hold as themselves.
struct FileWord {
  UW uw;
  Origin origin;
  FileField kana_read, word_read;
};

// The owning copy of `w`, its texts as the file has them without such
// characters.
FileWord FileWord_Of(const ReadWord& w);

// A word that RegFile_Load read, kept until RegFile_Merge as offsets into
// RegFile::texts, which holds its reading and written form as the file has
// them (a piece is at most 79 bytes) and then their stored forms, where
// they differ from those. It takes 20 bytes where a FileWord takes 208 and
// the allocations of its four texts: the words of f of 30,000 in 0.6 MB
// rather than 6, for the memory target of the process benchmark
// (tools/bench_process.py). It hands its word out only as a view.
class RegFileWord {
 public:
  // Appends the texts of `w` to `texts`, and keeps where they stand.
  RegFileWord(const ReadWord& w, std::string& texts);
  // The word, its texts views into `texts`.
  ReadWord View(std::string_view texts) const;

 private:
  std::uint32_t at_;
  std::uint8_t kana_size_, word_size_, stored_kana_size_, stored_word_size_;
  std::uint16_t code_;
  Origin origin_;
};

struct RegFile {
  // The files, read in this order as one input; an Origin's file is one's
  // place here.
  std::vector<std::string> files;
  // The file being read when the reading stopped, or the last.
  int at_file = 0;
  // What the file that was refused as no word file was found to be.
  ImportKind other{};
  // Read on past a word that was registered already, to find every one
  // (else the reading stops at the first, as the handheld's program did).
  bool every_duplicate = false;
  // Each line whose reading or written form (or the whole of it) was
  // refused, with that field, and each line whose abbreviation is none of
  // the 28 (Reason::kNotPosName), with that field: in the file's order.
  LineRecords records;
  // The words read, in the file's order, those registered already too,
  // and their texts.
  std::vector<RegFileWord> words;
  std::string texts;
  // The words that were registered already, in the file's order.
  std::vector<FileWord> duplicates;
  int added = 0;        // words new to the set
  int refused = 0;      // lines refused
  int passed_over = 0;  // lines of no word that are neither empty, a comment nor the header
};

// A new reader into `reader`; a memory status when memory runs out.
Status RegFile_New(std::string_view path, std::unique_ptr<RegFile>& reader);
// One more file for `reader` to read after the others.
Status RegFile_AddFile(RegFile& reader, std::string_view path);
void RegFile_Delete(std::unique_ptr<RegFile> reader);

// Reads the whole of the files into `words`, each refused or noted line
// recorded, and answers the reading's own status: Ok, or the failure of its
// catalogue line (RegFile_Read's, or one of memory), the line in its number
// where it has one, the file in `at_file`; kRegFileOtherFormat, with what
// it is in `other`, for a file that command i reads as another format. No word is looked up: whether one is registered already is for
// RegFile_Merge. A file of more word lines than any set holds is read no
// further than one word beyond that bound, where merging it must stop.
Status RegFile_Load(RegFile& reader);
// Adds the words that RegFile_Load read (its status `read`), in the file's
// order, to `into`, and answers what reading the file straight into `into`
// answers: Ok; Refused, with `duplicates`, when a word is in the set already
// (from the dictionary or from an earlier line), the reading stopping at
// the first unless `every_duplicate`; or a failure (the reading's own, one
// of memory or of the set's bound). A reading that would have stopped has
// no records of the lines after it, and the counts match.
Status RegFile_Merge(RegFile& reader, const Status& read, UWS& into);
// What a reading does with each word: Ok to read on, else the failure that
// stops it.
using WordTaker = std::function<Status(const ReadWord&)>;

// Reads the word file of `text` (started, at its start, by the word file's
// LineRule) as file `file` of `reader`, its records after those that
// `reader` has and each word handed to `take`: as RegFile_Load reads each
// of its files into `words`. Command i reads a word file so, each word
// into its set as it comes.
Status RegFile_ReadText(RegFile& reader, TextReader& text, int file, const WordTaker& take);
// Splits one piece. True for a word line, with its three fields (views into
// `line`); false for a line that is passed over.
bool RegFile_SplitLine(std::string_view line, std::string_view& kana, std::string_view& word,
                      std::string_view& pos);
// The word file's first line as the file-style listing writes it, without
// its line end: it names no word.
std::string_view RegFile_Header();
// Whether `line` is that first line, every character held as itself.
bool RegFile_IsHeader(const TextLine& line);

// The stored forms of a word line's fields, shared with command i, each
// refused as its rule refuses it (word/text.h), after a character that
// Shift-JIS has no form for. The reading, of a word to register: in
// `buffer` or the field itself. The written form: Ok with the form in
// `stored` (the field itself, or as `uw` holds it), Refused with its
// refusal, or a memory status.
StoredText RegFile_StoredKana(const TextPart& kana, std::span<char, kMaxKanaBytes> buffer);
Status RegFile_StoredWord(UW& uw, const TextPart& word, std::string_view& stored);
