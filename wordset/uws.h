// The sorted set of user words of one run.
//
// Always in ascending UW_Compare order, never two equal words. A deleted
// word is only disabled: it stays, is counted, still blocks an equal word,
// but is neither listed nor written. The set keeps copies of its own (UW
// records) in a vector in that order. A word that does not come above all
// before it (a word file's, in the file's order) waits in a second vector,
// found by a hash, until the set is next walked or searched in order, when
// the waiting words are sorted and merged in at once: a word file of n words
// costs n look-ups and one sort, not n insertions into the middle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/status.h"
#include "word/uw.h"

// One word of a set: the word, and whether it is enabled (not deleted).
struct UWSEntry {
  UWSEntry() = default;
  explicit UWSEntry(const UWView& w) : word(w) {}  // made in its place in the set
  UW word;
  bool enabled = true;
};

// The words of a set in order, each as its view, valid until the set
// changes: the enabled words or all of them.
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
    iterator(const UWSEntry* at, const UWSEntry* end, bool all) : at_(at), end_(end), all_(all) {
      SkipDisabled();
    }
    UWView operator*() const { return at_->word; }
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
    bool enabled() const { return at_->enabled; }

   private:
    void SkipDisabled() {
      if (!all_)
        while (at_ != end_ && !at_->enabled) ++at_;
    }
    const UWSEntry* at_ = nullptr;
    const UWSEntry* end_ = nullptr;
    bool all_ = false;
  };

  UWSWords(std::span<const UWSEntry> entries, bool all) : entries_(entries), all_(all) {}
  iterator begin() const { return {entries_.data(), entries_.data() + entries_.size(), all_}; }
  iterator end() const { return {entries_.data() + entries_.size(), entries_.data() + entries_.size(), all_}; }

 private:
  std::span<const UWSEntry> entries_;
  bool all_;
};

// A set of words. Other code reads its words as views (UWS_Words) and
// changes it through the operations below.
class UWS {
 public:
  UWS();
  // The hash of the waiting words refers to the vector here.
  UWS(const UWS&) = delete;
  UWS& operator=(const UWS&) = delete;

  // The entries in order, the waiting words merged in first.
  std::span<UWSEntry> Sorted() const;
  // The first entry not below `w`, in Sorted().
  UWSEntry* LowerBound(const UWView& w) const;
  // Whether a word equal to `w` is held, disabled or not.
  bool Holds(const UWView& w) const;
  // Whether `w` orders after every word held: a word area's words come so,
  // one after the other, and go in their place without a search.
  bool ComesLast(const UWView& w) const;
  // Adds `w`, which no entry equals, `last` when it ComesLast; throws
  // std::bad_alloc, leaving the set as it was.
  void Add(const UWView& w, bool last);
  std::size_t size() const { return entries_.size() + waiting_.size(); }
  void Reserve(std::size_t n) { entries_.reserve(size() + n); }

 private:
  // The waiting words by their index in `waiting_`, hashed and compared as
  // the words they are, and found by a view of a word.
  struct WaitingHash {
    using is_transparent = void;
    const std::vector<UWSEntry>* words;
    std::size_t operator()(const UWView& w) const;
    std::size_t operator()(std::uint32_t i) const { return (*this)(UWView((*words)[i].word)); }
  };
  struct WaitingEqual {
    using is_transparent = void;
    const std::vector<UWSEntry>* words;
    UWView At(std::uint32_t i) const { return (*words)[i].word; }
    bool operator()(std::uint32_t a, std::uint32_t b) const { return a == b; }
    bool operator()(const UWView& a, std::uint32_t b) const { return UW_Compare(a, At(b)) == 0; }
    bool operator()(std::uint32_t a, const UWView& b) const { return UW_Compare(At(a), b) == 0; }
  };

  // Merged in when the set is read in order, which a const set may be.
  // `entries_` always has room for the waiting words, so that the merge
  // allocates nothing: a want of memory shows at the word that caused it.
  mutable std::vector<UWSEntry> entries_;  // in order
  mutable std::vector<UWSEntry> waiting_;  // in the order they came
  mutable std::unordered_set<std::uint32_t, WaitingHash, WaitingEqual> waiting_index_;
};

// The enabled words, each with its built-in position.
UWSWords UWS_Words(const UWS& set);
// The enabled words, their built-in positions as they are (perhaps pending).
UWSWords UWS_WordTexts(const UWS& set);
// Every word, disabled ones too, each with its built-in position.
UWSWords UWS_AllWords(const UWS& set);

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
// Disables the enabled item equal to `w`: 1, or 0 when there is none.
int UWS_DisableItem(UWS& set, const UWView& w);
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
// area's), so that the vector is not moved as it grows; the memory status.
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
