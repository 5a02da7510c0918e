#include "wordset/import.h"

#include <algorithm>
#include <array>
#include <optional>

#include "host/file.h"
#include "host/host.h"
#include "host/memory.h"
#include "host/sjis.h"
#include "host/text_reader.h"
#include "host/utf8.h"
#include "host/zip_source.h"
#include "word/pos.h"
#include "word/pos_map.h"
#include "word/text.h"
#include "wordset/interchange.h"

namespace {

// Shift-JIS text in UTF-8 into `out`.
void Utf8Of(std::string_view sjis, std::string& out) {
  out.clear();
  std::array<char, 4> ch;
  for (std::size_t len; !sjis.empty(); out.append(ch.data(), len))
    sjis.remove_prefix(Sjis_CharToUtf8(sjis, ch, len));
}

// A Kotoeri field with each doubled quote as one, into `text` and `unheld`
// (the characters of `part` that it does not hold as themselves, placed in
// the new text).
TextPart Unquoted(const TextPart& part, std::string& text, std::vector<Unheld>& unheld) {
  text.clear();
  unheld.clear();
  const std::string_view from = part.text;
  std::size_t u = 0;
  for (std::size_t i = 0; i <= from.size(); ++i) {
    for (; u < part.unheld.size() && part.unheld[u].at - part.begin <= i; ++u) {
      Unheld moved = part.unheld[u];
      moved.at = text.size();
      unheld.push_back(moved);
    }
    if (i == from.size()) break;
    text += from[i];
    // A two-byte code whole: its second byte may be 0x22 and is no quote.
    if (IsLeadByte(static_cast<std::uint8_t>(from[i])) && i + 1 < from.size()) text += from[++i];
    else if (from[i] == '"' && i + 1 < from.size() && from[i + 1] == '"') ++i;
  }
  return {text, unheld, 0};
}

// The refusal of a word of an EUC or Shift_JIS-2004 file that holds a
// character beyond JIS X 0208 (or a cell of none): the first such
// character, named by its code point (or its bytes).
Refusal NotJis0208(const TextPart& part) {
  const auto it = std::find_if(part.unheld.begin(), part.unheld.end(),
                               [](const Unheld& u) { return u.kind == Unheld::kNoForm; });
  return {Reason::kNotJis0208, it == part.unheld.end() ? 0 : static_cast<long>(it->code_point)};
}

// Takes `w` into `set` and counts it: registered already, or new, where
// more new words than the import may take stop it. `fresh`: it was new.
Status CountWord(Import& import, UWS& set, const UWView& w, bool& fresh) {
  fresh = false;
  const Status st = UWS_AddItem(set, w);
  if (st.kind == Status::kRefused) {
    ++import.registered;
    return Status::Ok();
  }
  if (!st.ok()) return st;
  if (++import.added > import.most_new && !import.read_on)
    return Status::Failed(Err::kImportTooManyWords, import.most_new);
  fresh = true;
  return Status::Ok();
}

class Reader {
 public:
  Reader(Import& import, UWS& set, const ImportFormatRow& format, const ImportKind& kind, int file)
      : import_(import),
        set_(set),
        format_(format),
        file_(file),
        // Whatever such a file's lines do not hold is beyond JIS X 0208.
        jis_file_(kind.encoding == TextEncoding::kEucJp || kind.set == JisSet::kJis2004) {}

  // Ok when the line was dealt with (taken, refused or passed over); the
  // failure when the reading must stop.
  Status Line(const TextLine& line) {
    const ImportLine kind = Import_SplitLine(format_.format, line, fields_);
    // A line with bytes that are no text is refused, unless it is a comment
    // or a header; one of such bytes alone looks empty, but is not.
    if (line.refusal && (kind != ImportLine::kNoWord || line.empty())) return Refuse(line, line.refusal, {});
    switch (kind) {
      case ImportLine::kNoWord: return Status::Ok();
      case ImportLine::kTooFewFields: ++import_.passed_over; return Status::Ok();
      case ImportLine::kWord: break;
    }
    if (const Reason why = fields_.not_taken; why != Reason::kNone) {
      const TextPart field = line.Part(fields_.not_taken_field);
      return Reason_PassesOver(why) ? PassOver(line, why, field) : Refuse(line, {why}, field);
    }
    if (!fields_.candidates.empty()) return Candidates(line);
    TextPart kana = line.Part(fields_.kana), word = line.Part(fields_.word);
    const TextPart pos = line.Part(fields_.pos);
    std::uint16_t code = 0;
    std::optional<Reason> note;  // of the part of speech, once the word is taken
    if (format_.pos == PosRule::kHandheldName) {
      if (!pos.HasNoForm()) code = Pos_FromName(pos.text);
      if (!pos.empty() && (pos.HasNoForm() || !Pos_IsName(pos.text))) note = Reason::kNotPosName;
    } else if (format_.pos == PosRule::kDesktopName) {
      const PosImport named = Named(line);
      if (named.kind == PosImport::kInstruction) return PassOver(line, Reason::kInstruction, pos);
      if (named.kind == PosImport::kDiscarded) return PassOver(line, Reason::kDiscardedPos, pos);
      code = named.code;
      if (named.kind == PosImport::kUnknown) note = Reason::kUnknownPos;
      if (named.kind == PosImport::kNoClass) note = Reason::kNoClassPos;
    }
    // A format without parts of speech has the one that e wrote in its
    // comment, as an abbreviation.
    if (format_.pos == PosRule::kNone) code = Abbreviated(fields_.comment).value_or(code);
    if (fields_.doubled_quotes) {
      kana = Unquoted(kana, kana_quoted_, kana_unheld_);
      word = Unquoted(word, word_quoted_, word_unheld_);
    }
    // A comment that is an abbreviation gave the part of speech; any other
    // has no place in the dictionary.
    const std::string_view comment = fields_.comment;
    const TextPart comment_part = line.Part(comment);
    const bool comment_lost = !comment_part.empty() && (!comment_part.unheld.empty() || !Abbreviated(comment));
    return Take(line, kana, word, code, note ? &pos : nullptr, note.value_or(Reason::kUnknownPos), comment_lost);
  }

 private:
  // Each candidate of an SKK entry is a word of the entry's reading, of no
  // part of speech; a program among them is passed over.
  Status Candidates(const TextLine& line) {
    const TextPart kana = line.Part(fields_.kana);
    std::string_view rest = fields_.candidates;
    bool any = false;
    for (SkkEntryCandidate c; Import_NextCandidate(rest, c);) {
      const TextPart part = line.Part(c.word);
      if (part.empty()) continue;  // no candidate, even of characters without a form
      any = true;
      const std::optional<std::uint16_t> code = Abbreviated(c.annotation);
      Status st = c.not_taken != Reason::kNone
                      ? PassOver(line, c.not_taken, part)
                      : Take(line, kana, part, code.value_or(0), nullptr, {}, !line.Part(c.annotation).empty() && !code);
      if (!st.ok()) return st;
    }
    // An entry of empty candidates only ("かわ //") holds no word.
    return any ? Status::Ok() : Refuse(line, {Reason::kEmptyField}, line.Part(line.text));
  }

  // The code of a comment that is exactly one of the abbreviations.
  static std::optional<std::uint16_t> Abbreviated(std::string_view comment) {
    if (comment.empty()) return std::nullopt;
    const std::uint16_t code = Pos_FromName(comment);
    if (Pos_ToName(code) != comment) return std::nullopt;
    return code;
  }

  // Takes one word into the set, or refuses it; `pos` is the part of
  // speech to note for `pos_note` once the word is taken, or none.
  Status Take(const TextLine& line, const TextPart& kana, const TextPart& word, std::uint16_t code,
              const TextPart* pos, Reason pos_note, bool comment_lost) {
    if (kana.empty() || word.empty()) return Refuse(line, {Reason::kEmptyField}, line.Part(line.text));
    if (jis_file_ && (kana.HasNoForm() || word.HasNoForm()))
      return Refuse(line, NotJis0208(kana.HasNoForm() ? kana : word), kana.HasNoForm() ? kana : word);
    const StoredText kana_form = RegFile_StoredKana(kana, kana_buffer_);
    if (!kana_form) return Refuse(line, kana_form.refusal, kana);
    const std::string_view stored_kana = kana_form.form;
    std::string_view stored_word;
    if (Status st = RegFile_StoredWord(uw_, word, stored_word); !st.ok())
      return st.memory() ? st : Refuse(line, st.refusal, word);
    if (pos) Record(line, {pos_note}, *pos);
    // The built-in position is the set's to work out when it is asked for.
    const UWView w(stored_kana, stored_word, code, kPositionPending);
    bool fresh;
    if (Status st = CountWord(import_, set_, w, fresh); !st.ok() || !fresh) return st;
    if (import_.keep_order)
      import_.in_order.push_back({UW_Of(w), {line.number, file_}, FileField_Of(kana), FileField_Of(word)});
    if (comment_lost) {
      ++import_.comments_lost;
      if (!import_.commented && !(import_.commented = UWS_New())) return Status::Memory(Err::kNoMemorySet);
      if (Status st = UWS_AddItem(*import_.commented, w); !st.ok()) return st;
    }
    return Status::Ok();
  }

  // What the part of speech and comment of a desktop format's line give:
  // their names are UTF-8, as the file has them where it is in UTF-8.
  PosImport Named(const TextLine& line) {
    if (!line.utf8.empty()) return PosMap_Import(fields_.pos_utf8, fields_.comment_utf8);
    Utf8Of(fields_.pos, pos_utf8_);
    Utf8Of(fields_.comment, comment_utf8_);
    return PosMap_Import(pos_utf8_, comment_utf8_);
  }
  Status PassOver(const TextLine& line, Reason why, const TextPart& field) {
    ++import_.passed_over;
    Record(line, {why}, field);
    return Status::Ok();
  }
  Status Refuse(const TextLine& line, const Refusal& why, const TextPart& field) {
    ++import_.refused;
    Record(line, why, field);
    return Status::Ok();
  }
  void Record(const TextLine& line, const Refusal& why, const TextPart& field) {
    import_.records.Add({line.number, file_}, why, field);
  }

  Import& import_;
  UWS& set_;
  const ImportFormatRow& format_;
  int file_;
  bool jis_file_;
  LineFields fields_;
  UW uw_;
  char kana_buffer_[kMaxKanaBytes];
  std::string pos_utf8_, comment_utf8_;  // a Shift-JIS file's names, in buffers kept from line to line
  std::string kana_quoted_, word_quoted_;
  std::vector<Unheld> kana_unheld_, word_unheld_;
};

}  // namespace

Status Import_New(std::string_view path, std::unique_ptr<Import>& import) {
  if (Status st = Mem_Guard(Err::kNoMemoryImport, [&] { import = std::make_unique<Import>(); }); !st.ok()) return st;
  return Import_AddFile(*import, path);
}

Status Import_AddFile(Import& import, std::string_view path) {
  return Mem_Guard(Err::kNoMemoryImport, [&] { import.files.emplace_back(path); });
}

void Import_Delete(std::unique_ptr<Import> import) { import.reset(); }

namespace {

// Takes a word of a word file into `set`, as command f's reader read it:
// a word there already is counted, as any format's is.
Status TakeWord(Import& import, const ReadWord& w, UWS& set) {
  bool fresh;
  if (Status st = CountWord(import, set, w.uw, fresh); !st.ok() || !fresh) return st;
  if (import.keep_order) import.in_order.push_back(FileWord_Of(w));
  return Status::Ok();
}

// Takes the words of a user dictionary that file `file` of `import` is
// into `set`, in the order of its word area, each numbered by its place
// there, as a line of a text would be.
Status TakeDictionary(Import& import, const UWS& words, int file, UWS& set) {
  ImportKind kind;
  kind.user_dictionary = true;
  import.kinds.push_back(kind);
  int number = 0;
  char display[kMaxWordBytes];
  for (const UWView& w : UWS_WordTexts(words)) {
    ++number;
    // Named as command l shows it.
    const ReadWord word{UWView(w.Kana, w.Word, w.Code, kPositionPending), {number, file}, w.Kana,
                        Word_ToDisplayIn(w.Word, display)};
    if (Status st = TakeWord(import, word, set); !st.ok()) return st;
  }
  return Status::Ok();
}

// Reads file `file` of `import` into `set`. A file, or standard input, is
// a user dictionary, Gboard's zip or text by its first bytes; standard
// input, which cannot seek back, has them peeked and given again.
Status ReadFile(Import& import, int file, UWS& set) {
  const std::string& path = import.files[static_cast<std::size_t>(file)];
  const bool from_input = path == kStandardInput;
  std::optional<PeekSource> input;
  if (from_input) input.emplace(*Host_Get().input);
  if (from_input ? bool(import.read_input_dictionary) : bool(import.read_dictionary)) {
    std::unique_ptr<UWS> words;
    Status st = from_input ? import.read_input_dictionary(*input, words) : import.read_dictionary(path, words);
    if (!st.ok()) return st;
    if (words) return TakeDictionary(import, *words, file, set);
  }
  FileHandle handle = from_input ? FileHandle() : FileHandle(File_Open(path, kFileRead));
  if (!from_input && !handle.is_open()) return File_FailedWith(Err::kImportCannotOpen, handle.error());
  // Gboard's export as it comes: its dictionary.txt, read from the zip.
  std::unique_ptr<ZipEntry> zip;
  bool is_zip = false;
  if (from_input) is_zip = Zip_Begins(input->Peek(kZipSignatureBytes));
  else if (Status st = Zip_Is(handle.get(), is_zip); !st.ok()) return st;
  if (is_zip)
    if (Status st = from_input ? Zip_OpenEntry(*input, kGboardZipEntry, zip)
                               : Zip_OpenEntry(handle.get(), kGboardZipEntry, zip);
        !st.ok())
      return st;
  // Read by whole lines until the format is known.
  const LineRule first = Import_Format(ImportFormat::kTsv).lines;
  TextReader text = zip          ? TextReader(*zip, first)
                    : from_input ? TextReader(*input, first)
                                 : TextReader(handle.get(), first);
  auto cannot_read = [&] {
    return zip && !zip->Failure().ok() ? zip->Failure() : File_FailedWith(Err::kImportCannotRead, text.ReadError());
  };
  if (!text.Start(std::nullopt, true)) return cannot_read();
  ImportKind kind;
  if (Import_Detect(text, kind) != ReadResult::kLine) return cannot_read();
  import.kinds.push_back(kind);
  if (kind.encoding != text.Encoding() || kind.set != JisSet::kJis0208) text.SetEncoding(kind.encoding, kind.set);
  const ImportFormatRow& format = Import_Format(kind.format);
  text.Rewind(format.lines);
  if (kind.format == ImportFormat::kWordFile) {
    RegFile lines;
    Status read = RegFile_ReadText(lines, text, file, [&](const ReadWord& w) { return TakeWord(import, w, set); });
    for (const LineRecord& r : lines.records) import.records.Add(r);
    import.refused += lines.refused;
    import.passed_over += lines.passed_over;
    if (read.code == Err::kRegFileCannotRead) read.code = Err::kImportCannotRead;
    return read;
  }
  Reader reader(import, set, format, kind, file);
  for (TextLine line;;) {
    const ReadResult r = text.Next(line);
    if (r == ReadResult::kEnd) return Status::Ok();
    Status st = r == ReadResult::kLine ? reader.Line(line) : cannot_read();
    if (!st.ok()) return st;
  }
}

// Whether `code` says that a zip could not be read as Gboard's.
bool ZipFailure(Err code) {
  return code == Err::kImportZipBroken || code == Err::kImportZipNoEntry || code == Err::kImportZipTooManyEntries ||
         code == Err::kImportZipPathOut || code == Err::kImportZipEncrypted || code == Err::kImportZipTooLarge;
}

}  // namespace

Status Import_Read(Import& import, UWS& set) {
  for (import.at_file = 0; import.at_file < static_cast<int>(import.files.size()); ++import.at_file) {
    Status st = ReadFile(import, import.at_file, set);
    if (st.ok()) continue;
    // A file that cannot be read to its end, or that no dictionary could
    // hold, is said alone.
    if (st.code == Err::kImportCannotRead || st.code == Err::kImportTooManyWords || ZipFailure(st.code))
      import.records.clear();
    return st;
  }
  import.at_file = std::max(0, static_cast<int>(import.files.size()) - 1);
  return import.added > import.most_new ? Status::Failed(Err::kImportTooManyWordsRead, import.added - import.most_new)
                                        : Status::Ok();
}

Status Import_Merge(Import& import, const UWS& from, UWS& into) {
  for (const UWView& w : UWS_WordTexts(from)) {
    const Status st = UWS_AddItem(into, w);
    if (st.kind == Status::kRefused) {
      --import.added;
      ++import.registered;
      if (import.commented && UWS_DisableItem(*import.commented, w)) --import.comments_lost;
    } else if (!st.ok()) {
      return st;
    }
  }
  import.commented.reset();
  return Status::Ok();
}

namespace {

// Whether the set `into` with the first `count` words of `fresh` fits: asked
// of a set of their own, `into` untouched.
Status FitsWith(const UWS& into, const std::vector<FileWord>& fresh, std::size_t count,
                const std::function<bool(const UWS&)>& fits, bool& answer) {
  std::unique_ptr<UWS> probe = UWS_New();
  if (!probe) return Status::Memory(Err::kNoMemorySet);
  for (const UWView& w : UWS_WordTexts(into))
    if (Status st = UWS_AddItem(*probe, w); !st.ok()) return st;
  for (std::size_t i = 0; i < count; ++i)
    if (Status st = UWS_AddItem(*probe, fresh[i].uw); !st.ok()) return st;
  answer = fits(*probe);
  return Status::Ok();
}

}  // namespace

Status Import_MergeFitting(Import& import, const UWS& from, UWS& into, const std::function<bool(const UWS&)>& fits) {
  // The words the dictionary does not hold yet, in the files' order.
  std::vector<FileWord> fresh;
  for (FileWord& w : import.in_order) {
    const std::vector<std::uint16_t> codes = UWS_CodesOf(into, w.uw);
    if (std::find(codes.begin(), codes.end(), w.uw.Code) == codes.end()) fresh.push_back(std::move(w));
  }
  import.in_order.clear();
  // A word more never makes a bucket smaller: the bytes it saves the word
  // after it (a longer reading in common) are fewer than its own entry
  // takes. So the words that fit are a first part, found by halves.
  bool all_fit = false;
  if (Status st = FitsWith(into, fresh, fresh.size(), fits, all_fit); !st.ok()) return st;
  std::size_t taken = fresh.size();
  if (!all_fit) {
    std::size_t low = 0, high = fresh.size();  // low words fit, high do not
    while (high - low > 1) {
      const std::size_t mid = low + (high - low) / 2;
      bool fit = false;
      if (Status st = FitsWith(into, fresh, mid, fits, fit); !st.ok()) return st;
      (fit ? low : high) = mid;
    }
    taken = low;
  }
  for (std::size_t i = taken; i < fresh.size(); ++i)
    if (import.commented && UWS_DisableItem(*import.commented, fresh[i].uw)) --import.comments_lost;
  if (Status st = Import_Merge(import, from, into); !st.ok()) return st;
  for (std::size_t i = taken; i < fresh.size(); ++i) {
    UWS_DisableItem(into, fresh[i].uw);
    --import.added;
    import.not_taken.push_back(std::move(fresh[i]));
  }
  return Status::Ok();
}
