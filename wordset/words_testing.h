// Test support: user words made from stored texts, and sets filled with them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "wordset/uws.h"

inline std::unique_ptr<UW> MakeWord(const std::string& kana, const std::string& word,
                                    std::uint16_t pos) {
  auto uw = UW_New();
  EXPECT_EQ(UW_SetKana(*uw, kana), 1) << kana;
  EXPECT_EQ(UW_SetWord(*uw, word), 1) << word;
  UW_SetPos(*uw, pos);
  return uw;
}

inline void Add(UWS& set, const std::string& kana, const std::string& word, std::uint16_t pos) {
  ASSERT_EQ(UWS_AddItem(set, *MakeWord(kana, word, pos)), 1) << kana;
}
