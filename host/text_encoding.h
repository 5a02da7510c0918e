// The encodings a text file of another program comes in, each named once
// with its byte-order mark, and the one rule that judges the encoding of a
// file without a mark from a sample of it. The reader of lines
// (host/text_reader.h) asks it once, at the start of a file.
//
// Without a mark the handheld's Shift-JIS is the default, and a file is
// taken for another encoding only on evidence of it: UTF-16 when the line
// ends of its first KiB are UTF-16 line ends of one byte order; UTF-8 when
// it holds a character of three or four bytes and its bytes above ASCII are
// all, or mostly and mostly Japanese, UTF-8 (ASCII is text of either, and a
// file of ASCII and half-width katakana can look like two-byte UTF-8). EUC-JP
// is never found, only set by a caller that knows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "host/message.h"

enum class TextEncoding : std::uint8_t { kShiftJis, kUtf8, kUtf16Le, kUtf16Be, kEucJp };

struct TextEncodingRow {
  TextEncoding encoding;
  const con::Message* name;  // as command i says what it found
  std::string_view mark;     // the byte-order mark that names it, or empty
};
const TextEncodingRow& TextEncoding_Row(TextEncoding encoding);

// The encoding whose byte-order mark begins `start`, if one does and it is
// not another than `forced`.
const TextEncodingRow* TextEncoding_MarkOf(std::string_view start, std::optional<TextEncoding> forced);

// What a UTF-8 reading of a file's bytes above ASCII found, gathered block
// by block: a character that the end of a block cuts is judged with the
// bytes after it, and one that the end of the file cuts (End) is no UTF-8.
// A tally without End leaves a character cut at its end uncounted.
class Utf8Tally {
 public:
  void Add(std::string_view bytes);
  void End();
  // Whether the file cannot be judged UTF-8 whatever its last `left` bytes
  // are: it has more bytes that are no UTF-8 than a tenth of all its bytes
  // above ASCII can be. A Shift-JIS file is so told by its first fifth or
  // so, not read to its end.
  bool RulesOutUtf8(std::size_t left) const { return (high - valid) * 10 > high + have_ + left; }

  std::size_t high = 0;         // bytes above 0x7F
  std::size_t valid = 0;        // of them, those of whole UTF-8 characters
  std::size_t japanese = 0;     // of those, those of Japanese script
  bool long_sequence = false;   // a character of three or four bytes

 private:
  void Count(std::uint32_t cp, std::size_t len);

  std::array<char, 4> cut_{};
  std::size_t have_ = 0;
};

// What a file without a mark is judged by: its first block, and where it
// can be read twice, the tally of all of it (none when the reading fails).
// Asked of every file that is not UTF-16; a file that cannot be read twice
// (a pipe) has no `whole`, and is judged by the tally of its block. The
// block is judged before `whole` is asked, which may read over it.
struct EncodingSample {
  std::string_view block;
  std::function<std::optional<Utf8Tally>()> whole;
};

// The encoding of the file that `sample` is of; none when reading it failed.
std::optional<TextEncoding> TextEncoding_Detect(const EncodingSample& sample);
