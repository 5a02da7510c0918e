// CP932 and Unicode as constant tables: host/data/embed_table.cpp makes
// them at build time from the table host/data/cp932.txt (generated once from
// glibc's iconv by tools/make_table.py), so that every build converts alike
// and the program needs no iconv (and no character-set modules) to run.
// host/utf8.h builds its conversions on these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/sjis.h"

inline constexpr std::uint16_t kCp932None = 0xFFFF;     // no character, no code
inline constexpr std::uint16_t kCp932Dropped = 0xFFFE;  // a code point taken for no code
inline constexpr std::size_t kCp932Leads = 60;       // lead bytes 0x81-0x9F and 0xE0-0xFC
inline constexpr std::size_t kCp932Pages = 0x1100;   // the code points, 256 a page

// 0 to 59 for a lead byte.
constexpr std::size_t Cp932_LeadIndex(std::uint8_t lead) {
  return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31;
}

extern const std::uint16_t kCp932FromByte[128];
extern const std::uint16_t kCp932FromPair[kCp932Leads * 256];
extern const std::uint16_t kCp932PageOf[kCp932Pages];
extern const std::size_t kCp932PageCount;
extern const std::uint16_t kCp932ToCode[];

// The character of byte `b` (0x80 to 0xFF) on its own, or kCp932None.
inline std::uint16_t Cp932_FromByte(std::uint8_t b) { return kCp932FromByte[b - 0x80]; }

// The character of the two-byte code `lead` `trail` (a lead byte, a byte that
// is no control byte) when that character comes back as the same code, else
// kCp932None.
inline std::uint16_t Cp932_FromPair(std::uint8_t lead, std::uint8_t trail) {
  return kCp932FromPair[Cp932_LeadIndex(lead) * 256 + trail];
}

// The code of code point `cp` (a code below 0x100 is one byte), kCp932None,
// or kCp932Dropped for one that a conversion passes over without a trace.
// No code is longer than the UTF-8 form of its code point: an ASCII code
// point is its own byte (embed_table refuses a table that says otherwise).
inline std::uint16_t Cp932_FromCodePoint(std::uint32_t cp) {
  if (cp >= 0x110000) return kCp932None;
  return kCp932ToCode[std::size_t{kCp932PageOf[cp >> 8]} * 256 + (cp & 0xFF)];
}
