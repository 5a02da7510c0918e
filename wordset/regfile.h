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
  kNotJis0208,   // a character of an EUC or Shift_JIS-2004 file beyond JIS X 0208, or a cell of none
  kKanaChar,     // a reading with a character no reading holds
  kKanaLong,     // a reading longer than 16 bytes
  kKanaFirst,    // a reading that begins with a character no reading begins with
  kKanaEmpty,    // a reading left without a character
  kWordLong,     // a written form longer than 16 characters
  kWordEmpty,    // a written form without a character
  kNotUtf8,      // bytes that are no UTF-8: of a word typed on the host's console, or a
                 // line of a file taken as UTF-8 (the line refused)
  kUnknownPos,   // noted: a part of speech no converter knows, taken as unspecified (the word is taken)
  kNotPosName,   // noted: a word file's abbreviation that is none of the 28, taken
                 // as unspecified (the word is taken)
  kInstruction,  // noted: an entry that is an instruction to a converter, passed over
  kNoClassPos,   // noted: a part of speech the handheld has no class for, taken as unspecified
  kDiscardedPos, // noted: a part of speech whose words are not taken, passed over
  kOkuriAri,     // noted: an SKK entry of a reading with okurigana, passed over (the field: the reading)
  kLispCandidate,  // noted: an SKK candidate that is a program, passed over
  kSkkAffix,       // noted: an SKK entry of an affix or a number (>, #), passed over (the field: the reading)
  kAfterLastSlash, // an SKK entry with text after its last slash, or no candidate (the field: that text)
  // The whole line is refused (the field is empty), for bytes that are no
  // text of the file's encoding (kNotUtf8 too, in a file taken as UTF-8) or
  // its length:
  kNotUtf16,      // a lone surrogate or an odd last byte, in a UTF-16 file
  kNotShiftJis,   // a byte that begins no Shift-JIS character, or a lead byte before a control byte or the line end
  kNotEucJp,      // bytes that are no EUC-JP, in a file read as EUC-JP
  kLineTooLong,   // longer than any line of words (kMaxLineBytes)
};

// The reason to refuse a line that the reader handed out with `fault`
// (not kNone), in a file of `encoding`.
LineReason RegFile_FaultReason(LineFault fault, TextEncoding encoding);
// Whether `reason` refuses the whole line rather than one of its fields.
bool RegFile_RefusesLine(LineReason reason);

struct LineRecord {
  int line;  // of the file, from 1
  LineReason reason;
  FileField field;
  // What the reason names: the reading's length in bytes once folded
  // (kKanaLong), the code point that Shift-JIS lacks (kNoShiftJis) or the character beyond
  // JIS X 0208 (kNotJis0208; host/utf8.h's Unheld_Name names it), the
  // longest line kept (kLineTooLong); the character that no reading holds
  // or begins with (kKanaChar, kKanaFirst) as where it stands in field.text
  // and its bytes there.
  long number = 0;
  std::size_t at = 0, size = 0;
};

// The record of `field`, on `line`, refused or noted for `reason`, with what
// the reason names.
LineRecord LineRecord_Of(int line, LineReason reason, const TextPart& field);

// Why a word typed for command a or d on the host's console, `utf8`, has no
// stored form as `what`: the record of its refusal (line 0), its field the
// word's Shift-JIS form and what that lacks; none when it has one. A
// reading without a character is refused, as command a refuses it; an
// abbreviation needs only a Shift-JIS form.
enum class TypedField { kReading, kWrittenForm, kAbbreviation };
std::optional<LineRecord> RegFile_TypedRefusal(std::string_view utf8, TypedField what);

// A word of a word file as RegFile_Load took it: its line, its code, and
// where its texts lie in RegFile::texts, one after the other: the reading
// and the written form as the file has them (a piece is at most 79 bytes),
// then their stored forms.
struct RegFileWord {
  int line;
  std::uint32_t at;
  std::uint8_t kana_size, word_size, stored_kana_size, stored_word_size;
  std::uint16_t code;
};

struct RegFile {
  std::string filename;
  // Read on past a word that was registered already, to find every one
  // (else the reading stops at the first, as the handheld's program did).
  bool every_duplicate = false;
  // Each line whose reading or written form (or the whole of it) was
  // refused, with that field, and each line whose abbreviation is none of
  // the 28 (kNotPosName), with that field: in the file's order.
  std::vector<LineRecord> records;
  // The words read, in the file's order, those registered already too,
  // and their texts.
  std::vector<RegFileWord> words;
  std::string texts;
  // The words that were registered already: each one's line, reading and
  // written form as the file has them, in the file's order.
  struct Duplicate {
    int line;
    std::string kana, word;
  };
  std::vector<Duplicate> duplicates;
  int added = 0;    // words new to the set
  int refused = 0;  // lines refused
};

// A new reader into `reader`; a memory status when memory runs out.
Status RegFile_New(std::string_view path, std::unique_ptr<RegFile>& reader);
void RegFile_Delete(std::unique_ptr<RegFile> reader);

// Reads the whole file into `words`, each refused or noted line recorded,
// and answers the reading's own status: Ok, or the failure of its catalogue
// line (RegFile_Read's, or one of memory), the line in its number where it
// has one. No word is looked up: whether one is registered already is for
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
// Splits one piece. 1 for a word line, with its three fields (views into
// `line`); 0 for a line that is passed over.
int RegFile_SplitLine(std::string_view line, std::string_view& kana, std::string_view& word,
                      std::string_view& pos);

// The stored forms of a word line's fields, shared with command i. The
// reading: true with its stored form in `stored` (the field itself when it
// is in that form already, else in `buffer`), or false with the reason in
// `why`. The written form: Ok with the form in `stored` (valid while `uw`
// holds it), Refused with the reason in `why`, or a memory status.
bool RegFile_StoredKana(const TextPart& kana, std::span<char, kMaxKanaBytes> buffer, std::string_view& stored,
                        LineReason& why);
Status RegFile_StoredWord(UW& uw, const TextPart& word, std::string_view& stored, LineReason& why);
