// The user dictionary file and its 256-byte header.
//
//   0x0000  256 bytes    header: signature, end, 82 offsets, 37 tail words
//   0x0100  16128 bytes  word area: one bucket per index character
//   0x4000  16384 bytes  learning area, never interpreted
//
// Positions in the header are file offsets (256 + position in the word
// area), 16-bit, low byte first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "host/status.h"

inline constexpr std::size_t kHeaderSize = 256;
inline constexpr std::size_t kWordAreaSize = 16128;
inline constexpr std::size_t kLearningOffset = 0x4000;
inline constexpr std::size_t kLearningSize = 16384;
inline constexpr std::size_t kDictFileSize = 32768;
// An entry of the word area takes six bytes at least (a two-byte written
// form, the code and the position, its reading left out), so no word area
// holds more words than this.
inline constexpr std::size_t kLeastEntryBytes = 6;
inline constexpr int kWordAreaMostWords = static_cast<int>(kWordAreaSize / kLeastEntryBytes);

// The 80 index characters: digits, capitals and half-width ｱ to ﾜ.
inline constexpr std::array<char, 80> kIndexCharArray = [] {
  std::array<char, 80> chars{};
  std::size_t n = 0;
  for (char c = '0'; c <= '9'; ++c) chars[n++] = c;
  for (char c = 'A'; c <= 'Z'; ++c) chars[n++] = c;
  for (int b = 0xB1; b <= 0xDC; ++b) chars[n++] = static_cast<char>(b);  // ｱ to ﾜ
  return chars;
}();
inline constexpr std::string_view IndexChars(kIndexCharArray.data(), kIndexCharArray.size());
static_assert(IndexChars.size() == 80);

inline constexpr std::string_view kSignature = "NECAI   .SYS";
// The signature and the zero byte that ends it: what a dictionary file
// begins with.
inline constexpr std::size_t kSignatureBytes = kSignature.size() + 1;

struct Index {
  std::array<std::uint8_t, kHeaderSize> image{};  // exactly as in the file
};

// Field offsets within the header image.
inline constexpr std::size_t kEndField = 0x10;
inline constexpr std::size_t kOffsetField = 0x12;  // 82 words
inline constexpr std::size_t kTailField = 0xB6;    // 37 words

// Whether `bytes` begin with the signature.
bool Index_HasSignature(std::span<const std::uint8_t> bytes);

// A new header (the signature, an empty word area), or none when memory
// runs out (kNoMemoryIndex).
std::unique_ptr<Index> Index_New();

// Reads the header from the bytes at the start of the file, as far as they
// were read: kNotUserDictionary when they are fewer than 256 or lack the
// signature (the image untouched).
Status Index_Read(Index& index, std::span<const std::uint8_t> bytes);

std::uint16_t Index_GetOffset(const Index& index, int k);  // 0..81, bias included
void Index_SetOffset(Index& index, std::uint8_t k, std::uint16_t n);  // n within the area
void Index_SetEnd(Index& index, std::uint16_t n);
inline std::uint16_t Index_GetEnd(const Index& index) {
  return static_cast<std::uint16_t>(index.image[kEndField] | index.image[kEndField + 1] << 8);
}
float Index_Rate(const Index& index);
