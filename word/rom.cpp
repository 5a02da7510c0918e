#include "word/rom.h"

#include <algorithm>

#include "host/marker.h"

bool Rom_MarkerPresent() { return Host_MarkerPresent(); }

std::uint16_t Rom_PositionIn(const RomTable& table, std::string_view kana) {
  if (kana.empty()) return 8;  // no row is empty: every row orders after it
  // Rows of a lower first byte all order before the reading, rows of a
  // higher one after it: only the rows of its own first byte are searched.
  const auto b = static_cast<std::uint8_t>(kana[0]);
  const KanaKey* lo = table.keys + table.first[b];
  const KanaKey* hi = table.keys + table.first[b + 1];
  const KanaKey key = Kana_Key(kana);
  // A row is at most 16 bytes: with the key of a longer reading it orders
  // before it, not level.
  const KanaKey* at = kana.size() > 16 ? std::upper_bound(lo, hi, key) : std::lower_bound(lo, hi, key);
  std::size_t before = static_cast<std::size_t>(at - table.keys);
  // A single-character row is the first reading of the next position.
  bool single = kana.size() == 1 && at != hi && *at == key;
  return static_cast<std::uint16_t>(8 + before + (single ? 1 : 0));
}

std::uint16_t Rom_PositionFrom(const RomTable& table, std::string_view kana, std::size_t& cursor) {
  if (kana.empty() || kana.size() > 16) return Rom_PositionIn(table, kana);
  const auto b = static_cast<std::uint8_t>(kana[0]);
  const std::size_t lo = table.first[b], hi = table.first[b + 1];
  const KanaKey key = Kana_Key(kana);
  std::size_t at = std::clamp(cursor, lo, hi);
  // From a row past the reading's place (a reading out of order), afresh.
  if (at > lo && !(table.keys[at - 1] < key)) at = lo;
  // A few rows one by one (a walk over many readings steps over few), then
  // by bisection.
  const std::size_t stop = std::min(hi, at + 8);
  while (at < stop && table.keys[at] < key) ++at;
  if (at == stop && at < hi && table.keys[at] < key)
    at = static_cast<std::size_t>(std::lower_bound(table.keys + at, table.keys + hi, key) - table.keys);
  cursor = at;
  const bool single = kana.size() == 1 && at != hi && table.keys[at] == key;
  return static_cast<std::uint16_t>(8 + at + (single ? 1 : 0));
}

const RomTable& Rom_Table() { return Rom_MarkerPresent() ? RomBoundsRev : RomBounds; }

std::uint16_t Rom_Position(std::string_view kana) { return Rom_PositionIn(Rom_Table(), kana); }
