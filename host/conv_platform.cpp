/*
 * Gives callers one shared, stateless platform that answers without any driver.
 */
#include "host/conv_platform.h"

#include <algorithm>

namespace {

class HostPlatform : public ConvPlatform {
 public:
  void ReadDeviceName(std::uint8_t, std::span<char> out) override {
    std::fill(out.begin(), out.end(), '\0');  // no driver can be resident here
  }
  ConvRegs Raise(std::uint8_t, const ConvRegs& in, std::span<const char, 12>,
                 std::span<char, 12>) override {
    // Carry comes back as given, and the reply buffer stays unwritten.
    return in;
  }
};

}  // namespace

ConvPlatform& Conv_HostPlatform() {
  // Built on the first call; callers must not delete it.
  static HostPlatform platform;
  return platform;
}
