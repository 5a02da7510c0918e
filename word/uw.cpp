#include "word/uw.h"

#include <algorithm>

#include "host/console.h"
#include "host/memory.h"
#include "host/messages.h"
#include "word/pos.h"
#include "word/rom.h"
#include "word/text.h"

namespace {

// Stores `text` into `field`: as it is when it is in stored form already
// (into the field's own room, so a record filled again and again allocates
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
  if (st.memory()) field.reset();
  if (!st.ok()) return st;
  return stored ? Status::Ok() : Status::Refused();
}

// A listing line of the reading, the written form between its separators
// and the abbreviation (`with_word`). A word without a written form (a
// record not yet filled) has no field for it.
void PrintLine(con::Line& line, const con::Message& with_word, const UWView& uw) {
  const con::Field name = con::Text(Pos_ToName(uw.Pos));
  if (uw.Word.empty()) {
    line.Say(msg::kLineNoWord, {con::Text(Str_Clip(uw.Kana)), name});
    return;
  }
  char display[kMaxWordBytes];
  line.Say(with_word, {con::Text(Str_Clip(uw.Kana)), con::Text(Word_ToDisplayIn(uw.Word, display)), name});
}

}  // namespace

std::unique_ptr<UW> UW_New() { return Mem_New<UW>(); }

Status UW_SetKana(UW& uw, std::string_view text) {
  Status st = StoreText(uw.Kana, text, Kana_IsStored, Kana_ToStored, Err::kNoMemoryKana);
  if (st.ok()) uw.RomPos = Rom_Position(*uw.Kana);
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
  if (st.ok()) stored = *uw.Word;
  return st;
}

void UW_SetPos(UW& uw, std::uint16_t code) { uw.Pos = code; }

int UW_KanaStartsWith(const UWView& uw, char c) {
  return !uw.Kana.empty() && uw.Kana.front() == c;
}

int UW_KanaHasPrefix(const UWView& uw, std::optional<std::string_view> prefix) {
  if (!prefix) return 1;
  return uw.Kana.starts_with(Kana_Fold(*prefix)) ? 1 : 0;
}

std::size_t UW_PackedSize(const UWView& uw, std::string_view prev) {
  return uw.Word.size() + 4 + (uw.Kana != prev ? uw.Kana.size() : 0);
}

std::string_view UW_Pack(const UWView& uw, std::span<std::uint8_t> dest, std::string_view prev) {
  if (dest.size() < UW_PackedSize(uw, prev)) return prev;  // nothing written: see UWS_EncodeBucket
  auto out = dest.begin();
  if (uw.Kana != prev) out = std::copy(uw.Kana.begin(), uw.Kana.end(), out);
  out = std::copy(uw.Word.begin(), uw.Word.end(), out);
  *out++ = static_cast<std::uint8_t>(uw.Pos & 0xFF);
  *out++ = static_cast<std::uint8_t>(uw.Pos >> 8);
  *out++ = static_cast<std::uint8_t>(uw.RomPos & 0xFF);
  *out++ = static_cast<std::uint8_t>(uw.RomPos >> 8);
  return uw.Kana;
}

void UW_Dump(const UWView& uw) {
  con::Line line(con::kOut);
  UW_Dump(line, uw);
}

void UW_Dump(con::Line& line, const UWView& uw) {
  const con::Field kana = con::Text(Str_Clip(uw.Kana));
  if (uw.Word.empty()) {
    line.Say(msg::kDumpLineNoWord, {con::Num(uw.Pos), con::Num(uw.RomPos), kana});
    return;
  }
  char display[kMaxWordBytes];
  line.Say(msg::kDumpLine,
           {con::Num(uw.Pos), con::Num(uw.RomPos), kana, con::Text(Word_ToDisplayIn(uw.Word, display))});
}

void UW_PrintFileLine(con::Line& out, const UWView& uw) { PrintLine(out, msg::kFileLine, uw); }

void UW_PrintListLine(con::Line& out, const UWView& uw) { PrintLine(out, msg::kListLine, uw); }

void UW_PrintFileLine(const UWView& uw) {
  con::Line line(con::kOut);
  UW_PrintFileLine(line, uw);
}

void UW_PrintListLine(const UWView& uw) {
  con::Line line(con::kOut);
  UW_PrintListLine(line, uw);
}
