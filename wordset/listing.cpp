// The listings of commands l and DEBUG.
#include "host/console.h"
#include "host/messages.h"
#include "word/text.h"
#include "wordset/uws.h"

namespace {

// Calls `fn` for each enabled item whose reading matches the filter, folded
// once for the whole listing.
template <typename Fn>
void ForEachSelected(const UWS& set, std::optional<std::string_view> filter, Fn fn) {
  const std::string prefix = filter ? Kana_Fold(*filter) : std::string();
  for (const UWSItem& item : set.items)
    if (item.enable && item.texts().Kana.starts_with(prefix)) fn(item);
}

}  // namespace

void UWS_List(const UWS& set, std::optional<std::string_view> filter, int style) {
  // The whole listing gathered in one console line, sent as its room fills.
  con::Line out(con::kOut);
  if (style == 0) out.Say(msg::kWordFileHeader);  // the reader passes over it (no comma)
  ForEachSelected(set, filter, [&](const UWSItem& item) {
    if (style == 0)
      UW_PrintFileLine(out, item.texts());
    else
      UW_PrintListLine(out, item.texts());
  });
}

void UWS_Dump(const UWS& set, std::optional<std::string_view> filter) {
  UWS_PlaceAll(set);
  int count = 0;
  con::Line out(con::kOut);
  ForEachSelected(set, filter, [&](const UWSItem& item) {
    UW_Dump(out, item.uw());
    ++count;
  });
  out.Say(msg::kDumpCount, {con::Num(count)});
}
