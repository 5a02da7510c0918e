#include "wordset/regfile.h"

#include <utility>

#include "host/console.h"
#include "host/memory.h"
#include "host/messages.h"
#include "word/pos.h"
#include "host/utf8.h"

namespace {

constexpr int kCtrlZ = 0x1A;

// The refusal of a field, on standard output. The field is the file's text
// in the program's own encoding.
void Refuse(std::string_view field) { con::Say(con::kOut, msg::kCannotRegister, {con::Text(field)}); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::unique_ptr<RegFile> RegFile_New(std::string_view path) {
  auto reader = Mem_New<RegFile>(msg::kNoMemoryRegFile);
  if (!reader || !Mem_Try(msg::kNoMemoryRegFileName, [&] { reader->filename = path; }))
    return nullptr;
  return reader;
}

void RegFile_Delete(std::unique_ptr<RegFile> reader) { reader.reset(); }

int RegFileReader::GetRaw() {
  if (done_) return kEndOfFile;
  int c = getc_unlocked(in_);
  if (c == EOF || c == kCtrlZ) {
    done_ = true;
    return c == EOF && std::ferror(in_) ? kReadError : kEndOfFile;
  }
  return c;
}

int RegFileReader::Get() {
  for (;;) {
    if (pending_at_ < pending_.size()) return static_cast<unsigned char>(pending_[pending_at_++]);
    int c = GetRaw();
    if (c < 0) return c;
    if (c == '\r') continue;
    if (c == '\n') ++line_;
    if (!utf8_) return c;
    // One UTF-8 character, converted whole.
    std::string seq(1, static_cast<char>(c));
    int len = Utf8_SequenceLength(static_cast<std::uint8_t>(c));
    for (int k = 1; k < len; ++k) {
      int d = GetRaw();
      if (d == kReadError) return d;
      if (d < 0) break;
      seq.push_back(static_cast<char>(d));
    }
    bool bom = std::exchange(first_, false) && seq == "\uFEFF";
    if (bom) continue;
    std::optional<std::string> sjis = Utf8_ToSjis(seq);
    if (!sjis) return kBadText;
    pending_ = std::move(*sjis);
    pending_at_ = 0;
  }
}

int RegFileReader::Next(std::string& piece) {
  piece.clear();
  while (piece.size() < kRegPieceBytes) {
    int c = Get();
    if (c == kReadError || c == kBadText) return c;
    if (c == kEndOfFile) break;
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return piece.empty() ? kEnd : kPiece;
}

int RegFile_SplitLine(std::string_view line, std::string& kana, std::string& word,
                      std::string& pos) {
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
    pos.clear();
  } else {
    kana = line.substr(0, a);
    word = line.substr(a + 1, b - a - 1);
    pos = line.substr(b + 1, e > b ? e - b - 1 : 0);
  }
  return 1;
}

int RegFile_Read(RegFile& reader, UWS& set) {
  std::unique_ptr<UW> uw = UW_New();
  if (!uw) return 0;
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(reader.filename.c_str(), "rb"));
  if (!in) {
    con::Say(con::kErr, msg::kRegFileCannotOpen, {con::Raw(reader.filename)});
    return 0;
  }
  RegFileReader pieces(in.get(), reader.utf8);
  std::string line, kana, word, pos;
  for (;;) {
    const int line_no = pieces.Line();  // where the piece begins
    int r = pieces.Next(line);
    if (r == RegFileReader::kReadError) {
      con::Say(con::kErr, msg::kRegFileCannotRead, {con::Raw(reader.filename)});
      return 0;
    }
    if (r == RegFileReader::kBadText) {
      con::Say(con::kErr, msg::kRegFileNotShiftJis,
               {con::Raw(reader.filename), con::Num(pieces.Line())});
      return 0;
    }
    if (r == RegFileReader::kEnd) break;
    if (!RegFile_SplitLine(line, kana, word, pos)) continue;
    // A want of memory is no refusal: going on would lose the word, so the
    // reading stops and command f writes nothing.
    if (Status st = UW_StoreKana(*uw, kana); !st.ok()) {
      if (st.memory()) return Status_Report(st);
      Refuse(kana);
      continue;
    }
    if (uw->Kana->empty()) {  // no bucket holds it: it would vanish unsaid
      Refuse(kana);
      continue;
    }
    if (Status st = UW_StoreWord(*uw, word); !st.ok()) {
      if (st.memory()) return Status_Report(st);
      Refuse(word);
      continue;
    }
    UW_SetPos(*uw, Pos_FromName(pos));
    if (Status st = UWS_Insert(set, *uw); st.kind == Status::kRefused) {
      con::Say(con::kErr, msg::kRegFileDuplicate,
               {con::Raw(reader.filename), con::Num(line_no), con::Text(kana), con::Text(word)});
      return 0;
    } else if (!st.ok()) {
      return Status_Report(st);
    }
  }
  return 1;
}
