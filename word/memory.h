// Memory diagnostics. Every "Not enough memory" line goes through here, so
// a caller can tell a failure for want of memory from a refusal.
#pragma once

#include <memory>
#include <new>
#include <string_view>

// Prints `message` (the whole line, line end included) on standard error.
void Mem_Report(std::string_view message);
// How many memory diagnostics have been printed so far.
unsigned Mem_ReportCount();

// Runs `fn`; when it runs out of memory, prints `message` and answers false.
template <typename Fn>
bool Mem_Try(std::string_view message, Fn fn) {
  try {
    fn();
    return true;
  } catch (const std::bad_alloc&) {
    Mem_Report(message);
    return false;
  }
}

// A new value-initialised T, or none after `message`.
template <typename T>
std::unique_ptr<T> Mem_New(std::string_view message) {
  std::unique_ptr<T> p;
  Mem_Try(message, [&] { p = std::make_unique<T>(); });
  return p;
}
