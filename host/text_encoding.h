// The encodings a text file of another program comes in, each named once
// with its byte-order mark, and the one rule that judges the encoding of a
// file without a mark from a sample of it. The reader of lines
// (host/text_reader.h) asks it once, at the start of a file.
//
// Without a mark: a file whose first KiB holds the line ends of UTF-16 (a
// line feed or carriage return beside a NUL byte) is UTF-16 of that byte
// order; a file that is valid UTF-8 (judged whole where it can be read
// twice, by its first block where it cannot, as a pipe) is UTF-8; so is
// one that is mostly UTF-8 (the rule of Mozc's importer); any other is
// Shift-JIS. EUC-JP is never found, only set by a caller that knows it.
#pragma once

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

// What a file without a mark is judged by: its first block, and where it
// can be read twice, whether all of it is valid UTF-8 (none when the
// reading fails). Asked of every file that is not UTF-16; a file that
// cannot be read twice (a pipe) has no `all_utf8`, and is judged by its
// block alone. The block is judged before `all_utf8` is asked, which may
// read over it.
struct EncodingSample {
  std::string_view block;
  std::function<std::optional<bool>()> all_utf8;
};

// The encoding of the file that `sample` is of; none when reading it failed.
std::optional<TextEncoding> TextEncoding_Detect(const EncodingSample& sample);
