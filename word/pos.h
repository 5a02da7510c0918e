// Parts of speech: 16-bit codes and their three-character abbreviations.
#pragma once

#include <array>
#include <cstdint>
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
