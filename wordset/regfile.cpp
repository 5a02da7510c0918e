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

FileWord FileWord_Of(const ReadWord& w) {
  return {UW_Of(w.uw), w.origin, {std::string(w.kana_read), {}}, {std::string(w.word_read), {}}};
}

// A stored form the same as the text the file has (every reading and
// written form of a Shift-JIS word file that is stored already) is kept
// once: f of 30,000 such words keeps half the bytes.
constexpr std::uint8_t kAsRead = 0xFF;
static_assert(kMaxWordBytes < kAsRead && kMaxKanaBytes < kAsRead);

// The size of a stored form, or kAsRead where it is the text the file has;
// a form the rule handed back as the field itself is known so without
// comparing the bytes.
std::uint8_t StoredSize(std::string_view stored, std::string_view read) {
  const bool as_read = stored.data() == read.data() ? stored.size() == read.size() : stored == read;
  return as_read ? kAsRead : static_cast<std::uint8_t>(stored.size());
}

RegFileWord::RegFileWord(const ReadWord& w, std::string& texts)
    : at_(static_cast<std::uint32_t>(texts.size())),
      kana_size_(static_cast<std::uint8_t>(w.kana_read.size())),
      word_size_(static_cast<std::uint8_t>(w.word_read.size())),
      stored_kana_size_(StoredSize(w.uw.Kana, w.kana_read)),
      stored_word_size_(StoredSize(w.uw.Word, w.word_read)),
      code_(w.uw.Code),
      origin_(w.origin) {
  texts.append(w.kana_read).append(w.word_read);
  if (stored_kana_size_ != kAsRead) texts.append(w.uw.Kana);
  if (stored_word_size_ != kAsRead) texts.append(w.uw.Word);
}

ReadWord RegFileWord::View(std::string_view texts) const {
  std::string_view rest = texts.substr(at_);
  auto next = [&rest](std::size_t size) {
    const std::string_view text = rest.substr(0, size);
    rest.remove_prefix(size);
    return text;
  };
  const std::string_view kana_read = next(kana_size_), word_read = next(word_size_);
  const std::string_view kana = stored_kana_size_ == kAsRead ? kana_read : next(stored_kana_size_);
  const std::string_view word = stored_word_size_ == kAsRead ? word_read : next(stored_word_size_);
  // The built-in position is the set's to work out when it is asked for.
  return {UWView(kana, word, code_, kPositionPending), origin_, kana_read, word_read};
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
    reader.words.emplace_back(w, reader.texts);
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
  LineFields fields;
  auto refuse = [&](const TextLine& piece, const Refusal& why, std::string_view field) {
    reader.records.Add({piece.number, file}, why, piece.Part(field));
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
    if (piece.refusal) {
      refuse(piece, piece.refusal, {});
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
      reader.records.Add({piece.number, file}, {Reason::kNotPosName}, pos_part);
    const UWView uw(stored_kana.form, stored_word, no_form ? std::uint16_t{0} : Pos_FromName(pos), kPositionPending);
    if (Status st = take({uw, {piece.number, file}, kana, word}); !st.ok())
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
    reader.refused -= reader.records.RemoveAfter(at);
  };
  const std::string_view texts = reader.texts;
  for (const RegFileWord& kept : reader.words) {
    const ReadWord w = kept.View(texts);
    const Status st = UWS_AddItem(into, w.uw);
    if (st.kind == Status::kRefused) {
      reader.duplicates.push_back(FileWord_Of(w));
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
