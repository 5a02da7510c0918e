#include "app/listing.h"

#include "host/messages.h"
#include "word/pos.h"
#include "word/text.h"

namespace {

// A listing line of the reading, the written form between its separators
// and the abbreviation (`with_word`). A word without a written form (a
// record not yet filled) has no field for it.
void PrintLine(con::Line& line, const con::Message& with_word, const UWView& uw) {
  const con::Field name = con::Text(Pos_ToName(uw.Code));
  if (uw.Word.empty()) {
    line.Say(msg::kLineNoWord, {con::Text(Str_Clip(uw.Kana)), name});
    return;
  }
  char display[kMaxWordBytes];
  line.Say(with_word, {con::Text(Str_Clip(uw.Kana)), con::Text(Word_ToDisplayIn(uw.Word, display)), name});
}


// Calls `fn` for each of `words` whose reading matches the filter, folded
// once for the whole listing.
template <typename Fn>
void ForEachSelected(const UWSWords& words, std::optional<std::string_view> filter, Fn fn) {
  const std::string prefix = filter ? Kana_Fold(*filter) : std::string();
  for (const UWView& uw : words)
    if (uw.Kana.starts_with(prefix)) fn(uw);
}

}  // namespace

void UWS_List(const UWS& set, std::optional<std::string_view> filter, int style) {
  // The whole listing gathered in one console line, sent as its buffer fills.
  con::Line out(con::kOut);
  if (style == 0) out.Say(msg::kWordFileHeader);  // the reader passes over it (no comma)
  ForEachSelected(UWS_WordTexts(set), filter, [&](const UWView& uw) {
    if (style == 0)
      UW_PrintFileLine(out, uw);
    else
      UW_PrintListLine(out, uw);
  });
}

void UWS_Dump(const UWS& set, std::optional<std::string_view> filter) {
  UWS_PlaceAll(set);
  int count = 0;
  con::Line out(con::kOut);
  ForEachSelected(UWS_Words(set), filter, [&](const UWView& uw) {
    UW_Dump(out, uw);
    ++count;
  });
  out.Say(msg::kDumpCount, {con::Num(count)});
}

void UW_Dump(con::Line& line, const UWView& uw) {
  const con::Field kana = con::Text(Str_Clip(uw.Kana));
  if (uw.Word.empty()) {
    line.Say(msg::kDumpLineNoWord, {con::Num(uw.Code), con::Num(uw.Position), kana});
    return;
  }
  char display[kMaxWordBytes];
  line.Say(msg::kDumpLine, {con::Num(uw.Code), con::Num(uw.Position), kana, con::Text(Word_ToDisplayIn(uw.Word, display))});
}

void UW_PrintFileLine(con::Line& out, const UWView& uw) { PrintLine(out, msg::kFileLine, uw); }

void UW_PrintListLine(con::Line& out, const UWView& uw) { PrintLine(out, msg::kListLine, uw); }
