// The word file: comma-separated Shift-JIS text that command f registers
// and that the file-style listing writes; command i reads it the same way.
//
// Read in the DOS text mode (host/text_reader.h): carriage returns are
// dropped, Ctrl-Z ends the file, and lines are taken in pieces of at most
// 79 bytes (line feed counted). A piece's text ends at its first NUL byte,
// as a C string does; the rest of that piece is passed over, and reading
// goes on with the next. A file in UTF-8 or UTF-16 is converted to
// Shift-JIS before those rules apply.
//
// The readers of this file and of command i decide and say nothing: what
// they refuse or note of a line is kept as a record for the command to say.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/status.h"
#include "host/text_reader.h"
#include "word/text.h"
#include "wordset/uws.h"

inline constexpr LineRule kWordFileLines{LineRule::kDosText, ','};

// A field of a line as the file has it: its Shift-JIS text, and the
// characters that text does not hold as themselves, placed in it.
struct FileField {
  std::string text;
  std::vector<Unheld> unheld;
};

FileField FileField_Of(const TextPart& part);

// Why a line's word is refused, or what is noted of a line.
enum class LineReason : std::uint8_t {
  kEmptyField,   // the reading or the written form is empty (the field: the line)
  kNoShiftJis,   // a character Shift-JIS has no form for
  kKanaChar,     // a reading with a character no reading holds
  kKanaLong,     // a reading longer than 16 bytes
  kKanaFirst,    // a reading that begins with a character no reading begins with
  kKanaEmpty,    // a reading left without a character
  kWordLong,     // a written form longer than 16 characters
  kWordEmpty,    // a written form without a character
  kUnknownPos,   // noted: a part of speech no converter knows, taken as unspecified (the word is taken)
  kInstruction,  // noted: an entry that is an instruction to a converter, passed over
  kNoClassPos,   // noted: a part of speech the handheld has no class for, taken as unspecified
  kDiscardedPos, // noted: a part of speech whose words are not taken, passed over
};

struct LineRecord {
  int line;  // of the file, from 1
  LineReason reason;
  FileField field;
};

struct RegFile {
  std::string filename;
  // Each line whose reading or written form was refused, in the file's
  // order, with that field.
  std::vector<LineRecord> refusals;
  // The word that was registered already, when the reading stopped at it:
  // its line, reading and written form as the file has them.
  struct Duplicate {
    int line;
    std::string kana, word;
  };
  std::optional<Duplicate> duplicate;
};

// A new reader into `reader`; a memory status when there is no room for it.
Status RegFile_New(std::string_view path, std::unique_ptr<RegFile>& reader);
void RegFile_Delete(std::unique_ptr<RegFile> reader);

// Reads the whole file into `set`, each refused line recorded: Ok; Refused,
// with `duplicate`, when a word is in the set already (from the dictionary
// or from an earlier line), and the reading stops there; or the failure of
// its catalogue line (RegFile_Read's, or one of memory or of the set's
// bound), the line in its number where it has one.
Status RegFile_Read(RegFile& reader, UWS& set);

// Splits one piece. 1 for a word line, with its three fields (views into
// `line`); 0 for a line that is passed over.
int RegFile_SplitLine(std::string_view line, std::string_view& kana, std::string_view& word,
                      std::string_view& pos);

// The stored forms of a word line's fields, shared with command i. The
// reading: true with its stored form in `stored` (the field itself when it
// is in that form already, else in `room`), or false with the reason in
// `why`. The written form: Ok with the form in `stored` (valid while `uw`
// holds it), Refused with the reason in `why`, or a memory status.
bool RegFile_StoredKana(const TextPart& kana, std::span<char, kMaxKanaBytes> room, std::string_view& stored,
                        LineReason& why);
Status RegFile_StoredWord(UW& uw, const TextPart& word, std::string_view& stored, LineReason& why);
