#include "host/text_encoding.h"

#include <algorithm>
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

// What the byte order of UTF-16 without a mark is judged by: the first KiB.
constexpr std::size_t kJudgedBytes = 1024;

// Characters of Japanese script: CJK punctuation, kana, kanji (those
// outside the BMP, such as 𠮷, among them) and the full- and half-width
// forms (￥ and ￢ among them).
bool IsJapanese(std::uint32_t cp) {
  return (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF01 && cp <= 0xFF9F) ||
         (cp >= 0xFFE0 && cp <= 0xFFEE) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// A file is UTF-8 only on the evidence of a character of three or four
// bytes: Japanese text in UTF-8 is all such characters, while two-byte
// sequences are what a Shift-JIS file of half-width katakana makes (ﾂｱ is
// C2 B1, UTF-8 for ±). With that evidence it is UTF-8 when all its bytes
// above ASCII are UTF-8, or when 90 % of them are and half of them
// Japanese script: a file with a broken byte or two. ASCII counts for
// neither side, being text of both encodings.
bool IsUtf8(const Utf8Tally& t) {
  if (!t.long_sequence) return false;
  return t.valid == t.high || (t.valid * 10 >= t.high * 9 && t.japanese * 2 >= t.high);
}

// The byte order of UTF-16 text without a mark, by the line ends of its
// first bytes: the text has line ends (a unit line feed or carriage return)
// in the one order and none in the other, and its other line feed bytes
// are each the low byte of a character of Japanese script (上 is U+4E0A),
// fewer than the line ends. A NUL beside one line end of a Shift-JIS file
// so decides nothing.
std::optional<TextEncoding> Utf16ByItsLineEnds(std::string_view start) {
  auto unit = [&](std::size_t i, bool le) {
    const auto a = static_cast<std::uint8_t>(start[i]), b = static_cast<std::uint8_t>(start[i + 1]);
    return static_cast<std::uint32_t>(le ? b << 8 | a : a << 8 | b);
  };
  struct Order {
    bool le;
    std::size_t ends = 0, others = 0;
    bool stray = false;  // a line feed byte in no character of Japanese script
  } orders[] = {{true}, {false}};
  for (Order& o : orders)
    for (std::size_t i = 0; i + 1 < start.size(); i += 2) {
      const std::uint32_t u = unit(i, o.le);
      if (u == '\n' || u == '\r') {
        ++o.ends;
      } else if ((u & 0xFF) == '\n' && IsJapanese(u)) {
        ++o.others;
      } else if ((u & 0xFF) == '\n' || u >> 8 == '\n') {
        o.stray = true;
      }
    }
  for (const Order& o : orders) {
    const Order& other = o.le ? orders[1] : orders[0];
    if (o.ends > 0 && other.ends == 0 && !o.stray && o.others < o.ends)
      return o.le ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be;
  }
  return std::nullopt;
}

}  // namespace

const TextEncodingRow& TextEncoding_Row(TextEncoding encoding) { return kTextEncodings[static_cast<int>(encoding)]; }

const TextEncodingRow* TextEncoding_MarkOf(std::string_view start, std::optional<TextEncoding> forced) {
  for (const TextEncodingRow& row : kTextEncodings)
    if (!row.mark.empty() && start.starts_with(row.mark) && (!forced || *forced == row.encoding)) return &row;
  return nullptr;
}

inline void Utf8Tally::Count(std::uint32_t cp, std::size_t len) {
  high += len;
  valid += len;
  if (IsJapanese(cp)) japanese += len;
  if (len >= 3) long_sequence = true;
}

void Utf8Tally::Add(std::string_view bytes) {
  std::size_t at = 0;
  std::uint32_t cp;
  // The character that the end of the last block cut, judged byte by byte
  // as the next ones come; where one breaks it, its bytes before count as
  // no UTF-8 and that byte is judged anew.
  while (have_ > 0 && at < bytes.size()) {
    cut_[have_++] = bytes[at++];
    const int n = Utf8_CharAt(std::string_view(cut_.data(), have_), cp);
    if (n > 0) {
      Count(cp, have_);
      have_ = 0;
    } else if (n == 0) {
      high += have_ - 1;
      have_ = 0;
      --at;
    }
  }
  while (at < bytes.size()) {
    if (static_cast<std::uint8_t>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    // The bytes told at a glance are tallied here, without a call each:
    // the plain three-byte characters of Japanese text (the judgement of a
    // UTF-8 file reads all of it) and a continuation byte that begins
    // nothing (most of a Shift-JIS file's bytes until it is ruled out).
    if (bytes.size() - at >= 3 && Utf8_IsPlainThreeByte(bytes.data() + at)) {
      Count(Utf8_PlainThreeByteCode(bytes.data() + at), 3);
      at += 3;
      continue;
    }
    if ((static_cast<std::uint8_t>(bytes[at]) & 0xC0) == 0x80) {
      ++high;
      ++at;
      continue;
    }
    const std::string_view rest = bytes.substr(at);
    const int n = Utf8_CharAt(rest, cp);
    if (n > 0) {
      Count(cp, static_cast<std::size_t>(n));
      at += static_cast<std::size_t>(n);
    } else if (n == 0) {
      ++high;
      ++at;
    } else {
      have_ = rest.size();
      std::copy(rest.begin(), rest.end(), cut_.begin());
      at = bytes.size();
    }
  }
}

void Utf8Tally::End() {
  high += have_;
  have_ = 0;
}

std::optional<TextEncoding> TextEncoding_Detect(const EncodingSample& sample) {
  if (const std::optional<TextEncoding> utf16 = Utf16ByItsLineEnds(sample.block.substr(0, kJudgedBytes)))
    return utf16;
  std::optional<Utf8Tally> tally;
  if (sample.whole) {
    tally = sample.whole();
  } else {
    tally.emplace();
    tally->Add(sample.block);
  }
  if (!tally) return std::nullopt;
  return IsUtf8(*tally) ? TextEncoding::kUtf8 : TextEncoding::kShiftJis;
}
