#include "host/utf8.h"

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <span>

#include "host/cp932.h"
#include "host/sjis.h"

namespace {

constexpr std::uint32_t kHiraganaVu = 0x3094;  // ゔ

// Any character at the start of `s` (not empty), byte by byte.
int Decode(std::string_view s, std::uint32_t& cp) {
  const auto b = static_cast<std::uint8_t>(s[0]);
  int len = Utf8_SequenceLength(b);
  if (len == 0) return 0;
  if (len == 1) {
    cp = b;
    return 1;
  }
  std::uint32_t v = b & (0x7F >> len);
  const int have = static_cast<int>(std::min<std::size_t>(s.size(), static_cast<std::size_t>(len)));
  for (int k = 1; k < have; ++k) {
    auto c = static_cast<std::uint8_t>(s[static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return 0;
    v = v << 6 | (c & 0x3F);
  }
  if (have < len) return -1;
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  cp = v;
  return len;
}

// The strict character at `p` (before `end`, not at it), as Utf8_CharAt
// answers: ASCII and the plain three-byte characters decoded inline in the
// loops over whole texts, the rest by Decode.
inline int CharAt(const char* p, const char* end, std::uint32_t& cp) {
  const auto b = static_cast<std::uint8_t>(p[0]);
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (end - p >= 3 && Utf8_IsPlainThreeByte(p)) {
    cp = Utf8_PlainThreeByteCode(p);
    return 3;
  }
  return Decode(std::string_view(p, static_cast<std::size_t>(end - p)), cp);
}

// The code of code point `cp` in a text, a reading when `kReading`: the
// notation's code, ヴ for ゔ in a reading, else the table's (which may be
// kCp932None or kCp932Dropped).
template <bool kReading>
std::uint16_t CodeOf(std::uint32_t cp) {
  if (cp >= kCodeNotationBase && cp <= kCodeNotationBase + 0xFFFF &&
      IsTwoByteCode(static_cast<std::uint16_t>(cp - kCodeNotationBase)))
    return static_cast<std::uint16_t>(cp - kCodeNotationBase);
  if (kReading && cp == kHiraganaVu) return kKatakanaVu;
  return Cp932_FromCodePoint(cp);
}

// The Shift-JIS form of `utf8` written into `buffer`: its length, or none
// when the text has none or its form does not fit.
template <bool kReading>
std::optional<std::size_t> ToSjisIn(std::string_view utf8, std::span<char> buffer) {
  std::size_t n = 0;
  for (const char *p = utf8.data(), *end = p + utf8.size(); p < end;) {
    std::uint32_t cp;
    const int len = CharAt(p, end, cp);
    if (len <= 0) return std::nullopt;
    p += len;
    const std::uint16_t code = CodeOf<kReading>(cp);
    if (code == kCp932None) return std::nullopt;
    if (code == kCp932Dropped) continue;
    if (buffer.size() - n < (code > 0xFF ? 2u : 1u)) return std::nullopt;
    if (code > 0xFF) buffer[n++] = static_cast<char>(code >> 8);
    buffer[n++] = static_cast<char>(code & 0xFF);
  }
  return n;
}

template <bool kReading>
std::optional<std::string> ToSjis(std::string_view utf8) {
  // No code is longer than the UTF-8 form of its code point (host/cp932.h),
  // nor the notation's two bytes than its four: the text's own length is
  // enough for all of it.
  std::string out(utf8.size(), '\0');
  const std::optional<std::size_t> n = ToSjisIn<kReading>(utf8, out);
  if (!n) return std::nullopt;
  out.resize(*n);
  return out;
}

}  // namespace

int Utf8_SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

int Utf8_CharAt(std::string_view s, std::uint32_t& cp) {
  return s.empty() ? -1 : CharAt(s.data(), s.data() + s.size(), cp);
}

std::size_t Utf8_ValidPrefix(std::string_view s) {
  const char *p = s.data(), *end = p + s.size();
  while (p < end) {
    if (static_cast<std::uint8_t>(*p) < 0x80) {
      // A run of ASCII goes on eight bytes at a time.
      ++p;
      for (std::uint64_t eight; end - p >= 8; p += 8) {
        std::memcpy(&eight, p, 8);
        if (eight & 0x8080808080808080u) break;
      }
      continue;
    }
    // A run of plain three-byte characters, as long as three bytes are left.
    while (end - p >= 3 && Utf8_IsPlainThreeByte(p)) p += 3;
    if (p == end || static_cast<std::uint8_t>(*p) < 0x80) continue;
    std::uint32_t cp;
    const int len = Decode(std::string_view(p, static_cast<std::size_t>(end - p)), cp);
    if (len <= 0) break;
    p += len;
  }
  return static_cast<std::size_t>(p - s.data());
}

std::size_t Utf8_Encode(std::uint32_t cp, std::array<char, 4>& out) {
  auto put = [&](std::size_t k, std::uint32_t v) { out[k] = static_cast<char>(v); };
  if (cp < 0x80) {
    put(0, cp);
    return 1;
  }
  if (cp < 0x800) {
    put(0, 0xC0 | cp >> 6);
    put(1, 0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    put(0, 0xE0 | cp >> 12);
    put(1, 0x80 | (cp >> 6 & 0x3F));
    put(2, 0x80 | (cp & 0x3F));
    return 3;
  }
  put(0, 0xF0 | cp >> 18);
  put(1, 0x80 | (cp >> 12 & 0x3F));
  put(2, 0x80 | (cp >> 6 & 0x3F));
  put(3, 0x80 | (cp & 0x3F));
  return 4;
}

std::optional<std::string> Utf8_ToSjisReading(std::string_view utf8) { return ToSjis<true>(utf8); }

namespace {

// The loop of Utf8_ToSjisForm over a run of text, a reading or not: the
// form written from `buffer[n]` on, its new length answered.
template <bool kReading>
std::size_t FormOf(std::string_view utf8, std::span<char> buffer, std::size_t n, std::vector<Unheld>& unheld) {
  for (const char *p = utf8.data(), *end = p + utf8.size(); p < end;) {
    std::uint32_t cp;
    const int len = CharAt(p, end, cp);
    if (len <= 0) {  // no UTF-8 after all: a byte that stands for nothing
      unheld.push_back({n, static_cast<std::uint8_t>(*p++), Unheld::kNoForm});
      continue;
    }
    p += len;
    const std::uint16_t code = CodeOf<kReading>(cp);
    if (code == kCp932None || code == kCp932Dropped) {
      unheld.push_back({n, cp, code == kCp932None ? Unheld::kNoForm : Unheld::kDropped});
      continue;
    }
    if (kReading && cp == kHiraganaVu) unheld.push_back({n, cp, Unheld::kAsReading});
    // Both bytes written, the second where a one-byte code puts its own.
    const std::size_t two = code > 0xFF;
    buffer[n] = static_cast<char>(code >> 8);
    buffer[n + two] = static_cast<char>(code & 0xFF);
    n += 1 + two;
  }
  return n;
}

}  // namespace

std::size_t Utf8_ToSjisForm(std::string_view utf8, std::size_t reading, std::span<char> buffer,
                            std::vector<Unheld>& unheld) {
  reading = std::min(reading, utf8.size());
  const std::size_t n = FormOf<true>(utf8.substr(0, reading), buffer, 0, unheld);
  return FormOf<false>(utf8.substr(reading), buffer, n, unheld);
}

std::size_t Sjis_CharToUtf8(std::string_view sjis, std::array<char, 4>& out, std::size_t& out_len) {
  const auto b = static_cast<std::uint8_t>(sjis[0]);
  if (b < 0x80) {
    out[0] = sjis[0];
    out_len = 1;
    return 1;
  }
  if (sjis.size() >= 2 && IsLeadByte(b) && !IsControlByte(static_cast<std::uint8_t>(sjis[1]))) {
    const auto trail = static_cast<std::uint8_t>(sjis[1]);
    const std::uint16_t cp = Cp932_FromPair(b, trail);
    out_len = Utf8_Encode(cp != kCp932None ? cp : kCodeNotationBase + (b << 8 | trail), out);
    return 2;
  }
  const std::uint16_t cp = Cp932_FromByte(b);
  if (cp != kCp932None) {
    out_len = Utf8_Encode(cp, out);
  } else {
    out[0] = '?';
    out_len = 1;
  }
  return 1;
}

std::string Sjis_ToUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 2);
  std::array<char, 4> buf;
  while (!sjis.empty()) {
    std::size_t len;
    sjis.remove_prefix(Sjis_CharToUtf8(sjis, buf, len));
    out.append(buf.data(), len);
  }
  return out;
}

bool Utf8_IsValid(std::string_view s) { return Utf8_ValidPrefix(s) == s.size(); }

std::string Utf8_ToUtf16Le(std::string_view utf8) {
  std::string out;
  out.reserve(2 + utf8.size() * 2);
  auto put = [&](std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  };
  put(0xFEFF);
  for (std::uint32_t cp; !utf8.empty();) {
    int len = Utf8_CharAt(utf8, cp);
    utf8.remove_prefix(len > 0 ? static_cast<std::size_t>(len) : 1);
    if (len <= 0) continue;
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

std::string Unheld_Name(std::uint32_t code_point) {
  char name[16];
  if (code_point >= kUnheldBytes)
    std::snprintf(name, sizeof name, "0x%X", static_cast<unsigned>(code_point - kUnheldBytes));
  else
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}
