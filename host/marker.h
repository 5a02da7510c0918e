// The marker file whose presence selects the revised table of the built-in
// dictionary. On the handheld it is "C:\UNIKBROM.REV"; on this host that
// literal names a file called `C:\UNIKBROM.REV` in the current folder.
#pragma once

inline constexpr const char* kRomMarkerPath = "C:\\UNIKBROM.REV";

// 1 when the marker of the host record (host/host.h) can be opened for
// reading, else 0.
int Host_MarkerPresent();
