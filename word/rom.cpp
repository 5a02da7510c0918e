#include "word/rom.h"

#include <algorithm>

#include "host/marker.h"

int Rom_MarkerPresent() { return Host_MarkerPresent(); }

std::uint16_t Rom_PositionIn(const RomTable& table, std::string_view kana) {
  // Rows are in ascending byte order; string_view compares bytes unsigned.
  const std::string_view* first = table.rows;
  const std::string_view* last = table.rows + table.count;
  const std::string_view* at = std::lower_bound(first, last, kana);
  std::size_t before = static_cast<std::size_t>(at - first);
  // A single-character row is the first reading of the next position.
  bool single = at != last && *at == kana && kana.size() == 1;
  return static_cast<std::uint16_t>(8 + before + (single ? 1 : 0));
}

std::uint16_t Rom_Position(std::string_view kana) {
  return Rom_PositionIn(Rom_MarkerPresent() ? RomBoundsRev : RomBounds, kana);
}
