// Position of a reading in the handheld's built-in (ROM) dictionary.
//
// The built-in dictionary is divided into positions by two constant tables
// of boundary readings, one per revision of the ROM. The marker file
// "C:\UNIKBROM.REV" selects the second table (host/marker.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// One boundary table: `count` stored readings in strictly ascending byte
// order. The rows are generated at build time from word/data/*.txt.
struct RomTable {
  const std::string_view* rows;  // each row knows its length: no strlen per compare
  std::size_t count;
};

extern const RomTable RomBounds;     // word/data/rom_bounds.txt
extern const RomTable RomBoundsRev;  // word/data/rom_bounds_rev.txt

// 1 when the marker file (host/marker.h) can be opened for reading, else 0.
int Rom_MarkerPresent();

// Position of stored reading `kana` in the table that the marker selects:
// 8 + rows ordering before it, + 1 when it equals a single-character row.
std::uint16_t Rom_Position(std::string_view kana);

// The same computation on a given table, without consulting the marker.
std::uint16_t Rom_PositionIn(const RomTable& table, std::string_view kana);
