#include "wordset/uws.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>

#include "host/console.h"
#include "host/memory.h"
#include "host/messages.h"
#include "word/text.h"

namespace {

// The key of a word whose reading is at most 16 bytes.
UWSOrderKey KeyOfWord(const UWView& w) {
  return {Kana_Key(w.Kana), static_cast<std::uint8_t>(w.Kana.size()), w.Word, w.Code};
}

// Copies a stored text to `dest` (an empty view may have no bytes at all).
void CopyText(char* dest, std::string_view text) {
  if (!text.empty()) std::memcpy(dest, text.data(), text.size());
}

// Where the set of words that came out of order reserves memory for all
// it may hold.
constexpr std::size_t kManyWords = 1024;


// Calls `fn` for every enabled item whose reading begins with `c`, in order.
// The set is sorted by reading first, so these items form one run that
// begins at the first item not below the one-character reading `c`.
template <typename Fn>
void ForEachInBucket(const UWSStoredItems& items, char c, Fn fn) {
  const UWSOrderKey probe = KeyOfWord(UWView(std::string_view(&c, 1), {}, 0, 0));
  for (auto it = items.lower_bound(probe); it != items.end(); ++it) {
    UWView uw = it->uw();
    if (!UW_KanaStartsWith(uw, c)) break;
    if (it->enable) fn(uw);
  }
}

}  // namespace

void TextStore::Grow(std::size_t n) {
  const std::size_t size = std::max(chunk_size_, n);
  auto chunk = std::make_unique_for_overwrite<char[]>(size);
  chunks_.push_back(std::move(chunk));  // a throw leaves the chunk to free itself
  next_ = chunks_.back().get();
  left_ = size;
  chunk_size_ = 2 * size;
}

std::unique_ptr<UWS> UWS_New() { return Mem_New<UWS>(); }

namespace {

// The hash of a key: its reading's two numbers, and the written form's
// first and last eight bytes (a written form has at least two) with its
// length. Words that share all these only cost a comparison more.
std::uint64_t HashOf(const UWSOrderKey& key) {
  std::uint64_t first = 0, last = 0;
  const std::size_t n = key.word.size();
  if (n >= 8) {
    __builtin_memcpy(&first, key.word.data(), 8);
    __builtin_memcpy(&last, key.word.data() + n - 8, 8);
  } else if (n >= 2) {
    __builtin_memcpy(&first, key.word.data(), 2);
    __builtin_memcpy(&last, key.word.data() + n - 2, 2);
  }
  std::uint64_t h = key.kana.high * 0x9E3779B97F4A7C15ull ^ key.kana.low;
  h = (h ^ first) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ last ^ (n << 48) ^ key.code) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

// A slot: the index in `more_` + 1 in the low 15 bits (the set holds at
// most 32767 words), the top 17 bits of the word's hash above them.
constexpr std::uint32_t kIndexBits = 15, kIndexMask = (1u << kIndexBits) - 1;
static_assert(kMaxWords <= kIndexMask);
std::uint32_t Slot(std::uint64_t hash, std::size_t index) {
  return (static_cast<std::uint32_t>(hash >> 32) & ~kIndexMask) | static_cast<std::uint32_t>(index + 1);
}

}  // namespace

UWSStoredItems::const_iterator UWSStoredItems::At(const UWSStoredItem* r, const UWSStoredItem* m) const {
  return const_iterator(r, run_.data() + run_.size(), m, more_.data() + more_.size());
}

UWSStoredItems::const_iterator UWSStoredItems::begin() const {
  Sort();
  return At(run_.data(), more_.data());
}

UWSStoredItems::const_iterator UWSStoredItems::end() const {
  return At(run_.data() + run_.size(), more_.data() + more_.size());
}

UWSStoredItems::const_iterator UWSStoredItems::lower_bound(const UWSOrderKey& key) const {
  Sort();
  return At(std::lower_bound(run_.data(), run_.data() + run_.size(), key, UWSOrder()),
            std::lower_bound(more_.data(), more_.data() + more_.size(), key, UWSOrder()));
}

const UWSStoredItem* UWSStoredItems::FindInRun(const UWSOrderKey& key) const {
  const UWSStoredItem* r = std::lower_bound(run_.data(), run_.data() + run_.size(), key, UWSOrder());
  return r != run_.data() + run_.size() && UWSOrder::Compare(*r, key) == 0 ? r : nullptr;
}

const UWSStoredItem* UWSStoredItems::FindInMore(const UWSOrderKey& key, std::uint64_t h) const {
  if (more_.empty()) return nullptr;
  if (sorted_) {
    const UWSStoredItem* m = std::lower_bound(more_.data(), more_.data() + more_.size(), key, UWSOrder());
    return m != more_.data() + more_.size() && UWSOrder::Compare(*m, key) == 0 ? m : nullptr;
  }
  if (!hashed_) Rehash();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = h & mask; slots_[at] != 0; at = (at + 1) & mask) {
    if (((slots_[at] ^ Slot(h, 0)) & ~kIndexMask) != 0) continue;  // another hash: another word
    const UWSStoredItem& item = more_[(slots_[at] & kIndexMask) - 1];
    if (UWSOrder::Compare(item, key) == 0) return &item;
  }
  return nullptr;
}

const UWSStoredItem* UWSStoredItems::find(const UWSOrderKey& key) const {
  const UWSStoredItem* r = FindInRun(key);
  return r ? r : FindInMore(key, HashOf(key));
}

namespace {

// Puts the items of [begin, end) in order of their reading's byte `k`, in
// place (each item swapped into its part); answers where each part begins,
// and in [256] the end.
std::array<std::size_t, 257> PartitionByByte(UWSStoredItem* items, std::size_t begin, std::size_t end, std::size_t k) {
  auto byte = [k](const UWSStoredItem& item) { return static_cast<std::uint8_t>(item.kana[k]); };
  std::array<std::size_t, 257> start{};
  for (std::size_t i = begin; i < end; ++i) ++start[byte(items[i]) + 1];
  start[0] = begin;
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::array<std::size_t, 256> next;
  std::copy_n(start.begin(), next.size(), next.begin());
  for (std::size_t b = 0; b < 256; ++b) {
    while (next[b] < start[b + 1]) {
      UWSStoredItem& item = items[next[b]];
      if (byte(item) == b)
        ++next[b];
      else
        std::swap(item, items[next[byte(item)]++]);
    }
  }
  return start;
}

}  // namespace

void UWSStoredItems::Sort() const {
  if (sorted_) return;
  // By the first byte of the reading, then, within a large part, by the
  // second, then each part on its own: fewer comparisons than one sort of
  // the whole. The order of the bytes is that of the readings' keys (the
  // zeros after a reading belong to its key).
  static_assert(sizeof(UWSStoredItem::kana) >= 2);
  constexpr std::size_t kLargePart = 64;
  UWSStoredItem* items = more_.data();
  auto sort = [&](std::size_t from, std::size_t to) {
    std::sort(items + from, items + to, UWSOrder());
  };
  const std::array<std::size_t, 257> first = PartitionByByte(items, 0, more_.size(), 0);
  for (std::size_t b = 0; b < 256; ++b) {
    if (first[b + 1] - first[b] < kLargePart) {
      sort(first[b], first[b + 1]);
      continue;
    }
    const std::array<std::size_t, 257> second = PartitionByByte(items, first[b], first[b + 1], 1);
    for (std::size_t c = 0; c < 256; ++c) sort(second[c], second[c + 1]);
  }
  sorted_ = true;
  hashed_ = false;
}

void UWSStoredItems::Rehash() const {
  // Twice as many slots as the words need, at most half full until the
  // next; for many words (a word file's), as for their items, slots for the
  // most there can be at once, so that no rehashing follows.
  const std::size_t words = more_.size() >= kManyWords ? std::size_t{kMaxWords} : 2 * more_.size();
  std::size_t size = 1024;
  while (size < 2 * (words + 1)) size *= 2;
  std::vector<std::uint32_t> slots(size, 0);
  for (std::size_t i = 0; i < more_.size(); ++i) {
    const std::uint64_t h = HashOf(UWSOrder::KeyOf(more_[i]));
    std::size_t at = h & (size - 1);
    while (slots[at] != 0) at = (at + 1) & (size - 1);
    slots[at] = Slot(h, i);
  }
  slots_.swap(slots);
  hashed_ = true;
}

UWSStoredItems::Place UWSStoredItems::LookFurther(const UWSOrderKey& key) const {
  Place place{false, run_.empty() || UWSOrder::Compare(run_.back(), key) < 0, 0};
  place.hash = HashOf(key);
  // Above the whole run, the key is none of the run's.
  place.held = (!place.to_run && FindInRun(key)) || FindInMore(key, place.hash);
  return place;
}

void UWSStoredItems::AddToMore(const UWSStoredItem& item, const Place& place) {
  const bool was_sorted = sorted_;
  // Many words (a word file's) get memory for the most there can be at
  // once: memory not yet used costs no page, while growing step by step
  // would write every item again into new pages at each step.
  if (more_.size() == kManyWords) more_.reserve(kMaxWords);
  more_.push_back(item);
  // In order still while each comes above the one before: found then by
  // bisection, the hash left to be built when it is needed.
  sorted_ = was_sorted && (more_.size() == 1 || UWSOrder()(more_[more_.size() - 2], item));
  if (sorted_) {
    hashed_ = false;
    return;
  }
  if (!hashed_ || 2 * more_.size() > slots_.size()) {
    try {
      Rehash();
    } catch (const std::bad_alloc&) {
      more_.pop_back();
      sorted_ = was_sorted;
      throw;
    }
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = place.hash & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = Slot(place.hash, more_.size() - 1);
}

Status UWS_AddItem(UWS& set, const UWView& w) {
  // Only stored texts fit; the program never hands over any other.
  if (w.Kana.size() > kMaxKanaBytes || w.Word.size() > kMaxWordBytes) return Status::Refused();
  UWSStoredItems& items = set.items_;
  UWSStoredItem item{{}, nullptr, static_cast<std::uint8_t>(w.Kana.size()), static_cast<std::uint8_t>(w.Word.size()),
                     w.Code, w.Position};
  CopyText(item.kana, w.Kana);
  // The key from the reading as the item holds it, zeros after it: the
  // same as KeyOfWord(w), in fewer steps.
  const UWSOrderKey key{Kana_Key(std::string_view(item.kana, sizeof item.kana)), item.kana_size, w.Word, w.Code};
  const UWSStoredItems::Place place = items.Look(key);
  if (place.held) return Status::Refused();
  int count = UWS_GetCount(set);
  if (count >= kMaxWords) return Status::Failed(Err::kTooManyWords);
  try {
    char* word = set.storage_.Allocate(w.Word.size());
    CopyText(word, w.Word);
    item.word = word;
    items.Add(item, place);
  } catch (const std::bad_alloc&) {
    return Status::Memory(Err::kNoMemorySetItem, count);
  }
  return Status::Ok();
}

bool UWS_DisableItem(UWS& set, const UWView& w) {
  if (w.Kana.size() > kMaxKanaBytes) return false;
  UWSStoredItem* item = set.items_.find(KeyOfWord(w));
  if (!item || !item->enable) return false;
  item->enable = 0;
  return true;
}

std::vector<std::uint16_t> UWS_CodesOf(const UWS& set, const UWView& w) {
  // The set is ordered by reading, written form and code: the items with
  // the reading and written form of `w` begin at code 0.
  std::vector<std::uint16_t> codes;
  if (w.Kana.size() > kMaxKanaBytes) return codes;
  for (auto it = set.items_.lower_bound(KeyOfWord(UWView(w.Kana, w.Word, 0, 0))); it != set.items_.end(); ++it) {
    const UWView item = it->texts();
    if (item.Kana != w.Kana || item.Word != w.Word) break;
    if (it->enable) codes.push_back(item.Code);
  }
  return codes;
}

void UWS_PlaceAll(const UWS& set) {
  const RomTable* table = nullptr;  // the marker is looked for only when a word needs it
  std::size_t cursor = 0;
  for (const UWSStoredItem& item : set.items_) {
    if (item.position != kPositionPending) continue;
    if (!table) table = &Rom_Table();
    item.position = Rom_PositionFrom(*table, {item.kana, item.kana_size}, cursor);
  }
}

int UWS_GetCount(const UWS& set) { return static_cast<int>(set.items_.size()); }

Status UWS_Reserve(UWS& set, std::size_t words) {
  try {
    set.items_.ReserveRun(std::min<std::size_t>(words, kMaxWords));
  } catch (const std::bad_alloc&) {
    return Status::Memory(Err::kNoMemorySetItem, UWS_GetCount(set));
  }
  return Status::Ok();
}

std::uint16_t UWS_EncodeBucket(const UWS& set, std::span<std::uint8_t> dest, char c,
                               std::string_view& prev) {
  std::size_t total = 0;
  bool fits = true;
  ForEachInBucket(set.items_, c, [&](const UWView& uw) {
    std::size_t size = UW_PackedSize(uw, prev);
    fits = fits && size <= dest.size() - total;
    if (!fits) return;  // the bucket outgrew `dest`: the caller sees the short count
    prev = UW_Pack(uw, dest.subspan(total, size), prev);
    total += size;
  });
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
  for (const UWSStoredItem& item : set.items_) {
    const std::uint8_t k = bucket_of[static_cast<std::uint8_t>(item.kana[0])];
    if (k == kNone || !item.enable || item.kana_size == 0) continue;
    const UWView uw = item.texts();
    sizes[k] += UW_PackedSize(uw, prev[k]);
    prev[k] = uw.Kana;
  }
}
