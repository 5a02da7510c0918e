#include "wordset/interchange.h"

#include "host/console.h"
#include "host/messages.h"
#include "host/utf8.h"
#include "word/text.h"
#include "wordset/regfile.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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

// The word file's first line as l writes it.
constexpr std::string_view WordFileHeader() {
  std::string_view h = msg::kWordFileHeader;
  while (h.ends_with('\n')) h.remove_suffix(1);
  return h;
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

}  // namespace

int Import_Detect(TextReader& text, ImportFormat& format) {
  format = ImportFormat::kWordFile;
  const std::string_view signature = Signature(PosFormat::kWordList);
  TextLine line;
  int r;
  while ((r = text.Next(line)) == TextReader::kLine) {
    if (line.number == 1 && !signature.empty() && StartsWithAnyCase(line.text, signature)) {
      format = ImportFormat::kWordList;
      break;
    }
    if (line.empty() || line.text.starts_with('#')) continue;
    const std::size_t tab = line.text.find('\t');
    if (tab != std::string_view::npos && tab < line.text.find(',')) format = ImportFormat::kTsv;
    break;
  }
  return r == TextReader::kEnd ? TextReader::kLine : r;
}

LineRule Import_LineRule(ImportFormat format) {
  return format == ImportFormat::kWordFile ? kWordFileLines : LineRule{LineRule::kWholeLines, '\t'};
}

ImportLine Import_SplitLine(ImportFormat format, const TextLine& line, ImportFields& fields) {
  if (line.empty()) return ImportLine::kNoWord;
  const std::string_view text = line.text;
  if (format == ImportFormat::kWordFile) {
    if ((text == WordFileHeader() && line.unheld.empty()) || text.starts_with('#')) return ImportLine::kNoWord;
    fields.comment = {};
    return RegFile_SplitLine(text, fields.kana, fields.word, fields.pos) ? ImportLine::kWord
                                                                          : ImportLine::kTooFewFields;
  }
  if (text.starts_with(format == ImportFormat::kTsv ? '#' : '!')) return ImportLine::kNoWord;
  std::string_view f[4];
  std::size_t n = SplitTabs(text, f);
  if (n < 3) return ImportLine::kTooFewFields;
  fields.kana = f[0];
  fields.word = f[1];
  fields.pos = f[2];
  fields.comment = n > 3 ? f[3] : std::string_view();
  fields.pos_utf8 = fields.comment_utf8 = {};
  if (!line.utf8.empty()) {
    SplitTabs(line.utf8, f);  // the same tabs as its Shift-JIS form
    fields.pos_utf8 = f[2];
    if (n > 3) fields.comment_utf8 = f[3];
  }
  return ImportLine::kWord;
}

std::string Export_Text(PosFormat format, const UWS& set, std::string_view dict_path,
                        std::time_t now) {
  const bool word_list = format == PosFormat::kWordList;
  std::string text;
  if (word_list) {
    std::tm tm{};
    ::localtime_r(&now, &tm);
    // A path is bytes: UTF-8 on this host, or the handheld's Shift-JIS.
    std::string path = Utf8_IsValid(dict_path) ? std::string(dict_path) : Sjis_ToUtf8(dict_path);
    text = con::Format(msg::kWordListHeader,
                       {con::Raw(path), con::Num(tm.tm_year + 1900), con::Num(tm.tm_mon + 1),
                        con::Num(tm.tm_mday), con::Num(tm.tm_hour), con::Num(tm.tm_min),
                        con::Num(tm.tm_sec)});
  }
  for (const UWSItem& item : set.items) {
    if (!item.enable) continue;
    const UWView uw = item.uw();
    const PosMapRow& row = PosMap_Row(uw.Code);
    text += Kana_ToHiragana(uw.Kana);
    text += '\t';
    text += Sjis_ToUtf8(Word_ToDisplay(uw.Word));
    text += '\t';
    text += PosMap_ExportName(uw.Code, format);
    text += '\t';
    text += row.abbreviation;
    text += '\n';
  }
  if (!word_list) return text;
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Utf8_ToUtf16Le(crlf);
}
