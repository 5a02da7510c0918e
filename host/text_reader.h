// A text file that another program wrote, in whatever encoding it came:
// the handheld's Shift-JIS, UTF-8, UTF-16LE or UTF-16BE.
//
// A byte-order mark names the encoding and is no part of the text. Without
// one, on the host's UTF-8 console a file that is valid UTF-8 from end to
// end is UTF-8 and any other is Shift-JIS, so that a file written on the
// handheld reads as it is; on the Shift-JIS console every such file is
// Shift-JIS. (A file that cannot be read twice, such as a pipe, is judged
// by its first block; a later byte that is no UTF-8 is then bad text.)
//
// The reader hands out one character at a time: a Shift-JIS file byte by
// byte as it is, any other as checked UTF-8 characters, which the caller
// converts with host/utf8.h as the field they stand in needs. Line ends
// (LF, CR LF) and other control characters pass as they are. The file is
// read in blocks through the file layer, so memory does not grow with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/console.h"

enum class TextEncoding : std::uint8_t { kShiftJis, kUtf8, kUtf16Le, kUtf16Be };

class TextReader {
 public:
  static constexpr int kChar = 1, kEnd = 0, kReadError = -1, kBadText = -2;

  // `handle` is a file-layer handle open for reading at the start of the
  // file; it stays the caller's to close.
  explicit TextReader(int handle) : handle_(handle) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Decides the encoding as the console in `mode` takes files: kChar, or
  // kReadError.
  int Start(con::Mode mode);
  TextEncoding Encoding() const { return encoding_; }

  // The next character into `ch` (valid until the next call): kChar, kEnd,
  // kReadError, or kBadText where the bytes are not text of the file's
  // encoding (broken UTF-8, a lone UTF-16 surrogate, an odd last byte).
  int Next(std::string_view& ch);

  // For a Shift-JIS file, Next as a byte: the next byte (0 to 255), kNoByte at
  // the end, or kReadError. (The word file's hot loop: a hundred megabytes
  // must not take long in a debugging build.)
  static constexpr int kNoByte = -3;
  int NextByte() {
    if (at_ < len_ && !line_ended_) {
      const int b = block_[at_++];
      line_ended_ = b == '\n';
      return b;
    }
    std::string_view ch;
    const int r = Next(ch);
    return r == kChar ? static_cast<unsigned char>(ch[0]) : r == kEnd ? kNoByte : r;
  }

  // For a Shift-JIS file, or a UTF-8 one that is Checked(), the bytes as
  // they come, a block at a time: those
  // of the block not yet handed out, the next block read when none are
  // left; empty at the end of the file or after a read error (Failed()).
  std::string_view Pending() {
    if (at_ == len_) Fill();
    return std::string_view(reinterpret_cast<const char*>(block_) + at_, len_ - at_);
  }
  // Hands out the first `n` bytes of Pending().
  void Take(std::size_t n);
  // The same for `n` bytes of which only the last is a line feed.
  void TakeLine(std::size_t n) {
    at_ += n;
    if (line_ended_) ++line_;
    line_ended_ = true;
  }
  bool Failed() const { return state_ == kReadError; }
  // Whether every byte of a UTF-8 file was found to be UTF-8 by Start (a
  // file that can be read twice): its bytes may then be taken as they come.
  bool Checked() const { return checked_; }

  // The line (from 1) of the character last handed out, or of the bad text;
  // a line feed is the last character of its line.
  int Line() const { return line_; }
  // The line that the next character will be on.
  int NextLine() const { return line_ + (line_ended_ ? 1 : 0); }

 private:
  // The next byte of the file, or kNoByte at its end, or kReadError.
  int Byte() {
    if (at_ == len_ && !Fill()) return state_;
    return block_[at_++];
  }
  // Refills the block; false at the end of the file or on an error.
  bool Fill();
  // Reads on to the end of the file; `valid` tells whether all of it was
  // UTF-8. kChar, or kReadError.
  int ScanUtf8(bool& valid);
  int NextUtf8(std::string_view& ch);
  int NextUtf16(std::string_view& ch);
  int Unit();  // the next UTF-16 code unit, or kNoByte, kReadError, kBadText

  int handle_;
  TextEncoding encoding_ = TextEncoding::kShiftJis;
  std::uint8_t block_[8192] = {};  // at_ <= len_ <= its size
  std::size_t at_ = 0, len_ = 0;
  int state_ = kChar;  // kNoByte or kReadError once the file has given out
  int line_ = 1;
  bool line_ended_ = false;
  bool checked_ = false;
  std::array<char, 4> ch_{};
};
