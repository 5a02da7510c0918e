// The listings of commands l and DEBUG.
#include "word/console.h"
#include "wordset/uws.h"

namespace {

// The header line of a word file; the reader passes over it (no comma).
constexpr std::string_view kWordFileHeader =
    "\x8E\xAB\x8F\x91\x95\xDB\x8E\xE7\x83\x86\x81\x5B\x83\x65\x83\x42\x83\x8A\x83\x65\x83\x42"
    "\x92\x50\x8C\xEA\x83\x74\x83\x40\x83\x43\x83\x8B";  // 辞書保守ユーティリティ単語ファイル

// Calls `fn` for each enabled item whose reading matches the filter.
template <typename Fn>
void ForEachSelected(const UWS& set, std::optional<std::string_view> filter, Fn fn) {
  for (const UWSItem& item : set.items)
    if (item.enable && UW_KanaHasPrefix(*item.uw, filter)) fn(*item.uw);
}

}  // namespace

void UWS_List(const UWS& set, std::optional<std::string_view> filter, int style) {
  if (style == 0) {
    con::Put(con::kOut, kWordFileHeader);
    con::Put(con::kOut, "\n");
  }
  ForEachSelected(set, filter, style == 0 ? UW_PrintFileLine : UW_PrintListLine);
}

void UWS_Dump(const UWS& set, std::optional<std::string_view> filter) {
  int count = 0;
  ForEachSelected(set, filter, [&](const UW& uw) {
    UW_Dump(uw);
    ++count;
  });
  con::Printf(con::kOut, "Count = %d\n", count);
}
