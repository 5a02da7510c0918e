// Shift-JIS text in the forms the dictionary stores.
//
// A reading is stored as 0 to 16 one-byte characters: capitals, digits and
// half-width katakana, voiced kana as the base followed by ﾞ or ﾟ. A written
// form is stored as two-byte codes only; its one-byte characters are replaced
// by codes with lead byte 0x85 or 0x86 and turned back for display.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/sjis.h"

inline constexpr std::size_t kMaxKanaBytes = 16;  // a stored reading
inline constexpr std::size_t kMaxWordBytes = 32;  // a stored written form
inline constexpr std::size_t kClipBytes = 32;

// A reading as two numbers that order as its first 16 bytes do: big-endian,
// zero after the last byte. No stored reading holds a zero byte, so readings
// of at most 16 bytes have equal keys only when they are equal.
struct KanaKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend constexpr auto operator<=>(const KanaKey&, const KanaKey&) = default;
};

constexpr KanaKey Kana_Key(std::string_view kana) {
  KanaKey key;
  if (std::is_constant_evaluated()) {
    for (std::size_t i = 0; i < kana.size() && i < 16; ++i) {
      std::uint64_t b = static_cast<std::uint8_t>(kana[i]);
      (i < 8 ? key.high : key.low) |= b << (56 - 8 * (i % 8));
    }
    return key;
  }
  // The same by loads of 8 or 4 bytes that overlap, reading only the bytes
  // of the reading. Kept because it is measured: with the loop above at run
  // time too, l and DEBUG of the full dictionary took 1.17x as long (whole
  // process, 100 rounds each, run against run): the word set works out two
  // keys at every word a word area gives it.
  auto load = [](const char* p, int bytes) {
    std::uint64_t v = 0;
    __builtin_memcpy(&v, p, static_cast<std::size_t>(bytes));
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;  // the bytes from the top
  };
  const char* p = kana.data();
  const std::size_t n = kana.size() < 16 ? kana.size() : 16;
  if (n >= 8) {
    key.high = load(p, 8);
    if (n > 8) key.low = load(p + n - 8, 8) << (8 * (16 - n));
  } else if (n >= 4) {
    key.high = load(p, 4) | load(p + n - 4, 4) >> (8 * (n - 4));
  } else {
    for (std::size_t i = 0; i < n; ++i) key.high |= std::uint64_t{static_cast<std::uint8_t>(p[i])} << (56 - 8 * i);
  }
  return key;
}

// The narrow form of a wide code: a narrow code (high byte 0), a base kana in
// the high byte with ﾞ (0xDE) or ﾟ (0xDF) in the low byte, or the code itself.
std::uint16_t Wide_ToNarrow(std::uint16_t code);

// Folds a reading as typed: hiragana, full-width katakana, letters and
// digits become their one-byte forms, letters become capitals. Never fails.
std::string Kana_Fold(std::string_view text);

// The stored reading of a reading as typed, or none when it is no valid
// reading (longer than 16 bytes after folding, a forbidden first character,
// or a character other than letters, digits and half-width katakana).
std::optional<std::string> Kana_ToStored(std::string_view text);
// The same written into `buffer`: the stored reading viewed there, or none.
std::optional<std::string_view> Kana_ToStoredIn(std::string_view text, std::span<char, kMaxKanaBytes> buffer);

// Why a reading as typed has no stored form (a character the reading cannot
// hold is named before a length, the length before the first character);
// kNone when it has one.
enum class KanaFault { kNone, kBadChar, kTooLong, kBadFirst };
KanaFault Kana_Fault(std::string_view text);

// A stored reading in hiragana, UTF-8: half-width katakana become hiragana
// (ｳﾞ becomes ゔ, ｰ becomes ー, a mark that no kana takes stays a mark),
// letters and digits stay as they are. Folding it gives the reading back.
std::string Kana_ToHiragana(std::string_view stored);

// 1 when `text` is a stored reading already, so that Kana_ToStored would
// give it back unchanged: at most 16 capitals, digits and half-width kana,
// not beginning with one that no reading may begin with.
bool Kana_IsStored(std::string_view text);

// The stored written form of a written form as typed, or none when the text
// is longer than 32 bytes, its stored form would be longer than 32 bytes, or
// it yields no character. A lead byte without a proper second byte (at the
// end of the text, or before a control byte) is dropped.
std::optional<std::string> Word_ToStored(std::string_view text);

// Why a written form as typed has no stored form: too long as typed or as
// stored, or no character at all; kNone when it has one.
enum class WordFault { kNone, kTooLong, kEmpty };
WordFault Word_Fault(std::string_view text);

// 1 when `text` is a stored written form already, so that Word_ToStored
// would give it back unchanged: 1 to 16 two-byte codes, none with a control
// byte second.
bool Word_IsStored(std::string_view text);

// A stored written form with its one-byte characters restored.
std::string Word_ToDisplay(std::string_view stored);
// The same for at most 32 bytes: the answer views `stored` itself when it
// shows as it is, else `buffer`, where it is written.
std::string_view Word_ToDisplayIn(std::string_view stored, std::span<char, kMaxWordBytes> buffer);

// The first 32 bytes of a text at most.
std::string_view Str_Clip(std::string_view text);
