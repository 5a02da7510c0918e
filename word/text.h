// Shift-JIS text in the forms the dictionary stores.
//
// A reading is stored as 0 to 16 one-byte characters: capitals, digits and
// half-width katakana, voiced kana as the base followed by ﾞ or ﾟ. A written
// form is stored as two-byte codes only; its one-byte characters are replaced
// by codes with lead byte 0x85 or 0x86 and turned back for display.
#pragma once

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
  // Over all 16 places, a zero past the reading: where the length is known
  // (the word set's readings are kept 16 bytes long, zeros after them) the
  // compiler makes the bytes two loads.
  KanaKey key;
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint64_t b = i < kana.size() ? static_cast<std::uint8_t>(kana[i]) : 0;
    (i < 8 ? key.high : key.low) |= b << (56 - 8 * (i % 8));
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
