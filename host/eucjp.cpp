#include "host/eucjp.h"

namespace {

constexpr bool IsEucByte(std::uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

// The Shift-JIS code of the JIS X 0208 row and cell that an EUC-JP pair
// names: two rows share a lead byte, the odd row taking the lower cells.
std::uint16_t SjisOfPair(std::uint8_t first, std::uint8_t second) {
  const unsigned row = first - 0xA0u, cell = second - 0xA0u;  // 1-94 each
  const unsigned lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
  const unsigned trail = row % 2 == 1 ? cell + (cell <= 63 ? 0x3F : 0x40) : cell + 0x9E;
  return static_cast<std::uint16_t>(lead << 8 | trail);
}

}  // namespace

std::optional<std::size_t> EucJp_ToSjisForm(std::string_view euc, std::span<char> buffer, std::vector<Unheld>& unheld) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < euc.size();) {
    const auto b = static_cast<std::uint8_t>(euc[i]);
    const auto next = [&](std::size_t k) { return i + k < euc.size() ? static_cast<std::uint8_t>(euc[i + k]) : 0; };
    if (b < 0x80) {
      buffer[n++] = euc[i++];
    } else if (IsEucByte(b) && IsEucByte(next(1))) {
      const std::uint16_t code = SjisOfPair(b, next(1));
      buffer[n++] = static_cast<char>(code >> 8);
      buffer[n++] = static_cast<char>(code & 0xFF);
      i += 2;
    } else if (b == 0x8E && next(1) >= 0xA1 && next(1) <= 0xDF) {
      buffer[n++] = euc[i + 1];
      i += 2;
    } else if (b == 0x8F && IsEucByte(next(1)) && IsEucByte(next(2))) {
      unheld.push_back({n, kEucJis0212Base | static_cast<std::uint32_t>(next(1) << 8 | next(2)), Unheld::kNoForm});
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return n;
}
