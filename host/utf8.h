// The host's UTF-8 text and the program's Shift-JIS (CP932), both ways.
//
// CP932 is the Shift-JIS of MS-DOS: 0x5C is the backslash and the vendor
// extension rows of CP932 are mapped, as on the handheld.
//
// The pair is made so that what the program shows in UTF-8 reads back to the
// same bytes. A two-byte code that has no character in CP932, or whose
// character CP932 gives back as another code (the extension rows 0x8790-
// 0x879C and 0xED40-0xEEFC share theirs with 0x81xx and 0xFA40-), is shown
// as the code point U+F0000 + code, in the private use plane 15 that no
// conversion of CP932 produces; U+F8790 is the code 0x8790. Read back, such
// a code point is that code again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The code point of the notation for the two-byte code `code`.
inline constexpr std::uint32_t kCodeNotationBase = 0xF0000;

// The Shift-JIS form of UTF-8 text (Utf8_ToSjis, below) for a reading:
// hiragana ゔ (U+3094), which CP932 lacks, is taken as katakana ヴ, as a
// reading typed in katakana has it.
std::optional<std::string> Utf8_ToSjisReading(std::string_view utf8);

// A character of a text that its Shift-JIS form does not hold as itself.
struct Unheld {
  enum Kind : std::uint8_t {
    kNoForm,     // Shift-JIS has no form for it: nothing stands for it
    kDropped,    // one that the conversion passes over without a trace
    kAsReading,  // hiragana ゔ in a reading, held as the two bytes of ヴ
  };
  std::size_t at;  // where it stands in the Shift-JIS form (where ヴ begins)
  std::uint32_t code_point;  // or kUnheldBytes and the file's bytes, for one of no code point
  Kind kind;
};

// An unheld character that has no code point (a cell of no character in
// an EUC or Shift-JIS file) is named by the file's bytes, at most three,
// from this on: above Unicode, so that no code point is taken for it.
inline constexpr std::uint32_t kUnheldBytes = 0x1000000;

// How an unheld character is named: U+XXXX, or its bytes as 0xXXXX.
std::string Unheld_Name(std::uint32_t code_point);

// The Shift-JIS form of `utf8`, which is strict UTF-8, written into `buffer`
// (at least as long as `utf8`: no form is longer): its length. Its first
// `reading` bytes are converted as Utf8_ToSjisReading converts, the others
// as Utf8_ToSjis (below); each character that the form does not hold as itself is
// appended to `unheld`, placed in the form. For a reader of text files,
// which hands every line on.
std::size_t Utf8_ToSjisForm(std::string_view utf8, std::size_t reading, std::span<char> buffer,
                            std::vector<Unheld>& unheld);

// The UTF-8 form of Shift-JIS text: each character as CP932 has it, each
// two-byte code that would not read back as itself in the notation above, and
// '?' for a byte that begins no character. Reads back to the same bytes
// wherever it holds no '?'.
std::string Sjis_ToUtf8(std::string_view sjis);

// One step of Sjis_ToUtf8, for callers that must not allocate: the UTF-8 form
// of the character at the start of `sjis` (not empty) into `out`. Answers the
// number of Shift-JIS bytes it took (1 or 2) and sets `out_len`.
std::size_t Sjis_CharToUtf8(std::string_view sjis, std::array<char, 4>& out, std::size_t& out_len);

// The byte length of the UTF-8 sequence that `lead` begins (1 to 4), or 0
// when `lead` cannot begin one.
int Utf8_SequenceLength(std::uint8_t lead);

// The length of the strict UTF-8 character at the start of `s` (no overlong
// form, no surrogate, nothing above U+10FFFF), with its code point in `cp`;
// 0 when `s` begins with no character, -1 when `s` ends inside one that is
// well formed so far.
int Utf8_CharAt(std::string_view s, std::uint32_t& cp);

// The lead bytes that make a character with any two continuation bytes,
// E1-EC and EE-EF (after E0 some are overlong, after ED some are
// surrogates): those of most of the characters of Japanese text.
inline constexpr auto kUtf8PlainLead = [] {
  std::array<bool, 256> t{};
  for (int b = 0xE1; b <= 0xEF; ++b) t[static_cast<std::size_t>(b)] = b != 0xED;
  return t;
}();

// Whether the three bytes at `p` are a character of a plain lead byte: the
// loops over whole texts decode those inline.
inline bool Utf8_IsPlainThreeByte(const char* p) {
  std::uint16_t next;  // both continuation bytes at once: 10xxxxxx 10xxxxxx
  std::memcpy(&next, p + 1, 2);
  return kUtf8PlainLead[static_cast<std::uint8_t>(p[0])] && (next & 0xC0C0u) == 0x8080u;
}

// The code point of such a character.
inline std::uint32_t Utf8_PlainThreeByteCode(const char* p) {
  return std::uint32_t{static_cast<std::uint8_t>(p[0]) & 0x0Fu} << 12 | (static_cast<std::uint8_t>(p[1]) & 0x3Fu) << 6 |
         (static_cast<std::uint8_t>(p[2]) & 0x3Fu);
}

// Writes the UTF-8 form of code point `cp` (at most U+10FFFF, no surrogate)
// into `out`; answers its length.
std::size_t Utf8_Encode(std::uint32_t cp, std::array<char, 4>& out);

// The length of the longest start of `s` that is whole strict UTF-8
// characters: where Utf8_CharAt finds a fault or a character cut short.
std::size_t Utf8_ValidPrefix(std::string_view s);

// Whether the whole of `s` is strict UTF-8.
bool Utf8_IsValid(std::string_view s);

// UTF-8 text as UTF-16LE bytes after a byte-order mark, the encoding of the
// word-list export (command e); a byte that begins no character is left out.
std::string Utf8_ToUtf16Le(std::string_view utf8);

// The Shift-JIS form of UTF-8 text; none when the text is not valid UTF-8 or
// holds a character that Shift-JIS cannot express. The notation of a
// two-byte code gives that code. (The program converts what it must refuse
// with its reason by Utf8_ToSjisForm; this is the form of tools and tests.)
inline std::optional<std::string> Utf8_ToSjis(std::string_view utf8) {
  if (!Utf8_IsValid(utf8)) return std::nullopt;
  std::string out(utf8.size(), '\0');
  std::vector<Unheld> unheld;
  out.resize(Utf8_ToSjisForm(utf8, 0, out, unheld));
  for (const Unheld& u : unheld)
    if (u.kind == Unheld::kNoForm) return std::nullopt;
  return out;
}
