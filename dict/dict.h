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

// The word-area codec.
//
// Results of Dict_ReadWords and Dict_DecodeBucket.
inline constexpr int kWordsRead = 1;
inline constexpr int kWordsBroken = 0;     // an entry against the rules, or memory
inline constexpr int kWordsReadError = -1; // the file layer failed
inline constexpr int kWordsShort = -2;     // the file ends inside the described area

// Decodes the ranges of the word area that the header describes, reading
// them from `handle`, which stands at file offset 256.
int Dict_ReadWords(const Index& index, int handle, UWS& set);
// Decodes one range.
int Dict_DecodeBucket(std::span<const std::uint8_t> bytes, UWS& set);
// Lays out the enabled words of `set` in `area`, sets end and offsets of the
// dictionary's header, and names every bucket that had to be cut.
void Dict_EncodeWords(Dict& dict, const UWS& set, std::span<std::uint8_t, kWordAreaSize> area);
// 1 when the header's ranges are in order and fit in the word area.
int Dict_RangesValid(const Index& index);
