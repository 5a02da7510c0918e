// The sorted set of user words of one run.
//
// Always in ascending UW_Compare order, never two equal words. A deleted
// word is only disabled: it stays, is counted, still blocks an equal word,
// but is neither listed nor written. The set keeps copies of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "word/uw.h"

struct UWSItem {
  std::unique_ptr<UW> uw;
  mutable std::uint8_t enable = 1;  // the order never depends on it
};

struct UWSLess {
  using is_transparent = void;
  bool operator()(const UWSItem& a, const UWSItem& b) const { return UW_Compare(*a.uw, *b.uw) < 0; }
  bool operator()(const UWSItem& a, const UW& b) const { return UW_Compare(*a.uw, b) < 0; }
  bool operator()(const UW& a, const UWSItem& b) const { return UW_Compare(a, *b.uw) < 0; }
};

struct UWS {
  std::set<UWSItem, UWSLess> items;  // each item's word and enable flag
};

// Items the set can hold: the count is a 16-bit signed number.
inline constexpr int kMaxWords = 32767;

std::unique_ptr<UWS> UWS_New();
void UWS_Delete(std::unique_ptr<UWS> set);

// 1 when a copy of `w` was inserted in its place; 0 when an equal word is
// already there (silently), or memory or the count ran out (with a message).
int UWS_AddItem(UWS& set, const UW& w);
// The same, printing nothing: kRefused for an equal word, else the failure.
Status UWS_Insert(UWS& set, const UW& w);
// Disables the enabled item equal to `w`: 1, or 0 when there is none.
int UWS_DisableItem(UWS& set, const UW& w);
// The codes of the enabled items with the reading and written form of `w`,
// in order.
std::vector<std::uint16_t> UWS_CodesOf(const UWS& set, const UW& w);
// Number of items, disabled ones included.
int UWS_GetCount(const UWS& set);

// Writes the entries of the enabled words whose reading begins with `c` at
// the start of `dest`, carrying the reading only where it differs from
// `prev`, which follows along; answers the bytes written. `dest` must hold
// UWS_BucketSize bytes; when it holds fewer, the entries that do not fit are
// left out and the count answered is short of UWS_BucketSize.
std::uint16_t UWS_EncodeBucket(const UWS& set, std::span<std::uint8_t> dest, char c,
                               std::string_view& prev);
// The bytes UWS_EncodeBucket would write, from the same `prev`.
std::size_t UWS_BucketSize(const UWS& set, char c, std::string_view prev);

// Listings on standard output. Style 0: word file, 1: display.
void UWS_List(const UWS& set, std::optional<std::string_view> filter, int style);
void UWS_Dump(const UWS& set, std::optional<std::string_view> filter);
