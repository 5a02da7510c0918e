#include "host/marker.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/host.h"

int Host_MarkerPresent() {
  // Opened, never read; O_NONBLOCK keeps a FIFO of that name from hanging us.
  int fd = ::open(Host_Get().marker.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  ::close(fd);
  return 1;
}
