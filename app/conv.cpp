#include "app/conv.h"

#include <algorithm>
#include <array>

#include "host/host.h"

namespace {

// One request block and one answer block serve every request of a run.
ConvRegs g_in, g_out;
std::array<char, 12> g_name{};
std::array<char, 12> g_reply{};

void Raise(std::uint8_t cl) {
  g_in.cx = static_cast<std::uint16_t>((g_in.cx & 0xFF00) | cl);
  g_out = Host_Get().conv->Raise(kConvInterrupt, g_in, g_name, g_reply);
}

}  // namespace

void Conv_Reset() {
  g_in = g_out = ConvRegs{};
  g_name.fill(0);
  g_reply.fill(0);
}

int Conv_IsResident(std::uint8_t intno, std::string_view name) {
  std::array<char, 32> found{};
  if (name.size() > found.size()) return 0;
  Host_Get().conv->ReadDeviceName(intno, std::span(found).first(name.size()));
  return std::equal(name.begin(), name.end(), found.begin()) ? 1 : 0;
}

void Conv_CallE0() {
  g_in.ax = 0;
  Raise(0xE0);
}

int Conv_CallE8() {
  Raise(0xE8);
  if (!g_out.carry) return 0;
  switch (g_out.ax) {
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

void Conv_CallE7(std::string_view name) {
  name = name.substr(0, g_name.size() - 1);
  g_name.fill(0);
  std::copy(name.begin(), name.end(), g_name.begin());
  g_reply.fill(0);
  // DS:SI and ES:DI now point at the name and reply buffers.
  g_in.si = 1;
  g_in.di = 2;
  Raise(0xE7);
}

void Conv_CallE1() { Raise(0xE1); }
