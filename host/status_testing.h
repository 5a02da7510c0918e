// Test support: a Status compared with 1 (done) or 0 (anything else), as
// the 1/0 results of the program's operations are, and shown by its code.
#pragma once

#include <ostream>

#include "host/status.h"

inline bool operator==(const Status& st, int result) { return (st.ok() ? 1 : 0) == result; }

inline void PrintTo(const Status& st, std::ostream* os) {
  *os << "Status{kind " << static_cast<int>(st.kind) << ", code " << static_cast<int>(st.code) << ", number "
      << st.number << "}";
}
