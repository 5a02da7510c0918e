#include "word/uw.h"

#include <algorithm>

#include "host/console.h"
#include "host/memory.h"
#include "host/messages.h"
#include "word/pos.h"
#include "word/rom.h"
#include "word/text.h"

namespace {

std::string_view Text(const std::optional<std::string>& s) {
  return s ? std::string_view(*s) : std::string_view();
}

int Cmp(std::string_view a, std::string_view b) {
  int c = a.compare(b);  // bytes, unsigned
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Stores `text` through `convert` into `field`; the shared body of the two
// text setters.
template <typename Convert>
Status StoreText(std::optional<std::string>& field, std::string_view text, Convert convert,
                 std::string_view memory_message) {
  std::optional<std::string> stored;
  Status st = Mem_Guard(memory_message, [&] {
    stored = convert(text);
    if (stored) field = std::move(*stored);
  });
  if (st.memory()) field.reset();
  if (!st.ok()) return st;
  return stored ? Status::Ok() : Status::Refused();
}

// The reading, the written form in `word_form`, and the abbreviation with a
// line end: the shape of the file and display lines.
void PrintLine(const UW& uw, std::string_view word_form) {
  if (uw.Kana) con::Put(con::kOut, Str_Clip(*uw.Kana));
  if (uw.Word) con::Say(con::kOut, word_form, {con::Text(Word_ToDisplay(*uw.Word))});
  con::Say(con::kOut, msg::kLinePos, {con::Text(Pos_ToName(uw.Pos))});
}

}  // namespace

std::unique_ptr<UW> UW_New() { return Mem_New<UW>(msg::kNoMemoryWord); }

void UW_Delete(std::unique_ptr<UW> uw) { uw.reset(); }

Status UW_StoreKana(UW& uw, std::string_view text) {
  Status st = StoreText(uw.Kana, text, Kana_ToStored, msg::kNoMemoryKana);
  if (st.ok()) uw.RomPos = Rom_Position(*uw.Kana);
  return st;
}

Status UW_StoreWord(UW& uw, std::string_view text) {
  return StoreText(uw.Word, text, Word_ToStored, msg::kNoMemoryWordText);
}

int UW_SetKana(UW& uw, std::string_view text) { return Status_Report(UW_StoreKana(uw, text)); }

int UW_SetWord(UW& uw, std::string_view text) { return Status_Report(UW_StoreWord(uw, text)); }

void UW_SetPos(UW& uw, std::uint16_t code) { uw.Pos = code; }

int UW_Compare(const UW& a, const UW& b) {
  if (int c = Cmp(Text(a.Kana), Text(b.Kana))) return c;
  if (int c = Cmp(Text(a.Word), Text(b.Word))) return c;
  return a.Pos < b.Pos ? -1 : (a.Pos > b.Pos ? 1 : 0);
}

int UW_KanaStartsWith(const UW& uw, char c) {
  std::string_view k = Text(uw.Kana);
  return !k.empty() && k.front() == c;
}

int UW_KanaHasPrefix(const UW& uw, std::optional<std::string_view> prefix) {
  if (!prefix) return 1;
  return Text(uw.Kana).starts_with(Kana_Fold(*prefix)) ? 1 : 0;
}

std::size_t UW_PackedSize(const UW& uw, std::string_view prev) {
  std::string_view kana = Text(uw.Kana);
  return Text(uw.Word).size() + 4 + (kana != prev ? kana.size() : 0);
}

std::string_view UW_Pack(const UW& uw, std::span<std::uint8_t> dest, std::string_view prev) {
  std::string_view kana = Text(uw.Kana);
  std::string_view word = Text(uw.Word);
  if (dest.size() < UW_PackedSize(uw, prev)) return prev;  // nothing written: see UWS_EncodeBucket
  auto out = dest.begin();
  if (kana != prev) out = std::copy(kana.begin(), kana.end(), out);
  out = std::copy(word.begin(), word.end(), out);
  *out++ = static_cast<std::uint8_t>(uw.Pos & 0xFF);
  *out++ = static_cast<std::uint8_t>(uw.Pos >> 8);
  *out++ = static_cast<std::uint8_t>(uw.RomPos & 0xFF);
  *out++ = static_cast<std::uint8_t>(uw.RomPos >> 8);
  return kana;
}

void UW_Dump(const UW& uw) {
  con::Say(con::kOut, msg::kDumpCodes, {con::Num(uw.Pos), con::Num(uw.RomPos)});
  if (uw.Kana) con::Put(con::kOut, Str_Clip(*uw.Kana));
  if (uw.Word) con::Say(con::kOut, msg::kDumpWord, {con::Text(Word_ToDisplay(*uw.Word))});
}

void UW_PrintFileLine(const UW& uw) { PrintLine(uw, msg::kFileLineWord); }

void UW_PrintListLine(const UW& uw) { PrintLine(uw, msg::kListLineWord); }
