// Byte classes of Shift-JIS, shared by the host's conversions and the word
// model's stored forms.
#pragma once

#include <cstdint>

constexpr bool IsLeadByte(std::uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool IsControlByte(std::uint8_t b) { return b <= 0x1F || b == 0x7F; }
constexpr bool IsHalfKana(std::uint8_t b) { return b >= 0xA6 && b <= 0xDF; }

// A two-byte code as a stored written form holds one: a lead byte and a byte
// after it that is no control byte.
constexpr bool IsTwoByteCode(std::uint16_t code) {
  return IsLeadByte(static_cast<std::uint8_t>(code >> 8)) &&
         !IsControlByte(static_cast<std::uint8_t>(code & 0xFF));
}
