// Memory diagnostics: the operation that runs out of memory prints its
// catalogue line ("Dict_New(): Not enough memory for filename") and answers
// failure; operations that only pass a failure up answer a Status.
#pragma once

#include <memory>
#include <new>

#include "host/status.h"

// Runs `fn`; when it runs out of memory, answers the memory Status of
// `message` (nothing printed).
template <typename Fn>
Status Mem_Guard(const con::Message& message, Fn fn) {
  try {
    fn();
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Status::Memory(message);
  }
}

// Runs `fn`; when it runs out of memory, prints `message` and answers false.
template <typename Fn>
bool Mem_Try(const con::Message& message, Fn fn) {
  return Status_Report(Mem_Guard(message, fn)) == 1;
}

// A new value-initialised T, or none after `message`.
template <typename T>
std::unique_ptr<T> Mem_New(const con::Message& message) {
  std::unique_ptr<T> p;
  Mem_Try(message, [&] { p = std::make_unique<T>(); });
  return p;
}
