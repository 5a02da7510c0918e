#include "host/text_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "host/eucjp.h"
#include "host/file.h"
#include "host/sjis.h"

namespace {

const char* FindByte(std::string_view bytes, char c) {
  return static_cast<const char*>(std::memchr(bytes.data(), c, bytes.size()));
}

// Where `c` first stands in `bytes`, or their size.
std::size_t Offset(std::string_view bytes, char c) {
  const char* at = FindByte(bytes, c);
  return at ? static_cast<std::size_t>(at - bytes.data()) : bytes.size();
}

// How many bytes at the start of `bytes` are ASCII, counted in words of
// eight (a few may be left).
std::size_t AsciiBytes(std::span<const std::uint8_t> bytes) {
  std::size_t n = 0;
  for (std::uint64_t word; n + 8 <= bytes.size(); n += 8) {
    std::memcpy(&word, bytes.data() + n, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  return n;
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
  if (keeping_ && kept_.size() >= kMaxKeptBytes) return false;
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

bool TextReader::Start(std::optional<TextEncoding> forced, bool rewindable) {
  // A file that cannot seek (a pipe, standard input) is judged by its
  // first block; any other failure of the seek is one of the file.
  const long start = input_ ? -1 : File_Seek(handle_, kSeekCur, 0);
  if (start < 0 && !input_ && File_Error() != ESPIPE) return false;
  if (!Fill() && state_ == kReadError) return false;
  const std::string_view block(reinterpret_cast<const char*>(block_), len_);
  const TextEncodingRow* marked = TextEncoding_MarkOf(block, forced);
  if (marked) at_ = marked->mark.size();
  marked_ = marked != nullptr;
  encoding_ = forced ? *forced : marked ? marked->encoding : TextEncoding::kShiftJis;
  if (!forced && !marked && len_ > 0) {
    EncodingSample sample{block, nullptr};
    if (start >= 0) {
      sample.all_utf8 = [&]() -> std::optional<bool> {
        bool valid = true;
        if (!ScanUtf8(valid) || File_Seek(handle_, kSeekSet, start) != start) return std::nullopt;
        state_ = kMore;
        at_ = len_ = 0;
        return valid;
      };
    }
    const std::optional<TextEncoding> found = TextEncoding_Detect(sample);
    if (!found) return false;
    encoding_ = *found;
  }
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
      // Whole characters judged where they lie in the block, ASCII eight
      // bytes at a time.
      at_ += AsciiBytes(std::span(data_ + at_, len_ - at_));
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
  lf_ends_ = sjis_lead_ = false;
  unit_ = -1;
}

ReadResult TextReader::Next(TextLine& line) {
  if (done_) return ReadResult::kEnd;
  text_ = utf8_ = {};
  ended_ = false;
  fault_ = LineFault::kNone;
  unheld_.clear();
  const int r = rule_.cut == LineRule::kWholeLines || encoding_ == TextEncoding::kEucJp ? WholeLine()
                : encoding_ == TextEncoding::kShiftJis || AsciiPiece() ? PieceOfBytes()
                                                                       : PieceOfChars();
  if (r == kEnd) done_ = true;
  if (r == kEnd) return ReadResult::kEnd;
  if (r != kLine) return ReadResult::kReadError;
  line = TextLine{text_, unheld_, line_, ended_, utf8_, fault_};
  if (ended_) ++line_;  // the next line begins after the line feed
  return ReadResult::kLine;
}

bool TextReader::SjisText(std::string_view bytes, bool ends) {
  bool text = true;
  std::size_t i = 0;
  if (sjis_lead_ && !bytes.empty()) i = 1;  // the second byte of the last piece's lead byte
  if (!bytes.empty()) sjis_lead_ = false;
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::uint8_t* classes = kByteClasses.data();
  for (const std::size_t n = bytes.size(); i < n; ++i) {
    // A run of ASCII goes by whole words; a word's few characters one by one.
    if (b[i] < 0x80) {
      const std::size_t run = AsciiBytes(std::span(b + i, n - i));
      if (run > 0) i += run - 1;
      continue;
    }
    const std::uint8_t c = classes[b[i]];
    if ((c & kByteLead) != 0) {
      if (i + 1 == n) sjis_lead_ = true;
      ++i;
    } else if ((c & kByteNoText) != 0) {
      text = false;
    }
  }
  if (sjis_lead_ && ends) {
    sjis_lead_ = false;
    return false;
  }
  return text;
}

bool TextReader::AsciiPiece() {
  if (encoding_ != TextEncoding::kUtf8 || carried_at_ < carried_size_) return false;
  const std::string_view window = Pending().substr(0, kDosPieceBytes);
  const char* lf = FindByte(window, '\n');
  if (!lf && window.size() < kDosPieceBytes) return false;  // the piece goes on in the next block
  std::string_view text = window.substr(0, lf ? static_cast<std::size_t>(lf - window.data()) : window.size());
  if (lf && text.ends_with('\r')) text.remove_suffix(1);
  const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
  for (std::size_t i = AsciiBytes(std::span(b, text.size())); i < text.size(); ++i)
    if ((b[i] & 0x80) != 0) return false;
  return !FindByte(text, '\r') && !FindByte(text, kCtrlZ);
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
      if (encoding_ == TextEncoding::kShiftJis && !SjisText(text_, true)) fault_ = LineFault::kNotText;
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
      const std::string_view run = bytes.substr(i, limit - i);
      const std::size_t j = i + std::min({Offset(run, '\n'), Offset(run, '\r'), Offset(run, kCtrlZ)});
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
  if (encoding_ == TextEncoding::kShiftJis && !SjisText(text_, ended_ || done_)) fault_ = LineFault::kNotText;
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
    if (r == kBadText) {
      fault_ = LineFault::kNotText;
      continue;
    }
    if (r != kLine) return r;
    if (ch[0] == '\r') continue;
    const std::size_t first = unheld_.size();
    carried_size_ = Utf8_ToSjisForm(ch, reading ? ch.size() : 0, carried_, unheld_);
    carried_at_ = 0;
    for (std::size_t k = first; k < unheld_.size(); ++k) unheld_[k].at += len;
  }
  if (len == 0 && unheld_.empty() && fault_ == LineFault::kNone) return kEnd;
  text_ = std::string_view(piece_, ended_ ? len - 1 : len);
  return kLine;
}

int TextReader::WholeLine() {
  std::string_view raw;
  if (const int r = RawLine(raw); r != kLine) return r;
  if (encoding_ == TextEncoding::kShiftJis) {
    text_ = raw;
    if (!SjisText(raw, true) && fault_ == LineFault::kNone) fault_ = LineFault::kNotText;
    return kLine;
  }
  if (encoding_ == TextEncoding::kEucJp) {
    // The buffer grows to the longest line and stays.
    if (line_buffer_.size() < raw.size()) line_buffer_.resize(raw.size());
    const std::optional<std::size_t> n = EucJp_ToSjisForm(raw, line_buffer_, unheld_);
    if (!n) {
      unheld_.clear();
      if (fault_ == LineFault::kNone) fault_ = LineFault::kNotText;
      return kLine;
    }
    text_ = std::string_view(line_buffer_.data(), *n);
    return kLine;
  }
  text_ = Convert(raw, std::min(raw.find(rule_.separator), raw.size()));
  utf8_ = raw;
  return kLine;
}

std::string_view TextReader::Convert(std::string_view raw, std::size_t reading) {
  // The buffer grows to the longest line and stays.
  if (line_buffer_.size() < raw.size()) line_buffer_.resize(raw.size());
  std::size_t out = 0;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t whole = Utf8_ValidPrefix(raw.substr(at));
    const std::size_t first = unheld_.size(), base = out;
    out += Utf8_ToSjisForm(raw.substr(at, whole), reading > at ? std::min(reading - at, whole) : 0,
                           std::span(line_buffer_).subspan(base), unheld_);
    for (std::size_t k = first; k < unheld_.size(); ++k) unheld_[k].at += base;
    at += whole;
    if (at < raw.size()) {
      ++at;  // a byte of no character
      if (fault_ == LineFault::kNone) fault_ = LineFault::kNotText;
    }
  }
  return std::string_view(line_buffer_.data(), out);
}

void TextReader::Keep(std::string_view bytes) {
  if (raw_buffer_.size() + bytes.size() <= kMaxLineBytes) {
    raw_buffer_.append(bytes);
    return;
  }
  raw_buffer_.append(bytes.substr(0, kMaxLineBytes - raw_buffer_.size()));
  fault_ = LineFault::kTooLong;
}

int TextReader::RawLine(std::string_view& raw) {
  raw_buffer_.clear();
  auto at_end = [&] { return raw_buffer_.empty() && fault_ == LineFault::kNone; };
  if (encoding_ == TextEncoding::kUtf16Le || encoding_ == TextEncoding::kUtf16Be) {
    for (std::string_view ch;;) {
      const int r = NextChar(ch);
      if (r == kEnd && !at_end()) break;
      if (r == kBadText) {
        if (fault_ == LineFault::kNone) fault_ = LineFault::kNotText;
        lf_ends_ = false;
        continue;
      }
      if (r != kLine) return r;
      const bool lf_after_cr = lf_ends_ && ch == "\n";
      lf_ends_ = false;
      if (lf_after_cr) continue;
      if (ch == "\n" || ch == "\r") {
        ended_ = true;
        lf_ends_ = ch == "\r";
        break;
      }
      Keep(ch);
    }
    raw = raw_buffer_;
    return kLine;
  }
  if (lf_ends_) {
    lf_ends_ = false;
    if (Peek() == '\n') ++at_;
  }
  // Mostly the line lies whole in the block: handed out where it lies.
  std::string_view bytes = Pending();
  // The first CR or LF within the longest line: the LF found at once, then
  // a CR before it.
  const std::string_view window = bytes.substr(0, kMaxLineBytes + 1);
  const std::size_t lf = Offset(window, '\n');
  const std::size_t cr = Offset(window.substr(0, lf), '\r');
  const std::size_t end = std::min(lf, cr) < window.size() ? std::min(lf, cr) : kMaxLineBytes + 1;
  if (end < bytes.size() && end <= kMaxLineBytes) {
    raw = bytes.substr(0, end);
    ended_ = true;
    at_ += end + 1;
    if (bytes[end] == '\r') {
      if (end + 1 < bytes.size())
        at_ += bytes[end + 1] == '\n' ? 1 : 0;
      else
        lf_ends_ = true;
    }
    return kLine;
  }
  for (;; bytes = Pending()) {
    if (bytes.empty()) {
      if (state_ == kReadError) return kReadError;
      if (at_end()) return kEnd;
      break;
    }
    const std::size_t k = Offset(bytes.substr(0, Offset(bytes, '\n')), '\r');
    if (k < bytes.size()) {
      Keep(bytes.substr(0, k));
      ended_ = true;
      at_ += k + 1;
      lf_ends_ = bytes[k] == '\r';
      break;
    }
    Keep(bytes);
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
  // Only bytes that may go on a character are taken with it: any other,
  // a line feed above all, begins what comes next.
  for (int k = 1; k < len; ++k) {
    const int c = Peek();
    if (c == kReadError) return c;
    if (c == kNoByte || (c & 0xC0) != 0x80) return kBadText;
    ch_[static_cast<std::size_t>(k)] = static_cast<char>(Byte());
  }
  std::uint32_t cp;
  ch = std::string_view(ch_.data(), static_cast<std::size_t>(len));
  return Utf8_CharAt(ch, cp) == len ? kLine : kBadText;
}

int TextReader::Unit() {
  if (unit_ >= 0) return std::exchange(unit_, -1);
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
    if (low < 0xDC00 || low > 0xDFFF) {
      if (low >= 0) unit_ = low;  // no surrogate: a character of its own
      return kBadText;
    }
    cp = 0x10000 + ((cp - 0xD800) << 10 | static_cast<std::uint32_t>(low - 0xDC00));
  }
  ch = std::string_view(ch_.data(), Utf8_Encode(cp, ch_));
  return kLine;
}
