// The word area: 80 buckets back to back, one per index character, each a
// plain run of entries
//
//   [reading] written-form code:2 position:2
//
// delimited by byte classes alone: a reading never holds a lead byte, a
// written form never a control byte, and the reading is left out when it
// equals the one of the entry before it.
#include <algorithm>

#include "dict/dict.h"
#include "host/memory.h"
#include "word/text.h"

namespace {

std::string_view Bytes(std::span<const std::uint8_t> b, std::size_t from, std::size_t to) {
  return std::string_view(reinterpret_cast<const char*>(b.data()) + from, to - from);
}


// A refused field or entry makes the word area broken; a want of memory or
// a full word set keeps its own code.
Status Broken(Status st) { return st.kind == Status::kRefused ? Status::Failed(Err::kDictReadBroken) : st; }

}  // namespace

bool Dict_RangesValid(const Index& index) {
  for (int k = 0; k <= 80; ++k)
    if (Index_GetOffset(index, k + 1) < Index_GetOffset(index, k)) return false;
  return Index_GetOffset(index, 81) - Index_GetOffset(index, 0) <= static_cast<int>(kWordAreaSize);
}

Status Dict_ReadWords(const Index& index, std::span<const std::uint8_t> area, UWS& set) {
  if (!Dict_RangesValid(index)) return Status::Failed(Err::kNotUserDictionary);
  // The ranges lie back to back from the start of the area; only their
  // lengths count.
  const std::size_t described = Index_GetOffset(index, 81) - Index_GetOffset(index, 0);
  if (Status st = UWS_Reserve(set, std::min(area.size(), described) / kLeastEntryBytes); !st.ok()) return st;
  std::size_t at = 0;
  for (int k = 0; k <= 80; ++k) {
    std::size_t n = Index_GetOffset(index, k + 1) - Index_GetOffset(index, k);
    if (n == 0) continue;
    if (n > area.size() - at) return Status::Failed(Err::kNotUserDictionary);  // the file ends inside it
    if (Status st = Dict_DecodeBucket(area.subspan(at, n), set); !st.ok()) return st;
    at += n;
  }
  return Status::Ok();
}

Status Dict_DecodeBucket(std::span<const std::uint8_t> bytes, UWS& set) {
  const std::size_t n = bytes.size();
  auto at = [&](std::size_t i) -> std::uint8_t { return i < n ? bytes[i] : 0; };
  // The entry being decoded, in place. A file this program wrote holds its
  // texts in stored form, taken as they are; any other text goes through the
  // setters of `other`, which keeps the stored form. The reading stays for
  // the entries that share it; its built-in position is left to the set,
  // which works it out when a word is first asked for it.
  UWView entry;
  UW other;
  auto take_reading = [&](std::string_view reading) {
    if (Kana_IsStored(reading)) {
      entry.Kana = reading;
      entry.Position = kPositionPending;
      return Status::Ok();
    }
    Status st = UW_SetKana(other, reading);
    if (st.ok()) entry = UWView(other);
    return st;
  };
  // `codes`: the scan found the word made of two-byte codes only, which
  // with its length is what Word_IsStored asks.
  auto take_word = [&](std::string_view word, bool codes) {
    if (codes && word.size() <= kMaxWordBytes) {
      entry.Word = word;
      return Status::Ok();
    }
    Status st = UW_SetWord(other, word);
    if (st.ok()) entry.Word = *other.Word;
    return st;
  };
  std::size_t s = 0;
  for (std::size_t p = 0; p < n;) {
    // The reading runs up to the first lead byte, the written form from
    // there up to the first control byte, the low byte of the code.
    while (p < n && !(kByteClasses[bytes[p]] & kByteLead)) ++p;
    if (p == n) break;
    if (Status st = take_reading(Bytes(bytes, s, p)); !st.ok()) return Broken(st);
    for (;;) {
      // Two bytes at a time: a lead byte (the first always is one) and any
      // but a control byte.
      s = p;
      bool codes = true;
      while (p < n && !(kByteClasses[bytes[p]] & kByteControl)) {
        codes = codes && (kByteClasses[bytes[p]] & kByteLead);
        if (++p == n || (kByteClasses[bytes[p]] & kByteControl)) {
          codes = false;  // an odd length
          break;
        }
        ++p;
      }
      if (p == n) return Status::Ok();
      if (Status st = take_word(Bytes(bytes, s, p), codes); !st.ok()) return Broken(st);
      entry.Code = static_cast<std::uint16_t>(bytes[p] | at(p + 1) << 8);
      if (Status st = UWS_AddItem(set, entry); !st.ok()) return Broken(st);
      s = p + 4;
      p += 5;
      if (!(s < n && IsLeadByte(bytes[s]))) break;
      p = s;  // the next entry shares this reading
    }
  }
  return Status::Ok();
}

WordAreaFit Dict_FitWords(const UWS& set) {
  WordAreaFit fit;
  // No reading of one bucket equals one of another, so a bucket's size
  // does not depend on the bucket before it.
  UWS_BucketSizes(set, IndexChars, fit.bucket);
  std::size_t used = 0;
  for (std::size_t k = 0; k < IndexChars.size(); ++k) {
    const std::size_t len = fit.bucket[k];
    used += len;
    // The last bucket may not end exactly at the end of the area.
    const bool last = k + 1 == IndexChars.size();
    if (last && len > 0) fit.room = kWordAreaSize - 1;
    if (fit.first_over < 0 && used > (last && len > 0 ? kWordAreaSize - 1 : kWordAreaSize))
      fit.first_over = static_cast<int>(k);
  }
  fit.needed = used;
  return fit;
}

Status Dict_EncodeWords(Dict& dict, const UWS& set, const WordAreaFit& fit,
                        std::span<std::uint8_t, kWordAreaSize> area) {
  if (fit.first_over >= 0) return Status::Failed(Err::kWordAreaFull);
  UWS_PlaceAll(set);
  std::fill(area.begin(), area.end(), 0);
  Index& index = *dict.index;
  std::size_t used = 0;
  std::string_view prev;
  for (std::size_t k = 0; k < IndexChars.size(); ++k) {
    const std::size_t len = fit.bucket[k];
    Index_SetOffset(index, static_cast<std::uint8_t>(k), static_cast<std::uint16_t>(used));
    if (UWS_EncodeBucket(set, area.subspan(used, len), IndexChars[k], prev) != len)
      return Status::Failed(Err::kBucketMismatch);
    used += len;
  }
  Index_SetEnd(index, static_cast<std::uint16_t>(used));
  Index_SetOffset(index, 80, static_cast<std::uint16_t>(used));
  Index_SetOffset(index, 81, static_cast<std::uint16_t>(used));
  return Status::Ok();
}
