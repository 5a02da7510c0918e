// One user word: its stored reading and written form, its part-of-speech
// code and the position of its reading in the built-in dictionary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/status.h"
#include "word/text.h"

// A built-in position not worked out yet (no reading has it): a word set
// works it out from the reading when the word is first asked for, so that
// what only reads, shows or refuses words never looks for the marker.
inline constexpr std::uint16_t kPositionPending = 0xFFFF;

struct UW {
  std::optional<std::string> Kana;  // stored reading, 0 to 16 bytes
  std::optional<std::string> Word;  // stored written form, 2 to 32 bytes
  std::uint16_t Code = 0;
  std::uint16_t Position = 0;  // follows every successful UW_SetKana
};

// A word's fields where they lie: in a UW, in a word set's own storage, or
// in a word area being decoded. A text a UW does not have is empty here.
struct UWView {
  std::string_view Kana;
  std::string_view Word;
  std::uint16_t Code = 0;
  std::uint16_t Position = 0;

  UWView() = default;
  UWView(std::string_view kana, std::string_view word, std::uint16_t code, std::uint16_t position)
      : Kana(kana), Word(word), Code(code), Position(position) {}
  // A UW is read through its view wherever a view is asked for.
  UWView(const UW& uw)  // NOLINT(google-explicit-constructor)
      : Kana(uw.Kana ? std::string_view(*uw.Kana) : std::string_view()),
        Word(uw.Word ? std::string_view(*uw.Word) : std::string_view()),
        Code(uw.Code),
        Position(uw.Position) {}
};

// The owning copy of the word `view` sees.
UW UW_Of(const UWView& view);

// A new empty record, or none when memory runs out (kNoMemoryWord).
std::unique_ptr<UW> UW_New();

// Store the reading / written form in stored form (word/text.h): Ok,
// kRefused with the rule's refusal when the text is refused (the record
// unchanged), or kMemory.
Status UW_SetKana(UW& uw, std::string_view text, KanaFor use = KanaFor::kLookUp);
Status UW_SetWord(UW& uw, std::string_view text);
// The stored form of a written form `text` in `stored`: `text` itself when
// it is in stored form already (nothing copied), else as UW_SetWord keeps
// it in `uw`, valid while `uw` holds it. For a word read from a file on its
// way into a word set.
Status UW_StoredWord(UW& uw, std::string_view text, std::string_view& stored);
void UW_SetPos(UW& uw, std::uint16_t code);

// Orders words by reading, then written form (bytes, unsigned), then code.
// Inline: the word set compares with it at every step of a search.
inline int UW_Compare(const UWView& a, const UWView& b) {
  if (int c = a.Kana.compare(b.Kana)) return c;
  if (int c = a.Word.compare(b.Word)) return c;
  return a.Code < b.Code ? -1 : (a.Code > b.Code ? 1 : 0);
}

bool UW_KanaStartsWith(const UWView& uw, char c);

// Bytes of the word's word-area entry after the reading `prev`.
std::size_t UW_PackedSize(const UWView& uw, std::string_view prev);
// Writes the entry at the start of `dest` and answers the record's reading,
// the next `prev`; writes nothing and answers `prev` when `dest` holds fewer
// than UW_PackedSize bytes.
std::string_view UW_Pack(const UWView& uw, std::span<std::uint8_t> dest, std::string_view prev);
