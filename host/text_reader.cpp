#include "host/text_reader.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "host/eucjp.h"
#include "host/file.h"
#include "host/sjis.h"

namespace {


const char* FindByte(std::string_view bytes, char c) {
  return static_cast<const char*>(std::memchr(bytes.data(), c, bytes.size()));
}

}  // namespace

bool TextPart::AnyNoForm(std::span<const Unheld> unheld) {
  return std::any_of(unheld.begin(), unheld.end(), [](const Unheld& u) { return u.kind == Unheld::kNoForm; });
}

TextPart TextLine::PartWithUnheld(std::string_view of) const {
  if (of.data() == nullptr && text.data() != nullptr) return {};  // a field the line does not have
  const auto begin = static_cast<std::size_t>(of.data() - text.data());
  const std::size_t end = begin + of.size();
  const auto first = std::find_if(unheld.begin(), unheld.end(), [&](const Unheld& u) { return u.at >= begin; });
  const auto last = std::find_if(first, unheld.end(), [&](const Unheld& u) { return u.at > end; });
  return {of, std::span<const Unheld>(first, last), begin};
}

bool TextReader::Fill() {
  if (replaying_) {
    // What was kept has been read once more: on with the file.
    replaying_ = false;
    std::vector<std::uint8_t>().swap(kept_);
    data_ = block_;
    at_ = len_ = 0;
  }
  if (state_ != kMore) return false;
  const long n = ReadBlock();
  data_ = block_;
  at_ = 0;
  len_ = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (n <= 0) state_ = n < 0 ? kReadError : kNoByte;
  if (keeping_) kept_.insert(kept_.end(), block_, block_ + len_);
  return n > 0;
}

long TextReader::ReadBlock() {
  if (!input_) return File_Read(handle_, std::span(block_));
  // Standard input gives what one read has (a pipe, a line of a terminal):
  // read on until the block is full, so a pipe is judged by a whole block.
  std::size_t got = 0;
  while (got < sizeof block_) {
    const long n = input_->Read(std::span(block_).subspan(got));
    if (n < 0 && got == 0) return -1;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

std::string_view TextReader::Pending() {
  if (at_ == len_) Fill();
  return std::string_view(reinterpret_cast<const char*>(data_) + at_, len_ - at_);
}

bool TextReader::Start(con::Mode mode, bool rewindable) {
  const long start = input_ ? -1 : File_Seek(handle_, kSeekCur, 0);  // -1: the file cannot be read twice
  if (!Fill() && state_ == kReadError) return false;
  auto begins = [&](std::initializer_list<std::uint8_t> mark) {
    return len_ >= mark.size() && std::equal(mark.begin(), mark.end(), block_);
  };
  struct Mark {
    std::initializer_list<std::uint8_t> bytes;
    TextEncoding encoding;
  };
  encoding_ = TextEncoding::kShiftJis;
  bool marked = false;
  for (const Mark& m : {Mark{{0xEF, 0xBB, 0xBF}, TextEncoding::kUtf8},
                        Mark{{0xFF, 0xFE}, TextEncoding::kUtf16Le},
                        Mark{{0xFE, 0xFF}, TextEncoding::kUtf16Be}}) {
    if (!marked && begins(m.bytes)) {
      encoding_ = m.encoding;
      at_ = m.bytes.size();
      marked = true;
    }
  }
  if (!marked && mode == con::Mode::kUtf8 && len_ > 0) {
    bool valid = true;
    if (start < 0) {
      // Only the first block can be judged; a character cut at its end is
      // judged with the bytes that are there.
      const std::string_view block(reinterpret_cast<const char*>(block_), len_);
      const std::size_t whole = Utf8_ValidPrefix(block);
      std::uint32_t cp;
      valid = whole == len_ || Utf8_CharAt(block.substr(whole), cp) < 0;
    } else {
      if (!ScanUtf8(valid)) return false;
      if (File_Seek(handle_, kSeekSet, start) != start) return false;
      state_ = kMore;
      at_ = len_ = 0;
      checked_ = valid;
    }
    if (valid) encoding_ = TextEncoding::kUtf8;
  }
  marked_ = marked;
  if (rewindable) {
    keeping_ = true;
    kept_.assign(block_ + at_, block_ + len_);
  }
  return true;
}

bool TextReader::ScanUtf8(bool& valid) {
  valid = true;
  char seq[4];
  int have = 0, need = 0;
  for (;;) {
    if (have == 0 && at_ < len_) {
      // Whole characters judged where they lie in the block.
      const std::string_view rest(reinterpret_cast<const char*>(data_) + at_, len_ - at_);
      const std::size_t whole = Utf8_ValidPrefix(rest);
      std::uint32_t cp;
      if (whole < rest.size() && Utf8_CharAt(rest.substr(whole), cp) == 0) {
        valid = false;
        return true;  // the rest need not be read
      }
      at_ += whole;  // any bytes left begin a character cut by the end of the block
      if (at_ == len_) continue;
    }
    // A character the end of a block cuts is judged byte by byte, once its
    // lead byte says how long it is.
    const int b = Byte();
    if (b == kReadError) return false;
    if (b == kNoByte) break;
    if (have == 0) {
      need = Utf8_SequenceLength(static_cast<std::uint8_t>(b));
      if (need == 0) {
        valid = false;
        return true;
      }
    }
    seq[have++] = static_cast<char>(b);
    if (have < need) continue;
    std::uint32_t cp;
    if (Utf8_CharAt(std::string_view(seq, static_cast<std::size_t>(have)), cp) != have) {
      valid = false;
      return true;
    }
    have = 0;
  }
  if (have > 0) valid = false;  // cut short at the end
  return true;
}

void TextReader::Rewind(LineRule rule) {
  rule_ = rule;
  keeping_ = false;
  replaying_ = true;
  data_ = kept_.data();
  at_ = 0;
  len_ = kept_.size();
  line_ = 1;
  done_ = false;
  carried_size_ = carried_at_ = 0;
}

int TextReader::Next(TextLine& line) {
  if (done_) return kEnd;
  text_ = utf8_ = {};
  ended_ = false;
  unheld_.clear();
  const int r = rule_.cut == LineRule::kWholeLines || encoding_ == TextEncoding::kEucJp ? WholeLine()
                : encoding_ == TextEncoding::kShiftJis ? PieceOfBytes()
                                                       : PieceOfChars();
  if (r == kEnd) done_ = true;
  if (r != kLine) return r;
  line = TextLine{text_, unheld_, line_, ended_, utf8_};
  if (ended_) ++line_;  // the next line begins after the line feed
  return kLine;
}

int TextReader::PieceOfBytes() {
  // Mostly a whole line lies in the block read: a line feed within a
  // piece's length, with no carriage return before it but that of a CR LF
  // and no Ctrl-Z. Handed out where it lies.
  std::string_view bytes = Pending();
  if (const char* lf = FindByte(bytes.substr(0, kDosPieceBytes), '\n')) {
    const auto k = static_cast<std::size_t>(lf - bytes.data());
    const std::size_t text = k > 0 && bytes[k - 1] == '\r' ? k - 1 : k;
    if (!FindByte(bytes.substr(0, text), '\r') && !FindByte(bytes.substr(0, text), kCtrlZ)) {
      text_ = bytes.substr(0, text);
      ended_ = true;
      at_ += k + 1;
      return kLine;
    }
  }
  // Else runs of plain text up to a line feed (kept), Ctrl-Z (the end) or
  // a full piece, block after block; carriage returns are passed over.
  std::size_t len = 0;
  bool stop = false;
  while (!stop && len < kDosPieceBytes) {
    bytes = Pending();
    if (bytes.empty()) {
      if (state_ == kReadError) return kReadError;
      done_ = true;
      break;
    }
    std::size_t i = 0;
    while (i < bytes.size() && len < kDosPieceBytes) {
      const std::size_t limit = i + std::min(bytes.size() - i, kDosPieceBytes - len);
      std::size_t j = i;
      while (j < limit && !ByteIs(static_cast<std::uint8_t>(bytes[j]), kByteTextEnd)) ++j;
      std::copy(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(j), piece_ + len);
      len += j - i;
      i = j;
      if (i == limit) continue;
      const char c = bytes[i++];
      if (c == kCtrlZ) {
        done_ = stop = true;
        break;
      }
      if (c == '\n') {
        piece_[len++] = c;
        ended_ = stop = true;
        break;
      }
    }
    at_ += i;
  }
  if (len == 0) return kEnd;
  text_ = std::string_view(piece_, ended_ ? len - 1 : len);
  return kLine;
}

int TextReader::PieceOfChars() {
  std::size_t len = 0;
  bool reading = true;  // no separator yet in the piece
  while (len < kDosPieceBytes) {
    // The bytes of a character converted already go first: those of one
    // that the end of the last piece cut.
    if (carried_at_ < carried_size_) {
      const char c = carried_[carried_at_++];
      piece_[len++] = c;
      if (c == rule_.separator) reading = false;
      if (c == '\n') {
        ended_ = true;
        break;
      }
      continue;
    }
    std::string_view ch;
    const int r = NextChar(ch);
    if (r == kEnd || (r == kLine && ch[0] == kCtrlZ)) {
      done_ = true;
      break;
    }
    if (r != kLine) return r;
    if (ch[0] == '\r') continue;
    const std::size_t first = unheld_.size();
    carried_size_ = Utf8_ToSjisForm(ch, reading ? ch.size() : 0, carried_, unheld_);
    carried_at_ = 0;
    for (std::size_t k = first; k < unheld_.size(); ++k) unheld_[k].at += len;
  }
  if (len == 0 && unheld_.empty()) return kEnd;
  text_ = std::string_view(piece_, ended_ ? len - 1 : len);
  return kLine;
}

int TextReader::WholeLine() {
  std::string_view raw;
  if (const int r = RawLine(raw); r != kLine) return r;
  if (raw.ends_with('\r')) raw.remove_suffix(1);
  if (encoding_ == TextEncoding::kShiftJis) {
    text_ = raw;
    return kLine;
  }
  // The buffer grows to the longest line and stays.
  if (line_buffer_.size() < raw.size()) line_buffer_.resize(raw.size());
  if (encoding_ == TextEncoding::kEucJp) {
    const std::optional<std::size_t> n = EucJp_ToSjisForm(raw, line_buffer_, unheld_);
    if (!n) return kBadText;
    text_ = std::string_view(line_buffer_.data(), *n);
    return kLine;
  }
  if (encoding_ == TextEncoding::kUtf8 && !checked_ && Utf8_ValidPrefix(raw) != raw.size()) return kBadText;
  const std::size_t reading = std::min(raw.find(rule_.separator), raw.size());
  const std::size_t n = Utf8_ToSjisForm(raw, reading, line_buffer_, unheld_);
  text_ = std::string_view(line_buffer_.data(), n);
  utf8_ = raw;
  return kLine;
}

int TextReader::RawLine(std::string_view& raw) {
  raw_buffer_.clear();
  if (encoding_ == TextEncoding::kUtf16Le || encoding_ == TextEncoding::kUtf16Be) {
    for (std::string_view ch;;) {
      const int r = NextChar(ch);
      if (r == kEnd && !raw_buffer_.empty()) break;
      if (r != kLine) return r;
      if (ch == "\n") {
        ended_ = true;
        break;
      }
      raw_buffer_ += ch;
    }
    raw = raw_buffer_;
    return kLine;
  }
  // Mostly the line lies whole in the block: handed out where it lies.
  std::string_view bytes = Pending();
  if (const char* lf = FindByte(bytes, '\n')) {
    const auto k = static_cast<std::size_t>(lf - bytes.data());
    raw = bytes.substr(0, k);
    ended_ = true;
    at_ += k + 1;
    return kLine;
  }
  for (;; bytes = Pending()) {
    if (bytes.empty()) {
      if (state_ == kReadError) return kReadError;
      if (raw_buffer_.empty()) return kEnd;
      break;
    }
    if (const char* lf = FindByte(bytes, '\n')) {
      const auto k = static_cast<std::size_t>(lf - bytes.data());
      raw_buffer_.append(bytes.substr(0, k));
      ended_ = true;
      at_ += k + 1;
      break;
    }
    raw_buffer_.append(bytes);
    at_ += bytes.size();
  }
  raw = raw_buffer_;
  return kLine;
}

int TextReader::NextChar(std::string_view& ch) {
  return encoding_ == TextEncoding::kUtf8 ? NextUtf8(ch) : NextUtf16(ch);
}

int TextReader::NextUtf8(std::string_view& ch) {
  const int b = Byte();
  if (b < 0) return b == kNoByte ? kEnd : b;
  ch_[0] = static_cast<char>(b);
  const int len = Utf8_SequenceLength(static_cast<std::uint8_t>(b));
  if (len == 0) return kBadText;
  for (int k = 1; k < len; ++k) {
    const int c = Byte();
    if (c == kReadError) return c;
    if (c == kNoByte) return kBadText;  // cut short at the end
    ch_[static_cast<std::size_t>(k)] = static_cast<char>(c);
  }
  std::uint32_t cp;
  ch = std::string_view(ch_.data(), static_cast<std::size_t>(len));
  return Utf8_CharAt(ch, cp) == len ? kLine : kBadText;
}

int TextReader::Unit() {
  const int a = Byte();
  if (a < 0) return a;
  const int b = Byte();
  if (b == kReadError) return b;
  if (b == kNoByte) return kBadText;  // an odd last byte
  return encoding_ == TextEncoding::kUtf16Le ? b << 8 | a : a << 8 | b;
}

int TextReader::NextUtf16(std::string_view& ch) {
  const int u = Unit();
  if (u < 0) return u == kNoByte ? kEnd : u;
  std::uint32_t cp = static_cast<std::uint32_t>(u);
  if (u >= 0xDC00 && u <= 0xDFFF) return kBadText;
  if (u >= 0xD800 && u <= 0xDBFF) {
    const int low = Unit();
    if (low == kReadError) return low;
    if (low < 0xDC00 || low > 0xDFFF) return kBadText;  // kNoByte and kBadText too
    cp = 0x10000 + ((cp - 0xD800) << 10 | static_cast<std::uint32_t>(low - 0xDC00));
  }
  ch = std::string_view(ch_.data(), Utf8_Encode(cp, ch_));
  return kLine;
}
