#include "wordset/regfile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "host/console.h"
#include "host/file.h"
#include "host/host.h"
#include "host/memory.h"
#include "host/messages.h"
#include "host/utf8.h"
#include "word/pos.h"

namespace {

constexpr char kCtrlZ = 0x1A;

// The refusal of a field, on standard output. The field is the file's text
// in the program's own encoding.
void Refuse(std::string_view field) { con::Say(con::kOut, msg::kCannotRegister, {con::Text(field)}); }

}  // namespace

std::unique_ptr<RegFile> RegFile_New(std::string_view path) {
  auto reader = Mem_New<RegFile>();
  if (!reader) {
    Status_Report(Status::Memory(Err::kNoMemoryRegFile));
    return nullptr;
  }
  if (!Status_Report(Mem_Guard(Err::kNoMemoryRegFileName, [&] { reader->filename = path; })))
    return nullptr;
  return reader;
}

void RegFile_Delete(std::unique_ptr<RegFile> reader) { reader.reset(); }

int RegFileReader::Get(bool reading) {
  if (done_) return kEndOfFile;
  for (;;) {
    if (pending_at_ < pending_.size()) return static_cast<unsigned char>(pending_[pending_at_++]);
    std::string_view ch;
    int r = text_.Next(ch);
    if (r != TextReader::kChar || ch[0] == kCtrlZ) {
      done_ = true;
      return r == TextReader::kChar || r == TextReader::kEnd ? kEndOfFile : r;
    }
    if (ch[0] == '\r') continue;
    if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80) return ch[0];  // ASCII is itself
    std::optional<std::string> sjis = reading ? Utf8_ToSjisReading(ch) : Utf8_ToSjis(ch);
    if (!sjis) {
      done_ = true;
      return kBadText;
    }
    pending_ = std::move(*sjis);
    pending_at_ = 0;
  }
}

int RegFileReader::NextShiftJis(std::string_view& piece) {
  // The bytes a run of plain text ends at.
  static constexpr auto kStop = [] {
    std::array<bool, 256> t{};
    t['\n'] = t['\r'] = t[kCtrlZ] = true;
    return t;
  }();
  // Only carriage returns come before the piece's first byte: it is on the
  // line of the next byte.
  const int first_line = text_.NextLine();
  // Mostly a whole line lies in the block read: a line feed within a
  // piece's length, with no carriage return before it but that of a CR LF
  // and no Ctrl-Z. Taken in one.
  if (!done_) {
    const std::string_view bytes = text_.Pending();
    const std::size_t limit = std::min(bytes.size(), kRegPieceBytes);
    if (const auto* lf = static_cast<const char*>(std::memchr(bytes.data(), '\n', limit))) {
      const auto k = static_cast<std::size_t>(lf - bytes.data());
      const std::size_t text = k > 0 && bytes[k - 1] == '\r' ? k - 1 : k;
      if (!std::memchr(bytes.data(), '\r', text) && !std::memchr(bytes.data(), kCtrlZ, text)) {
        std::copy_n(bytes.data(), text, piece_);
        piece_[text] = '\n';
        text_.TakeLine(k + 1);
        piece_line_ = first_line;
        piece = std::string_view(piece_, text + 1);
        return kPiece;
      }
    }
  }
  std::size_t len = 0;
  bool ended = false;
  while (!done_ && !ended && len < kRegPieceBytes) {
    const std::string_view bytes = text_.Pending();
    if (bytes.empty()) {
      done_ = true;
      if (text_.Failed()) return kReadError;
      break;
    }
    // Runs of plain text up to a line feed (kept), Ctrl-Z (the end) or a
    // full piece; carriage returns are passed over.
    std::size_t i = 0;
    while (i < bytes.size() && len < kRegPieceBytes) {
      const std::size_t limit = i + std::min(bytes.size() - i, kRegPieceBytes - len);
      std::size_t j = i;
      while (j < limit && !kStop[static_cast<std::uint8_t>(bytes[j])]) ++j;
      std::copy(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(j), piece_ + len);
      len += j - i;
      i = j;
      if (i == limit) continue;
      const char c = bytes[i++];
      if (c == kCtrlZ) {
        done_ = true;
        break;
      }
      if (c == '\n') {
        piece_[len++] = c;
        ended = true;
        break;
      }
    }
    text_.Take(i);
  }
  if (len > 0) piece_line_ = first_line;
  piece = std::string_view(piece_, len);
  return len == 0 ? kEnd : kPiece;
}

int RegFileReader::Next(std::string_view& piece) {
  if (shift_jis_) return NextShiftJis(piece);
  std::size_t len = 0;
  bool comma = false;
  while (len < kRegPieceBytes) {
    int c = Get(!comma);
    if (c == kReadError || c == kBadText) return c;
    if (c == kEndOfFile) break;
    if (len == 0) piece_line_ = Line();
    piece_[len++] = static_cast<char>(c);
    comma = comma || c == ',';
    if (c == '\n') break;
  }
  piece = std::string_view(piece_, len);
  return len == 0 ? kEnd : kPiece;
}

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

int RegFile_Read(RegFile& reader, UWS& set) {
  std::unique_ptr<UW> uw = UW_New();
  if (!uw) return Status_Report(Status::Memory(Err::kNoMemoryWord));
  const int handle = File_Open(reader.filename, kFileRead);
  if (handle < 0) {
    con::Say(con::kErr, msg::kRegFileCannotOpen, {con::Raw(reader.filename)});
    return 0;
  }
  struct Closer {
    int handle;
    ~Closer() { File_Close(handle); }  // read only: nothing to lose
  } closer{handle};
  TextReader text(handle);
  if (text.Start(Host_Get().mode) != TextReader::kChar) {
    con::Say(con::kErr, msg::kRegFileCannotRead, {con::Raw(reader.filename)});
    return 0;
  }
  RegFileReader pieces(text);
  std::string_view line, kana, word, pos;
  for (;;) {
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
    std::string_view stored_kana, stored_word;
    if (Status st = UW_StoredKana(*uw, kana, stored_kana); !st.ok()) {
      if (st.memory()) return Status_Report(st);
      Refuse(kana);
      continue;
    }
    if (stored_kana.empty()) {  // no bucket holds it: it would vanish unsaid
      Refuse(kana);
      continue;
    }
    if (Status st = UW_StoredWord(*uw, word, stored_word); !st.ok()) {
      if (st.memory()) return Status_Report(st);
      Refuse(word);
      continue;
    }
    // The built-in position is the set's to work out when it is asked for.
    const UWView entry(stored_kana, stored_word, Pos_FromName(pos), kRomPosPending);
    if (Status st = UWS_AddItem(set, entry); st.kind == Status::kRefused) {
      con::Say(con::kErr, msg::kRegFileDuplicate,
               {con::Raw(reader.filename), con::Num(pieces.PieceLine()), con::Text(kana), con::Text(word)});
      return 0;
    } else if (!st.ok()) {
      return Status_Report(st);
    }
  }
  return 1;
}
