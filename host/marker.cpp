#include "host/marker.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/host.h"

namespace {

int Probe(const std::string& path) {
  // Opened, never read; O_NONBLOCK keeps a FIFO of that name from hanging us.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  ::close(fd);
  return 1;
}

}  // namespace

int Host_MarkerPresent() {
  Host& host = Host_Get();
  if (!host.marker_seen) host.marker_seen = Probe(host.marker) == 1;
  return *host.marker_seen ? 1 : 0;
}
