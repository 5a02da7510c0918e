/*
 * Turns typed text into a user word's stored fields and lays a word out as word-area bytes. The
 * setters form text in a stack buffer, and Keep copies it into the record, which then owns it.
 * Packing is a chain: the reading one UW_Pack answers is the next call's `prev`, so consecutive
 * words with one reading write it once.
 */
#include "word/uw.h"

#include <algorithm>

#include "host/memory.h"
#include "word/pos.h"
#include "word/rom.h"
#include "word/text.h"

namespace {

// Keeps the stored form `stored` in `field`, into the memory the field has,
// so that a record filled again and again allocates once; Refused with the
// rule's refusal when there is no stored form.
Status Keep(std::optional<std::string>& field, const StoredText& stored, Err memory) {
  if (!stored) return Status::Refused(stored.refusal);
  Status st = Mem_Guard(memory, [&] {
    if (field)
      field->assign(stored.form);
    else
      field.emplace(stored.form);
  });
  // Emptied so that the field's earlier text cannot pass for the one that failed to be kept.
  if (st.memory()) field.reset();
  return st;
}

}  // namespace

UW UW_Of(const UWView& view) {
  return {std::string(view.Kana), std::string(view.Word), view.Code, view.Position};
}

std::unique_ptr<UW> UW_New() { return Mem_New<UW>(); }

Status UW_SetKana(UW& uw, std::string_view text, KanaFor use) {
  char buffer[kMaxKanaBytes];
  Status st = Keep(uw.Kana, Kana_Store(text, buffer, use), Err::kNoMemoryKana);
  if (st.ok()) uw.Position = Rom_Position(*uw.Kana);
  return st;
}

Status UW_SetWord(UW& uw, std::string_view text) {
  char buffer[kMaxWordBytes];
  return Keep(uw.Word, Word_Store(text, buffer), Err::kNoMemoryWordText);
}

Status UW_StoredWord(UW& uw, std::string_view text, std::string_view& stored) {
  char buffer[kMaxWordBytes];
  const StoredText form = Word_Store(text, buffer);
  // Equal pointers mean nothing was rewritten; any other form lies in `buffer`, which ends with
  // this call, so it must be copied into `uw`.
  if (form && form.form.data() == text.data()) {
    stored = text;
    return Status::Ok();
  }
  Status st = Keep(uw.Word, form, Err::kNoMemoryWordText);
  if (st.ok()) stored = *uw.Word;
  return st;
}

void UW_SetPos(UW& uw, std::uint16_t code) { uw.Code = code; }

bool UW_KanaStartsWith(const UWView& uw, char c) {
  return !uw.Kana.empty() && uw.Kana.front() == c;
}

std::size_t UW_PackedSize(const UWView& uw, std::string_view prev) {
  // The 4 is code and position, two bytes each: a 4-byte form with a 3-byte reading takes 11
  // bytes, or 8 when `prev` is the same reading.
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
  // This views the word's own reading, not `dest`, so that text must outlive the next call.
  return uw.Kana;
}
