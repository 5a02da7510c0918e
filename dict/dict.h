// One user dictionary file during a run: its path, header image and
// learning area. The words live in the run's word set.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dict/index.h"
#include "host/status.h"
#include "wordset/uws.h"

struct Dict {
  std::string filename;
  std::unique_ptr<Index> index;
  std::vector<std::uint8_t> learning;  // kLearningSize bytes
};

std::unique_ptr<Dict> Dict_New(std::string_view path);
void Dict_Delete(std::unique_ptr<Dict> dict);

// Reads the whole file into `dict` and `set`: nonzero on success, 0 (with a
// message) when the file cannot be opened or read, is no user dictionary or
// its word area is broken.
int Dict_Read(Dict& dict, UWS& set);
// Writes header, word area and learning area: 1 when every byte reached the
// file, 0 (with a message) otherwise.
int Dict_Write(Dict& dict, const UWS& set);
// The status report of command @: 1 when printed.
int Dict_Status(const Dict& dict, const UWS& set);
// Reads the learning area from the open file: the byte count, or -1.
long Dict_ReadLearning(Dict& dict, int handle);

// The same, printing nothing: what failed.
Status Dict_Load(Dict& dict, UWS& set);

// The word-area codec.
//
// Results of Dict_ReadWords and Dict_DecodeBucket.
inline constexpr int kWordsRead = 1;
inline constexpr int kWordsBroken = 0;

// Decodes the ranges of the word area that the header describes, reading
// them from `handle`, which stands at file offset 256. 1, or 0 at the first
// failure (a memory diagnostic is printed; nothing else is).
int Dict_ReadWords(const Index& index, int handle, UWS& set);
// The same, printing nothing: what failed (the file layer, a file that ends
// inside the described area or whose ranges are out of order, an entry
// against the rules, or memory).
Status Dict_LoadWords(const Index& index, int handle, UWS& set);
// Decodes one range: 1, or 0 as Dict_ReadWords.
int Dict_DecodeBucket(std::span<const std::uint8_t> bytes, UWS& set);
Status Dict_LoadBucket(std::span<const std::uint8_t> bytes, UWS& set);
// Lays out the enabled words of `set` in `area`, sets end and offsets of the
// dictionary's header, and names every bucket that had to be cut. Fails only
// when a bucket's words do not fill exactly the bytes measured for them.
Status Dict_EncodeWords(Dict& dict, const UWS& set, std::span<std::uint8_t, kWordAreaSize> area);
// 1 when the header's ranges are in order and fit in the word area.
int Dict_RangesValid(const Index& index);
