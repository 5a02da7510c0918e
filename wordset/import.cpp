#include "wordset/import.h"

#include <cstdio>

#include "host/console.h"
#include "host/file.h"
#include "host/memory.h"
#include "host/messages.h"
#include "host/text_reader.h"
#include "host/utf8.h"
#include "word/pos.h"
#include "word/pos_map.h"
#include "word/text.h"
#include "wordset/interchange.h"

namespace {

constexpr char kCtrlZ = 0x1A;

// The whole file as UTF-8 text, or none (after a message). Without a
// byte-order mark a file that is valid UTF-8 is UTF-8 on either console, as
// the desktop formats are; any other is Shift-JIS, whose codes come through
// in the notation of host/utf8.h.
std::optional<std::string> ReadText(const std::string& path) {
  const int handle = File_Open(path, kFileRead);
  if (handle < 0) {
    con::Say(con::kErr, msg::kImportCannotOpen, {con::Raw(path)});
    return std::nullopt;
  }
  struct Closer {
    int handle;
    ~Closer() { File_Close(handle); }  // read only: nothing to lose
  } closer{handle};
  // Room for the whole file at once: the text is as long as the file or,
  // converted from Shift-JIS later, not much longer.
  std::string text;
  if (long size = File_Seek(handle, kSeekEnd, 0); size > 0 && File_Seek(handle, kSeekSet, 0) == 0)
    text.reserve(static_cast<std::size_t>(size));
  TextReader reader(handle);
  int r = reader.Start(con::Mode::kUtf8);
  const bool as_they_come = reader.Encoding() == TextEncoding::kShiftJis ||
                            (reader.Encoding() == TextEncoding::kUtf8 && reader.Checked());
  if (r == TextReader::kChar && as_they_come) {
    // Bytes that need no checking, taken a block at a time.
    for (std::string_view bytes; !(bytes = reader.Pending()).empty(); reader.Take(bytes.size()))
      text += bytes;
    r = reader.Failed() ? TextReader::kReadError : TextReader::kEnd;
  }
  for (std::string_view ch; r == TextReader::kChar && (r = reader.Next(ch)) == TextReader::kChar;) text += ch;
  if (r == TextReader::kReadError) {
    con::Say(con::kErr, msg::kImportCannotRead, {con::Raw(path)});
    return std::nullopt;
  }
  if (r == TextReader::kBadText) {
    con::Say(con::kErr, msg::kImportNotText, {con::Raw(path), con::Num(reader.Line())});
    return std::nullopt;
  }
  if (reader.Encoding() == TextEncoding::kShiftJis) text = Sjis_ToUtf8(text);
  return text;
}

// UTF-8 text in the program's Shift-JIS for a message: each character that
// Shift-JIS lacks as U+XXXX.
std::string Shown(std::string_view utf8) {
  if (std::optional<std::string> all = Utf8_ToSjis(utf8)) return *all;
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    int len = Utf8_SequenceLength(static_cast<std::uint8_t>(utf8[i]));
    std::string_view seq = utf8.substr(i, len > 0 ? static_cast<std::size_t>(len) : 1);
    i += seq.size();
    if (std::optional<std::string> one = Utf8_ToSjis(seq)) {
      out += *one;
    } else {
      char code[16];
      std::uint32_t cp = 0;
      Utf8_CharAt(seq, cp);
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      out += code;
    }
  }
  return out;
}

std::string_view KanaWhy(KanaFault fault) {
  switch (fault) {
    case KanaFault::kTooLong: return msg::kWhyKanaLong;
    case KanaFault::kBadFirst: return msg::kWhyKanaFirst;
    default: return msg::kWhyKanaChar;
  }
}

class Reader {
 public:
  Reader(Import& import, UWS& set, ImportFormat format) : import_(import), set_(set), format_(format) {}

  // 1 when the line was dealt with (taken, refused or passed over); 0 when
  // the reading must stop (its message printed).
  int Line(std::string_view line, long number, UW& uw) {
    number_ = number;
    switch (Import_SplitLine(format_, line, fields_)) {
      case ImportLine::kNoWord: return 1;
      case ImportLine::kTooFewFields: ++import_.passed_over; return 1;
      case ImportLine::kWord: break;
    }
    std::uint16_t code = 0;
    bool unknown = false;
    if (format_ == ImportFormat::kWordFile) {
      code = Pos_FromName(Utf8_ToSjis(fields_.pos).value_or(""));
    } else {
      PosImport pos = PosMap_Import(fields_.pos, fields_.comment);
      if (pos.kind == PosImport::kInstruction) {
        Note(msg::kImportInstruction, fields_.pos);
        ++import_.passed_over;
        return 1;
      }
      code = pos.code;
      unknown = pos.kind == PosImport::kUnknown;
    }
    if (fields_.kana.empty() || fields_.word.empty()) return Refuse(msg::kWhyEmptyField, line);
    // Most readings are kana, stored without Shift-JIS between, and most
    // written forms are converted in a room of their own; the others go
    // through Shift-JIS as typed.
    char kana_room[kMaxKanaBytes];
    std::optional<std::string> typed_kana;
    std::optional<std::string_view> kana = Kana_Utf8ToStoredIn(fields_.kana, kana_room);
    if (!kana && (typed_kana = Utf8_ToSjisReading(fields_.kana))) kana = *typed_kana;
    if (!kana) return Refuse(msg::kWhyNoShiftJis, fields_.kana);
    std::string_view stored_kana, stored_word;
    if (Status st = UW_StoredKana(uw, *kana, stored_kana); !st.ok()) {
      if (st.memory()) return Status_Report(st);
      return Refuse(KanaWhy(Kana_Fault(*kana)), fields_.kana);
    }
    // Characters that Shift-JIS leaves out (tag characters) can leave no
    // reading at all: no bucket would hold the word, so it is refused here
    // rather than counted and never written.
    if (stored_kana.empty()) return Refuse(msg::kWhyKanaEmpty, fields_.kana);
    char word_room[kMaxWordBytes];
    std::optional<std::string> typed_word;
    std::optional<std::string_view> word = Utf8_ToSjisIn(fields_.word, word_room);
    if (!word && (typed_word = Utf8_ToSjis(fields_.word))) word = *typed_word;
    if (!word) return Refuse(msg::kWhyNoShiftJis, fields_.word);
    if (Status st = UW_StoredWord(uw, *word, stored_word); !st.ok()) {
      if (st.memory()) return Status_Report(st);
      bool empty = Word_Fault(*word) == WordFault::kEmpty;
      return Refuse(empty ? msg::kWhyWordEmpty : msg::kWhyWordLong, fields_.word);
    }
    if (unknown) Note(msg::kImportUnknownPos, fields_.pos);
    // The built-in position is the set's to work out when it is asked for.
    Status st = UWS_AddItem(set_, UWView(stored_kana, stored_word, code, kRomPosPending));
    if (st.kind == Status::kRefused) {
      ++import_.registered;
      return 1;
    }
    if (!st.ok()) return Status_Report(st);
    ++import_.added;
    return 1;
  }

 private:
  int Refuse(std::string_view why, std::string_view field) {
    ++import_.refused;
    con::Say(con::kErr, msg::kImportRefused,
             {con::Raw(import_.filename), con::Num(number_), con::Text(why), con::Text(Shown(field))});
    return 1;
  }
  void Note(std::string_view message, std::string_view name) {
    con::Say(con::kErr, message, {con::Raw(import_.filename), con::Num(number_), con::Text(Shown(name))});
  }

  Import& import_;
  UWS& set_;
  ImportFormat format_;
  ImportFields fields_;
  long number_ = 0;
};

}  // namespace

std::unique_ptr<Import> Import_New(std::string_view path) {
  auto import = Mem_New<Import>();
  if (!import) {
    Status_Report(Status::Memory(Err::kNoMemoryImport));
    return nullptr;
  }
  if (!Status_Report(Mem_Guard(Err::kNoMemoryImport, [&] { import->filename = path; }))) return nullptr;
  return import;
}

void Import_Delete(std::unique_ptr<Import> import) { import.reset(); }

int Import_Read(Import& import, UWS& set) {
  std::unique_ptr<UW> uw = UW_New();
  if (!uw) return Status_Report(Status::Memory(Err::kNoMemoryWord));
  const std::optional<std::string> all = ReadText(import.filename);
  if (!all) return 0;
  std::string_view text = *all;
  ImportFormat format = Import_Detect(text);
  if (format == ImportFormat::kWordFile) text = text.substr(0, text.find(kCtrlZ));  // as f reads it
  Reader reader(import, set, format);
  long number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!reader.Line(line, ++number, *uw)) return 0;
  }
  return 1;
}

void Import_Summary(const Import& import, std::string_view tail) {
  con::Say(con::kErr, msg::kImportSummary,
           {con::Raw(import.filename), con::Num(import.added), con::Num(import.registered),
            con::Num(import.refused), con::Num(import.passed_over), con::Text(tail)});
}
