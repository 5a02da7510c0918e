// The resident kana-kanji converter: the device driver "YS$KANJI", reached
// through software interrupt DCh. Around every command the program tells it
// that the user dictionary is about to change and that it has changed.
//
// The interrupts are the host record's ConvPlatform (host/conv_platform.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "host/conv_platform.h"

// Clears the request and answer blocks, as at the start of a run.
void Conv_Reset();

inline constexpr std::uint8_t kConvInterrupt = 0xDC;
inline constexpr std::string_view kConvDriverName = "YS$KANJI";

int Conv_IsResident(std::uint8_t intno, std::string_view name);
void Conv_CallE0();
// 0 (carry clear), 1, 2 or 14 (carry set with that AX), else -1.
int Conv_CallE8();
// `name` of at most 11 bytes; the empty name when none.
void Conv_CallE7(std::string_view name = {});
void Conv_CallE1();
