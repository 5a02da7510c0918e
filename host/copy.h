// Copies of a few bytes, for the texts of words (at most 32 bytes), which a
// call of memcpy costs more than their moving.
#pragma once

#include <cstddef>

// Copies `n` bytes, at most 32, with fixed-size moves that overlap, reading
// and writing only the bytes given.
inline void Copy_Short(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    __builtin_memcpy(to, from, 16);
    __builtin_memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    __builtin_memcpy(to, from, 8);
    __builtin_memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    __builtin_memcpy(to, from, 4);
    __builtin_memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n - 1] = from[n - 1];
    to[n / 2] = from[n / 2];
  }
}
