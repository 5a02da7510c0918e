/*
 * Sends requests to the resident converter through the host's ConvPlatform, with the caller's
 * ConvBlocks carrying registers from one request to the next.
 */
#include "app/conv.h"

#include <algorithm>
#include <array>

#include "host/host.h"

namespace {

void Raise(ConvBlocks& blocks, std::uint8_t cl) {
  // Only CL changes; the answer goes to `out`, so the driver's registers are not sent back.
  blocks.in.cx = static_cast<std::uint16_t>((blocks.in.cx & 0xFF00) | cl);
  blocks.out = Host_Get().conv->Raise(kConvInterrupt, blocks.in, blocks.name, blocks.reply);
}

}  // namespace

bool Conv_IsResident(std::uint8_t intno, std::string_view name) {
  std::array<char, 32> found{};
  // A longer name would make first() overrun the array.
  if (name.size() > found.size()) return false;
  Host_Get().conv->ReadDeviceName(intno, std::span(found).first(name.size()));
  return std::equal(name.begin(), name.end(), found.begin());
}

void Conv_CallE0(ConvBlocks& blocks) {
  blocks.in.ax = 0;
  Raise(blocks, 0xE0);
}

int Conv_CallE8(ConvBlocks& blocks) {
  Raise(blocks, 0xE8);
  if (!blocks.out.carry) return 0;
  // All of AX counts: 0x010E gives -1, not 14.
  switch (blocks.out.ax) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 0x0E:
      return 14;
    default:
      return -1;
  }
}

void Conv_CallE7(ConvBlocks& blocks, std::string_view name) {
  // Cut to 11 bytes, so the zero fill leaves a closing NUL.
  name = name.substr(0, blocks.name.size() - 1);
  blocks.name.fill(0);
  std::copy(name.begin(), name.end(), blocks.name.begin());
  blocks.reply.fill(0);
  // DS:SI and ES:DI now point at the name and reply buffers.
  blocks.in.si = 1;
  blocks.in.di = 2;
  Raise(blocks, 0xE7);
}

void Conv_CallE1(ConvBlocks& blocks) { Raise(blocks, 0xE1); }
