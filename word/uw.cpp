#include "word/uw.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/memory.h"
#include "word/pos.h"
#include "word/rom.h"
#include "word/text.h"

namespace {

// Stores `text` through `hold`: as it is when it is in stored form already,
// else as `convert` gives it. The shared body of the two text setters; a
// want of memory in the conversion leaves the text empty.
template <typename IsStored, typename Convert, typename Hold>
Status StoreText(std::string_view text, IsStored is_stored, Convert convert, Hold hold, Err memory) {
  if (is_stored(text)) {
    hold(text);
    return Status::Ok();
  }
  std::optional<std::string> converted;
  Status st = Mem_Guard(memory, [&] { converted = convert(text); });
  if (st.memory()) hold({});
  if (!st.ok()) return st;
  if (!converted) return Status::Refused();
  hold(*converted);
  return Status::Ok();
}

}  // namespace

std::unique_ptr<UW> UW_New() { return Mem_New<UW>(); }

Status UW_SetKana(UW& uw, std::string_view text) {
  Status st = StoreText(
      text, Kana_IsStored, Kana_ToStored, [&](std::string_view t) { uw.HoldKana(t); }, Err::kNoMemoryKana);
  if (st.ok()) uw.Position = Rom_Position(uw.Kana());
  return st;
}

Status UW_SetWord(UW& uw, std::string_view text) {
  return StoreText(
      text, Word_IsStored, Word_ToStored, [&](std::string_view t) { uw.HoldWord(t); }, Err::kNoMemoryWordText);
}

Status UW_StoredWord(UW& uw, std::string_view text, std::string_view& stored) {
  if (Word_IsStored(text)) {
    stored = text;
    return Status::Ok();
  }
  Status st = UW_SetWord(uw, text);
  if (st.ok()) stored = uw.Word();
  return st;
}

void UW_SetPos(UW& uw, std::uint16_t code) { uw.Code = code; }

int UW_KanaStartsWith(const UWView& uw, char c) {
  return !uw.Kana.empty() && uw.Kana.front() == c;
}

std::size_t UW_PackedSize(const UWView& uw, std::string_view prev) {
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
  return uw.Kana;
}
