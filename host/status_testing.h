// Test support: a Status compared with 1 (done) or 0 (anything else), as
// the 1/0 results of the program's operations are, or with the Status a
// test expects, in all it tells; shown by its code.
#pragma once

#include <ostream>

#include "host/status.h"

inline bool operator==(const Status& st, int result) { return (st.ok() ? 1 : 0) == result; }

// Alike in their kind, code, number, reason and detail.
inline bool operator==(const Status& a, const Status& b) {
  return a.kind == b.kind && a.code == b.code && a.number == b.number && a.error == b.error && a.detail == b.detail;
}

inline void PrintTo(const Status& st, std::ostream* os) {
  *os << "Status{kind " << static_cast<int>(st.kind) << ", code " << static_cast<int>(st.code) << ", number "
      << st.number << ", error " << st.error << ", detail \"" << st.detail << "\"}";
}
