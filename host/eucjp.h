// EUC-JP and EUC-JIS-2004, the encodings of SKK dictionaries, and
// Shift_JIS-2004, as the program's Shift-JIS.
//
// The program stores JIS X 0208's characters only, each as the Shift-JIS
// code of its row and cell: EUC-JP's pairs (both bytes 0xA1-0xFE) and the
// two-byte codes of CP932 are the same rows and cells of that set. Half-
// width katakana after SS2 (0x8E) are the one-byte codes of JIS X 0201.
// Every other character (JIS X 0212 after SS3 in EUC-JP; JIS X 0213's
// characters beyond JIS X 0208 in EUC-JIS-2004 and Shift_JIS-2004) is
// handed on as unheld, by its code point (host/jis.h), and a cell of no
// character by the file's bytes: arithmetic on such a cell would give a
// code of another character, or of none, or one of the user-defined rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/jis.h"
#include "host/utf8.h"

// The character set of an EUC or Shift-JIS file.
enum class JisSet : std::uint8_t {
  kJis0208,  // EUC-JP (JIS X 0212 after SS3), or CP932
  kJis2004,  // EUC-JIS-2004 (plane 2 after SS3), or Shift_JIS-2004
};

// The Shift-JIS form of the EUC text `euc` of `set`, written into `buffer`
// (at least as long as `euc`: no form is longer): its length, each
// character that it does not store appended to `unheld` (kNoForm), placed
// in the form. A byte that is no EUC (a lone byte 0x80-0xA0 or 0xFF, a
// pair cut short, SS2 before anything but half-width katakana) is left out
// and clears `all_text`, so that the rest of a line (a comment) stays.
std::size_t EucJp_ToSjisForm(std::string_view euc, JisSet set, std::span<char> buffer, std::vector<Unheld>& unheld,
                             bool& all_text);

// The Shift-JIS form of the Shift_JIS-2004 text `sjis` into `buffer` (as
// long): its JIS X 0208 codes as they are, each other character unheld as
// above. Bytes that are no Shift-JIS pass as they are, for the reader's
// own check.
std::size_t Sjis2004_ToSjisForm(std::string_view sjis, std::span<char> buffer, std::vector<Unheld>& unheld);

// The EUC-JP form of the Shift-JIS text `sjis`, appended to `out`: bytes
// below 0x80 as they are, half-width katakana after SS2, a two-byte code
// of a JIS X 0208 character as the pair of its row and cell, which
// EucJp_ToSjisForm takes back to that code. Answers the first two-byte code
// EUC-JP has no such character for (CP932's vendor row 13, a cell JIS X 0208 leaves
// empty, the user-defined and IBM's rows), or a byte that begins no
// character, and none when it wrote every character; what comes after a
// code without a form is not written.
std::optional<std::uint16_t> Sjis_ToEucJp(std::string_view sjis, std::string& out);
