// The word area: 80 buckets back to back, one per index character, each a
// plain run of entries
//
//   [reading] written-form pos:2 rompos:2
//
// delimited by byte classes alone: a reading never holds a lead byte, a
// written form never a control byte, and the reading is left out when it
// equals the one of the entry before it.
#include <algorithm>

#include "dict/dict.h"
#include "dict/file.h"
#include "word/console.h"
#include "word/text.h"

namespace {

// One range at a time is read here, with a zero byte after it.
std::array<std::uint8_t, kWordAreaSize + 1> g_bucket;

std::string_view Bytes(std::span<const std::uint8_t> b, std::size_t from, std::size_t to) {
  return std::string_view(reinterpret_cast<const char*>(b.data()) + from, to - from);
}

// "INDEX(%c) の登録単語を切り捨てます．\n"
void CutMessage(char c) {
  con::Put(con::kErr, "INDEX(");
  con::Put(con::kErr, std::string_view(&c, 1));
  con::Put(con::kErr,
           ") \x82\xCC\x93\x6F\x98\x5E\x92\x50\x8C\xEA\x82\xF0\x90\xD8\x82\xE8\x8E\xCC\x82\xC4"
           "\x82\xDC\x82\xB7\x81\x44\n");
}

}  // namespace

int Dict_RangesValid(const Index& index) {
  for (int k = 0; k <= 80; ++k)
    if (Index_GetOffset(index, k + 1) < Index_GetOffset(index, k)) return 0;
  return Index_GetOffset(index, 81) - Index_GetOffset(index, 0) <= static_cast<int>(kWordAreaSize);
}

int Dict_ReadWords(const Index& index, int handle, UWS& set) {
  if (!Dict_RangesValid(index)) return kWordsShort;
  for (int k = 0; k <= 80; ++k) {
    std::size_t n = Index_GetOffset(index, k + 1) - Index_GetOffset(index, k);
    if (n == 0) continue;
    long got = File_Read(handle, std::span(g_bucket).first(n));
    if (got < 0) return kWordsReadError;
    if (static_cast<std::size_t>(got) != n) return kWordsShort;
    g_bucket[n] = 0;
    int r = Dict_DecodeBucket(std::span(g_bucket).first(n), set);
    if (r != kWordsRead) return r;
  }
  return kWordsRead;
}

int Dict_DecodeBucket(std::span<const std::uint8_t> bytes, UWS& set) {
  const std::size_t n = bytes.size();
  auto at = [&](std::size_t i) -> std::uint8_t { return i < n ? bytes[i] : 0; };
  bool in_word = false;
  std::size_t s = 0;
  std::string_view reading;  // the last reading decoded
  std::unique_ptr<UW> w;
  auto begin_word = [&]() {
    w = UW_New();
    return w && UW_SetKana(*w, reading);
  };
  for (std::size_t p = 0; p < n;) {
    std::uint8_t b = bytes[p];
    if (!in_word && IsLeadByte(b)) {
      reading = Bytes(bytes, s, p);
      if (!begin_word()) return kWordsBroken;
      in_word = true;
      s = p++;
    } else if (in_word && IsControlByte(b)) {
      if (!UW_SetWord(*w, Bytes(bytes, s, p))) return kWordsBroken;
      UW_SetPos(*w, static_cast<std::uint16_t>(b | at(p + 1) << 8));
      if (!UWS_AddItem(set, *w)) return kWordsBroken;
      w.reset();
      in_word = false;
      s = p + 4;
      if (s < n && IsLeadByte(bytes[s])) {
        // The next entry shares this reading.
        if (!begin_word()) return kWordsBroken;
        in_word = true;
      }
      p += 5;
    } else {
      ++p;
    }
  }
  return kWordsRead;
}

void Dict_EncodeWords(Dict& dict, const UWS& set, std::span<std::uint8_t, kWordAreaSize> area) {
  std::fill(area.begin(), area.end(), 0);
  Index& index = *dict.index;
  std::size_t used = 0;
  bool full = false;
  std::string_view prev;
  for (std::size_t k = 0; k < IndexChars.size(); ++k) {
    const char c = IndexChars[k];
    const auto slot = static_cast<std::uint8_t>(k);
    if (!full) {
      std::size_t len = UWS_BucketSize(set, c, prev);
      // The last bucket may not end exactly at the end of the area.
      bool fits = k + 1 < IndexChars.size() ? used + len <= kWordAreaSize
                                            : len == 0 || used + len < kWordAreaSize;
      if (fits) {
        Index_SetOffset(index, slot, static_cast<std::uint16_t>(used));
        UWS_EncodeBucket(set, area.subspan(used, len), c, prev);
        used += len;
        continue;
      }
      full = true;
    }
    CutMessage(c);
    Index_SetOffset(index, slot, static_cast<std::uint16_t>(used));
  }
  Index_SetEnd(index, static_cast<std::uint16_t>(used));
  Index_SetOffset(index, 80, static_cast<std::uint16_t>(used));
  Index_SetOffset(index, 81, static_cast<std::uint16_t>(used));
}
