// Position of a reading in the handheld's built-in (ROM) dictionary.
//
// The built-in dictionary is divided into positions by two constant tables
// of boundary readings, one per revision of the ROM. The marker file
// "C:\UNIKBROM.REV" selects the second table (host/marker.h); a command
// looks for it once and uses the table it chose then for every reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "word/text.h"

// first[b] of a table: the first row whose first byte is b or above, for b
// from 0 to 256 (rows with first byte b are first[b] to first[b + 1]).
inline constexpr std::size_t kRomFirstSize = 257;

// One boundary table: `count` stored readings in strictly ascending byte
// order. The table generator makes the rows from word/data/*.txt at build
// time, and with them what a search needs: each row's key, and where the
// rows of each first byte begin.
struct RomTable {
  const std::string_view* rows;  // each row knows its length
  std::size_t count;
  const KanaKey* keys;           // keys[i] is Kana_Key(rows[i])
  const std::uint16_t* first;    // kRomFirstSize entries
};

extern const RomTable RomBounds;     // word/data/rom_bounds.txt
extern const RomTable RomBoundsRev;  // word/data/rom_bounds_rev.txt

// Fills `keys` (one per row) and `first` (kRomFirstSize) for `rows`: what the
// table generator writes out, and what a table made at run time needs.
inline void Rom_Prepare(std::span<const std::string_view> rows, std::span<KanaKey> keys,
                        std::span<std::uint16_t, kRomFirstSize> first) {
  std::size_t at = 0;
  for (std::size_t b = 0; b < kRomFirstSize; ++b) {
    while (at < rows.size() && static_cast<std::uint8_t>(rows[at][0]) < b) ++at;
    first[b] = static_cast<std::uint16_t>(at);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = Kana_Key(rows[i]);
}

// Whether the marker file (host/marker.h) could be opened for reading when the
// command first looked.
bool Rom_MarkerPresent();

// Position of stored reading `kana` in the table that the marker selects:
// 8 + rows ordering before it, + 1 when it equals a single-character row.
std::uint16_t Rom_Position(std::string_view kana);

// The same computation on a given table, without consulting the marker.
std::uint16_t Rom_PositionIn(const RomTable& table, std::string_view kana);

// The table the marker selects.
const RomTable& Rom_Table();

// Rom_PositionIn for readings that come in ascending order, as a word set
// walks them: the search goes on from where it stopped for the reading
// before (`cursor`, 0 at first), so a walk over many readings steps over
// each row once. Readings out of order still get their right position.
std::uint16_t Rom_PositionFrom(const RomTable& table, std::string_view kana, std::size_t& cursor);
