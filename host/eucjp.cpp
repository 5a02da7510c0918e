/*
 * Converts between EUC and Shift-JIS by arithmetic on the row and cell that both encodings share,
 * with Jis_Is0208 deciding which cells may be stored. The two readers, EucJp_ToSjisForm and
 * Sjis2004_ToSjisForm, fill the caller's buffer and pass other characters to Unstored, which
 * records them at the current length of the output. Sjis_ToEucJp goes the other way and stops at
 * the first code it cannot write. CellOfSjis serves both Shift-JIS inputs, SjisOfPair the EUC one.
 */
#include "host/eucjp.h"

#include <algorithm>

#include "host/sjis.h"

namespace {

constexpr bool IsEucByte(std::uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

// The Shift-JIS code of the JIS X 0208 row and cell that an EUC-JP pair
// names: two rows share a lead byte, the odd row taking the lower cells.
std::uint16_t SjisOfPair(std::uint8_t first, std::uint8_t second) {
  const unsigned row = first - 0xA0u, cell = second - 0xA0u;  // 1-94 each
  // Rows 1 and 2 give lead 0x81, rows 61 and 62 give 0x9F. From row 63 the base is 0xC0, so that
  // the lead continues at 0xE0 and steps over the one-byte katakana.
  const unsigned lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
  // Trail 0x7F is skipped: in an odd row cell 63 gives 0x7E and cell 64 gives 0x80. An even row
  // starts at 0x9F and ends, for cell 94, at 0xFC.
  const unsigned trail = row % 2 == 1 ? cell + (cell <= 63 ? 0x3F : 0x40) : cell + 0x9E;
  return static_cast<std::uint16_t>(lead << 8 | trail);
}

// A character that the program does not store, at `at` of the form: its
// code points where `set` has it, else the file's `bytes`.
void Unstored(std::size_t at, std::span<const JisChar> set, std::uint32_t euc, std::uint32_t bytes,
              std::vector<Unheld>& unheld) {
  // The lookup key is the EUC form even for a Shift_JIS-2004 file; `bytes` keeps the file's own
  // spelling for a cell that is not found.
  const JisChar* ch = Jis_Find(set, euc);
  unheld.push_back({at, ch ? ch->first : kUnheldBytes | bytes, Unheld::kNoForm});
  // A character of two code points becomes two entries at the same place, the base before its
  // mark.
  if (ch && ch->second) unheld.push_back({at, ch->second, Unheld::kNoForm});
}

// The plane (1 or 2), row and cell of JIS X 0213 that a Shift_JIS-2004
// two-byte code names: plane 1 as in Shift-JIS; plane 2's lead bytes
// 0xF0-0xF4 hold the rows 1, 8, 3, 4, 5, 12, 13, 14, 15 and 78 in pairs,
// 0xF5-0xFC the rows 79-94.
struct JisCell {
  unsigned plane, row, cell;
};
JisCell CellOfSjis(std::uint8_t lead, std::uint8_t trail) {
  const bool high = trail >= 0x9F;
  // The inverse of the trail in SjisOfPair: 0x7E is cell 63, 0x80 is cell 64. The caller must have
  // ruled out 0x7F, which would also come out as cell 64.
  const unsigned cell = high ? trail - 0x9Eu : trail - (trail >= 0x80 ? 0x40u : 0x3Fu);
  if (lead < 0xF0) {
    const unsigned pair = lead <= 0x9F ? lead - 0x81u : lead - 0xC1u;  // 0-46 for rows 1-94
    return {1, pair * 2 + (high ? 2 : 1), cell};
  }
  if (lead <= 0xF4) {
    static constexpr unsigned kRows[5][2] = {{1, 8}, {3, 4}, {5, 12}, {13, 14}, {15, 78}};
    return {2, kRows[lead - 0xF0][high ? 1 : 0], cell};
  }
  return {2, (lead - 0xF5u) * 2 + (high ? 80 : 79), cell};
}

}  // namespace

const JisChar* Jis_Find(std::span<const JisChar> set, std::uint32_t euc) {
  // The binary search needs `set` in ascending order of `euc`. An empty set finds nothing.
  const auto it = std::lower_bound(set.begin(), set.end(), euc, [](const JisChar& c, std::uint32_t e) { return c.euc < e; });
  return it != set.end() && it->euc == euc ? &*it : nullptr;
}

std::size_t EucJp_ToSjisForm(std::string_view euc, JisSet set, std::span<char> buffer, std::vector<Unheld>& unheld,
                             bool& all_text) {
  all_text = true;
  const std::span<const JisChar> beyond = set == JisSet::kJis2004 ? Jis_0213() : Jis_0212();
  std::size_t n = 0;
  for (std::size_t i = 0; i < euc.size();) {
    const auto b = static_cast<std::uint8_t>(euc[i]);
    // Past the end this gives 0, which fails every range test below, so a character cut short
    // falls to the last branch.
    const auto next = [&](std::size_t k) { return i + k < euc.size() ? static_cast<std::uint8_t>(euc[i + k]) : 0; };
    if (b < 0x80) {
      buffer[n++] = euc[i++];
    } else if (IsEucByte(b) && IsEucByte(next(1))) {
      const std::uint32_t pair = static_cast<std::uint32_t>(b << 8 | next(1));
      if (Jis_Is0208(b, next(1))) {
        const std::uint16_t code = SjisOfPair(b, next(1));
        buffer[n++] = static_cast<char>(code >> 8);
        buffer[n++] = static_cast<char>(code & 0xFF);
      } else {
        // EUC-JP's pair beyond JIS X 0208 is no character: none to look up.
        Unstored(n, set == JisSet::kJis2004 ? beyond : std::span<const JisChar>(), pair, pair, unheld);
      }
      i += 2;
    } else if (b == 0x8E && next(1) >= 0xA1 && next(1) <= 0xDF) {
      buffer[n++] = euc[i + 1];
      i += 2;
    } else if (b == 0x8F && IsEucByte(next(1)) && IsEucByte(next(2))) {
      const std::uint32_t bytes = 0x8F0000u | static_cast<std::uint32_t>(next(1) << 8 | next(2));
      Unstored(n, beyond, bytes, bytes, unheld);
      i += 3;
    } else {
      // One byte is dropped and the next is read afresh: in 0xA4 0x41 the 0xA4 goes and the A
      // stays.
      all_text = false;
      ++i;
    }
  }
  return n;
}

std::size_t Sjis2004_ToSjisForm(std::string_view sjis, std::span<char> buffer, std::vector<Unheld>& unheld) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto lead = static_cast<std::uint8_t>(sjis[i]);
    const auto trail = i + 1 < sjis.size() ? static_cast<std::uint8_t>(sjis[i + 1]) : 0;
    // Copying one byte alone lets the byte after it be judged again as a possible lead.
    if (!IsLeadByte(lead) || trail < 0x40 || trail > 0xFC || trail == 0x7F) {
      buffer[n++] = sjis[i++];
      continue;
    }
    const JisCell c = CellOfSjis(lead, trail);
    const auto first = static_cast<std::uint8_t>(0xA0 + c.row), second = static_cast<std::uint8_t>(0xA0 + c.cell);
    if (c.plane == 1 && Jis_Is0208(first, second)) {
      buffer[n++] = sjis[i];
      buffer[n++] = sjis[i + 1];
    } else {
      // Plane 2 takes the 0x8F prefix that EUC-JIS-2004 writes, so both readers look up the same
      // key: 0xF040 becomes 0x8FA1A1.
      const std::uint32_t euc = (c.plane == 2 ? 0x8F0000u : 0) | static_cast<std::uint32_t>(first << 8 | second);
      Unstored(n, Jis_0213(), euc, static_cast<std::uint32_t>(lead << 8 | trail), unheld);
    }
    i += 2;
  }
  return n;
}

std::optional<std::uint16_t> Sjis_ToEucJp(std::string_view sjis, std::string& out) {
  for (std::size_t at = 0; at < sjis.size(); ++at) {
    const auto lead = static_cast<std::uint8_t>(sjis[at]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      continue;
    }
    if (IsHalfKana(lead)) {
      (out += '\x8E') += static_cast<char>(lead);
      continue;
    }
    // A lead byte at the very end is answered as a single byte, below 0x100, like a byte that
    // begins nothing.
    if (!IsLeadByte(lead) || at + 1 == sjis.size()) return lead;
    const auto trail = static_cast<std::uint8_t>(sjis[++at]);
    const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
    // Leads from 0xF0 must stop here, since the plane is not looked at below: 0xF040 is row 1,
    // cell 1 of plane 2 and would be written as 0xA1A1, a plane 1 character.
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC || lead >= 0xF0) return code;
    const JisCell jis = CellOfSjis(lead, trail);
    const auto first = static_cast<std::uint8_t>(0xA0 + jis.row), second = static_cast<std::uint8_t>(0xA0 + jis.cell);
    if (!Jis_Is0208(first, second)) return code;
    (out += static_cast<char>(first)) += static_cast<char>(second);
  }
  return std::nullopt;
}
