#include "host/text_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "host/file.h"
#include "host/utf8.h"

bool TextReader::Fill() {
  if (state_ != kChar) return false;
  long n = File_Read(handle_, std::span(block_));
  at_ = 0;
  len_ = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (n <= 0) state_ = n < 0 ? kReadError : kNoByte;
  return n > 0;
}


void TextReader::Take(std::size_t n) {
  if (n == 0) return;
  const auto* taken = block_ + at_;
  at_ += n;
  // As NextByte counts: a line begins with the byte after a line feed.
  if (line_ended_) ++line_;
  for (const auto* p = taken; (p = static_cast<const std::uint8_t*>(
                                   std::memchr(p, '\n', static_cast<std::size_t>(taken + n - 1 - p))));
       ++p)
    ++line_;
  line_ended_ = taken[n - 1] == '\n';
}

int TextReader::Start(con::Mode mode) {
  const long start = File_Seek(handle_, kSeekCur, 0);  // -1: the file cannot be read twice
  if (!Fill() && state_ == kReadError) return kReadError;
  auto begins = [&](std::initializer_list<std::uint8_t> mark) {
    return len_ >= mark.size() && std::equal(mark.begin(), mark.end(), block_);
  };
  struct Mark {
    std::initializer_list<std::uint8_t> bytes;
    TextEncoding encoding;
  };
  for (const Mark& m : {Mark{{0xEF, 0xBB, 0xBF}, TextEncoding::kUtf8},
                        Mark{{0xFF, 0xFE}, TextEncoding::kUtf16Le},
                        Mark{{0xFE, 0xFF}, TextEncoding::kUtf16Be}}) {
    if (begins(m.bytes)) {
      encoding_ = m.encoding;
      at_ = m.bytes.size();
      return kChar;
    }
  }
  encoding_ = TextEncoding::kShiftJis;
  if (mode != con::Mode::kUtf8 || len_ == 0) return kChar;
  bool valid = true;
  if (start < 0) {
    // Only the first block can be judged; a character cut at its end is
    // judged with the bytes that are there.
    const std::string_view block(reinterpret_cast<const char*>(block_), len_);
    const std::size_t whole = Utf8_ValidPrefix(block);
    std::uint32_t cp;
    valid = whole == len_ || Utf8_CharAt(block.substr(whole), cp) < 0;
  } else {
    if (ScanUtf8(valid) == kReadError) return kReadError;
    if (File_Seek(handle_, kSeekSet, start) != start) return kReadError;
    state_ = kChar;
    at_ = len_ = 0;
    checked_ = valid;
  }
  if (valid) encoding_ = TextEncoding::kUtf8;
  return kChar;
}

int TextReader::ScanUtf8(bool& valid) {
  valid = true;
  char seq[4];
  int have = 0, need = 0;
  for (;;) {
    if (have == 0 && at_ < len_) {
      // Whole characters judged where they lie in the block.
      const std::string_view rest(reinterpret_cast<const char*>(block_) + at_, len_ - at_);
      const std::size_t whole = Utf8_ValidPrefix(rest);
      std::uint32_t cp;
      if (whole < rest.size() && Utf8_CharAt(rest.substr(whole), cp) == 0) {
        valid = false;
        return kChar;  // the rest need not be read
      }
      at_ += whole;  // any bytes left begin a character cut by the end of the block
      if (at_ == len_) continue;
    }
    // A character the end of a block cuts is judged byte by byte, once its
    // lead byte says how long it is.
    int b = Byte();
    if (b == kReadError) return kReadError;
    if (b == kNoByte) break;
    if (have == 0) {
      need = Utf8_SequenceLength(static_cast<std::uint8_t>(b));
      if (need == 0) {
        valid = false;
        return kChar;
      }
    }
    seq[have++] = static_cast<char>(b);
    if (have < need) continue;
    std::uint32_t cp;
    if (Utf8_CharAt(std::string_view(seq, static_cast<std::size_t>(have)), cp) != have) {
      valid = false;
      return kChar;
    }
    have = 0;
  }
  if (have > 0) valid = false;  // cut short at the end
  return kChar;
}

int TextReader::Next(std::string_view& ch) {
  int r;
  if (encoding_ == TextEncoding::kShiftJis) {
    int b = Byte();
    r = b >= 0 ? kChar : b == kNoByte ? kEnd : b;
    ch_[0] = static_cast<char>(b);
    ch = std::string_view(ch_.data(), 1);
  } else if (encoding_ == TextEncoding::kUtf8) {
    r = NextUtf8(ch);
  } else {
    r = NextUtf16(ch);
  }
  if ((r == kChar || r == kBadText) && line_ended_) {
    ++line_;
    line_ended_ = false;
  }
  if (r == kChar && ch.size() == 1 && ch[0] == '\n') line_ended_ = true;
  return r;
}

int TextReader::NextUtf8(std::string_view& ch) {
  int b = Byte();
  if (b < 0) return b == kNoByte ? kEnd : b;
  ch_[0] = static_cast<char>(b);
  const int len = Utf8_SequenceLength(static_cast<std::uint8_t>(b));
  if (len == 0) return kBadText;
  for (int k = 1; k < len; ++k) {
    int c = Byte();
    if (c == kReadError) return c;
    if (c == kNoByte) return kBadText;  // cut short at the end
    ch_[static_cast<std::size_t>(k)] = static_cast<char>(c);
  }
  std::uint32_t cp;
  ch = std::string_view(ch_.data(), static_cast<std::size_t>(len));
  return Utf8_CharAt(ch, cp) == len ? kChar : kBadText;
}

int TextReader::Unit() {
  int a = Byte();
  if (a < 0) return a;
  int b = Byte();
  if (b == kReadError) return b;
  if (b == kNoByte) return kBadText;  // an odd last byte
  return encoding_ == TextEncoding::kUtf16Le ? b << 8 | a : a << 8 | b;
}

int TextReader::NextUtf16(std::string_view& ch) {
  int u = Unit();
  if (u < 0) return u == kNoByte ? kEnd : u;
  std::uint32_t cp = static_cast<std::uint32_t>(u);
  if (u >= 0xDC00 && u <= 0xDFFF) return kBadText;
  if (u >= 0xD800 && u <= 0xDBFF) {
    int low = Unit();
    if (low == kReadError) return low;
    if (low < 0xDC00 || low > 0xDFFF) return kBadText;  // kNoByte and kBadText too
    cp = 0x10000 + ((cp - 0xD800) << 10 | static_cast<std::uint32_t>(low - 0xDC00));
  }
  ch = std::string_view(ch_.data(), Utf8_Encode(cp, ch_));
  return kChar;
}
