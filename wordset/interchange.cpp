#include "wordset/interchange.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "host/console.h"
#include "host/eucjp.h"
#include "host/host.h"
#include "host/messages.h"
#include "host/sjis.h"
#include "host/utf8.h"
#include "host/zip_write.h"
#include "word/pos.h"
#include "word/text.h"
#include "wordset/regfile.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithLetter(std::string_view text) {
  return !text.empty() && Lower(text[0]) >= 'a' && Lower(text[0]) <= 'z';
}

bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

std::string_view Signature(PosFormat format) {
  for (const PosFormatName& f : PosFormats)
    if (f.format == format) return f.signature;
  return {};
}

// Splits at tabs into `out`, which keeps the first four fields; the count
// of all of them.
std::size_t SplitTabs(std::string_view line, std::string_view (&out)[4]) {
  std::size_t n = 0;
  for (;;) {
    std::size_t tab = line.find('\t');
    if (n < 4) out[n] = line.substr(0, tab);
    ++n;
    if (tab == std::string_view::npos) return n;
    line.remove_prefix(tab + 1);
  }
}

// The length of the character at `at` of `line`: 2 for a Shift-JIS
// two-byte code when `sjis` (its second byte may be a quote or a comma,
// 0x8E22 or 0x8E2C, and is none), else 1.
std::size_t CharLength(std::string_view line, std::size_t at, bool sjis) {
  return sjis && IsLeadByte(static_cast<std::uint8_t>(line[at])) && at + 1 < line.size() ? 2 : 1;
}

// Where the first `c` from `at` on stands as a character of its own, or the
// line's length.
std::size_t CharFrom(std::string_view line, char c, std::size_t at, bool sjis) {
  while (at < line.size() && line[at] != c) at += CharLength(line, at, sjis);
  return std::min(at, line.size());
}
std::size_t CommaFrom(std::string_view line, std::size_t at, bool sjis) { return CharFrom(line, ',', at, sjis); }

// Where the last `c` of the Shift-JIS `line` stands as a character of its
// own, or npos.
std::size_t LastSjisChar(std::string_view line, char c) {
  std::size_t last = std::string_view::npos;
  for (std::size_t at = 0; (at = CharFrom(line, c, at, true)) < line.size(); ++at) last = at;
  return last;
}

// Splits CSV as Mozc's importer does: blanks before a field are passed
// over; a quoted field runs to its closing quote (a doubled one stands for
// one) and anything after it up to the comma is dropped; a comma that ends
// the line begins an empty field, as a comma always does. A line in
// Shift-JIS (`sjis`) is read by its characters, so that the second byte of
// a two-byte code is no quote or comma; a line in UTF-8 holds them only as
// themselves. Keeps the first three fields in `out`, without their quotes;
// the count of all of them, and whether one held a doubled quote.
std::size_t SplitCsv(std::string_view line, bool sjis, std::string_view (&out)[3], bool& doubled) {
  std::size_t n = 0;
  doubled = false;
  for (std::size_t at = 0;; ++n) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::string_view field;
    if (at < line.size() && line[at] == '"') {
      const std::size_t from = ++at;
      for (; at < line.size(); at += CharLength(line, at, sjis)) {
        if (line[at] != '"') continue;
        if (at + 1 < line.size() && line[at + 1] == '"') {
          doubled = doubled || n < 3;
          ++at;
          continue;
        }
        break;
      }
      at = std::min(at, line.size());
      field = line.substr(from, at - from);
      at = CommaFrom(line, at, sjis);
    } else {
      const std::size_t comma = CommaFrom(line, at, sjis);
      field = line.substr(at, comma - at);
      at = comma;
    }
    if (n < 3) out[n] = field;
    if (at >= line.size()) return n + 1;
    ++at;  // past the comma
  }
}

// ATOK's part of speech without the mark of how the word came to be
// registered: a closing $ or *, in either width.
std::string_view WithoutAtokMark(std::string_view pos, bool utf8) {
  for (std::string_view mark : {std::string_view("$"), std::string_view("*"),
                                utf8 ? std::string_view("\uFF04") : std::string_view(kSjisFullWidthDollar),
                                utf8 ? std::string_view("\uFF0A") : std::string_view(kSjisFullWidthAsterisk)})
    if (pos.ends_with(mark)) return pos.substr(0, pos.size() - mark.size());
  return pos;
}

// The encodings that a coding: cookie may name, as Emacs names them; any
// other is SKK's own, EUC-JP.
struct CookieCoding {
  std::string_view name;
  FileCoding coding;
};
constexpr CookieCoding kCookieCodings[] = {
    {"utf-8", {TextEncoding::kUtf8}},
    {"utf8", {TextEncoding::kUtf8}},
    {"euc-jis-2004", {TextEncoding::kEucJp, JisSet::kJis2004}},
    {"euc-jisx0213", {TextEncoding::kEucJp, JisSet::kJis2004}},
    {"shift_jisx0213", {TextEncoding::kShiftJis, JisSet::kJis2004}},
    {"shift_jis-2004", {TextEncoding::kShiftJis, JisSet::kJis2004}},
    {"japanese-shift-jis-2004", {TextEncoding::kShiftJis, JisSet::kJis2004}},
    {"shift_jis", {TextEncoding::kShiftJis}},
    {"sjis", {TextEncoding::kShiftJis}},
    {"cp932", {TextEncoding::kShiftJis}},
    {"japanese-shift-jis", {TextEncoding::kShiftJis}},
};

// The encoding that the coding: cookie of an SKK dictionary's first line
// names (its value up to a blank or ;, without Emacs's end-of-line
// suffix); none without a cookie.
std::optional<FileCoding> SkkCookie(std::string_view line) {
  for (std::size_t at = 0; at + 7 <= line.size(); ++at) {
    if (!StartsWithAnyCase(line.substr(at), "coding:")) continue;
    std::string_view value = line.substr(at + 7);
    while (value.starts_with(' ') || value.starts_with('\t')) value.remove_prefix(1);
    value = value.substr(0, std::min(value.find_first_of(" \t;"), value.size()));
    for (std::string_view eol : {"-unix", "-dos", "-mac"})
      if (value.size() > eol.size() && StartsWithAnyCase(value.substr(value.size() - eol.size()), eol))
        value.remove_suffix(eol.size());
    for (const CookieCoding& c : kCookieCodings)
      if (value.size() == c.name.size() && StartsWithAnyCase(value, c.name)) return c.coding;
    return FileCoding{TextEncoding::kEucJp};
  }
  return std::nullopt;
}

// Blanks after an SKK entry's last slash are no part of it.
std::string_view WithoutTrailingBlanks(std::string_view line) {
  while (line.ends_with(' ') || line.ends_with('\t')) line.remove_suffix(1);
  return line;
}

// Whether a line is an SKK entry: a reading, a space and candidates
// between slashes. Of a line cut short (`whole` false), its start: a
// reading, a space and a slash.
bool IsSkkEntry(std::string_view line, bool whole) {
  const std::size_t space = line.find(' ');
  if (space == 0 || space == std::string_view::npos || !line.substr(space + 1).starts_with('/')) return false;
  if (!whole) return true;
  line = WithoutTrailingBlanks(line);
  return line.ends_with('/') && line.size() > space + 2;
}

// The marks of SKK's affix (>) and numeric (#) entries.
bool IsSkkMark(char c) { return c == '>' || c == '#'; }

// Whether an SKK reading is one of okuri-ari: kana and then the Latin
// letter of the okurigana's consonant, whatever marks of an affix or a
// number stand among them (>わたs is the okuri-ari entry of a suffix).
bool IsOkuriAri(std::string_view kana) {
  // The last two characters, without the marks: a two-byte one, a letter.
  std::size_t before = 0, last = 0;  // their sizes; 0 for none
  for (std::size_t i = 0; i < kana.size();) {
    if (IsSkkMark(kana[i])) {
      ++i;
      continue;
    }
    const std::size_t size = IsLeadByte(static_cast<std::uint8_t>(kana[i])) && i + 1 < kana.size() ? 2 : 1;
    before = last;
    last = size;
    i += size;
  }
  const char letter = kana.empty() ? '\0' : kana.back();
  return before == 2 && last == 1 && letter >= 'a' && letter <= 'z';
}

// Whether an SKK reading is that of an affix (a prefix ends with >, a
// suffix begins with it) or of a numeric entry (# stands for a number).
bool IsSkkAffixOrNumeric(std::string_view kana) {
  return kana.starts_with('>') || kana.ends_with('>') || kana.find('#') != std::string_view::npos;
}

// Whether a first line names a format.
bool NamesWordList(std::string_view line, bool) { return StartsWithAnyCase(line, Signature(PosFormat::kWordList)); }

bool NamesAtok(std::string_view line, bool) {
  if (StartsWithAnyCase(line, "!!dicut") && line.size() > 7) {
    // Only the versions from 11 on are tab-separated lines.
    int version = 0;
    for (std::size_t i = 7; i < line.size() && line[i] >= '0' && line[i] <= '9' && version < 1000; ++i)
      version = version * 10 + (line[i] - '0');
    if (version >= 11) return true;
  }
  return StartsWithAnyCase(line, "!!atok_tango_text_header");
}

bool NamesGboard(std::string_view line, bool) { return StartsWithAnyCase(line, "# gboard dictionary version:1"); }

// Of a line cut short (`whole` false), its start: it begins with " and
// holds no tab.
bool NamesKotoeri(std::string_view line, bool whole) {
  return line.starts_with('"') && (!whole || line.ends_with('"')) && line.find('\t') == std::string_view::npos;
}

bool NamesSkk(std::string_view line, bool) { return line.starts_with(';'); }

// A tab before any comma: a word file may hold tabs after its comma.
bool LooksLikeTsv(std::string_view line, bool) {
  const std::size_t tab = line.find('\t');
  return tab != std::string_view::npos && tab < line.find(',');
}

// The fields of the formats, each a row of ImportFormats.

ImportLine SplitWordFile(const TextLine& line, LineFields& fields) {
  const std::string_view text = line.text;
  if (RegFile_IsHeader(line) || text.starts_with('#')) return ImportLine::kNoWord;
  if (RegFile_SplitLine(text, fields.kana, fields.word, fields.pos)) return ImportLine::kWord;
  // "reading," and then only characters that Shift-JIS lacks (ゔ): a
  // written form all the same, for the reason of its refusal.
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos && comma + 1 == text.size() && !line.Part(text.substr(text.size())).empty()) {
    fields.kana = text.substr(0, comma);
    fields.word = text.substr(text.size());
    fields.pos = {};
    return ImportLine::kWord;
  }
  return ImportLine::kTooFewFields;
}

ImportLine SplitKotoeri(const TextLine& line, LineFields& fields) {
  const std::string_view text = line.text;
  if (text.starts_with("//")) return ImportLine::kNoWord;
  std::string_view f[3];
  bool doubled;
  if (SplitCsv(text, true, f, doubled) < 3) return ImportLine::kTooFewFields;
  fields.kana = f[0];
  fields.word = f[1];
  fields.pos = f[2];
  fields.doubled_quotes = doubled;
  if (!line.utf8.empty()) {
    SplitCsv(line.utf8, false, f, doubled);  // the same commas and quotes as its Shift-JIS form
    fields.pos_utf8 = f[2];
  }
  return ImportLine::kWord;
}

// An entry ends at its last slash: blanks after it are passed over, any
// other text refuses the entry (kAfterLastSlash), as no candidate holds it.
// Read by its characters, as a Kotoeri line: the second byte of a two-byte
// code (0x8E20, 0x8E2F, 0x8E3B) is no blank, slash or semicolon.
ImportLine SplitSkk(const TextLine& line, LineFields& fields) {
  const std::string_view text = line.text;
  if (text.starts_with(';')) return ImportLine::kNoWord;
  const std::size_t space = CharFrom(text, ' ', 0, true);
  if (space == text.size() || !text.substr(space + 1).starts_with('/')) return ImportLine::kTooFewFields;
  fields.kana = text.substr(0, space);
  fields.word = fields.pos = {};
  auto not_taken = [&fields](Reason why, std::string_view field) {
    fields.not_taken = why;
    fields.not_taken_field = field;
    return ImportLine::kWord;
  };
  if (IsOkuriAri(fields.kana)) return not_taken(Reason::kOkuriAri, fields.kana);
  if (IsSkkAffixOrNumeric(fields.kana)) return not_taken(Reason::kSkkAffix, fields.kana);
  const std::size_t last = LastSjisChar(text, '/');
  fields.candidates = text.substr(space + 1, last - space);
  if (const std::string_view after = text.substr(last + 1); !WithoutTrailingBlanks(after).empty() || last == space + 1)
    return not_taken(Reason::kAfterLastSlash, after);
  return ImportLine::kWord;
}

// Lines of tab-separated fields, reading, written and part of speech, then
// a comment; a line that begins with `comment` is none.
ImportLine SplitTabbed(const TextLine& line, LineFields& fields, char comment) {
  if (line.text.starts_with(comment)) return ImportLine::kNoWord;
  std::string_view f[4];
  const std::size_t n = SplitTabs(line.text, f);
  if (n < 3) return ImportLine::kTooFewFields;
  fields.kana = f[0];
  fields.word = f[1];
  fields.pos = f[2];
  fields.comment = n > 3 ? f[3] : std::string_view();
  if (!line.utf8.empty()) {
    SplitTabs(line.utf8, f);  // the same tabs as its Shift-JIS form
    fields.pos_utf8 = f[2];
    if (n > 3) fields.comment_utf8 = f[3];
  }
  return ImportLine::kWord;
}

ImportLine SplitTsv(const TextLine& line, LineFields& fields) { return SplitTabbed(line, fields, '#'); }
ImportLine SplitWordList(const TextLine& line, LineFields& fields) { return SplitTabbed(line, fields, '!'); }

ImportLine SplitAtok(const TextLine& line, LineFields& fields) {
  const ImportLine kind = SplitTabbed(line, fields, '!');
  if (kind != ImportLine::kWord) return kind;  // the fields are those of an earlier line
  fields.pos = WithoutAtokMark(fields.pos, false);
  fields.pos_utf8 = WithoutAtokMark(fields.pos_utf8, true);
  return kind;
}

// Reading TAB written TAB locale: no part of speech; a comment after them.
ImportLine SplitGboard(const TextLine& line, LineFields& fields) {
  if (line.text.starts_with('#')) return ImportLine::kNoWord;
  std::string_view f[4];
  const std::size_t n = SplitTabs(line.text, f);
  if (n < 2) return ImportLine::kTooFewFields;
  fields.kana = f[0];
  fields.word = f[1];
  fields.pos = {};
  fields.comment = n > 3 ? f[3] : std::string_view();
  return ImportLine::kWord;
}

FileCoding AsFound(const EncodingClues& clues) { return {clues.found}; }

// EUC-JP unless a mark names the encoding, a coding: cookie names one, or
// the reader found the file UTF-8 (or UTF-16).
FileCoding SkkEncoding(const EncodingClues& clues) {
  if (clues.marked) return {clues.found};
  if (clues.cookie) return *clues.cookie;
  return {clues.found == TextEncoding::kShiftJis ? TextEncoding::kEucJp : clues.found};
}

constexpr LineRule kTabbedLines{LineRule::kWholeLines, '\t'};

constexpr ImportFormatRow kImportFormats[] = {
    {ImportFormat::kWordList, &msg::kFormatWordList, NamesWordList, nullptr, kTabbedLines, SplitWordList,
     PosRule::kDesktopName, AsFound},
    {ImportFormat::kAtok, &msg::kFormatAtok, NamesAtok, nullptr, kTabbedLines, SplitAtok, PosRule::kDesktopName,
     AsFound},
    {ImportFormat::kGboard, &msg::kFormatGboard, NamesGboard, nullptr, kTabbedLines, SplitGboard, PosRule::kNone,
     AsFound},
    {ImportFormat::kKotoeri, &msg::kFormatKotoeri, NamesKotoeri, nullptr, {LineRule::kWholeLines, ','},
     SplitKotoeri, PosRule::kDesktopName, AsFound},
    {ImportFormat::kTsv, &msg::kFormatTsv, nullptr, LooksLikeTsv, kTabbedLines, SplitTsv, PosRule::kDesktopName,
     AsFound},
    {ImportFormat::kSkk, &msg::kFormatSkk, NamesSkk, IsSkkEntry, {LineRule::kWholeLines, ' '}, SplitSkk,
     PosRule::kNone, SkkEncoding},
    // The program's own, read as command f reads it: what no other claims.
    {ImportFormat::kWordFile, &msg::kFormatWordFile, nullptr, nullptr, kWordFileLines, SplitWordFile,
     PosRule::kHandheldName, AsFound},
};

}  // namespace

const ImportFormatRow& Import_Format(ImportFormat format) {
  for (const ImportFormatRow& row : kImportFormats)
    if (row.format == format) return row;
  return kImportFormats[std::size(kImportFormats) - 1];
}

ReadResult Import_Detect(TextReader& text, ImportKind& kind) {
  const ImportFormatRow* found = &Import_Format(ImportFormat::kWordFile);
  std::optional<FileCoding> cookie;
  TextLine line;
  ReadResult r;
  auto claims = [](bool (*ImportFormatRow::*test)(std::string_view, bool), const TextLine& line) {
    // A line longer than the reader keeps is judged by its start.
    const bool whole = line.refusal.reason != Reason::kLineTooLong;
    for (const ImportFormatRow& row : kImportFormats)
      if (row.*test && (row.*test)(line.text, whole)) return &row;
    return static_cast<const ImportFormatRow*>(nullptr);
  };
  bool any_line = false;
  while ((r = text.Next(line)) == ReadResult::kLine) {
    any_line = true;
    if (line.number == 1) {
      cookie = SkkCookie(line.text);
      if (const ImportFormatRow* named = claims(&ImportFormatRow::named_by, line)) {
        found = named;
        break;
      }
    }
    if (line.empty() || line.text.starts_with('#')) continue;
    if (const ImportFormatRow* like = claims(&ImportFormatRow::looks_like, line)) found = like;
    break;
  }
  const FileCoding coding = found->encoding({text.Encoding(), text.Marked(), cookie});
  kind = {found->format, coding.encoding, coding.set};
  kind.empty = r == ReadResult::kEnd && !any_line && !text.Marked();
  return r == ReadResult::kEnd ? ReadResult::kLine : r;
}

ImportLine Import_SplitLine(ImportFormat format, const TextLine& line, LineFields& fields) {
  if (line.empty()) return ImportLine::kNoWord;
  fields.comment = fields.pos_utf8 = fields.comment_utf8 = fields.candidates = fields.not_taken_field = {};
  fields.doubled_quotes = false;
  fields.not_taken = Reason::kNone;
  return Import_Format(format).split(line, fields);
}

bool Import_NextCandidate(std::string_view& candidates, SkkEntryCandidate& candidate) {
  if (candidates.starts_with('/')) candidates.remove_prefix(1);
  if (candidates.empty()) return false;
  const std::size_t slash = CharFrom(candidates, '/', 0, true);
  const std::string_view text = candidates.substr(0, slash);
  candidates.remove_prefix(slash);
  // A program such as (concat "...") or (skk-current-date): an opening
  // parenthesis and a function's name, before its annotation where it has
  // one (a program writes a semicolon of its own as \073, as e does).
  const std::size_t semicolon = CharFrom(text, ';', 0, true);
  const std::string_view word = text.substr(0, semicolon);
  const std::string_view annotation = text.substr(std::min(semicolon + 1, text.size()));
  auto is_program = [](std::string_view t) {
    return t.size() > 2 && t.front() == '(' && t.back() == ')' && StartsWithLetter(t.substr(1));
  };
  if (is_program(word)) {
    candidate = {word, {}, Reason::kLispCandidate};
    return true;
  }
  // A candidate that is a program as a whole, semicolons and all.
  if (is_program(text)) {
    candidate = {text, {}, Reason::kLispCandidate};
    return true;
  }
  candidate = {word, annotation};
  return true;
}

namespace {

// The word list's header lines, which name the dictionary and the time.
std::string WordListHeader(std::string_view dict_path, std::time_t now) {
  const std::tm tm = Host_Get().clock->Local(now).value_or(std::tm{});
  // A path is bytes: UTF-8 on this host, or the handheld's Shift-JIS.
  const std::string path = Utf8_IsValid(dict_path) ? std::string(dict_path) : Sjis_ToUtf8(dict_path);
  return con::Format(msg::kWordListHeader, {con::Raw(path), con::Num(tm.tm_year + 1900), con::Num(tm.tm_mon + 1),
                                            con::Num(tm.tm_mday), con::Num(tm.tm_hour), con::Num(tm.tm_min),
                                            con::Num(tm.tm_sec)});
}

// Reading TAB written TAB the format's part of speech TAB the handheld's
// abbreviation, which import takes back first: Mozc's TSV, the MS-IME
// word list and ATOK's file.
void TabbedLines(const ExportFormatRow& row, const UWS& set, std::string& out) {
  for (const UWView& uw : UWS_Words(set)) {
    out += Kana_ToHiragana(uw.Kana);
    out += '\t';
    out += Sjis_ToUtf8(Word_ToDisplay(uw.Word));
    out += '\t';
    out += PosMap_ExportName(uw.Code, row.names);
    out += '\t';
    out += PosMap_Row(uw.Code).abbreviation;
    out += '\n';
  }
}

// A CSV field as Kotoeri quotes it: a quote in it doubled.
void Quoted(std::string_view text, std::string& out) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// "reading","written","part of speech": Kotoeri has no comment, and each
// of its names gives its class back (word/data/pos_map.txt).
void KotoeriLines(const ExportFormatRow& row, const UWS& set, std::string& out) {
  for (const UWView& uw : UWS_Words(set)) {
    Quoted(Kana_ToHiragana(uw.Kana), out);
    out += ',';
    Quoted(Sjis_ToUtf8(Word_ToDisplay(uw.Word)), out);
    out += ',';
    Quoted(PosMap_ExportName(uw.Code, row.names), out);
    out += '\n';
  }
}

// Reading TAB written TAB locale, and the abbreviation as the comment that
// Mozc's importer reads after them: Gboard names no part of speech.
void GboardLines(const ExportFormatRow&, const UWS& set, std::string& out) {
  for (const UWView& uw : UWS_Words(set)) {
    out += Kana_ToHiragana(uw.Kana);
    out += '\t';
    out += Sjis_ToUtf8(Word_ToDisplay(uw.Word));
    out += "\tja-JP\t";
    out += PosMap_Row(uw.Code).abbreviation;
    out += '\n';
  }
}

// A candidate as SKK writes it: one that holds the slash between
// candidates or the semicolon before an annotation is the program
// (concat "...") that gives it, those two in octal, and a quote and a
// backslash after a backslash.
std::string SkkCandidate(std::string_view word) {
  if (word.find_first_of("/;") == std::string_view::npos) return std::string(word);
  std::string program = "(concat \"";
  for (char c : word) {
    if (c == '/') program += "\\057";
    else if (c == ';') program += "\\073";
    else if (c == '"' || c == '\\') (program += '\\') += c;
    else program += c;
  }
  return program += "\")";
}

// The UTF-8 text of an export in EUC-JP, each of its characters held
// (EucJpHoldsAll): through Shift-JIS, ゔ as ヴ, the notation of a two-byte
// code as that code.
std::string EucJpOf(std::string_view utf8) {
  std::string sjis(utf8.size(), '\0');
  std::vector<Unheld> unheld;
  sjis.resize(Utf8_ToSjisForm(utf8, utf8.size(), sjis, unheld));
  std::string euc;
  euc.reserve(sjis.size() + sjis.size() / 8);
  (void)Sjis_ToEucJp(sjis, euc);
  return euc;
}

// One okuri-nasi entry for each reading, in ascending order of its bytes
// in the file's encoding, as SKK's tools sort them (ー comes before the
// hiragana in EUC-JP, after them in UTF-8), its candidates in dictionary
// order, each with the abbreviation as its annotation:
// "reading /written;abbreviation/".
void SkkLines(const ExportFormatRow& row, const UWS& set, std::string& out) {
  struct Entry {
    std::string reading, candidates;
  };
  std::map<std::string, Entry> entries;
  for (const UWView& uw : UWS_Words(set)) {
    std::string reading = Kana_ToHiragana(uw.Kana);
    Entry& entry = entries[row.encoding == TextEncoding::kEucJp ? EucJpOf(reading) : reading];
    if (entry.candidates.empty()) {
      entry.reading = std::move(reading);
      entry.candidates += '/';
    }
    entry.candidates += SkkCandidate(Sjis_ToUtf8(Word_ToDisplay(uw.Word)));
    entry.candidates += ';';
    entry.candidates += PosMap_Row(uw.Code).abbreviation;
    entry.candidates += '/';
  }
  for (const auto& [key, entry] : entries) {
    out += entry.reading;
    out += ' ';
    out += entry.candidates;
    out += '\n';
  }
}

// The word file as command l writes it and command f reads it: the header,
// then reading, written form and abbreviation between commas (the line
// that RegFile_SplitLine takes apart), in Shift-JIS.
void WordFileLines(const ExportFormatRow&, const UWS& set, std::string& out) {
  out += RegFile_Header();
  out += '\n';
  char display[kMaxWordBytes];
  for (const UWView& uw : UWS_WordTexts(set)) {
    out += Str_Clip(uw.Kana);
    out += ',';
    out += Word_ToDisplayIn(uw.Word, display);
    out += ',';
    out += Pos_ToName(uw.Code);
    out += '\n';
  }
}

std::string AtokHeader(std::string_view, std::time_t) { return con::Format(msg::kAtokHeader); }
std::string GboardHeader(std::string_view, std::time_t) { return con::Format(msg::kGboardHeader); }
std::string SkkHeader(std::string_view, std::time_t) { return con::Format(msg::kSkkHeader); }
std::string SkkEucJpHeader(std::string_view, std::time_t) { return con::Format(msg::kSkkHeaderEucJp); }

constexpr ExportFormatRow kExportFormats[] = {
    {ExportFormat::kTsv, {}, PosFormat::kTsv, nullptr, TabbedLines, TextEncoding::kUtf8, "\n"},
    {ExportFormat::kWordList, {}, PosFormat::kWordList, WordListHeader, TabbedLines, TextEncoding::kUtf16Le,
     "\r\n"},
    {ExportFormat::kAtok, "atok", PosFormat::kAtok, AtokHeader, TabbedLines, TextEncoding::kUtf16Le, "\r\n"},
    {ExportFormat::kKotoeri, "kotoeri", PosFormat::kKotoeri, nullptr, KotoeriLines, TextEncoding::kUtf8, "\n"},
    {ExportFormat::kGboard, "gboard", PosFormat::kTsv, GboardHeader, GboardLines, TextEncoding::kUtf8, "\n"},
    {ExportFormat::kGboardZip, "gboard-zip", PosFormat::kTsv, GboardHeader, GboardLines, TextEncoding::kUtf8, "\n",
     true},
    {ExportFormat::kSkk, "skk", PosFormat::kTsv, SkkHeader, SkkLines, TextEncoding::kUtf8, "\n"},
    {ExportFormat::kSkkEucJp, "skk-euc", PosFormat::kTsv, SkkEucJpHeader, SkkLines, TextEncoding::kEucJp, "\n"},
    {ExportFormat::kWordFile, "words", PosFormat::kTsv, nullptr, WordFileLines, TextEncoding::kShiftJis, "\r\n"},
};

}  // namespace

std::span<const ExportFormatRow> Export_Formats() { return kExportFormats; }

std::string_view Export_Word(const ExportFormatRow& row) {
  if (!row.word.empty()) return row.word;
  for (const PosFormatName& f : PosFormats)
    if (f.format == row.names) return f.word;
  return {};
}

const ExportFormatRow* Export_Find(std::string_view word) {
  for (const ExportFormatRow& row : kExportFormats)
    if (Export_Word(row) == word) return &row;
  return nullptr;
}

namespace {

// The first written form of `set` that EUC-JP cannot hold, as the failure
// that names it; Ok when there is none.
Status EucJpHoldsAll(const UWS& set) {
  std::string scratch;
  for (const UWView& uw : UWS_Words(set)) {
    const std::string shown = Word_ToDisplay(uw.Word);
    scratch.clear();
    if (const std::optional<std::uint16_t> code = Sjis_ToEucJp(shown, scratch)) {
      Status st = Status::Failed(Err::kExportNoEucJp, *code);
      st.detail = shown;
      return st;
    }
  }
  return Status::Ok();
}

}  // namespace

Status Export_Text(ExportFormat format, const UWS& set, std::string_view dict_path, std::time_t now,
                   std::string& out) {
  out.clear();
  const ExportFormatRow* row = &kExportFormats[0];
  for (const ExportFormatRow& r : kExportFormats)
    if (r.format == format) row = &r;
  if (row->encoding == TextEncoding::kEucJp)
    if (Status st = EucJpHoldsAll(set); !st.ok()) return st;
  std::string text = row->header ? row->header(dict_path, now) : std::string();
  row->lines(*row, set, text);
  if (row->line_end != "\n") {
    std::string ended;
    ended.reserve(text.size() + text.size() / 8);
    for (char c : text) {
      if (c == '\n') ended += row->line_end;
      else ended += c;
    }
    text.swap(ended);
  }
  if (row->encoding == TextEncoding::kUtf16Le) text = Utf8_ToUtf16Le(text);
  if (row->encoding == TextEncoding::kEucJp) text = EucJpOf(text);
  if (row->zip) {
    std::optional<std::string> zip = Export_GboardZip(text, now);
    if (!zip) return Status::Memory(Err::kNoMemoryWork);
    text = std::move(*zip);
  }
  out = std::move(text);
  return Status::Ok();
}
