// The user-dictionary files of the desktop converters, as command i reads
// them and command e writes them:
//
//   TSV        reading TAB written TAB part of speech TAB comment; UTF-8
//              without a mark, LF. A line that begins with # is a comment.
//   word list  reading TAB written TAB part of speech [TAB comment];
//              UTF-16LE with a mark, CR LF, after header lines that begin
//              with !, the first of which names the format.
//
// An import file's lines come from host/text_reader.h in Shift-JIS, without
// their line ends; the export writes UTF-8. A written form goes to UTF-8
// and back through the pair of host/utf8.h, whose notation keeps every
// two-byte code. Export writes the handheld's
// abbreviation in the comment, which import takes back before the names
// of word/pos_map.h, so that an exported word comes back exactly. Command i
// also reads the program's own word file (wordset/regfile.h) as a third
// format.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "host/text_reader.h"
#include "word/pos_map.h"
#include "wordset/uws.h"

enum class ImportFormat { kWordFile, kTsv, kWordList };

// The format of an import file, from its first lines, which it reads from
// `text` until one decides (the caller rewinds it): the word list when its
// first line begins with the word list's signature (in any case); else TSV
// when its first line that is neither empty nor a comment has a tab before
// any comma; else the word file. TextReader::kLine, or the reader's
// failure.
int Import_Detect(TextReader& text, ImportFormat& format);

// How a file of `format` is cut into lines: the word file as command f
// reads it, the desktop formats in whole lines, the reading before a tab.
LineRule Import_LineRule(ImportFormat format);

// The fields of a word line as the file has them.
struct ImportFields {
  std::string_view kana, word, pos, comment;  // views into the line's text
  // The part of speech and the comment of a desktop format's line as the
  // file has them in UTF-8 (TextLine::utf8), where the reader converted it.
  std::string_view pos_utf8 = {}, comment_utf8 = {};
};

enum class ImportLine {
  kWord,          // a word line, its fields filled
  kNoWord,        // empty, a comment, a header line
  kTooFewFields,  // any other line: passed over, and counted
};

// Takes one line of an import file in `format` apart.
ImportLine Import_SplitLine(ImportFormat format, const TextLine& line, ImportFields& fields);

// The file of `format` that holds the enabled words of `set` in dictionary
// order: readings in hiragana, written forms as they are shown. The word
// list's header names `dict_path` and the local time `now`.
std::string Export_Text(PosFormat format, const UWS& set, std::string_view dict_path,
                        std::time_t now);
