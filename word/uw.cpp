#include "word/uw.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "word/console.h"
#include "word/memory.h"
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
int SetText(std::optional<std::string>& field, std::string_view text, Convert convert,
            const char* memory_message) {
  try {
    std::optional<std::string> stored = convert(text);
    if (!stored) return 0;
    field = std::move(*stored);
    return 1;
  } catch (const std::bad_alloc&) {
    Mem_Report(memory_message);
    field.reset();
    return 0;
  }
}

void PutField(std::string_view before, std::string_view text, std::string_view after) {
  con::Put(con::kOut, before);
  con::Put(con::kOut, text);
  con::Put(con::kOut, after);
}

// The reading, the written form between `mid_before` and `mid_after`, and
// the abbreviation with a line end: the shape of the file and display lines.
void PrintLine(const UW& uw, std::string_view mid_before, std::string_view mid_after) {
  if (uw.Kana) con::Put(con::kOut, Str_Clip(*uw.Kana));
  if (uw.Word) PutField(mid_before, Word_ToDisplay(*uw.Word), mid_after);
  PutField("", Pos_ToName(uw.Pos), "\n");
}

}  // namespace

std::unique_ptr<UW> UW_New() { return Mem_New<UW>("UW_New(): Not enough memory for self\n"); }

void UW_Delete(std::unique_ptr<UW> uw) { uw.reset(); }

int UW_SetKana(UW& uw, std::string_view text) {
  if (!SetText(uw.Kana, text, Kana_ToStored, "UW_SetKana(): Not enough memory for Kana\n"))
    return 0;
  uw.RomPos = Rom_Position(*uw.Kana);
  return 1;
}

int UW_SetWord(UW& uw, std::string_view text) {
  return SetText(uw.Word, text, Word_ToStored, "UW_SetWord(): Not enough memory for Word\n");
}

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
  assert(dest.size() >= UW_PackedSize(uw, prev));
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
  con::Printf(con::kOut, "[%04x],[%04d],", uw.Pos, uw.RomPos);
  if (uw.Kana) con::Put(con::kOut, Str_Clip(*uw.Kana));
  if (uw.Word) PutField(",", Word_ToDisplay(*uw.Word), "\n");
}

void UW_PrintFileLine(const UW& uw) { PrintLine(uw, ",", ","); }

void UW_PrintListLine(const UW& uw) { PrintLine(uw, " '", "' "); }
