#include "host/text_encoding.h"

#include <iterator>

#include "host/messages.h"
#include "host/utf8.h"

namespace {

// In the order of TextEncoding, by which TextEncoding_Row finds a row.
constexpr TextEncodingRow kTextEncodings[] = {
    {TextEncoding::kShiftJis, &msg::kEncodingShiftJis, {}},
    {TextEncoding::kUtf8, &msg::kEncodingUtf8, "\xEF\xBB\xBF"},
    {TextEncoding::kUtf16Le, &msg::kEncodingUtf16Le, "\xFF\xFE"},
    {TextEncoding::kUtf16Be, &msg::kEncodingUtf16Be, "\xFE\xFF"},
    {TextEncoding::kEucJp, &msg::kEncodingEucJp, {}},
};

constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < std::size(kTextEncodings); ++i)
    if (static_cast<std::size_t>(kTextEncodings[i].encoding) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "the rows of kTextEncodings stand in the order of TextEncoding");

// What the encoding of a file without a mark is judged by: its first KiB.
constexpr std::size_t kJudgedBytes = 1024;

// Characters of Japanese text, and white space.
bool IsJapaneseOrSpace(std::uint32_t cp) {
  return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || (cp >= 0x3000 && cp <= 0x30FF) ||
         (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF01 && cp <= 0xFF9F);
}

// The rule of Mozc's importer for a text without a mark: UTF-8 when at
// least 90 % of its first bytes are valid UTF-8, and at least half of them
// Japanese script or white space. A character cut by the end of what is
// judged counts as valid.
bool MostlyUtf8(std::string_view start) {
  std::size_t valid = 0, script = 0;
  for (std::size_t at = 0; at < start.size();) {
    std::uint32_t cp;
    const int n = Utf8_CharAt(start.substr(at), cp);
    if (n < 0) {
      if (start.size() == kJudgedBytes) valid += start.size() - at;
      break;
    }
    if (n == 0) {
      ++at;
      continue;
    }
    const auto len = static_cast<std::size_t>(n);
    valid += len;
    if (IsJapaneseOrSpace(cp)) script += len;
    at += len;
  }
  return valid * 10 >= start.size() * 9 && script * 2 >= start.size();
}

// The byte order of UTF-16 text without a mark, by the line ends of its
// first bytes: a line feed or carriage return beside a NUL byte, in the
// order of the one or the other; none when there are none.
std::optional<TextEncoding> Utf16ByItsLineEnds(std::string_view start) {
  int le = 0, be = 0;
  for (std::size_t i = 0; i + 1 < start.size(); i += 2) {
    const char a = start[i], b = start[i + 1];
    if ((a == '\n' || a == '\r') && b == '\0') ++le;
    if (a == '\0' && (b == '\n' || b == '\r')) ++be;
  }
  if (le == 0 && be == 0) return std::nullopt;
  return le >= be ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be;
}

// Whether a block that is all of what can be judged is UTF-8: a character
// cut at its end is judged with the bytes that are there.
bool BlockIsUtf8(std::string_view block) {
  const std::size_t whole = Utf8_ValidPrefix(block);
  std::uint32_t cp;
  return whole == block.size() || Utf8_CharAt(block.substr(whole), cp) < 0;
}

}  // namespace

const TextEncodingRow& TextEncoding_Row(TextEncoding encoding) { return kTextEncodings[static_cast<int>(encoding)]; }

const TextEncodingRow* TextEncoding_MarkOf(std::string_view start, std::optional<TextEncoding> forced) {
  for (const TextEncodingRow& row : kTextEncodings)
    if (!row.mark.empty() && start.starts_with(row.mark) && (!forced || *forced == row.encoding)) return &row;
  return nullptr;
}

std::optional<TextEncoding> TextEncoding_Detect(const EncodingSample& sample) {
  const std::string_view judged = sample.block.substr(0, kJudgedBytes);
  if (const std::optional<TextEncoding> utf16 = Utf16ByItsLineEnds(judged)) return utf16;
  const bool mostly = MostlyUtf8(judged);
  std::optional<bool> valid = sample.all_utf8 ? sample.all_utf8() : BlockIsUtf8(sample.block);
  if (!valid) return std::nullopt;
  return *valid || mostly ? TextEncoding::kUtf8 : TextEncoding::kShiftJis;
}
