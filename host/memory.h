// Want of memory: an operation that runs out answers the memory Status of
// its diagnostic ("Dict_New(): Not enough memory for filename"), which the
// reporter prints; nothing here prints.
#pragma once

#include <memory>
#include <new>

#include "host/status.h"

// Runs `fn`; when it runs out of memory, answers the memory Status of `code`.
template <typename Fn>
Status Mem_Guard(Err code, Fn fn) {
  try {
    fn();
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Status::Memory(code);
  }
}

// A new value-initialised T, or none when memory runs out.
template <typename T>
std::unique_ptr<T> Mem_New() {
  try {
    return std::make_unique<T>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A new default-initialised T, whose members without an initialiser are
// left unset rather than zeroed (a buffer that only a later step fills),
// or none when memory runs out.
template <typename T>
std::unique_ptr<T> Mem_NewUnset() {
  try {
    return std::make_unique_for_overwrite<T>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
