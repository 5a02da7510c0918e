#include "app/conv.h"

#include <algorithm>
#include <array>

namespace {

class HostPlatform : public ConvPlatform {
 public:
  void ReadDeviceName(std::uint8_t, std::span<char> out) override {
    std::fill(out.begin(), out.end(), '\0');  // no driver can be resident here
  }
  ConvRegs Raise(std::uint8_t, const ConvRegs& in, std::span<const char, 12>,
                 std::span<char, 12>) override {
    return in;
  }
};

HostPlatform g_host;
ConvPlatform* g_platform = &g_host;

// One request block and one answer block serve every request of a run.
ConvRegs g_in, g_out;
std::array<char, 12> g_name{};
std::array<char, 12> g_reply{};

void Raise(std::uint8_t cl) {
  g_in.cx = static_cast<std::uint16_t>((g_in.cx & 0xFF00) | cl);
  g_out = g_platform->Raise(kConvInterrupt, g_in, g_name, g_reply);
}

}  // namespace

ConvPlatform* Conv_SetPlatform(ConvPlatform* platform) {
  ConvPlatform* old = g_platform;
  g_platform = platform ? platform : &g_host;
  g_in = g_out = ConvRegs{};
  g_name.fill(0);
  return old;
}

int Conv_IsResident(std::uint8_t intno, std::string_view name) {
  std::array<char, 32> found{};
  if (name.size() > found.size()) return 0;
  g_platform->ReadDeviceName(intno, std::span(found).first(name.size()));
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
