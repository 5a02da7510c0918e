// The resident kana-kanji converter: the device driver "YS$KANJI", reached
// through software interrupt DCh. Around every command the program tells it
// that the user dictionary is about to change and that it has changed.
//
// The interrupts are the host record's ConvPlatform (host/conv_platform.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/conv_platform.h"

// The request and answer blocks: one set serves every request of a run, so
// that what one request leaves in them goes out with the next. A run starts
// with them cleared.
struct ConvBlocks {
  ConvRegs in, out;
  std::array<char, 12> name{};
  std::array<char, 12> reply{};
};

inline constexpr std::uint8_t kConvInterrupt = 0xDC;
inline constexpr std::string_view kConvDriverName = "YS$KANJI";

bool Conv_IsResident(std::uint8_t intno, std::string_view name);
void Conv_CallE0(ConvBlocks& blocks);
// 0 (carry clear), 1, 2 or 14 (carry set with that AX), else -1.
int Conv_CallE8(ConvBlocks& blocks);
// `name` of at most 11 bytes; the empty name when none.
void Conv_CallE7(ConvBlocks& blocks, std::string_view name = {});
void Conv_CallE1(ConvBlocks& blocks);
