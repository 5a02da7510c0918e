// The listings of commands l and DEBUG.
#include "host/console.h"
#include "host/messages.h"
#include "wordset/uws.h"

namespace {

// Calls `fn` for each enabled item whose reading matches the filter.
template <typename Fn>
void ForEachSelected(const UWS& set, std::optional<std::string_view> filter, Fn fn) {
  for (const UWSItem& item : set.items)
    if (item.enable && UW_KanaHasPrefix(*item.uw, filter)) fn(*item.uw);
}

}  // namespace

void UWS_List(const UWS& set, std::optional<std::string_view> filter, int style) {
  if (style == 0) {
    con::Say(con::kOut, msg::kWordFileHeader);  // the reader passes over it (no comma)
  }
  ForEachSelected(set, filter, style == 0 ? UW_PrintFileLine : UW_PrintListLine);
}

void UWS_Dump(const UWS& set, std::optional<std::string_view> filter) {
  int count = 0;
  ForEachSelected(set, filter, [&](const UW& uw) {
    UW_Dump(uw);
    ++count;
  });
  con::Say(con::kOut, msg::kDumpCount, {con::Num(count)});
}
