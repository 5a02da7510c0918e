#include "wordset/uws.h"

#include <algorithm>
#include <array>
#include <functional>
#include <new>

#include "host/memory.h"
#include "word/rom.h"

namespace {

bool Below(const UWSEntry& a, const UWSEntry& b) { return UW_Compare(a.word, b.word) < 0; }

// Works out the built-in positions the entries (in order) still lack, of
// the enabled ones or of all; the marker is looked for only when a word
// needs it.
void Place(std::span<UWSEntry> entries, bool all) {
  const RomTable* table = nullptr;
  std::size_t cursor = 0;
  for (UWSEntry& e : entries) {
    if (e.word.Position != kPositionPending || !(all || e.enabled)) continue;
    if (!table) table = &Rom_Table();
    e.word.Position = Rom_PositionFrom(*table, e.word.Kana(), cursor);
  }
}

}  // namespace

std::size_t UWS::WaitingHash::operator()(const UWView& w) const {
  const std::hash<std::string_view> h;
  return (h(w.Kana) * 31 + h(w.Word)) * 31 + w.Code;
}

UWS::UWS() : waiting_index_(0, WaitingHash{&waiting_}, WaitingEqual{&waiting_}) {}

std::span<UWSEntry> UWS::Sorted() const {
  if (!waiting_.empty()) {
    std::sort(waiting_.begin(), waiting_.end(), Below);
    // From the back, each place taking the greater of the two ends, into the
    // room reserved for it.
    std::size_t in = entries_.size(), more = waiting_.size();
    entries_.resize(in + more);
    for (std::size_t out = entries_.size(); more > 0;) {
      if (in > 0 && Below(waiting_[more - 1], entries_[in - 1]))
        entries_[--out] = std::move(entries_[--in]);
      else
        entries_[--out] = std::move(waiting_[--more]);
    }
    waiting_.clear();
    waiting_index_.clear();
  }
  return entries_;
}

namespace {

UWSEntry* LowerBoundIn(std::span<UWSEntry> entries, const UWView& w) {
  return std::lower_bound(entries.data(), entries.data() + entries.size(), w,
                          [](const UWSEntry& e, const UWView& v) { return UW_Compare(e.word, v) < 0; });
}

}  // namespace

UWSEntry* UWS::LowerBound(const UWView& w) const { return LowerBoundIn(Sorted(), w); }

bool UWS::Holds(const UWView& w) const {
  const UWSEntry* at = LowerBoundIn(entries_, w);
  return (at != entries_.data() + entries_.size() && UW_Compare(at->word, w) == 0) || waiting_index_.contains(w);
}

bool UWS::ComesLast(const UWView& w) const {
  return waiting_.empty() && (entries_.empty() || UW_Compare(entries_.back().word, w) < 0);
}

void UWS::Add(const UWView& w, bool last) {
  if (last) {
    entries_.emplace_back(w);
    return;
  }
  const std::size_t room = entries_.size() + waiting_.size() + 1;
  if (entries_.capacity() < room) entries_.reserve(std::max(room, 2 * entries_.capacity()));
  waiting_.emplace_back(w);
  try {
    waiting_index_.insert(static_cast<std::uint32_t>(waiting_.size() - 1));
  } catch (const std::bad_alloc&) {
    waiting_.pop_back();
    throw;
  }
}

std::unique_ptr<UWS> UWS_New() { return Mem_New<UWS>(); }

UWSWords UWS_Words(const UWS& set) {
  const std::span<UWSEntry> entries = set.Sorted();
  Place(entries, false);
  return {entries, false};
}

UWSWords UWS_WordTexts(const UWS& set) { return {set.Sorted(), false}; }

UWSWords UWS_AllWords(const UWS& set) {
  const std::span<UWSEntry> entries = set.Sorted();
  Place(entries, true);
  return {entries, true};
}

Status UWS_AddItem(UWS& set, const UWView& w) {
  // Only stored texts fit; the program never hands over any other.
  if (w.Kana.size() > kMaxKanaBytes || w.Word.size() > kMaxWordBytes) return Status::Refused();
  const bool last = set.ComesLast(w);
  if (!last && set.Holds(w)) return Status::Refused();
  const int count = UWS_GetCount(set);
  if (count >= kMaxWords) return Status::Failed(Err::kTooManyWords);
  try {
    set.Add(w, last);
  } catch (const std::bad_alloc&) {
    return Status::Memory(Err::kNoMemorySetItem, count);
  }
  return Status::Ok();
}

int UWS_DisableItem(UWS& set, const UWView& w) {
  const std::span<UWSEntry> entries = set.Sorted();
  UWSEntry* e = set.LowerBound(w);
  if (e == entries.data() + entries.size() || UW_Compare(e->word, w) != 0 || !e->enabled) return 0;
  e->enabled = false;
  return 1;
}

std::vector<std::uint16_t> UWS_CodesOf(const UWS& set, const UWView& w) {
  // The set is ordered by reading, written form and code: the items with
  // the reading and written form of `w` begin at code 0.
  std::vector<std::uint16_t> codes;
  const std::span<UWSEntry> entries = set.Sorted();
  for (const UWSEntry* e = set.LowerBound(UWView(w.Kana, w.Word, 0, 0)); e != entries.data() + entries.size(); ++e) {
    const UWView item = e->word;
    if (item.Kana != w.Kana || item.Word != w.Word) break;
    if (e->enabled) codes.push_back(item.Code);
  }
  return codes;
}

void UWS_PlaceAll(const UWS& set) { Place(set.Sorted(), true); }

int UWS_GetCount(const UWS& set) { return static_cast<int>(set.size()); }

Status UWS_Reserve(UWS& set, std::size_t words) {
  try {
    set.Reserve(std::min<std::size_t>(words, kMaxWords));
  } catch (const std::bad_alloc&) {
    return Status::Memory(Err::kNoMemorySetItem, UWS_GetCount(set));
  }
  return Status::Ok();
}

std::uint16_t UWS_EncodeBucket(const UWS& set, std::span<std::uint8_t> dest, char c,
                               std::string_view& prev) {
  // The set is sorted by reading first: the words whose reading begins
  // with `c` form one run from the first not below the reading `c`.
  const std::span<UWSEntry> entries = set.Sorted();
  UWSEntry* const end = entries.data() + entries.size();
  UWSEntry* const first = set.LowerBound(UWView(std::string_view(&c, 1), {}, 0, 0));
  UWSEntry* last = first;
  while (last != end && UW_KanaStartsWith(last->word, c)) ++last;
  Place({first, last}, true);
  std::size_t total = 0;
  for (const UWSEntry* e = first; e != last; ++e) {
    if (!e->enabled) continue;
    const UWView uw = e->word;
    const std::size_t size = UW_PackedSize(uw, prev);
    if (size > dest.size() - total) break;  // the bucket outgrew `dest`: the caller sees the short count
    prev = UW_Pack(uw, dest.subspan(total, size), prev);
    total += size;
  }
  return static_cast<std::uint16_t>(total);
}

void UWS_BucketSizes(const UWS& set, std::string_view chars, std::span<std::size_t> sizes) {
  // Which bucket each first byte of a reading belongs to, and the reading
  // each bucket carries along.
  constexpr std::uint8_t kNone = 0xFF;
  std::array<std::uint8_t, 256> bucket_of;
  bucket_of.fill(kNone);
  const std::size_t n = std::min({chars.size(), sizes.size(), std::size_t{kNone}});
  for (std::size_t k = 0; k < n; ++k) bucket_of[static_cast<std::uint8_t>(chars[k])] = static_cast<std::uint8_t>(k);
  std::fill(sizes.begin(), sizes.end(), 0);
  std::array<std::string_view, 256> prev{};
  for (const UWSEntry& e : set.Sorted()) {
    const UWView uw = e.word;
    if (!e.enabled || uw.Kana.empty()) continue;
    const std::uint8_t k = bucket_of[static_cast<std::uint8_t>(uw.Kana[0])];
    if (k == kNone) continue;
    sizes[k] += UW_PackedSize(uw, prev[k]);
    prev[k] = uw.Kana;
  }
}
