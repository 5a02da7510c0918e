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
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/sjis.h"
#include "host/status.h"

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

// A text's stored form, viewed where it lies (the text itself when it is in
// that form already, else the caller's buffer), or the refusal that says
// why it has none, decided as the form was made.
struct StoredText {
  std::string_view form;
  Refusal refusal;
  explicit operator bool() const { return !refusal; }
};

// What a reading is for: a word to register needs a character in it (no
// bucket of the word area holds a word of an empty reading); a word to
// look up may have none.
enum class KanaFor : std::uint8_t { kLookUp, kRegister };

// The rule of a reading: the stored reading of a reading as typed, folded
// (Kana_Fold) into `buffer`. Refused with the first character that folds to
// none a reading holds (kKanaChar), else with its length once folded when
// that is more than 16 bytes (kKanaLong), else with its first character
// when no reading begins so (kKanaFirst), else, for a word to register,
// when it is empty (kKanaEmpty).
StoredText Kana_Store(std::string_view text, std::span<char, kMaxKanaBytes> buffer,
                      KanaFor use = KanaFor::kLookUp);

// 1 when `text` is a stored reading already, so that Kana_Store gives it
// back as it is.
inline bool Kana_IsStored(std::string_view text) {
  char buffer[kMaxKanaBytes];
  const StoredText stored = Kana_Store(text, buffer);
  return stored && stored.form.data() == text.data();
}

// A stored reading in hiragana, UTF-8: half-width katakana become hiragana
// (ｳﾞ becomes ゔ, ｰ becomes ー, a mark that no kana takes stays a mark),
// letters and digits stay as they are. Folding it gives the reading back.
std::string Kana_ToHiragana(std::string_view stored);

// The rule of a written form: the stored written form of a written form as
// typed, into `buffer`. A lead byte without a proper second byte (at the
// end of the text, or before a control byte) is dropped. Refused when the
// text is longer than 32 bytes or its stored form would be (kWordLong), or
// when it yields no character (kWordEmpty).
StoredText Word_Store(std::string_view text, std::span<char, kMaxWordBytes> buffer);

// 1 when `text` is a stored written form already, so that Word_Store gives
// it back as it is: 1 to 16 two-byte codes, none with a control byte second.
inline bool Word_IsStored(std::string_view text) {
  char buffer[kMaxWordBytes];
  const StoredText stored = Word_Store(text, buffer);
  return stored && stored.form.data() == text.data();
}

// A stored written form with its one-byte characters restored.
std::string Word_ToDisplay(std::string_view stored);
// The same for at most 32 bytes: the answer views `stored` itself when it
// shows as it is, else `buffer`, where it is written.
std::string_view Word_ToDisplayIn(std::string_view stored, std::span<char, kMaxWordBytes> buffer);

// The first 32 bytes of a text at most.
std::string_view Str_Clip(std::string_view text);

// Whether `a` becomes `b` by at most one element put in, left out or
// changed, elements compared by `same`: the near miss that "did you mean"
// answers, over a name's letters (command words, export formats) or a
// text's Shift-JIS characters (parts of speech).
template <class Seq, class Same = std::equal_to<>>
bool WithinOneEdit(const Seq& a, const Seq& b, Same same = {}) {
  const Seq& shorter = std::size(a) <= std::size(b) ? a : b;
  const Seq& longer = std::size(a) <= std::size(b) ? b : a;
  const std::size_t n = std::size(shorter);
  if (std::size(longer) - n > 1) return false;
  auto s = std::begin(shorter);
  auto l = std::begin(longer);
  std::size_t i = 0;
  for (; i < n && same(*s, *l); ++i, ++s, ++l) {
  }
  if (i == n) return true;  // equal, or one more at the end
  // The rest after one changed (same lengths) or put in (one longer).
  if (std::size(longer) == n) ++s;
  ++l;
  return std::equal(s, std::end(shorter), l, same);
}
