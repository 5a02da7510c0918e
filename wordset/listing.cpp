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
  for (const UWSItem& item : set.items) {
    UWView uw = item.uw();
    if (item.enable && uw.Kana.starts_with(prefix)) fn(uw);
  }
}

}  // namespace

void UWS_List(const UWS& set, std::optional<std::string_view> filter, int style) {
  // The whole listing gathered in one console line, sent as its room fills.
  con::Line out(con::kOut);
  if (style == 0) out.Say(msg::kWordFileHeader);  // the reader passes over it (no comma)
  ForEachSelected(set, filter, [&](const UWView& uw) {
    if (style == 0)
      UW_PrintFileLine(out, uw);
    else
      UW_PrintListLine(out, uw);
  });
}

void UWS_Dump(const UWS& set, std::optional<std::string_view> filter) {
  int count = 0;
  con::Line out(con::kOut);
  ForEachSelected(set, filter, [&](const UWView& uw) {
    UW_Dump(out, uw);
    ++count;
  });
  out.Say(msg::kDumpCount, {con::Num(count)});
}
