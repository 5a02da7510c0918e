#include "wordset/import.h"

#include <array>
#include <optional>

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
  Reader(Import& import, UWS& set, ImportFormat format) : import_(import), set_(set), format_(format) {}

  // Ok when the line was dealt with (taken, refused or passed over); the
  // failure when the reading must stop.
  Status Line(const TextLine& line) {
    switch (Import_SplitLine(format_, line, fields_)) {
      case ImportLine::kNoWord: return Status::Ok();
      case ImportLine::kTooFewFields: ++import_.passed_over; return Status::Ok();
      case ImportLine::kWord: break;
    }
    const TextPart kana = line.Part(fields_.kana), word = line.Part(fields_.word), pos = line.Part(fields_.pos);
    std::uint16_t code = 0;
    std::optional<LineReason> note;  // of the part of speech, once the word is taken
    if (format_ == ImportFormat::kWordFile) {
      if (!pos.HasNoForm()) code = Pos_FromName(pos.text);
    } else {
      const PosImport named = Named(line);
      if (named.kind == PosImport::kInstruction || named.kind == PosImport::kDiscarded) {
        const bool instruction = named.kind == PosImport::kInstruction;
        Record(line, instruction ? LineReason::kInstruction : LineReason::kDiscardedPos, pos);
        ++import_.passed_over;
        return Status::Ok();
      }
      code = named.code;
      if (named.kind == PosImport::kUnknown) note = LineReason::kUnknownPos;
      if (named.kind == PosImport::kNoClass) note = LineReason::kNoClassPos;
    }
    if (kana.empty() || word.empty()) return Refuse(line, LineReason::kEmptyField, line.Part(line.text));
    std::string_view stored_kana, stored_word;
    LineReason why;
    if (!RegFile_StoredKana(kana, kana_room_, stored_kana, why)) return Refuse(line, why, kana);
    if (Status st = RegFile_StoredWord(uw_, word, stored_word, why); !st.ok())
      return st.memory() ? st : Refuse(line, why, word);
    if (note) Record(line, *note, pos);
    // The built-in position is the set's to work out when it is asked for.
    Status st = UWS_AddItem(set_, UWView(stored_kana, stored_word, code, kPositionPending));
    if (st.kind == Status::kRefused) {
      ++import_.registered;
      return Status::Ok();
    }
    if (!st.ok()) return st;
    ++import_.added;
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
  ImportFields fields_;
  UW uw_;
  char kana_room_[kMaxKanaBytes];
  std::string pos_utf8_, comment_utf8_;  // a Shift-JIS file's names, in rooms kept from line to line
};

// The failure of a reading that `text` answered.
Status TextFailure(int r, const TextReader& text) {
  if (r == TextReader::kBadText) return Status::Failed(Err::kImportNotText, text.Line());
  return File_Failed(Err::kImportCannotRead);
}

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
  if (!file.is_open()) return File_Failed(Err::kImportCannotOpen);
  // Without a byte-order mark a file that is valid UTF-8 is UTF-8 on either
  // console, as the desktop formats are; any other is Shift-JIS.
  TextReader text(file.get(), Import_LineRule(ImportFormat::kTsv));
  if (!text.Start(con::Mode::kUtf8, true)) return File_Failed(Err::kImportCannotRead);
  ImportFormat format;
  int r = Import_Detect(text, format);
  // Bytes that are no text stop the import before any word is taken: a text
  // that may hold them is read to its end first.
  for (TextLine line; r == TextReader::kLine && !text.Checked();) r = text.Next(line);
  if (r != TextReader::kLine && r != TextReader::kEnd) return TextFailure(r, text);
  text.Rewind(Import_LineRule(format));
  Reader reader(import, set, format);
  for (TextLine line;;) {
    r = text.Next(line);
    if (r == TextReader::kEnd) return Status::Ok();
    if (r != TextReader::kLine) {
      import.records.clear();  // a file that cannot be read to its end is said alone
      return TextFailure(r, text);
    }
    if (Status st = reader.Line(line); !st.ok()) return st;
  }
}
