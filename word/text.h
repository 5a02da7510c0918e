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
#include <string>
#include <string_view>

#include "host/sjis.h"

inline constexpr std::size_t kMaxKanaBytes = 16;  // a stored reading
inline constexpr std::size_t kMaxWordBytes = 32;  // a stored written form
inline constexpr std::size_t kClipBytes = 32;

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

// Why a reading as typed has no stored form (a character the reading cannot
// hold is named before a length, the length before the first character);
// kNone when it has one.
enum class KanaFault { kNone, kBadChar, kTooLong, kBadFirst };
KanaFault Kana_Fault(std::string_view text);

// A stored reading in hiragana, UTF-8: half-width katakana become hiragana
// (ｳﾞ becomes ゔ, ｰ becomes ー, a mark that no kana takes stays a mark),
// letters and digits stay as they are. Folding it gives the reading back.
std::string Kana_ToHiragana(std::string_view stored);

// The stored written form of a written form as typed, or none when the text
// is longer than 32 bytes, its stored form would be longer than 32 bytes, or
// it yields no character. A lead byte without a proper second byte (at the
// end of the text, or before a control byte) is dropped.
std::optional<std::string> Word_ToStored(std::string_view text);

// Why a written form as typed has no stored form: too long as typed or as
// stored, or no character at all; kNone when it has one.
enum class WordFault { kNone, kTooLong, kEmpty };
WordFault Word_Fault(std::string_view text);

// A stored written form with its one-byte characters restored.
std::string Word_ToDisplay(std::string_view stored);

// The first 32 bytes of a text at most.
std::string_view Str_Clip(std::string_view text);
