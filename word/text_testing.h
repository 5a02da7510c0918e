// Test support for the rules of word/text.h: the stored forms as strings,
// and the rule of a reading the long way, folded whole and then asked each
// rule in turn, which Kana_Store, folding and checking at once, must agree
// with on every text, its refusal included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/sjis.h"
#include "word/text.h"

inline std::optional<std::string> Kana_ToStored(std::string_view text) {
  char buffer[kMaxKanaBytes];
  const StoredText stored = Kana_Store(text, buffer);
  if (!stored) return std::nullopt;
  return std::string(stored.form);
}

inline std::optional<std::string> Word_ToStored(std::string_view text) {
  char buffer[kMaxWordBytes];
  const StoredText stored = Word_Store(text, buffer);
  if (!stored) return std::nullopt;
  return std::string(stored.form);
}

// The refusal of a reading as typed, the long way: the first character
// that folds to bytes no reading holds, else the folded length, else the
// first character, else none.
inline Refusal Kana_RefusalTheLongWay(std::string_view text) {
  auto size_at = [&](std::size_t at) {
    return IsLeadByte(static_cast<std::uint8_t>(text[at])) && at + 1 < text.size() ? 2u : 1u;
  };
  auto holds = [](std::string_view folded) {
    for (char c : folded)
      if (!ByteIs(static_cast<std::uint8_t>(c), kByteReading)) return false;
    return true;
  };
  for (std::size_t at = 0; at < text.size(); at += size_at(at))
    if (!holds(Kana_Fold(text.substr(at, size_at(at))))) return {Reason::kKanaChar, 0, at, size_at(at)};
  const std::string folded = Kana_Fold(text);
  if (folded.size() > kMaxKanaBytes) return {Reason::kKanaLong, static_cast<long>(folded.size()), 0, 0};
  if (!folded.empty() && ByteIs(static_cast<std::uint8_t>(folded[0]), kByteNoFirst))
    return {Reason::kKanaFirst, 0, 0, size_at(0)};
  return {};
}
