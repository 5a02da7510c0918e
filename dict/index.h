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
#include <string_view>

inline constexpr std::size_t kHeaderSize = 256;
inline constexpr std::size_t kWordAreaSize = 16128;
inline constexpr std::size_t kLearningOffset = 0x4000;
inline constexpr std::size_t kLearningSize = 16384;
inline constexpr std::size_t kDictFileSize = 32768;

// The 80 index characters: digits, capitals and half-width ｱ to ﾜ.
inline constexpr std::string_view IndexChars =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xC6"
    "\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC";
static_assert(IndexChars.size() == 80);

inline constexpr std::string_view kSignature = "NECAI   .SYS";

struct Index {
  std::array<std::uint8_t, kHeaderSize> image{};  // exactly as in the file
};

// Field offsets within the header image.
inline constexpr std::size_t kEndField = 0x10;
inline constexpr std::size_t kOffsetField = 0x12;  // 82 words
inline constexpr std::size_t kTailField = 0xB6;    // 37 words

std::unique_ptr<Index> Index_New();
void Index_Delete(std::unique_ptr<Index> index);

// 1 when 256 bytes were read and they carry the signature; 0 with a message
// otherwise; -1 when the read itself failed (no message).
int Index_Read(Index& index, int handle);
// The byte count the file layer reports.
long Index_Write(const Index& index, int handle);

std::uint16_t Index_GetOffset(const Index& index, int k);  // 0..81, bias included
void Index_SetOffset(Index& index, std::uint8_t k, std::uint16_t n);  // n within the area
void Index_SetEnd(Index& index, std::uint16_t n);
std::uint16_t Index_GetEnd(const Index& index);
float Index_Rate(const Index& index);

// The message of a file that is not a user dictionary.
void Index_NotUserDictionary();
