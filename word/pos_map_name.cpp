// Part-of-speech names in the form an import compares them in. Desktop
// converters write the same name in full- and half-width forms (ｻｼﾞｪｽﾄのみ,
// 丁寧１接頭語), so a name is folded as Mozc's importer folds it before it is
// looked up: full-width ASCII becomes ASCII, half-width katakana full-width.
// The build tool of the map folds its names with this same code, so that
// the map holds each name only in the form a lookup can find.
#include <array>
#include <cstdint>

#include "host/utf8.h"
#include "word/pos_map.h"

namespace {

// The full-width forms of U+FF61 (｡) to U+FF9F (ﾟ).
constexpr std::array<std::uint16_t, 63> kHalfKanaWide = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
constexpr std::uint32_t kHalfFirst = 0xFF61, kHalfVoiced = 0xFF9E, kHalfSemiVoiced = 0xFF9F;

// The full-width kana that the half-width `base` followed by `mark` make
// together, or 0 when they make none: ｶ to ﾄ and ﾊ to ﾎ lie one below their
// voiced forms (ﾞ), ﾊ to ﾎ two below their semi-voiced ones (ﾟ); ｳﾞ is ヴ.
std::uint32_t Marked(std::uint32_t base, std::uint32_t mark) {
  const std::uint32_t wide = kHalfKanaWide[base - kHalfFirst];
  const bool ha_row = base >= 0xFF8A && base <= 0xFF8E;
  if (mark == kHalfVoiced) {
    if (base == 0xFF73) return 0x30F4;
    if ((base >= 0xFF76 && base <= 0xFF84) || ha_row) return wide + 1;
  } else if (mark == kHalfSemiVoiced && ha_row) {
    return wide + 2;
  }
  return 0;
}

// The text without the spaces around it.
std::string_view Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  return text.substr(from, text.find_last_not_of(" \t") + 1 - from);
}

// The compared form of a folded name: the locale suffix (as in 名詞:ja) and
// the spaces around it dropped.
std::string_view Bare(std::string_view folded) { return Trimmed(folded.substr(0, folded.find(':'))); }

}  // namespace

std::optional<std::string_view> PosMap_Normalized(std::string_view name, std::span<char, kPosNameMax> buffer) {
  // Every character that folds is a three-byte one beginning 0xEF (U+FFxx)
  // or the ideographic space; a name without them is its own fold.
  if (name.find('\xEF') == std::string_view::npos && name.find("\u3000") == std::string_view::npos) {
    const std::string_view bare = Bare(name);
    if (bare.size() > buffer.size()) return std::nullopt;
    return bare;
  }
  std::size_t size = 0;
  auto put = [&](std::uint32_t cp) {
    std::array<char, 4> bytes;
    const std::size_t n = Utf8_Encode(cp, bytes);
    if (size + n > buffer.size()) return false;
    for (std::size_t i = 0; i < n; ++i) buffer[size++] = bytes[i];
    return true;
  };
  while (!name.empty()) {
    std::uint32_t cp = 0;
    const int len = Utf8_CharAt(name, cp);
    if (len <= 0) {  // a byte that begins no character stays as it is
      if (size == buffer.size()) return std::nullopt;
      buffer[size++] = name[0];
      name.remove_prefix(1);
      continue;
    }
    name.remove_prefix(static_cast<std::size_t>(len));
    if (cp >= 0xFF01 && cp <= 0xFF5E) {
      cp -= 0xFEE0;
    } else if (cp == 0x3000) {
      cp = ' ';
    } else if (cp >= kHalfFirst && cp <= kHalfSemiVoiced) {
      std::uint32_t mark = 0, marked = 0;
      if (Utf8_CharAt(name, mark) == 3) marked = Marked(cp, mark);
      if (marked) name.remove_prefix(3);
      cp = marked ? marked : kHalfKanaWide[cp - kHalfFirst];
    }
    if (cp == ':') break;  // the locale suffix, dropped whatever its length
    if (!put(cp)) return std::nullopt;
  }
  return Bare(std::string_view(buffer.data(), size));
}
