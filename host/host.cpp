#include "host/host.h"

Host Host_Default() {
  using std::chrono::seconds;
  return Host{&File_HostSystem(), &con::StandardSink(), con::Mode::kDos, kRomMarkerPath,
              &Conv_HostPlatform(), LockWait{seconds(1), seconds(30)}};
}

Host& Host_Get() {
  static Host host = Host_Default();
  return host;
}
