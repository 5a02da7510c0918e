// EUC-JP, the encoding of SKK dictionaries, as the program's Shift-JIS.
//
// EUC-JP's JIS X 0208 pairs (both bytes 0xA1-0xFE) and Shift-JIS's two-byte
// codes are the same row and cell of one table, so a pair maps onto its code
// by arithmetic, rows no character set fills included; half-width katakana
// after SS2 (0x8E) are the one-byte codes of JIS X 0201 that Shift-JIS has.
// JIS X 0212 after SS3 (0x8F) has no Shift-JIS form at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/utf8.h"

// A JIS X 0212 character is handed on as unheld (kNoForm) with this plus
// its two bytes as its code point: above Unicode, so that no code point is
// taken for it, and shown as its three bytes.
inline constexpr std::uint32_t kEucJis0212Base = 0x8F0000;

// The Shift-JIS form of the EUC-JP text `euc`, written into `buffer` (at
// least as long as `euc`: no form is longer): its length, each JIS X 0212
// character appended to `unheld`, placed in the form. None when a byte is
// no EUC-JP: a lone byte 0x80-0xA0 or 0xFF, a pair cut short, SS2 before
// anything but half-width katakana.
std::optional<std::size_t> EucJp_ToSjisForm(std::string_view euc, std::span<char> buffer, std::vector<Unheld>& unheld);
