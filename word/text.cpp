#include "word/text.h"

#include <algorithm>
#include <array>

#include "host/utf8.h"

namespace {

// Wide forms of the narrow codes 0x20-0x7E.
constexpr std::array<std::uint16_t, 95> kAsciiWide = [] {
  std::array<std::uint16_t, 95> t{};
  constexpr std::uint16_t kOther[][2] = {
      {0x20, 0x8140}, {0x21, 0x8149}, {0x22, 0x8168}, {0x23, 0x8194}, {0x24, 0x8190},
      {0x25, 0x8193}, {0x26, 0x8195}, {0x27, 0x8166}, {0x28, 0x8169}, {0x29, 0x816A},
      {0x2A, 0x8196}, {0x2B, 0x817B}, {0x2C, 0x8143}, {0x2D, 0x817C}, {0x2E, 0x8144},
      {0x2F, 0x815E}, {0x3A, 0x8146}, {0x3B, 0x8147}, {0x3C, 0x8183}, {0x3D, 0x8181},
      {0x3E, 0x8184}, {0x3F, 0x8148}, {0x40, 0x8197}, {0x5B, 0x816D}, {0x5C, 0x818F},
      {0x5D, 0x816E}, {0x5E, 0x814F}, {0x5F, 0x8151}, {0x60, 0x8165}, {0x7B, 0x816F},
      {0x7C, 0x8162}, {0x7D, 0x8170}, {0x7E, 0x8150},
  };
  for (auto& e : kOther) t[e[0] - 0x20] = e[1];
  for (int b = '0'; b <= '9'; ++b) t[b - 0x20] = static_cast<std::uint16_t>(0x821F + b);
  for (int b = 'A'; b <= 'Z'; ++b) t[b - 0x20] = static_cast<std::uint16_t>(0x821F + b);
  for (int b = 'a'; b <= 'z'; ++b) t[b - 0x20] = static_cast<std::uint16_t>(0x8220 + b);
  return t;
}();

// Wide forms of the narrow codes 0xA0-0xDF.
constexpr std::array<std::uint16_t, 64> kKanaWide = {
    0x8140, 0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340,
    0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362,
    0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C,
    0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C,
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D,
    0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};

// Base kana (ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ) and the wide codes of their voiced forms.
constexpr std::array<std::uint8_t, 21> kVoicedBase = {
    0xB3, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,
};
constexpr std::array<std::uint16_t, 21> kVoicedWide = {
    0x8394, 0x834B, 0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359, 0x835B, 0x835D,
    0x835F, 0x8361, 0x8364, 0x8366, 0x8368, 0x836F, 0x8372, 0x8375, 0x8378, 0x837B,
};
// ﾊﾋﾌﾍﾎ and their semi-voiced forms.
constexpr std::array<std::uint8_t, 5> kSemiVoicedBase = {0xCA, 0xCB, 0xCC, 0xCD, 0xCE};
constexpr std::array<std::uint16_t, 5> kSemiVoicedWide = {0x8370, 0x8373, 0x8376, 0x8379,
                                                          0x837C};

std::uint8_t At(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// ｦ, the small kana, ｰ, ﾝ, ﾞ and ﾟ cannot begin a reading.
bool IsForbiddenFirst(std::uint8_t b) { return ByteIs(b, kByteNoFirst); }

// Hiragana ぁ-み and む-ん lie 0xA1 and 0xA2 below their katakana.
constexpr std::uint16_t kHiraganaA = 0x829F, kHiraganaMi = 0x82DD, kHiraganaMu = 0x82DE,
                        kHiraganaN = 0x82F1;

// The stored code of a narrow byte, or 0 when it has none.
std::uint16_t NarrowToStored(std::uint8_t b) {
  if (b == 0x20) return 0x8640;
  if (b >= 0x21 && b <= 0x5F) return static_cast<std::uint16_t>(0x851F + b);
  if (b >= 0x60 && b <= 0x7E) return static_cast<std::uint16_t>(0x8520 + b);
  if (b >= 0xA1 && b <= 0xDF) return static_cast<std::uint16_t>(0x84FE + b);
  return 0;
}

}  // namespace

namespace {

// Every wide form lies in 0x8100-0x83FF: the narrow form of each code there,
// 0 for a code that has none. The tables are searched in the order the
// narrow forms are preferred in: ASCII, kana, voiced, semi-voiced.
constexpr std::uint16_t kWideFirst = 0x8100;
constexpr auto kNarrowOf = [] {
  std::array<std::uint16_t, 0x300> t{};
  auto put = [&](std::uint16_t wide, std::uint16_t narrow) {
    if (t[wide - kWideFirst] == 0) t[wide - kWideFirst] = narrow;
  };
  for (std::size_t i = 0; i < kAsciiWide.size(); ++i) put(kAsciiWide[i], static_cast<std::uint16_t>(0x20 + i));
  for (std::size_t i = 0; i < kKanaWide.size(); ++i) put(kKanaWide[i], static_cast<std::uint16_t>(0xA0 + i));
  for (std::size_t i = 0; i < kVoicedWide.size(); ++i)
    put(kVoicedWide[i], static_cast<std::uint16_t>(kVoicedBase[i] << 8 | 0xDE));
  for (std::size_t i = 0; i < kSemiVoicedWide.size(); ++i)
    put(kSemiVoicedWide[i], static_cast<std::uint16_t>(kSemiVoicedBase[i] << 8 | 0xDF));
  return t;
}();

}  // namespace

std::uint16_t Wide_ToNarrow(std::uint16_t code) {
  if (code < kWideFirst || code >= kWideFirst + kNarrowOf.size()) return code;
  const std::uint16_t narrow = kNarrowOf[code - kWideFirst];
  return narrow != 0 ? narrow : code;
}

std::string Kana_Fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsLeadByte(At(text, i)) || i + 1 == text.size()) {
      out.push_back(Upper(text[i]));
      continue;
    }
    auto code = static_cast<std::uint16_t>(At(text, i) << 8 | At(text, i + 1));
    if (code >= kHiraganaA && code <= kHiraganaMi)
      code = static_cast<std::uint16_t>(code + 0xA1);  // ぁ-み to ァ-ミ
    else if (code >= kHiraganaMu && code <= kHiraganaN)
      code = static_cast<std::uint16_t>(code + 0xA2);  // む-ん to ム-ン
    std::uint16_t r = Wide_ToNarrow(code);
    if (r == code) {
      out.append(text.substr(i, 2));
    } else if (r >> 8) {
      out.push_back(static_cast<char>(r >> 8));
      out.push_back(static_cast<char>(r & 0xFF));
    } else {
      out.push_back(Upper(static_cast<char>(r)));
    }
    ++i;
  }
  return out;
}

namespace {

constexpr bool IsStoredByte(std::uint8_t b) { return ByteIs(b, kByteReading); }

// A byte a stored reading holds is no lead byte and no small letter: it
// folds to itself, so a text of such bytes alone is its own stored form.
constexpr bool StoredBytesFoldToThemselves() {
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<std::uint8_t>(b);
    if (IsStoredByte(c) && (IsLeadByte(c) || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}
static_assert(StoredBytesFoldToThemselves());

// What Kana_Fold makes of each two-byte code of 0x8100-0x83FF, the only
// codes it folds, where that is bytes a stored reading holds: the first
// byte low, a second (ﾞ or ﾟ) high; 0 where it is not.
constexpr auto kStoredOfWide = [] {
  std::array<std::uint16_t, 0x300> t{};
  for (std::size_t i = 0; i < t.size(); ++i) {
    auto code = static_cast<std::uint16_t>(kWideFirst + i);
    if (code >= kHiraganaA && code <= kHiraganaMi)
      code = static_cast<std::uint16_t>(code + 0xA1);
    else if (code >= kHiraganaMu && code <= kHiraganaN)
      code = static_cast<std::uint16_t>(code + 0xA2);
    std::uint16_t narrow = kNarrowOf[code - kWideFirst];
    if (narrow >> 8) {
      if (IsStoredByte(static_cast<std::uint8_t>(narrow >> 8)) && IsStoredByte(narrow & 0xFF))
        t[i] = static_cast<std::uint16_t>((narrow & 0xFF) << 8 | narrow >> 8);
    } else {
      if (narrow >= 'a' && narrow <= 'z') narrow = static_cast<std::uint16_t>(narrow - 'a' + 'A');
      if (narrow != 0 && IsStoredByte(static_cast<std::uint8_t>(narrow))) t[i] = narrow;
    }
  }
  return t;
}();

}  // namespace

StoredText Kana_Store(std::string_view text, std::span<char, kMaxKanaBytes> buffer, KanaFor use) {
  // Folded as Kana_Fold folds, a character at a time, into the buffer. A
  // character that folds to none a reading holds says more than a length,
  // so a text too long is read on for one; a stored reading folds to itself
  // and is answered where it lies.
  // A text of stored bytes alone, the reading of every entry of a word
  // area, is checked without a fold: l of a full dictionary runs 7 % fewer
  // instructions for it.
  if (text.size() <= buffer.size() && std::all_of(text.begin(), text.end(), [](char c) {
        return IsStoredByte(static_cast<std::uint8_t>(c));
      })) {
    if (!text.empty() && IsForbiddenFirst(At(text, 0))) return {{}, {Reason::kKanaFirst, 0, 0, 1}};
    if (text.empty() && use == KanaFor::kRegister) return {{}, {Reason::kKanaEmpty, 0, 0, 0}};
    return {text, {}};
  }
  std::size_t n = 0;  // the folded length, what the buffer cannot hold too
  bool as_is = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint16_t stored;
    const std::uint8_t b = At(text, i);
    if (!IsLeadByte(b) || i + 1 == text.size()) {
      stored = static_cast<std::uint8_t>(Upper(static_cast<char>(b)));
      if (!IsStoredByte(static_cast<std::uint8_t>(stored))) return {{}, {Reason::kKanaChar, 0, i, 1}};
      as_is &= stored == b;
    } else {
      const auto code = static_cast<std::uint16_t>(b << 8 | At(text, i + 1));
      stored = code >= kWideFirst && std::size_t{code} - kWideFirst < kStoredOfWide.size()
                   ? kStoredOfWide[code - kWideFirst]
                   : 0;
      if (stored == 0) return {{}, {Reason::kKanaChar, 0, i, 2}};
      ++i;
      as_is = false;
    }
    if (stored <= 0xFF) {
      if (n < buffer.size()) buffer[n] = static_cast<char>(stored);
      ++n;
    } else {
      if (n + 2 <= buffer.size()) {
        buffer[n] = static_cast<char>(stored & 0xFF);
        buffer[n + 1] = static_cast<char>(stored >> 8);
      }
      n += 2;
    }
  }
  if (n > buffer.size()) return {{}, {Reason::kKanaLong, static_cast<long>(n), 0, 0}};
  if (n > 0 && IsForbiddenFirst(static_cast<std::uint8_t>(buffer[0]))) {
    const std::size_t first = IsLeadByte(At(text, 0)) && text.size() > 1 ? 2 : 1;
    return {{}, {Reason::kKanaFirst, 0, 0, first}};
  }
  if (n == 0 && use == KanaFor::kRegister) return {{}, {Reason::kKanaEmpty, 0, 0, 0}};
  return {as_is ? text : std::string_view(buffer.data(), n), {}};
}

std::string Kana_ToHiragana(std::string_view stored) {
  std::string out, sjis;  // sjis: wide codes not yet converted
  auto flush = [&] {
    out += Sjis_ToUtf8(sjis);
    sjis.clear();
  };
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::uint8_t b = At(stored, i);
    if (!IsHalfKana(b)) {
      sjis.push_back(stored[i]);
      continue;
    }
    std::uint16_t code = kKanaWide[b - 0xA0];
    std::uint8_t mark = i + 1 < stored.size() ? At(stored, i + 1) : 0;
    auto voiced = [&](const auto& base, const auto& wide) {
      for (std::size_t k = 0; k < base.size(); ++k)
        if (base[k] == b) {
          code = wide[k];
          ++i;
          return;
        }
    };
    if (mark == 0xDE) voiced(kVoicedBase, kVoicedWide);
    else if (mark == 0xDF) voiced(kSemiVoicedBase, kSemiVoicedWide);
    if (code == kKatakanaVu) {  // ゔ has no Shift-JIS code
      flush();
      out += "\u3094";
      continue;
    }
    if (code >= kHiraganaA + 0xA1 && code <= kHiraganaMi + 0xA1)
      code = static_cast<std::uint16_t>(code - 0xA1);
    else if (code >= kHiraganaMu + 0xA2 && code <= kHiraganaN + 0xA2)
      code = static_cast<std::uint16_t>(code - 0xA2);
    sjis.push_back(static_cast<char>(code >> 8));
    sjis.push_back(static_cast<char>(code & 0xFF));
  }
  flush();
  return out;
}

StoredText Word_Store(std::string_view text, std::span<char, kMaxWordBytes> buffer) {
  if (text.size() > kMaxWordBytes) return {{}, {Reason::kWordLong, 0, 0, 0}};
  // A text of two-byte codes only is its own stored form, and is checked
  // rather than copied: most of a word file's written forms are so.
  std::size_t n = 0;
  while (n + 1 < text.size() && IsLeadByte(At(text, n)) && !IsControlByte(At(text, n + 1))) n += 2;
  if (n == text.size()) {
    if (n == 0) return {{}, {Reason::kWordEmpty, 0, 0, 0}};
    return {text, {}};
  }
  std::copy_n(text.data(), n, buffer.data());
  auto put = [&](char first, char second) {
    if (n + 2 > buffer.size()) return false;
    buffer[n++] = first;
    buffer[n++] = second;
    return true;
  };
  for (std::size_t i = n; i < text.size(); ++i) {
    const std::uint8_t b = At(text, i);
    if (IsLeadByte(b)) {
      // A lead byte needs a second byte that is no control byte; otherwise
      // it is dropped and the next byte is taken on its own.
      if (i + 1 < text.size() && !IsControlByte(At(text, i + 1))) {
        if (!put(text[i], text[i + 1])) return {{}, {Reason::kWordLong, 0, 0, 0}};
        ++i;
      }
      continue;
    }
    if (std::uint16_t code = NarrowToStored(b))
      if (!put(static_cast<char>(code >> 8), static_cast<char>(code & 0xFF))) return {{}, {Reason::kWordLong, 0, 0, 0}};
  }
  if (n == 0) return {{}, {Reason::kWordEmpty, 0, 0, 0}};
  return {std::string_view(buffer.data(), n), {}};
}

namespace {

// Writes the display form of `stored` at `out`, which holds as many bytes as
// `stored` (the display form is never longer); answers its length.
std::size_t DisplayInto(std::string_view stored, char* out) {
  char* o = out;
  std::size_t i = 0;
  for (; i + 1 < stored.size(); i += 2) {
    auto code = static_cast<std::uint16_t>(At(stored, i) << 8 | At(stored, i + 1));
    if (code >= 0x8540 && code <= 0x857E) {
      *o++ = static_cast<char>(code - 0x851F);
    } else if (code >= 0x8580 && code <= 0x859E) {
      *o++ = static_cast<char>(code - 0x8520);
    } else if (code >= 0x859F && code <= 0x85DD) {
      *o++ = static_cast<char>(code - 0x84FE);
    } else if (code == 0x8640) {
      *o++ = ' ';
    } else {
      *o++ = stored[i];
      *o++ = stored[i + 1];
    }
  }
  if (i < stored.size()) *o++ = stored[i];
  return static_cast<std::size_t>(o - out);
}

}  // namespace

std::string Word_ToDisplay(std::string_view stored) {
  std::string out(stored.size(), '\0');
  out.resize(DisplayInto(stored, out.data()));
  return out;
}

std::string_view Word_ToDisplayIn(std::string_view stored, std::span<char, kMaxWordBytes> buffer) {
  stored = stored.substr(0, buffer.size());
  // Mostly no code stands for a one-byte character: the form is shown as it is.
  bool as_is = stored.size() % 2 == 0;
  for (std::size_t i = 0; i < stored.size(); i += 2)
    as_is &= At(stored, i) != 0x85 && At(stored, i) != 0x86;
  if (as_is) return stored;
  return std::string_view(buffer.data(), DisplayInto(stored, buffer.data()));
}

std::string_view Str_Clip(std::string_view text) { return text.substr(0, kClipBytes); }
