#include "host/host.h"

Host Host_Default() {
  return Host{&File_HostSystem(), &con::StandardSink(), con::Mode::kDos, kRomMarkerPath,
              &Conv_HostPlatform()};
}

Host& Host_Get() {
  static Host host = Host_Default();
  return host;
}
