// The marker file whose presence selects the revised table of the built-in
// dictionary. On the handheld it is "C:\UNIKBROM.REV"; on this host that
// literal names a file called `C:\UNIKBROM.REV` in the current folder.
//
// A command looks for the marker once, the first time it needs a position,
// and keeps to that answer: one command writes one file, and the converter
// reads a file with one table, so positions of two tables in one file (the
// marker made or removed while the command runs) would be wrong.
#pragma once

inline constexpr const char* kRomMarkerPath = "C:\\UNIKBROM.REV";

// Whether the marker of the host record (host/host.h) could be opened for
// reading, on the record's file system, the first time the command asked.
bool Host_MarkerPresent();
