// The machine's interrupts as the resident converter's guard uses them: the
// name a device driver keeps beside its interrupt handler, and the raising
// of the converter's interrupt with a register block.
//
// This host has no resident driver, so its platform never finds one and no
// request is ever sent; tests put a driver of their own in the host record.
#pragma once

#include <cstdint>
#include <span>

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

// This host's platform: no driver is ever resident.
ConvPlatform& Conv_HostPlatform();
