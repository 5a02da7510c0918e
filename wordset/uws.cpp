#include "wordset/uws.h"

#include <new>

#include "host/console.h"
#include "host/memory.h"
#include "host/messages.h"
#include "word/text.h"

namespace {

std::string_view Kana(const UW& uw) { return uw.Kana ? std::string_view(*uw.Kana) : std::string_view(); }
std::string_view Word(const UW& uw) { return uw.Word ? std::string_view(*uw.Word) : std::string_view(); }

// Calls `fn` for every enabled item whose reading begins with `c`, in order.
// The set is sorted by reading first, so these items form one run that
// begins at the first item not below the one-character reading `c`.
template <typename Fn>
void ForEachInBucket(const UWS& set, char c, Fn fn) {
  UW probe;
  probe.Kana.emplace(1, c);  // one byte: no allocation
  probe.Word.emplace();
  for (auto it = set.items.lower_bound(probe); it != set.items.end(); ++it) {
    if (!UW_KanaStartsWith(*it->uw, c)) break;
    if (it->enable) fn(*it->uw);
  }
}

}  // namespace

std::unique_ptr<UWS> UWS_New() { return Mem_New<UWS>(msg::kNoMemorySet); }

void UWS_Delete(std::unique_ptr<UWS> set) { set.reset(); }

Status UWS_Insert(UWS& set, const UW& w) {
  auto place = set.items.lower_bound(w);
  if (place != set.items.end() && UW_Compare(*place->uw, w) == 0) return Status::Refused();
  int count = UWS_GetCount(set);
  if (count >= kMaxWords) return Status::Failed(msg::kTooManyWords);
  std::unique_ptr<UW> copy;
  if (Status st = Mem_Guard(msg::kNoMemoryWord, [&] { copy = std::make_unique<UW>(); }); !st.ok())
    return st;
  // The setters recompute the built-in position from the reading.
  if (Status st = UW_StoreKana(*copy, Str_Clip(Kana(w))); !st.ok()) return st;
  if (Status st = UW_StoreWord(*copy, Str_Clip(Word(w))); !st.ok()) return st;
  UW_SetPos(*copy, w.Pos);
  try {
    set.items.emplace_hint(place, UWSItem{std::move(copy)});
  } catch (const std::bad_alloc&) {
    return Status::Memory(msg::kNoMemorySetItem, count);
  }
  return Status::Ok();
}

int UWS_AddItem(UWS& set, const UW& w) { return Status_Report(UWS_Insert(set, w)); }

int UWS_DisableItem(UWS& set, const UW& w) {
  auto it = set.items.find(w);
  if (it == set.items.end() || !it->enable) return 0;
  it->enable = 0;
  return 1;
}

std::vector<std::uint16_t> UWS_CodesOf(const UWS& set, const UW& w) {
  // The set is ordered by reading, written form and code: the items with
  // the reading and written form of `w` begin at code 0.
  UW probe;
  probe.Kana = w.Kana;
  probe.Word = w.Word;
  std::vector<std::uint16_t> codes;
  for (auto it = set.items.lower_bound(probe); it != set.items.end(); ++it) {
    if (Kana(*it->uw) != Kana(w) || Word(*it->uw) != Word(w)) break;
    if (it->enable) codes.push_back(it->uw->Pos);
  }
  return codes;
}

int UWS_GetCount(const UWS& set) { return static_cast<int>(set.items.size()); }

std::uint16_t UWS_EncodeBucket(const UWS& set, std::span<std::uint8_t> dest, char c,
                               std::string_view& prev) {
  std::size_t total = 0;
  bool fits = true;
  ForEachInBucket(set, c, [&](const UW& uw) {
    std::size_t size = UW_PackedSize(uw, prev);
    fits = fits && size <= dest.size() - total;
    if (!fits) return;  // the bucket outgrew `dest`: the caller sees the short count
    prev = UW_Pack(uw, dest.subspan(total, size), prev);
    total += size;
  });
  return static_cast<std::uint16_t>(total);
}

std::size_t UWS_BucketSize(const UWS& set, char c, std::string_view prev) {
  std::size_t total = 0;
  ForEachInBucket(set, c, [&](const UW& uw) {
    total += UW_PackedSize(uw, prev);
    prev = Kana(uw);
  });
  return total;
}
