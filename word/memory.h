// Memory diagnostics. Every "Not enough memory" line goes through here, so
// a caller can tell a failure for want of memory from a refusal.
#pragma once

#include <string_view>

// Prints `message` (the whole line, line end included) on standard error.
void Mem_Report(std::string_view message);
// How many memory diagnostics have been printed so far.
unsigned Mem_ReportCount();
