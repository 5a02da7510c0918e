// JIS X 0208, JIS X 0213 and JIS X 0212 as constant tables: host/data/
// embed_table.cpp makes them at build time from host/data/jis.txt (generated
// once from glibc's iconv by tools/make_table.py). The program stores
// a JIS X 0208 cell as the Shift-JIS code of its row and cell; it knows the
// other characters of an EUC-JP or EUC-JIS-2004 file only by their code
// points, to name them where it refuses them (host/eucjp.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kJisCells = 94 * 94;

// A character of one of the sets beyond JIS X 0208, by its EUC bytes
// (0xA9A1 for a pair, 0x8FA1A1 after 0x8F): one code point, or a letter
// and its combining mark (`second`, else 0).
struct JisChar {
  std::uint32_t euc;
  std::uint32_t first, second;
};

// Bit (row - 1) * 94 + (cell - 1): the cells JIS X 0208 fills.
extern const std::uint8_t kJis0208Cells[(kJisCells + 7) / 8];
// By `euc`, ascending.
extern const JisChar kJis0213Chars[];
extern const std::size_t kJis0213CharCount;
extern const JisChar kJis0212Chars[];
extern const std::size_t kJis0212CharCount;

// Whether the EUC pair `first` `second` (each 0xA1-0xFE) is a JIS X 0208
// character.
inline bool Jis_Is0208(std::uint8_t first, std::uint8_t second) {
  const std::size_t cell = std::size_t{first - 0xA1u} * 94 + (second - 0xA1u);
  return (kJis0208Cells[cell / 8] >> (cell % 8) & 1) != 0;
}

// The character of `set` (kJis0213Chars or kJis0212Chars) that `euc`
// names, or null.
const JisChar* Jis_Find(std::span<const JisChar> set, std::uint32_t euc);
inline std::span<const JisChar> Jis_0213() { return {kJis0213Chars, kJis0213CharCount}; }
inline std::span<const JisChar> Jis_0212() { return {kJis0212Chars, kJis0212CharCount}; }
