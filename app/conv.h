// The resident kana-kanji converter: the device driver "YS$KANJI", reached
// through software interrupt DCh. Around every command the program tells it
// that the user dictionary is about to change and that it has changed.
//
// The interrupts sit behind ConvPlatform. This host has no resident driver,
// so its platform never finds one and no request is ever sent; tests put a
// driver of their own underneath.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct ConvRegs {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;
};

class ConvPlatform {
 public:
  virtual ~ConvPlatform() = default;
  // Fills `out` with the bytes from offset 10 of the segment that holds the
  // handler of interrupt `intno` (where a device driver keeps its name).
  virtual void ReadDeviceName(std::uint8_t intno, std::span<char> out) = 0;
  // Raises interrupt `intno`. `name` and `reply` are the 12-byte buffers
  // that DS:SI and ES:DI point to once a request has set them.
  virtual ConvRegs Raise(std::uint8_t intno, const ConvRegs& in, std::span<const char, 12> name,
                         std::span<char, 12> reply) = 0;
};

// Installs `platform` (nullptr: the host's, which has no driver); resets the
// register blocks. Returns the one it replaces.
ConvPlatform* Conv_SetPlatform(ConvPlatform* platform);

inline constexpr std::uint8_t kConvInterrupt = 0xDC;
inline constexpr std::string_view kConvDriverName = "YS$KANJI";

int Conv_IsResident(std::uint8_t intno, std::string_view name);
void Conv_CallE0();
// 0 (carry clear), 1, 2 or 14 (carry set with that AX), else -1.
int Conv_CallE8();
// `name` of at most 11 bytes; the empty name when none.
void Conv_CallE7(std::string_view name = {});
void Conv_CallE1();
