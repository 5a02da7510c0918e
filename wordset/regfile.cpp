#include "wordset/regfile.h"


#include "host/file.h"
#include "host/host.h"
#include "host/memory.h"
#include "word/pos.h"

FileField FileField_Of(const TextPart& part) {
  FileField field{std::string(part.text), {}};
  for (Unheld u : part.unheld) {
    u.at -= part.begin;
    field.unheld.push_back(u);
  }
  return field;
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

bool RegFile_StoredKana(const TextPart& kana, std::span<char, kMaxKanaBytes> room, std::string_view& stored,
                        LineReason& why) {
  if (kana.HasNoForm()) {
    why = LineReason::kNoShiftJis;
    return false;
  }
  if (Kana_IsStored(kana.text)) {
    stored = kana.text;
  } else if (const std::optional<std::string_view> folded = Kana_ToStoredIn(kana.text, room)) {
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

Status RegFile_Read(RegFile& reader, UWS& set) {
  reader.refusals.clear();
  reader.duplicate.reset();
  FileHandle file(File_Open(reader.filename, kFileRead));
  if (!file.is_open()) return File_Failed(Err::kRegFileCannotOpen);
  TextReader text(file.get(), kWordFileLines);
  if (!text.Start(Host_Get().mode)) return File_Failed(Err::kRegFileCannotRead);
  UW uw;
  char kana_room[kMaxKanaBytes];
  for (TextLine piece;;) {
    const int r = text.Next(piece);
    if (r == TextReader::kEnd) return Status::Ok();
    if (r == TextReader::kReadError) return File_Failed(Err::kRegFileCannotRead);
    // Text that is not of its encoding, or that Shift-JIS cannot hold, stops
    // the reading where it stands.
    if (r == TextReader::kBadText) return Status::Failed(Err::kRegFileNotShiftJis, text.Line());
    if (piece.HasNoForm()) return Status::Failed(Err::kRegFileNotShiftJis, piece.number);
    std::string_view kana, word, pos;
    if (!RegFile_SplitLine(piece.text, kana, word, pos)) continue;
    // A want of memory is no refusal: going on would lose the word, so the
    // reading stops and command f writes nothing.
    std::string_view stored_kana, stored_word;
    LineReason why;
    if (!RegFile_StoredKana(piece.Part(kana), kana_room, stored_kana, why)) {
      reader.refusals.push_back({piece.number, why, FileField_Of(piece.Part(kana))});
      continue;
    }
    if (Status st = RegFile_StoredWord(uw, piece.Part(word), stored_word, why); !st.ok()) {
      if (st.memory()) return st;
      reader.refusals.push_back({piece.number, why, FileField_Of(piece.Part(word))});
      continue;
    }
    // The built-in position is the set's to work out when it is asked for.
    const UWView entry(stored_kana, stored_word, Pos_FromName(pos), kPositionPending);
    const Status st = UWS_AddItem(set, entry);
    if (st.kind == Status::kRefused)
      reader.duplicate = RegFile::Duplicate{piece.number, std::string(kana), std::string(word)};
    if (!st.ok()) return st;
  }
}
