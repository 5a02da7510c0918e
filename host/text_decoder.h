// The decoders of the reader of lines (host/text_reader.h), one for each
// encoding, between the byte source (host/byte_source.h) and the cutting
// of lines: the check of Shift-JIS bytes, which pass as they are; UTF-8 and
// UTF-16 a checked character at a time, in UTF-8; and a whole line of UTF-8
// or of EUC-JP in the program's Shift-JIS, each character that Shift-JIS
// does not hold as itself handed on beside it (host/utf8.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/byte_source.h"
#include "host/eucjp.h"
#include "host/text_encoding.h"
#include "host/utf8.h"

// What the decoder of characters hands on.
struct DecodedChar {
  enum class Kind : std::uint8_t {
    kChar,       // `utf8` is a character, valid until the next call
    kNotText,    // bytes that are no character, passed
    kEnd,        // no byte left
    kReadError,  // the source failed
  } kind;
  std::string_view utf8 = {};
};

// The characters of a UTF-8 or UTF-16 text, each checked.
class CharDecoder {
 public:
  explicit CharDecoder(TextEncoding encoding) : encoding_(encoding) {}
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }
  DecodedChar Next(ByteSource& bytes);
  // Of UTF-8, the run of at most `most` ASCII characters that comes next
  // in the block, up to a control character (a line end, Ctrl-Z), as its
  // own Shift-JIS: the most of a word file, passed as it lies. Not taken;
  // empty for UTF-16.
  std::string_view AsciiRun(ByteSource& bytes, std::size_t most) const;
  // Forgets what it read ahead, for a source rewound.
  void Reset() { ahead_ = false; }

 private:
  DecodedChar NextUtf8(ByteSource& bytes);
  DecodedChar NextUtf16(ByteSource& bytes);
  // The next UTF-16 code unit: kChar with `unit` set, or why there is none
  // (an odd last byte is kNotText).
  DecodedChar::Kind Unit(ByteSource& bytes, std::uint16_t& unit);
  DecodedChar End(const ByteSource& bytes) const {
    return {bytes.Failed() ? DecodedChar::Kind::kReadError : DecodedChar::Kind::kEnd};
  }

  TextEncoding encoding_;
  std::array<char, 4> ch_{};
  std::uint16_t unit_ = 0;  // a UTF-16 unit read ahead, where `ahead_`
  bool ahead_ = false;
};

// Whether bytes are Shift-JIS text, a line or a piece of one at a time: a
// lead byte that ends a piece takes its second byte from the next.
class SjisCheck {
 public:
  // Whether `bytes` are text; a lead byte at their end waits for the next
  // piece unless the line `ends` with them.
  bool Text(std::string_view bytes, bool ends);
  void Reset() { lead_ = false; }

 private:
  bool lead_ = false;  // the last piece ended in a lead byte
};

// A line of UTF-8 in Shift-JIS into `buffer` (which grows to the longest
// line and stays), its first `reading` bytes as a reading, into `text`;
// what Shift-JIS does not hold is added to `unheld`, placed in `text`.
// Bytes that are no UTF-8 are left out: false where there were any.
bool Utf8Line_ToSjis(std::string_view raw, std::size_t reading, std::string& buffer, std::string_view& text,
                     std::vector<Unheld>& unheld);
// The same for a line of EUC of `set` (host/eucjp.h): bytes that are no
// EUC are left out, false where there were any.
bool EucJpLine_ToSjis(std::string_view raw, JisSet set, std::string& buffer, std::string_view& text,
                      std::vector<Unheld>& unheld);
