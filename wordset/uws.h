// The sorted set of user words of one run.
//
// Always in ascending UW_Compare order, never two equal words. A deleted
// word is only disabled: it stays, is counted, still blocks an equal word,
// but is neither listed nor written. The set keeps copies of its own: each
// item and its texts lie in storage the set owns, allocated from the free
// store in large chunks and given back whole when the set goes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "word/rom.h"
#include "word/text.h"
#include "word/uw.h"

// The set's own storage and order, up to class UWS: no code outside the
// set handles them, every other reader gets a word as its view (UWView).
//
// Made by hand because it is measured: a set of UW records in a sorted
// std::vector, with the words that came out of order in a std::unordered_set
// until a walk sorted them in, took command f of 20,000 words from 1.27x to
// 2.20x of `sort -u` (tools/bench_process.py, the same hour) and the peak
// memory of f of 30,000 from 3.91 to 5.21 MiB, over the 4 MiB target; the
// commands that read a word area (l, DEBUG, a, d) were level with it.

// A word as the set orders it: its reading as a key (word/text.h), its
// length, then the written form, then the code.
struct UWSOrderKey {
  KanaKey kana;
  std::uint8_t kana_size;
  std::string_view word;
  std::uint16_t code;
};

// A word as the set stores it.
struct UWSStoredItem {
  char kana[16];       // the reading, zero after its last byte
  const char* word;    // the written form, in the set's storage
  std::uint8_t kana_size;
  std::uint8_t word_size;
  std::uint16_t code;
  mutable std::uint16_t position;    // or kPositionPending (word/uw.h), worked out by uw()
  std::uint8_t enable = 1;  // the order never depends on it (UWS_DisableItem)

  // The word, with its built-in position.
  UWView uw() const {
    if (position == kPositionPending) position = Rom_Position({kana, kana_size});
    return texts();
  }
  // Its texts and code; the built-in position may still be kPositionPending.
  UWView texts() const { return {{kana, kana_size}, {word, word_size}, code, position}; }
};

// Inline: the set compares at every step of a search.
struct UWSOrder {
  using is_transparent = void;
  static int Compare(const UWSStoredItem& a, const UWSOrderKey& b) {
    KanaKey k = Kana_Key(std::string_view(a.kana, sizeof a.kana));  // the zeros belong to the key
    if (k != b.kana) return k < b.kana ? -1 : 1;
    if (a.kana_size != b.kana_size) return a.kana_size < b.kana_size ? -1 : 1;
    if (int c = std::string_view(a.word, a.word_size).compare(b.word)) return c;
    return a.code < b.code ? -1 : (a.code > b.code ? 1 : 0);
  }
  static UWSOrderKey KeyOf(const UWSStoredItem& a) {
    return {Kana_Key(std::string_view(a.kana, sizeof a.kana)), a.kana_size, {a.word, a.word_size},
            a.code};
  }
  bool operator()(const UWSStoredItem& a, const UWSStoredItem& b) const { return Compare(a, KeyOf(b)) < 0; }
  bool operator()(const UWSStoredItem& a, const UWSOrderKey& b) const { return Compare(a, b) < 0; }
  bool operator()(const UWSOrderKey& a, const UWSStoredItem& b) const { return Compare(b, a) > 0; }
};

// The items in order, in two parts merged as they are walked: a run of the
// items that came each above all before it (a word area's words come so),
// added without a search, and the others, added at the end and found by a
// hash of their keys, and sorted when the set is next walked or searched in
// order. So a word file of n words costs n hash look-ups and one sort.
class UWSStoredItems {
 public:
  using Items = std::vector<UWSStoredItem>;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = UWSStoredItem;
    using difference_type = std::ptrdiff_t;
    using pointer = const UWSStoredItem*;
    using reference = const UWSStoredItem&;

    const_iterator() = default;
    const_iterator(const UWSStoredItem* run, const UWSStoredItem* run_end, const UWSStoredItem* more,
                   const UWSStoredItem* more_end)
        : run_(run), run_end_(run_end), more_(more), more_end_(more_end) {}
    const UWSStoredItem& operator*() const { return FromRun() ? *run_ : *more_; }
    const UWSStoredItem* operator->() const { return &**this; }
    const_iterator& operator++() {
      if (FromRun())
        ++run_;
      else
        ++more_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const const_iterator& o) const { return run_ == o.run_ && more_ == o.more_; }

   private:
    // The next item is the run's when the others are done or the run's is lower.
    bool FromRun() const {
      return run_ != run_end_ && (more_ == more_end_ || UWSOrder()(*run_, *more_));
    }
    const UWSStoredItem* run_ = nullptr;
    const UWSStoredItem* run_end_ = nullptr;
    const UWSStoredItem* more_ = nullptr;
    const UWSStoredItem* more_end_ = nullptr;
  };

  const_iterator begin() const;
  const_iterator end() const;
  std::size_t size() const { return run_.size() + more_.size(); }
  bool empty() const { return size() == 0; }
  // The first item not below `key`.
  const_iterator lower_bound(const UWSOrderKey& key) const;
  // The item equal to `key`, or none.
  const UWSStoredItem* find(const UWSOrderKey& key) const;
  UWSStoredItem* find(const UWSOrderKey& key) {
    return const_cast<UWSStoredItem*>(static_cast<const UWSStoredItems&>(*this).find(key));
  }

  // Where a word of a key goes: whether an item equals it already, whether
  // it joins the run, and its hash.
  struct Place {
    bool held;
    bool to_run;
    std::uint64_t hash;
  };
  Place Look(const UWSOrderKey& key) const {
    // A word area's words, one after the other, go to the run at once.
    if (more_.empty() && (run_.empty() || UWSOrder::Compare(run_.back(), key) < 0)) return {false, true, 0};
    return LookFurther(key);
  }
  // Adds `item`, whose place Look gave and which no item equals. Throws
  // std::bad_alloc, leaving the items as they were.
  void Add(const UWSStoredItem& item, const Place& place) {
    if (place.to_run)
      run_.push_back(item);
    else
      AddToMore(item, place);
  }
  // Reserves memory for `n` more items in the run.
  void ReserveRun(std::size_t n) { run_.reserve(run_.size() + n); }

 private:
  Place LookFurther(const UWSOrderKey& key) const;
  const UWSStoredItem* FindInRun(const UWSOrderKey& key) const;
  const UWSStoredItem* FindInMore(const UWSOrderKey& key, std::uint64_t hash) const;
  void AddToMore(const UWSStoredItem& item, const Place& place);
  void Sort() const;     // puts `more_` in order, when it is not
  void Rehash() const;   // indexes `more_` afresh
  const_iterator At(const UWSStoredItem* r, const UWSStoredItem* m) const;

  Items run_;
  mutable Items more_;
  mutable bool sorted_ = true;  // `more_` is in order
  // Open addressing over `more_`: part of a word's hash and its index + 1,
  // 0 for a free slot; a power of two in size, at most half full. Stale (to
  // be rebuilt) after a sort.
  mutable std::vector<std::uint32_t> slots_;
  mutable bool hashed_ = true;
};

// Memory for the written forms: chunks from the free store, each twice the
// one before, handed out a text at a time and given back whole.
class TextStore {
 public:
  // Memory for `n` bytes; throws std::bad_alloc, allocating nothing.
  char* Allocate(std::size_t n) {
    if (n > left_) Grow(n);
    char* p = next_;
    next_ += n;
    left_ -= n;
    return p;
  }

 private:
  void Grow(std::size_t n);
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t chunk_size_ = 16 * 1024;  // the size of the next chunk: a few hundred words at first
};

// The words of a set in order, each as its view, valid until the set
// changes: the enabled words or all of them, each with its built-in
// position worked out first, or as it is (perhaps pending: for what shows
// no position).
class UWSWords {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = UWView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = UWView;

    iterator() = default;
    iterator(UWSStoredItems::const_iterator at, UWSStoredItems::const_iterator end, bool all, bool placed)
        : at_(at), end_(end), all_(all), placed_(placed) {
      SkipDisabled();
    }
    UWView operator*() const { return placed_ ? at_->uw() : at_->texts(); }
    iterator& operator++() {
      ++at_;
      SkipDisabled();
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }
    // Whether the word is enabled: always, among the enabled words.
    bool enabled() const { return at_->enable; }

   private:
    void SkipDisabled() {
      if (!all_)
        while (at_ != end_ && !at_->enable) ++at_;
    }
    UWSStoredItems::const_iterator at_, end_;
    bool all_ = false;
    bool placed_ = false;
  };

  UWSWords(const UWSStoredItems& items, bool all, bool placed) : items_(&items), all_(all), placed_(placed) {}
  iterator begin() const { return {items_->begin(), items_->end(), all_, placed_}; }
  iterator end() const { return {items_->end(), items_->end(), all_, placed_}; }

 private:
  const UWSStoredItems* items_;
  bool all_;
  bool placed_;
};

// A set of words. What it stores and how it orders it are its own: other
// code reads its words as views (UWS_Words) and changes it through the
// operations below.
class UWS {
  friend Status UWS_AddItem(UWS& set, const UWView& w);
  friend bool UWS_DisableItem(UWS& set, const UWView& w);
  friend std::vector<std::uint16_t> UWS_CodesOf(const UWS& set, const UWView& w);
  friend void UWS_PlaceAll(const UWS& set);
  friend int UWS_GetCount(const UWS& set);
  friend Status UWS_Reserve(UWS& set, std::size_t words);
  friend std::uint16_t UWS_EncodeBucket(const UWS& set, std::span<std::uint8_t> dest, char c,
                                        std::string_view& prev);
  friend void UWS_BucketSizes(const UWS& set, std::string_view chars, std::span<std::size_t> sizes);
  friend UWSWords UWS_Words(const UWS& set);
  friend UWSWords UWS_WordTexts(const UWS& set);
  friend UWSWords UWS_AllWords(const UWS& set);

  TextStore storage_;    // the written forms
  UWSStoredItems items_;  // each item's word and enable flag
};

// The enabled words, each with its built-in position.
inline UWSWords UWS_Words(const UWS& set) { return {set.items_, false, true}; }
// The enabled words, their built-in positions as they are (perhaps pending).
inline UWSWords UWS_WordTexts(const UWS& set) { return {set.items_, false, false}; }
// Every word, disabled ones too, each with its built-in position.
inline UWSWords UWS_AllWords(const UWS& set) { return {set.items_, true, true}; }

// Items the set can hold: the count is a 16-bit signed number.
inline constexpr int kMaxWords = 32767;

// A new empty set, or none when memory runs out (kNoMemorySet).
std::unique_ptr<UWS> UWS_New();

// Inserts a copy of `w` in its place: Ok; kRefused when an equal word is
// already there; kTooManyWords or kMemory when the count or memory ran out.
// The texts of `w` are in stored form, and its built-in position is the one
// of its reading: both are copied as they are (a pending position too). A
// word that orders after every word of the set is put at the end without a
// search, as the words of a word area come.
Status UWS_AddItem(UWS& set, const UWView& w);
// Disables the enabled item equal to `w`: whether there was one.
bool UWS_DisableItem(UWS& set, const UWView& w);
// The codes of the enabled items with the reading and written form of `w`,
// in order.
std::vector<std::uint16_t> UWS_CodesOf(const UWS& set, const UWView& w);
// Works out the built-in positions its items still lack, in one walk over
// the set beside the table the marker selects: for what asks every word
// for its position (a write, a dump).
void UWS_PlaceAll(const UWS& set);
// Number of items, disabled ones included.
int UWS_GetCount(const UWS& set);
// Reserves memory at once for `words` more words that come in order (a word
// area's), so that the run is not moved as it grows; the memory status.
Status UWS_Reserve(UWS& set, std::size_t words);

// Writes the entries of the enabled words whose reading begins with `c` at
// the start of `dest`, carrying the reading only where it differs from
// `prev`, which follows along; answers the bytes written. `dest` must hold
// the bucket's size (UWS_BucketSizes); when it holds fewer, the entries that
// do not fit are left out and the count answered is short of it.
std::uint16_t UWS_EncodeBucket(const UWS& set, std::span<std::uint8_t> dest, char c,
                               std::string_view& prev);
// The bytes UWS_EncodeBucket would write for each character of `chars`
// (distinct bytes), each bucket from an empty `prev`, into `sizes`, which
// holds one count a character: in one walk over the set.
void UWS_BucketSizes(const UWS& set, std::string_view chars, std::span<std::size_t> sizes);

