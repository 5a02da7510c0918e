#include "wordset/import.h"

#include <array>

#include "host/file.h"
#include "host/memory.h"
#include "host/text_reader.h"
#include "host/utf8.h"
#include "word/pos.h"
#include "word/pos_map.h"
#include "wordset/interchange.h"

namespace {

// Shift-JIS text in UTF-8 into `out`.
void Utf8Of(std::string_view sjis, std::string& out) {
  out.clear();
  std::array<char, 4> ch;
  for (std::size_t len; !sjis.empty(); out.append(ch.data(), len))
    sjis.remove_prefix(Sjis_CharToUtf8(sjis, ch, len));
}

class Reader {
 public:
  Reader(Import& import, UWS& set, ImportFormat format, TextEncoding encoding)
      : import_(import), set_(set), format_(format), encoding_(encoding) {}

  // Ok when the line was dealt with (taken, refused or passed over); the
  // failure when the reading must stop.
  Status Line(const TextLine& line) {
    const ImportLine kind = Import_SplitLine(format_, line, fields_);
    // A line with bytes that are no text is refused, unless it is a comment
    // or a header; one of such bytes alone looks empty, but is not.
    if (line.fault != LineFault::kNone && (kind != ImportLine::kNoWord || line.empty()))
      return Refuse(line, RegFile_FaultReason(line.fault, encoding_), {});
    if (kind == ImportLine::kNoWord) return Status::Ok();
    if (kind == ImportLine::kTooFewFields) {
      ++import_.passed_over;
      return Status::Ok();
    }
    const TextPart kana = line.Part(fields_.kana), word = line.Part(fields_.word), pos = line.Part(fields_.pos);
    std::uint16_t code = 0;
    bool unknown = false;
    if (format_ == ImportFormat::kWordFile) {
      if (!pos.HasNoForm()) code = Pos_FromName(pos.text);
    } else {
      const PosImport named = Named(line);
      if (named.kind == PosImport::kInstruction) {
        Record(line, LineReason::kInstruction, pos);
        ++import_.passed_over;
        return Status::Ok();
      }
      code = named.code;
      unknown = named.kind == PosImport::kUnknown;
    }
    if (kana.empty() || word.empty()) return Refuse(line, LineReason::kEmptyField, line.Part(line.text));
    std::string_view stored_kana, stored_word;
    LineReason why;
    if (!RegFile_StoredKana(kana, kana_room_, stored_kana, why)) return Refuse(line, why, kana);
    if (Status st = RegFile_StoredWord(uw_, word, stored_word, why); !st.ok())
      return st.memory() ? st : Refuse(line, why, word);
    if (unknown) Record(line, LineReason::kUnknownPos, pos);
    // The built-in position is the set's to work out when it is asked for.
    Status st = UWS_AddItem(set_, UWView(stored_kana, stored_word, code, kPositionPending));
    if (st.kind == Status::kRefused) {
      ++import_.registered;
      return Status::Ok();
    }
    if (!st.ok()) return st;
    if (++import_.added > import_.most_new) return Status::Failed(Err::kImportTooManyWords, import_.most_new);
    return Status::Ok();
  }

 private:
  // What the part of speech and comment of a desktop format's line give:
  // their names are UTF-8, as the file has them where it is in UTF-8.
  PosImport Named(const TextLine& line) {
    if (!line.utf8.empty()) return PosMap_Import(fields_.pos_utf8, fields_.comment_utf8);
    Utf8Of(fields_.pos, pos_utf8_);
    Utf8Of(fields_.comment, comment_utf8_);
    return PosMap_Import(pos_utf8_, comment_utf8_);
  }
  Status Refuse(const TextLine& line, LineReason why, const TextPart& field) {
    ++import_.refused;
    Record(line, why, field);
    return Status::Ok();
  }
  void Record(const TextLine& line, LineReason why, const TextPart& field) {
    import_.records.push_back({line.number, why, FileField_Of(field)});
  }

  Import& import_;
  UWS& set_;
  ImportFormat format_;
  TextEncoding encoding_;
  ImportFields fields_;
  UW uw_;
  char kana_room_[kMaxKanaBytes];
  std::string pos_utf8_, comment_utf8_;  // a Shift-JIS file's names, in rooms kept from line to line
};

}  // namespace

Status Import_New(std::string_view path, std::unique_ptr<Import>& import) {
  return Mem_Guard(Err::kNoMemoryImport, [&] {
    import = std::make_unique<Import>();
    import->filename = path;
  });
}

void Import_Delete(std::unique_ptr<Import> import) { import.reset(); }

Status Import_Read(Import& import, UWS& set) {
  FileHandle file(File_Open(import.filename, kFileRead));
  if (!file.is_open()) return Status::Failed(Err::kImportCannotOpen);
  TextReader text(file.get(), Import_LineRule(ImportFormat::kTsv));
  if (!text.Start(std::nullopt, true)) return Status::Failed(Err::kImportCannotRead);
  ImportFormat format;
  if (Import_Detect(text, format) != TextReader::kLine) return Status::Failed(Err::kImportCannotRead);
  text.Rewind(Import_LineRule(format));
  Reader reader(import, set, format, text.Encoding());
  for (TextLine line;;) {
    const int r = text.Next(line);
    if (r == TextReader::kEnd) return Status::Ok();
    Status st = r == TextReader::kLine ? reader.Line(line) : Status::Failed(Err::kImportCannotRead);
    if (st.ok()) continue;
    // A file that cannot be read to its end, or that no dictionary could
    // hold, is said alone.
    if (st.code == Err::kImportCannotRead || st.code == Err::kImportTooManyWords) import.records.clear();
    return st;
  }
}

Status Import_Merge(Import& import, const UWS& from, UWS& into) {
  for (const UWSItem& item : from.items) {
    const Status st = UWS_AddItem(into, item.texts());
    if (st.kind == Status::kRefused) {
      --import.added;
      ++import.registered;
    } else if (!st.ok()) {
      return st;
    }
  }
  return Status::Ok();
}
