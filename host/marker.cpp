#include "host/marker.h"

#include "host/host.h"

bool Host_MarkerPresent() {
  Host& host = Host_Get();
  // Opened, never read. The file layer opens without waiting, so a FIFO of
  // that name does not hang us.
  if (!host.marker_seen) host.marker_seen = FileHandle(File_Open(host.marker, kFileRead)).is_open();
  return *host.marker_seen;
}
