#include "host/text_decoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "host/eucjp.h"
#include "host/sjis.h"

namespace {

// How many bytes at the start of `bytes` are ASCII, counted in words of
// eight (a few may be left): a word file's lines are mostly ASCII, and
// their check was a tenth of the instructions of command f (README,
// "Speed and memory").
std::size_t AsciiBytes(const std::uint8_t* bytes, std::size_t size) {
  std::size_t n = 0;
  for (std::uint64_t word; n + 8 <= size; n += 8) {
    std::memcpy(&word, bytes + n, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  return n;
}

}  // namespace

DecodedChar CharDecoder::Next(ByteSource& bytes) {
  return encoding_ == TextEncoding::kUtf8 ? NextUtf8(bytes) : NextUtf16(bytes);
}

std::string_view CharDecoder::AsciiRun(ByteSource& bytes, std::size_t most) const {
  if (encoding_ != TextEncoding::kUtf8 || ahead_) return {};
  const std::string_view pending = bytes.Pending().substr(0, most);
  std::size_t n = 0;
  while (n < pending.size() && static_cast<std::uint8_t>(pending[n]) >= 0x20 &&
         static_cast<std::uint8_t>(pending[n]) < 0x80)
    ++n;
  return pending.substr(0, n);
}

DecodedChar CharDecoder::NextUtf8(ByteSource& bytes) {
  const std::optional<std::uint8_t> b = bytes.Next();
  if (!b) return End(bytes);
  ch_[0] = static_cast<char>(*b);
  const int len = Utf8_SequenceLength(*b);
  if (len == 0) return {DecodedChar::Kind::kNotText};
  // Only bytes that may go on a character are taken with it: any other,
  // a line feed above all, begins what comes next.
  for (int k = 1; k < len; ++k) {
    const std::optional<std::uint8_t> c = bytes.Peek();
    if (!c && bytes.Failed()) return {DecodedChar::Kind::kReadError};
    if (!c || (*c & 0xC0) != 0x80) return {DecodedChar::Kind::kNotText};
    ch_[static_cast<std::size_t>(k)] = static_cast<char>(*bytes.Next());
  }
  std::uint32_t cp;
  const std::string_view ch(ch_.data(), static_cast<std::size_t>(len));
  if (Utf8_CharAt(ch, cp) != len) return {DecodedChar::Kind::kNotText};
  return {DecodedChar::Kind::kChar, ch};
}

DecodedChar::Kind CharDecoder::Unit(ByteSource& bytes, std::uint16_t& unit) {
  if (ahead_) {
    ahead_ = false;
    unit = unit_;
    return DecodedChar::Kind::kChar;
  }
  const std::optional<std::uint8_t> a = bytes.Next();
  if (!a) return End(bytes).kind;
  const std::optional<std::uint8_t> b = bytes.Next();
  if (!b) return bytes.Failed() ? DecodedChar::Kind::kReadError : DecodedChar::Kind::kNotText;  // an odd last byte
  unit = static_cast<std::uint16_t>(encoding_ == TextEncoding::kUtf16Le ? *b << 8 | *a : *a << 8 | *b);
  return DecodedChar::Kind::kChar;
}

DecodedChar CharDecoder::NextUtf16(ByteSource& bytes) {
  std::uint16_t u;
  if (const DecodedChar::Kind k = Unit(bytes, u); k != DecodedChar::Kind::kChar) return {k};
  std::uint32_t cp = u;
  if (u >= 0xDC00 && u <= 0xDFFF) return {DecodedChar::Kind::kNotText};
  if (u >= 0xD800 && u <= 0xDBFF) {
    std::uint16_t low;
    const DecodedChar::Kind k = Unit(bytes, low);
    if (k == DecodedChar::Kind::kReadError) return {k};
    if (k != DecodedChar::Kind::kChar || low < 0xDC00 || low > 0xDFFF) {
      if (k == DecodedChar::Kind::kChar) {
        unit_ = low;  // no surrogate: a character of its own
        ahead_ = true;
      }
      return {DecodedChar::Kind::kNotText};
    }
    cp = 0x10000 + ((cp - 0xD800) << 10 | static_cast<std::uint32_t>(low - 0xDC00));
  }
  return {DecodedChar::Kind::kChar, std::string_view(ch_.data(), Utf8_Encode(cp, ch_))};
}

bool SjisCheck::Text(std::string_view bytes, bool ends) {
  bool text = true;
  std::size_t i = 0;
  // The second byte of the last piece's lead byte; a control byte is none.
  if (lead_ && !bytes.empty()) {
    if (IsControlByte(static_cast<std::uint8_t>(bytes[0]))) text = false;
    else i = 1;
  }
  if (!bytes.empty()) lead_ = false;
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (const std::size_t n = bytes.size(); i < n; ++i) {
    if (b[i] < 0x80) {
      // A run of ASCII goes by whole words; a word's few characters one by one.
      const std::size_t run = AsciiBytes(b + i, n - i);
      if (run > 0) i += run - 1;
      continue;
    }
    if (IsLeadByte(b[i])) {
      // A lead byte before a control byte (a tab, a line end) begins no
      // code: the control byte is its own.
      if (i + 1 == n) lead_ = true;
      else if (IsControlByte(b[i + 1])) text = false;
      else ++i;
    } else if (ByteIs(b[i], kByteNoText)) {
      text = false;
    }
  }
  if (lead_ && ends) {
    lead_ = false;
    return false;
  }
  return text;
}

bool Utf8Line_ToSjis(std::string_view raw, std::size_t reading, std::string& buffer, std::string_view& text,
                     std::vector<Unheld>& unheld) {
  if (buffer.size() < raw.size()) buffer.resize(raw.size());
  bool all_text = true;
  std::size_t out = 0;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t whole = Utf8_ValidPrefix(raw.substr(at));
    const std::size_t first = unheld.size(), base = out;
    out += Utf8_ToSjisForm(raw.substr(at, whole), reading > at ? std::min(reading - at, whole) : 0,
                           std::span(buffer).subspan(base), unheld);
    for (std::size_t k = first; k < unheld.size(); ++k) unheld[k].at += base;
    at += whole;
    if (at < raw.size()) {
      ++at;  // a byte of no character
      all_text = false;
    }
  }
  text = std::string_view(buffer.data(), out);
  return all_text;
}

bool EucJpLine_ToSjis(std::string_view raw, JisSet set, std::string& buffer, std::string_view& text,
                      std::vector<Unheld>& unheld) {
  if (buffer.size() < raw.size()) buffer.resize(raw.size());
  bool all_text;
  text = std::string_view(buffer.data(), EucJp_ToSjisForm(raw, set, buffer, unheld, all_text));
  return all_text;
}
