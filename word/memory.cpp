/*
 * Prints diagnostics and counts them in one total that never resets.
 */
#include "word/memory.h"

#include "word/console.h"

namespace {
unsigned g_reports = 0;
}

void Mem_Report(std::string_view message) {
  ++g_reports;
  con::Put(con::kErr, message);
}

unsigned Mem_ReportCount() { return g_reports; }
