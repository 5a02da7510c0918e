#include "wordset/regfile.h"

#include <algorithm>

#include "host/file.h"
#include "host/host.h"
#include "host/memory.h"
#include "host/messages.h"
#include "host/utf8.h"
#include "word/pos.h"

std::string_view RegFile_Header() {
  std::string_view header = msg::kWordFileHeader;
  while (header.ends_with('\n')) header.remove_suffix(1);
  return header;
}

bool RegFile_IsHeader(const TextLine& line) { return line.text == RegFile_Header() && line.unheld.empty(); }

FileField FileField_Of(const TextPart& part) {
  FileField field{std::string(part.text), {}};
  for (Unheld u : part.unheld) {
    u.at -= part.begin;
    field.unheld.push_back(u);
  }
  return field;
}

LineRecord LineRecord_Of(Origin origin, const Refusal& refusal, const TextPart& field) {
  return {origin, refusal, FileField_Of(field)};
}

Refusal RegFile_Unheld(std::span<const Unheld> unheld) {
  for (const Unheld& u : unheld)
    if (u.kind == Unheld::kNoForm) return {Reason::kNoShiftJis, static_cast<long>(u.code_point), 0, 0};
  return {};
}

Refusal RegFile_TypedText(std::string_view utf8, bool reading, std::string& sjis) {
  if (!Utf8_IsValid(utf8)) {
    sjis = utf8;
    return {Reason::kNotUtf8, 0, 0, 0};
  }
  sjis.assign(utf8.size(), '\0');
  std::vector<Unheld> unheld;
  sjis.resize(Utf8_ToSjisForm(utf8, reading ? utf8.size() : 0, sjis, unheld));
  return RegFile_Unheld(unheld);
}

Refusal RegFile_FaultRefusal(LineFault fault, TextEncoding encoding) {
  if (fault == LineFault::kTooLong) return {Reason::kLineTooLong, static_cast<long>(kMaxLineBytes), 0, 0};
  switch (encoding) {
    case TextEncoding::kShiftJis: return {Reason::kNotShiftJis};
    case TextEncoding::kUtf8: return {Reason::kNotUtf8};
    case TextEncoding::kEucJp: return {Reason::kNotEucJp};
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: break;
  }
  return {Reason::kNotUtf16};
}

bool RegFile_RefusesLine(Reason reason) {
  return reason == Reason::kNotUtf8 || reason == Reason::kNotUtf16 ||
         reason == Reason::kNotShiftJis || reason == Reason::kNotEucJp || reason == Reason::kLineTooLong;
}

Status RegFile_New(std::string_view path, std::unique_ptr<RegFile>& reader) {
  if (Status st = Mem_Guard(Err::kNoMemoryRegFile, [&] { reader = std::make_unique<RegFile>(); }); !st.ok())
    return st;
  return RegFile_AddFile(*reader, path);
}

Status RegFile_AddFile(RegFile& reader, std::string_view path) {
  return Mem_Guard(Err::kNoMemoryRegFileName, [&] { reader.files.emplace_back(path); });
}

void RegFile_Delete(std::unique_ptr<RegFile> reader) { reader.reset(); }

bool RegFile_SplitLine(std::string_view line, std::string_view& kana, std::string_view& word,
                      std::string_view& pos) {
  // A piece is text: a NUL byte ends it, as it would end any C string.
  line = line.substr(0, line.find('\0'));
  std::size_t a = line.find(',');
  if (a == std::string_view::npos) return false;
  if (line.front() == '#') return false;
  std::size_t b = line.rfind(',');
  std::size_t e = line.ends_with('\n') ? line.size() - 1 : line.size();
  if (a == b) {
    if (a + 1 == e) return false;
    kana = line.substr(0, a);
    word = line.substr(a + 1, e - a - 1);
    pos = {};
  } else {
    kana = line.substr(0, a);
    word = line.substr(a + 1, b - a - 1);
    pos = line.substr(b + 1, e > b ? e - b - 1 : 0);
  }
  return true;
}

StoredText RegFile_StoredKana(const TextPart& kana, std::span<char, kMaxKanaBytes> buffer) {
  // Characters that Shift-JIS leaves out (tag characters) can leave no
  // reading at all: such a word is refused as a reading without a character.
  if (Refusal lacked = RegFile_Unheld(kana.unheld)) return {{}, lacked};
  return Kana_Store(kana.text, buffer, KanaFor::kRegister);
}

Status RegFile_StoredWord(UW& uw, const TextPart& word, std::string_view& stored) {
  if (Refusal lacked = RegFile_Unheld(word.unheld)) return Status::Refused(lacked);
  return UW_StoredWord(uw, word.text, stored);
}

Status RegFile_Load(RegFile& reader) {
  reader.records.clear();
  reader.duplicates.clear();
  reader.words.clear();
  reader.texts.clear();
  reader.added = reader.refused = reader.passed_over = 0;
  const WordTaker keep = [&reader](const ReadWord& w) {
    reader.words.push_back({static_cast<std::uint32_t>(reader.texts.size()), static_cast<std::uint8_t>(w.kana.size()),
                            static_cast<std::uint8_t>(w.word.size()), static_cast<std::uint8_t>(w.stored_kana.size()),
                            static_cast<std::uint8_t>(w.stored_word.size()), w.code, w.origin});
    reader.texts.append(w.kana).append(w.word).append(w.stored_kana).append(w.stored_word);
    return Status::Ok();
  };
  for (reader.at_file = 0; reader.at_file < static_cast<int>(reader.files.size()); ++reader.at_file) {
    const std::string& path = reader.files[static_cast<std::size_t>(reader.at_file)];
    const bool from_input = path == kStandardInput;
    FileHandle file = from_input ? FileHandle() : FileHandle(File_Open(path, kFileRead));
    if (!from_input && !file.is_open()) return File_FailedWith(Err::kRegFileCannotOpen, file.error());
    // Read as command i reads it until its format is known: one that i
    // reads as another is no word file.
    const LineRule first = Import_Format(ImportFormat::kTsv).lines;
    TextReader text = from_input ? TextReader(*Host_Get().input, first) : TextReader(file.get(), first);
    if (!text.Start(std::nullopt, true)) return File_FailedWith(Err::kRegFileCannotRead, text.ReadError());
    ImportKind kind;
    if (Import_Detect(text, kind) != ReadResult::kLine) return File_FailedWith(Err::kRegFileCannotRead, text.ReadError());
    if (kind.format != ImportFormat::kWordFile) {
      reader.other = kind;
      return Status::Failed(Err::kRegFileOtherFormat);
    }
    text.Rewind(kWordFileLines);
    if (Status st = RegFile_ReadText(reader, text, reader.at_file, keep); !st.ok()) return st;
    if (reader.words.size() > static_cast<std::size_t>(kMaxWords)) return Status::Ok();
  }
  reader.at_file = std::max(0, static_cast<int>(reader.files.size()) - 1);
  return Status::Ok();
}

Status RegFile_ReadText(RegFile& reader, TextReader& text, int file, const WordTaker& take) {
  UW uw;
  char kana_buffer[kMaxKanaBytes];
  ImportFields fields;
  auto refuse = [&](const TextLine& piece, const Refusal& why, std::string_view field) {
    reader.records.push_back(LineRecord_Of({piece.number, file}, why, piece.Part(field)));
    ++reader.refused;
  };
  // Whether the next piece begins a line, and whether the line being read
  // is a comment.
  bool line_start = true, comment = false;
  for (TextLine piece;;) {
    // One word beyond what any set holds is as far as merging can go.
    if (reader.words.size() > static_cast<std::size_t>(kMaxWords)) return Status::Ok();
    const ReadResult r = text.Next(piece);
    if (r == ReadResult::kEnd) return Status::Ok();
    if (r == ReadResult::kReadError) return File_FailedWith(Err::kRegFileCannotRead, text.ReadError());
    if (line_start) comment = piece.text.starts_with('#');
    line_start = piece.ended;
    if (comment) continue;
    std::string_view kana, word, pos;
    if (!RegFile_SplitLine(piece.text, kana, word, pos)) {
      // "reading," and then characters that Shift-JIS lacks alone: a
      // written form all the same, as command i splits the line, refused
      // for them.
      if (piece.unheld.empty() || Import_SplitLine(ImportFormat::kWordFile, piece, fields) != ImportLine::kWord) {
        if (!piece.empty() && !piece.text.starts_with('#') && !RegFile_IsHeader(piece)) ++reader.passed_over;
        continue;
      }
      kana = fields.kana;
      word = fields.word;
      pos = fields.pos;
    }
    // Bytes that are no text of the file's encoding refuse their line.
    if (piece.fault != LineFault::kNone) {
      refuse(piece, RegFile_FaultRefusal(piece.fault, text.Encoding()), {});
      continue;
    }
    // A want of memory is no refusal: going on would lose the word, so the
    // reading stops and command f writes nothing.
    const StoredText stored_kana = RegFile_StoredKana(piece.Part(kana), kana_buffer);
    if (!stored_kana) {
      refuse(piece, stored_kana.refusal, kana);
      continue;
    }
    std::string_view stored_word;
    if (Status st = RegFile_StoredWord(uw, piece.Part(word), stored_word); !st.ok()) {
      if (st.memory()) return st;
      refuse(piece, st.refusal, word);
      continue;
    }
    // An abbreviation with a character that Shift-JIS lacks is none of
    // the 28, whatever the rest of it spells: 無指定, as any other.
    const TextPart pos_part = piece.Part(pos);
    const bool no_form = pos_part.HasNoForm();
    if (!pos_part.empty() && (no_form || !Pos_IsName(pos)))
      reader.records.push_back(LineRecord_Of({piece.number, file}, {Reason::kNotPosName}, pos_part));
    const std::uint16_t code = no_form ? std::uint16_t{0} : Pos_FromName(pos);
    if (Status st = take({kana, word, stored_kana.form, stored_word, code, {piece.number, file}}); !st.ok())
      return st;
  }
}

Status RegFile_Merge(RegFile& reader, const Status& read, UWS& into) {
  // A want of memory came before any word was counted on.
  if (read.memory()) return read;
  reader.duplicates.clear();
  reader.added = 0;
  // The reading would have stopped at the word of `line`: the lines after
  // it (the records are in the file's order) were never read.
  auto stopped_at = [&](Origin at) {
    reader.at_file = at.file;
    const auto after = std::find_if(reader.records.begin(), reader.records.end(),
                                    [&](const LineRecord& r) { return !(r.origin <= at); });
    reader.refused -= static_cast<int>(std::count_if(
        after, reader.records.end(), [](const LineRecord& r) { return r.refusal.reason != Reason::kNotPosName; }));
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
      reader.duplicates.push_back({std::string(kana), std::string(word), w.origin});
      if (reader.every_duplicate) continue;
      stopped_at(w.origin);
      return st;
    }
    if (!st.ok()) {
      stopped_at(w.origin);
      return st;
    }
    ++reader.added;
  }
  // The reading's own failure stands, where no duplicate stopped it first;
  // a word the file gave twice is among the duplicates already.
  if (!read.ok()) return read;
  return reader.duplicates.empty() ? Status::Ok() : Status::Refused();
}
