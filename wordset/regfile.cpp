#include "wordset/regfile.h"

#include <algorithm>

#include "host/file.h"
#include "host/host.h"
#include "host/memory.h"
#include "host/utf8.h"
#include "word/pos.h"

FileField FileField_Of(const TextPart& part) {
  FileField field{std::string(part.text), {}};
  for (Unheld u : part.unheld) {
    u.at -= part.begin;
    field.unheld.push_back(u);
  }
  return field;
}

namespace {

// The bytes of the character of Shift-JIS `text` that begins at `at`.
std::size_t CharSize(std::string_view text, std::size_t at) {
  return IsLeadByte(static_cast<std::uint8_t>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

LineRecord LineRecord_Of(int line, LineReason reason, const TextPart& field) {
  LineRecord record{line, reason, FileField_Of(field)};
  const std::string_view text = field.text;
  switch (reason) {
    case LineReason::kKanaLong: record.number = static_cast<long>(Kana_Fold(text).size()); break;
    case LineReason::kNoShiftJis:
    case LineReason::kNotJis0208: {
      auto lacked = std::find_if(field.unheld.begin(), field.unheld.end(),
                                 [](const Unheld& u) { return u.kind == Unheld::kNoForm; });
      if (lacked != field.unheld.end()) record.number = static_cast<long>(lacked->code_point);
      break;
    }
    case LineReason::kLineTooLong: record.number = static_cast<long>(kMaxLineBytes); break;
    case LineReason::kKanaFirst:
      if (!text.empty()) record.size = CharSize(text, 0);
      break;
    case LineReason::kKanaChar:
      // Folding goes a character at a time: the first that folds to no
      // reading's character is the one.
      for (std::size_t at = 0; at < text.size(); at += CharSize(text, at)) {
        const std::string_view ch = text.substr(at, CharSize(text, at));
        if (Kana_Fault(ch) == KanaFault::kBadChar) {
          record.at = at;
          record.size = ch.size();
          break;
        }
      }
      break;
    default: break;
  }
  return record;
}

std::optional<LineRecord> RegFile_TypedRefusal(std::string_view utf8, TypedField what) {
  const TextPart typed{utf8, {}, 0};
  if (!Utf8_IsValid(utf8)) return LineRecord_Of(0, LineReason::kNotUtf8, typed);
  std::string buffer(utf8.size(), '\0');
  std::vector<Unheld> unheld;
  buffer.resize(Utf8_ToSjisForm(utf8, what == TypedField::kReading ? utf8.size() : 0, buffer, unheld));
  const TextPart part{buffer, unheld, 0};
  if (part.HasNoForm()) return LineRecord_Of(0, LineReason::kNoShiftJis, part);
  LineReason why;
  if (what == TypedField::kReading) {
    char kana_buffer[kMaxKanaBytes];
    std::string_view stored;
    if (!RegFile_StoredKana(part, kana_buffer, stored, why)) return LineRecord_Of(0, why, part);
  } else if (what == TypedField::kWrittenForm) {
    UW uw;
    std::string_view stored;
    if (Status st = RegFile_StoredWord(uw, part, stored, why); st.kind == Status::kRefused)
      return LineRecord_Of(0, why, part);
  }
  return std::nullopt;
}

LineReason RegFile_FaultReason(LineFault fault, TextEncoding encoding) {
  if (fault == LineFault::kTooLong) return LineReason::kLineTooLong;
  switch (encoding) {
    case TextEncoding::kShiftJis: return LineReason::kNotShiftJis;
    case TextEncoding::kUtf8: return LineReason::kNotUtf8;
    case TextEncoding::kEucJp: return LineReason::kNotEucJp;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: break;
  }
  return LineReason::kNotUtf16;
}

bool RegFile_RefusesLine(LineReason reason) {
  return reason == LineReason::kNotUtf8 || reason == LineReason::kNotUtf16 ||
         reason == LineReason::kNotShiftJis || reason == LineReason::kNotEucJp || reason == LineReason::kLineTooLong;
}

Status RegFile_New(std::string_view path, std::unique_ptr<RegFile>& reader) {
  if (Status st = Mem_Guard(Err::kNoMemoryRegFile, [&] { reader = std::make_unique<RegFile>(); }); !st.ok())
    return st;
  return Mem_Guard(Err::kNoMemoryRegFileName, [&] { reader->filename = path; });
}

void RegFile_Delete(std::unique_ptr<RegFile> reader) { reader.reset(); }

int RegFile_SplitLine(std::string_view line, std::string_view& kana, std::string_view& word,
                      std::string_view& pos) {
  // A piece is text: a NUL byte ends it, as it would end any C string.
  line = line.substr(0, line.find('\0'));
  std::size_t a = line.find(',');
  if (a == std::string_view::npos) return 0;
  if (line.front() == '#') return 0;
  std::size_t b = line.rfind(',');
  std::size_t e = line.ends_with('\n') ? line.size() - 1 : line.size();
  if (a == b) {
    if (a + 1 == e) return 0;
    kana = line.substr(0, a);
    word = line.substr(a + 1, e - a - 1);
    pos = {};
  } else {
    kana = line.substr(0, a);
    word = line.substr(a + 1, b - a - 1);
    pos = line.substr(b + 1, e > b ? e - b - 1 : 0);
  }
  return 1;
}

bool RegFile_StoredKana(const TextPart& kana, std::span<char, kMaxKanaBytes> buffer, std::string_view& stored,
                        LineReason& why) {
  if (kana.HasNoForm()) {
    why = LineReason::kNoShiftJis;
    return false;
  }
  if (Kana_IsStored(kana.text)) {
    stored = kana.text;
  } else if (const std::optional<std::string_view> folded = Kana_ToStoredIn(kana.text, buffer)) {
    stored = *folded;
  } else {
    switch (Kana_Fault(kana.text)) {
      case KanaFault::kTooLong: why = LineReason::kKanaLong; break;
      case KanaFault::kBadFirst: why = LineReason::kKanaFirst; break;
      default: why = LineReason::kKanaChar; break;
    }
    return false;
  }
  // Characters that Shift-JIS leaves out (tag characters) can leave no
  // reading at all: no bucket would hold the word, so it is refused here
  // rather than counted and never written.
  if (stored.empty()) {
    why = LineReason::kKanaEmpty;
    return false;
  }
  return true;
}

Status RegFile_StoredWord(UW& uw, const TextPart& word, std::string_view& stored, LineReason& why) {
  if (word.HasNoForm()) {
    why = LineReason::kNoShiftJis;
    return Status::Refused();
  }
  Status st = UW_StoredWord(uw, word.text, stored);
  if (!st.ok() && !st.memory())
    why = Word_Fault(word.text) == WordFault::kEmpty ? LineReason::kWordEmpty : LineReason::kWordLong;
  return st;
}

Status RegFile_Load(RegFile& reader) {
  reader.records.clear();
  reader.duplicates.clear();
  reader.words.clear();
  reader.texts.clear();
  reader.added = reader.refused = 0;
  const bool from_input = reader.filename == kStandardInput;
  FileHandle file(from_input ? -1 : File_Open(reader.filename, kFileRead));
  if (!from_input && !file.is_open()) return File_Failed(Err::kRegFileCannotOpen);
  TextReader text = from_input ? TextReader(*Host_Get().input, kWordFileLines) : TextReader(file.get(), kWordFileLines);
  if (!text.Start()) return File_Failed(Err::kRegFileCannotRead);
  UW uw;
  char kana_buffer[kMaxKanaBytes];
  auto refuse = [&](const TextLine& piece, LineReason why, std::string_view field) {
    reader.records.push_back(LineRecord_Of(piece.number, why, piece.Part(field)));
    ++reader.refused;
  };
  for (TextLine piece;;) {
    // One word beyond what any set holds is as far as merging can go.
    if (reader.words.size() > static_cast<std::size_t>(kMaxWords)) return Status::Ok();
    const ReadResult r = text.Next(piece);
    if (r == ReadResult::kEnd) return Status::Ok();
    if (r == ReadResult::kReadError) return File_Failed(Err::kRegFileCannotRead);
    // A character that Shift-JIS cannot hold stops the reading where it
    // stands.
    if (piece.HasNoForm()) return Status::Failed(Err::kRegFileNotShiftJis, piece.number);
    std::string_view kana, word, pos;
    if (!RegFile_SplitLine(piece.text, kana, word, pos)) continue;
    // Bytes that are no text of the file's encoding refuse their line.
    if (piece.fault != LineFault::kNone) {
      refuse(piece, RegFile_FaultReason(piece.fault, text.Encoding()), {});
      continue;
    }
    // A want of memory is no refusal: going on would lose the word, so the
    // reading stops and command f writes nothing.
    std::string_view stored_kana, stored_word;
    LineReason why;
    if (!RegFile_StoredKana(piece.Part(kana), kana_buffer, stored_kana, why)) {
      refuse(piece, why, kana);
      continue;
    }
    if (Status st = RegFile_StoredWord(uw, piece.Part(word), stored_word, why); !st.ok()) {
      if (st.memory()) return st;
      refuse(piece, why, word);
      continue;
    }
    if (!pos.empty() && !Pos_IsName(pos))
      reader.records.push_back(LineRecord_Of(piece.number, LineReason::kNotPosName, piece.Part(pos)));
    reader.words.push_back({piece.number, static_cast<std::uint32_t>(reader.texts.size()),
                            static_cast<std::uint8_t>(kana.size()), static_cast<std::uint8_t>(word.size()),
                            static_cast<std::uint8_t>(stored_kana.size()),
                            static_cast<std::uint8_t>(stored_word.size()), Pos_FromName(pos)});
    reader.texts.append(kana).append(word).append(stored_kana).append(stored_word);
  }
}

Status RegFile_Merge(RegFile& reader, const Status& read, UWS& into) {
  // A want of memory came before any word was counted on.
  if (read.memory()) return read;
  reader.duplicates.clear();
  reader.added = 0;
  // The reading would have stopped at the word of `line`: the lines after
  // it (the records are in the file's order) were never read.
  auto stopped_at = [&](int line) {
    const auto after = std::find_if(reader.records.begin(), reader.records.end(),
                                    [&](const LineRecord& r) { return r.line > line; });
    reader.refused -= static_cast<int>(std::count_if(
        after, reader.records.end(), [](const LineRecord& r) { return r.reason != LineReason::kNotPosName; }));
    reader.records.erase(after, reader.records.end());
  };
  const std::string_view texts = reader.texts;
  for (const RegFileWord& w : reader.words) {
    const std::string_view kana = texts.substr(w.at, w.kana_size);
    const std::string_view word = texts.substr(w.at + w.kana_size, w.word_size);
    const std::string_view stored_kana = texts.substr(w.at + w.kana_size + w.word_size, w.stored_kana_size);
    const std::string_view stored_word =
        texts.substr(w.at + w.kana_size + w.word_size + w.stored_kana_size, w.stored_word_size);
    // The built-in position is the set's to work out when it is asked for.
    const Status st = UWS_AddItem(into, UWView(stored_kana, stored_word, w.code, kPositionPending));
    if (st.kind == Status::kRefused) {
      reader.duplicates.push_back({w.line, std::string(kana), std::string(word)});
      if (reader.every_duplicate) continue;
      stopped_at(w.line);
      return st;
    }
    if (!st.ok()) {
      stopped_at(w.line);
      return st;
    }
    ++reader.added;
  }
  // The reading's own failure stands, where no duplicate stopped it first;
  // a word the file gave twice is among the duplicates already.
  if (!read.ok()) return read;
  return reader.duplicates.empty() ? Status::Ok() : Status::Refused();
}
