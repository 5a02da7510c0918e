// What an operation inside the program answers: done, refused, or what
// failed and whether it was for want of memory. The program's own
// operations keep their 1/0 results: at that edge a Status becomes the
// result and, for a failure, its one line on standard error.
#pragma once

#include <cstdint>

#include "host/message.h"

struct [[nodiscard]] Status {
  enum Kind : std::uint8_t { kOk, kRefused, kFailed, kMemory };
  Kind kind = kOk;
  // The catalogue's line that names the operation that failed and what
  // happened (kFailed, kMemory); its %s is the subject given at the edge.
  con::Message message;
  long number = 0;  // the line's %d, where it has one

  static Status Ok() { return {}; }
  // A text or word that is not accepted; the caller says how.
  static Status Refused() { return {kRefused, {}}; }
  static Status Failed(const con::Message& message) { return {kFailed, message}; }
  static Status Memory(const con::Message& message, long number = 0) {
    return {kMemory, message, number};
  }

  bool ok() const { return kind == kOk; }
  bool memory() const { return kind == kMemory; }
};

// Prints the line of a failure on standard error, `subject` (bytes the user
// gave, such as a path) in place of its %s; prints nothing for kOk and
// kRefused. Answers 1 for kOk, else 0.
int Status_Report(const Status& status, std::string_view subject = {});
