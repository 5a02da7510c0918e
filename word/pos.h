// Parts of speech: 16-bit codes and their three-character abbreviations.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct PosEntry {
  std::uint16_t code;
  std::string_view name;  // Shift-JIS, three full-width characters (host/data/messages.txt)
};

extern const std::array<PosEntry, 28> PosTable;

// The abbreviation of the first row with `code`; "無指定" when none has it.
std::string_view Pos_ToName(std::uint16_t code);
// The code of the first row whose abbreviation equals `name`; 0 otherwise.
std::uint16_t Pos_FromName(std::string_view name);
// Whether `name` is one of the abbreviations, byte for byte.
bool Pos_IsName(std::string_view name);
// For a text that is no abbreviation: the code of the one it was most
// likely meant as. That is the first row it equals once both are folded as
// a reading is (widths, hiragana and katakana, cases: 動カ5 is 動カ５), else
// the first row one character apart from it once folded (one added, left
// out or changed: 固名字 is 固苗字, 苗字 too); none when no row is so near.
std::optional<std::uint16_t> Pos_Nearest(std::string_view text);
