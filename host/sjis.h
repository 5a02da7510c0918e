// The one table of byte classes (as Lua's lctype.c): what each byte is to
// Shift-JIS and to a stored reading. The host's
// conversions, the word model's stored forms, the word-area codec, the
// reader of word files and the build's table checks all ask it.
#pragma once

#include <array>
#include <cstdint>

enum ByteClass : std::uint8_t {
  kByteLead = 1 << 0,      // the first byte of a two-byte code: 81-9F, E0-FC
  kByteControl = 1 << 1,   // 00-1F and 7F: never the second byte of a code
  kByteHalfKana = 1 << 2,  // half-width katakana, ｦ to ﾟ: A6-DF
  kByteReading = 1 << 3,   // what a stored reading holds: capitals, digits, half-width kana
  kByteNoFirst = 1 << 4,   // no reading begins so: ｦ, the small kana, ｰ, ﾝ, ﾞ, ﾟ and above
  kByteNoText = 1 << 5,    // begins no Shift-JIS character: 80, A0, FD-FF
};

inline constexpr char kCtrlZ = 0x1A;  // the end of a text file in the DOS text mode

inline constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    std::uint8_t c = 0;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) c |= kByteLead;
    if (b <= 0x1F || b == 0x7F) c |= kByteControl;
    if (b >= 0xA6 && b <= 0xDF) c |= kByteHalfKana;
    if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || (b >= 0xA6 && b <= 0xDF)) c |= kByteReading;
    if ((b >= 0xA6 && b <= 0xB0) || b >= 0xDD) c |= kByteNoFirst;
    if (b == 0x80 || b == 0xA0 || b >= 0xFD) c |= kByteNoText;
    t[static_cast<std::size_t>(b)] = c;
  }
  return t;
}();

constexpr bool ByteIs(std::uint8_t b, std::uint8_t classes) { return (kByteClasses[b] & classes) != 0; }
constexpr bool IsLeadByte(std::uint8_t b) { return ByteIs(b, kByteLead); }
constexpr bool IsControlByte(std::uint8_t b) { return ByteIs(b, kByteControl); }
constexpr bool IsHalfKana(std::uint8_t b) { return ByteIs(b, kByteHalfKana); }

// A two-byte code as a stored written form holds one: a lead byte and a byte
// after it that is no control byte.
constexpr bool IsTwoByteCode(std::uint16_t code) {
  return IsLeadByte(static_cast<std::uint8_t>(code >> 8)) &&
         !IsControlByte(static_cast<std::uint8_t>(code & 0xFF));
}

// ヴ, which stands for ゔ too: hiragana has no Shift-JIS code for it.
inline constexpr std::uint16_t kKatakanaVu = 0x8394;

// The full-width ＄ and ＊ as Shift-JIS text: the marks ATOK closes a part
// of speech with, besides their half-width forms.
inline constexpr char kSjisFullWidthDollar[] = "\x81\x90";    // ＄, U+FF04
inline constexpr char kSjisFullWidthAsterisk[] = "\x81\x96";  // ＊, U+FF0A
