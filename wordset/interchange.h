// The user-dictionary files of the desktop converters, as command i reads
// them and command e writes them:
//
//   TSV        reading TAB written TAB part of speech TAB comment; UTF-8
//              without a mark, LF. A line that begins with # is a comment.
//   word list  reading TAB written TAB part of speech [TAB comment];
//              UTF-16LE with a mark, CR LF, after header lines that begin
//              with !, the first of which names the format.
//
// Command i also reads what the other converters export, each known by its
// first line as Mozc's importer knows it: ATOK's (tab-separated as the word
// list, ! lines comments, a part of speech's closing $ or * a mark of ATOK's
// own), Kotoeri's (CSV lines "reading","written","part of speech", //
// lines comments), Gboard's (reading TAB written TAB locale, # lines
// comments, no part of speech), and SKK dictionaries (; lines comments,
// "reading /candidate/candidate;annotation/", EUC-JP unless a coding:
// cookie on the first line names another), besides the program's own word file
// (wordset/regfile.h).
//
// An import file's lines come from host/text_reader.h in Shift-JIS, without
// their line ends; the export writes UTF-8. A written form goes to UTF-8
// and back through the pair of host/utf8.h, whose notation keeps every
// two-byte code. Export writes the handheld's
// abbreviation in the comment, which import takes back before the names
// of word/pos_map.h, so that an exported word comes back exactly.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/message.h"
#include "host/status.h"
#include "host/text_reader.h"
#include "word/pos_map.h"
#include "wordset/uws.h"

enum class ImportFormat { kWordFile, kTsv, kWordList, kAtok, kKotoeri, kGboard, kSkk };

// What an import file is: its format, and the encoding its lines are read
// in (the reader's, but for an SKK dictionary) with the character set of an
// EUC or Shift-JIS file.
struct ImportKind {
  ImportFormat format = ImportFormat::kWordFile;
  TextEncoding encoding = TextEncoding::kShiftJis;
  JisSet set = JisSet::kJis0208;
  // A user dictionary file, whose words are no lines (format and encoding
  // then say nothing).
  bool user_dictionary = false;
  // A file of no bytes at all, which has no format or encoding to name.
  bool empty = false;
};

// The fields of one line of an import file as the file has them: texts of
// the line, not yet a word (the import makes the word of them, or refuses
// or passes over the line).
struct LineFields {
  std::string_view kana, word, pos, comment;  // views into the line's text
  // The part of speech and the comment of a desktop format's line as the
  // file has them in UTF-8 (TextLine::utf8), where the reader converted it.
  std::string_view pos_utf8 = {}, comment_utf8 = {};
  // An SKK entry's candidates, "/candidate/candidate;annotation/", for
  // Import_NextCandidate; `word` is then empty.
  std::string_view candidates = {};
  // A Kotoeri field quoted with a doubled quote in it, which stands for one.
  bool doubled_quotes = false;
  // Why the format's own rule takes no word of this word line, decided as
  // it is split: an SKK entry passed over for its reading (kOkuriAri,
  // kSkkAffix), or refused for text after its last slash or no candidate
  // (kAfterLastSlash); and what the reason names, a view into the line's
  // text (the reading, or that text). kNone for a line whose words are the
  // import's to take or refuse.
  Reason not_taken = Reason::kNone;
  std::string_view not_taken_field = {};
};

// What a line of an import file is.
enum class ImportLine {
  kWord,          // a word line, its fields filled (an SKK entry: each candidate a word)
  kNoWord,        // empty, a comment, a header line
  kTooFewFields,  // any other line: passed over, and counted
};

// How a format's part of speech gives the handheld's code.
enum class PosRule : std::uint8_t {
  kHandheldName,  // the handheld's own names and abbreviations (word/pos.h), as command f takes them
  kDesktopName,   // a desktop converter's name, or an abbreviation in the comment (word/pos_map.h)
  kNone,          // the format has none: each word is of no part of speech
};

// What the reader found of a file's encoding, for a format's own rule.
struct FileCoding {
  TextEncoding encoding;
  JisSet set = JisSet::kJis0208;
};
struct EncodingClues {
  TextEncoding found;                 // the reader's (host/text_reader.h)
  bool marked;                        // a byte-order mark named it
  std::optional<FileCoding> cookie;   // what a coding: cookie on the first line names
};

// One import format: all that the import does differently for it. A new
// format is one more row of the table (and its tests).
struct ImportFormatRow {
  ImportFormat format;
  const con::Message* name;  // as command i says what it found
  // Whether a file's first line names the format; null for a format that
  // no first line names. `whole` is false for a line longer than the
  // reader keeps, of which only the start is there to judge.
  bool (*named_by)(std::string_view first_line, bool whole);
  // Whether the first line that is neither empty nor a # comment is a line
  // of the format; null for a format known by its first line alone.
  bool (*looks_like)(std::string_view line, bool whole);
  LineRule lines;  // how the file is cut into lines
  // Takes one line apart.
  ImportLine (*split)(const TextLine& line, LineFields& fields);
  PosRule pos;
  // The encoding its lines are read in.
  FileCoding (*encoding)(const EncodingClues& clues);
};

// The row of `format`. The rows stand in the order detection asks them
// (wordset/interchange.cpp); a file that none of them claims is the
// program's own word file.
const ImportFormatRow& Import_Format(ImportFormat format);

// The kind of an import file, from its first lines, which it reads from
// `text` until one decides (the caller rewinds it). By the first line, in
// any case: the word list (!Microsoft IME), ATOK (!!ATOK_TANGO_TEXT_HEADER,
// or !!DICUT of version 11 or later), Gboard (# Gboard Dictionary
// version:1), Kotoeri (a line that begins and ends with " and holds no
// tab), SKK (a line that begins with ;). Else by the first line that is
// neither empty nor a # comment: TSV when it has a tab before any comma (a
// word file may hold tabs after its comma), SKK when it is an entry
// ("reading /candidate/"); else the word file. An SKK file is EUC-JP unless
// a byte-order mark names its encoding, its first line has a coding: cookie
// that names another (UTF-8, Shift-JIS, EUC-JIS-2004, Shift_JIS-2004), or,
// without a cookie, the reader found it UTF-8.
// ReadResult::kLine, or the reader's failure.
ReadResult Import_Detect(TextReader& text, ImportKind& kind);

// Takes one line of an import file in `format` apart, by its row's split.
ImportLine Import_SplitLine(ImportFormat format, const TextLine& line, LineFields& fields);

// One candidate of an SKK entry, views into the entry: its text and its
// annotation (empty without one), and why it is no word where it is none
// (kLispCandidate: a Lisp expression that SKK evaluates, in `word`, no
// annotation).
struct SkkEntryCandidate {
  std::string_view word, annotation;
  Reason not_taken = Reason::kNone;
};
// Takes the next candidate off the front of `candidates` (of LineFields,
// in Shift-JIS, read by its characters), an empty one too, into
// `candidate`; false when none is left.
bool Import_NextCandidate(std::string_view& candidates, SkkEntryCandidate& candidate);

// The formats command e writes: one for each format command i reads, and
// two of those as their converters also keep them, an SKK dictionary in
// EUC-JP and Gboard's text in the zip Gboard imports.
enum class ExportFormat { kTsv, kWordList, kAtok, kKotoeri, kGboard, kGboardZip, kSkk, kSkkEucJp, kWordFile };

// One export format of command e: the word that names it, the header and
// the words' lines, and the encoding and line ends of the file.
struct ExportFormatRow {
  ExportFormat format;
  // The word after command e; empty for the formats whose word the format
  // lines of word/data/pos_map.txt give (their PosFormat's).
  std::string_view word;
  PosFormat names;  // whose part-of-speech names the lines write, where they write one
  // The header that names `dict_path` and the local time `now`; null for
  // a format without one.
  std::string (*header)(std::string_view dict_path, std::time_t now);
  // Appends the lines of the enabled words of `set`, in dictionary order,
  // each ended by LF: in UTF-8, or in Shift-JIS for the word file.
  void (*lines)(const ExportFormatRow& row, const UWS& set, std::string& out);
  // kUtf8 without a mark, kUtf16Le after one, kShiftJis as the lines are,
  // kEucJp from the UTF-8 lines (ゔ of a reading as ヴ)
  TextEncoding encoding;
  std::string_view line_end;
  bool zip = false;  // the text as the one file of Gboard's zip (host/zip_write.h)
};

// The export formats, in the order the help text names them.
std::span<const ExportFormatRow> Export_Formats();
// The word that names `row` after command e.
std::string_view Export_Word(const ExportFormatRow& row);
// The row that `word` names, or none.
const ExportFormatRow* Export_Find(std::string_view word);

// The file of `format` that holds the enabled words of `set` in dictionary
// order, into `out`: readings in hiragana, written forms as they are shown
// (the word file: as the handheld stores them). The word list's header
// names `dict_path` and the local time `now`, as does the date of the zip's
// entry. Ok; kExportNoEucJp for a written form that EUC-JP cannot hold (its
// code the number, the form as shown, in Shift-JIS, the detail), with
// nothing in `out`;
// or the want of memory of the zip.
Status Export_Text(ExportFormat format, const UWS& set, std::string_view dict_path, std::time_t now,
                   std::string& out);
