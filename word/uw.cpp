/*
 * Fills user-word records and packs them into word-area entries. Both text setters share one
 * helper, which keeps text already in stored form, converts the rest and reports the outcome as a
 * status. Packing omits a reading equal to the previous one, so the view one call returns is
 * passed to the next.
 */
#include "word/uw.h"

#include <algorithm>

#include "host/memory.h"
#include "word/pos.h"
#include "word/rom.h"
#include "word/text.h"

namespace {

// Stores `text` into `field`: as it is when it is in stored form already
// (into the memory the field has, so a record filled again and again allocates
// once), else through `convert`. The shared body of the two text setters.
template <typename IsStored, typename Convert>
Status StoreText(std::optional<std::string>& field, std::string_view text, IsStored is_stored,
                 Convert convert, Err memory) {
  bool stored = false;
  Status st = Mem_Guard(memory, [&] {
    if (is_stored(text)) {
      if (field)
        field->assign(text);
      else
        field.emplace(text);
      stored = true;
    } else if (std::optional<std::string> converted = convert(text)) {
      field = std::move(*converted);
      stored = true;
    }
  });
  // Running out of memory empties the field, losing any earlier text; a refusal leaves it as it
  // was.
  if (st.memory()) field.reset();
  if (!st.ok()) return st;
  return stored ? Status::Ok() : Status::Refused();
}

}  // namespace

std::unique_ptr<UW> UW_New() { return Mem_New<UW>(); }

Status UW_SetKana(UW& uw, std::string_view text) {
  Status st = StoreText(uw.Kana, text, Kana_IsStored, Kana_ToStored, Err::kNoMemoryKana);
  // Ok means the field was filled, so the dereference is valid.
  if (st.ok()) uw.Position = Rom_Position(*uw.Kana);
  return st;
}

Status UW_SetWord(UW& uw, std::string_view text) {
  return StoreText(uw.Word, text, Word_IsStored, Word_ToStored, Err::kNoMemoryWordText);
}

Status UW_StoredWord(UW& uw, std::string_view text, std::string_view& stored) {
  if (Word_IsStored(text)) {
    stored = text;
    return Status::Ok();
  }
  Status st = UW_SetWord(uw, text);
  // This view ends when the record's written form next changes.
  if (st.ok()) stored = *uw.Word;
  return st;
}

void UW_SetPos(UW& uw, std::uint16_t code) { uw.Code = code; }

int UW_KanaStartsWith(const UWView& uw, char c) {
  return !uw.Kana.empty() && uw.Kana.front() == c;
}

std::size_t UW_PackedSize(const UWView& uw, std::string_view prev) {
  // Code and position take two bytes each: a 3-byte reading with a 4-byte word needs 11 bytes, or
  // 8 after the same reading.
  return uw.Word.size() + 4 + (uw.Kana != prev ? uw.Kana.size() : 0);
}

std::string_view UW_Pack(const UWView& uw, std::span<std::uint8_t> dest, std::string_view prev) {
  if (dest.size() < UW_PackedSize(uw, prev)) return prev;  // nothing written: see UWS_EncodeBucket
  auto out = dest.begin();
  if (uw.Kana != prev) out = std::copy(uw.Kana.begin(), uw.Kana.end(), out);
  out = std::copy(uw.Word.begin(), uw.Word.end(), out);
  *out++ = static_cast<std::uint8_t>(uw.Code & 0xFF);
  *out++ = static_cast<std::uint8_t>(uw.Code >> 8);
  *out++ = static_cast<std::uint8_t>(uw.Position & 0xFF);
  *out++ = static_cast<std::uint8_t>(uw.Position >> 8);
  // Borrowed from the record's storage, which must outlive its use as `prev`.
  return uw.Kana;
}
