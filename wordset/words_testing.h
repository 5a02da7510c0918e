// Test support: user words made from stored texts, and sets filled with them;
// the one byte of a half-width character, as index characters are given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/sjis_testing.h"
#include "host/status_testing.h"
#include "wordset/uws.h"

inline std::unique_ptr<UW> MakeWord(const std::string& kana, const std::string& word,
                                    std::uint16_t code) {
  auto uw = UW_New();
  EXPECT_EQ(UW_SetKana(*uw, kana), 1) << kana;
  EXPECT_EQ(UW_SetWord(*uw, word), 1) << word;
  UW_SetPos(*uw, code);
  return uw;
}

inline void Add(UWS& set, const std::string& kana, const std::string& word, std::uint16_t code) {
  ASSERT_EQ(UWS_AddItem(set, *MakeWord(kana, word, code)), 1) << kana;
}

// Whether the set holds a word equal to `w`, enabled.
inline bool Holds(const UWS& set, const UWView& w) {
  for (std::uint16_t code : UWS_CodesOf(set, w))
    if (code == w.Code) return true;
  return false;
}

// The Shift-JIS byte of one half-width character: SjisByte("ｶ") is 0xB6.
inline char SjisByte(std::string_view utf8) {
  const std::string sjis = Sjis(utf8);
  EXPECT_EQ(sjis.size(), 1u) << utf8;
  return sjis.empty() ? '\0' : sjis.front();
}

// The bytes UWS_EncodeBucket would write for the bucket of `c`, from `prev`,
// worked out word by word: the reference the one walk of UWS_BucketSizes is
// checked against.
inline std::size_t UWS_BucketSize(const UWS& set, char c, std::string_view prev) {
  std::size_t total = 0;
  for (const UWView& uw : UWS_Words(set)) {
    if (!UW_KanaStartsWith(uw, c)) continue;
    total += UW_PackedSize(uw, prev);
    prev = uw.Kana;
  }
  return total;
}
