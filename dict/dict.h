// One user dictionary file during a run: its path, header image and
// learning area, and the lock the run holds on it. The words live in the
// run's word set.
//
// A command locks the file from its read to the end of its write, so that
// commands on one dictionary never interleave. A file that is there is
// rewritten in place (a converter may hold it open; hard links and the bytes
// after 32768 stay); a new one is written under another name and renamed
// into place only when whole.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dict/index.h"
#include "host/file.h"
#include "host/status.h"
#include "wordset/uws.h"

struct Dict {
  std::string filename;
  std::unique_ptr<Index> index;
  std::vector<std::uint8_t> learning;  // kLearningSize bytes
  // The lock that Dict_Read and Dict_Claim take, kLockShared or
  // kLockExclusive, and the handle that holds it until Dict_Release or the
  // dictionary goes.
  int locking = kLockShared;
  FileHandle held;
  bool found = false;  // the file was there when read or claimed
};

std::unique_ptr<Dict> Dict_New(std::string_view path);
void Dict_Delete(std::unique_ptr<Dict> dict);

// Reads the whole file into `dict` and `set` under the lock `dict.locking`,
// which stays held (see Dict): nonzero on success, 0 (with a message) when the file
// cannot be opened, locked or read, is no user dictionary or its word area
// is broken.
int Dict_Read(Dict& dict, UWS& set);
// For a command that overwrites the file without reading its words (c):
// takes the lock as Dict_Read does and answers 1 when the file may be
// overwritten: there is none, it is empty, or it begins with the signature
// (a broken dictionary can still be cleared). 0 with a message otherwise,
// the file untouched.
int Dict_Claim(Dict& dict);
// Writes header, word area and learning area: 1 when every byte reached the
// file, 0 (with a message) otherwise. When the enabled words do not fit the
// word area, nothing is written. A file that Dict_Read or Dict_Claim found is
// rewritten in place, and when that fails part-way the bytes it held are
// written back (a second line says whether that worked). Otherwise a new
// file is made beside it and renamed into place when whole; it never
// replaces a file that is there, and it is removed when the write fails.
int Dict_Write(Dict& dict, const UWS& set);
// Lays out the word area as Dict_Write would and writes nothing: 1 when a
// write would go ahead, 0 (with Dict_Write's message) when it would not.
int Dict_Check(Dict& dict, const UWS& set);
// Gives up the lock: for a command that has read all it needs. The file is
// then no longer rewritten in place.
void Dict_Release(Dict& dict);
// Takes the lock `dict.locking` on `handle`, an open handle of the file,
// waiting as the host record's lock_wait says while another command holds
// it (a long wait is said once on standard error).
Status Dict_Lock(const Dict& dict, int handle);
// The status report of command @: 1 when printed.
int Dict_Status(const Dict& dict, const UWS& set);
// The same, printing nothing (but the notice of a long wait): what failed.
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
// against the rules, or memory). The described area is read in one call.
Status Dict_LoadWords(const Index& index, int handle, UWS& set);
// The same on the bytes after the header, as far as the file held them.
Status Dict_LoadWordArea(const Index& index, std::span<const std::uint8_t> area, UWS& set);
// Decodes one range: 1, or 0 as Dict_ReadWords.
int Dict_DecodeBucket(std::span<const std::uint8_t> bytes, UWS& set);
Status Dict_LoadBucket(std::span<const std::uint8_t> bytes, UWS& set);
// How the enabled words of a set fit the word area, bucket after bucket.
struct WordAreaFit {
  std::array<std::size_t, IndexChars.size()> bucket{};  // the bytes of each bucket
  std::size_t needed = 0;                // of all of them
  std::size_t room = kWordAreaSize;      // one byte less when the last bucket holds words
  int first_over = -1;                   // the first bucket that does not fit, or -1
};
WordAreaFit Dict_FitWords(const UWS& set);
// Lays out the enabled words of `set` in `area` and sets end and offsets of
// the dictionary's header. Fails when they do not fit (kWordAreaFull,
// touching neither) and when a bucket's words do not fill exactly the bytes
// measured for them.
Status Dict_EncodeWords(Dict& dict, const UWS& set, std::span<std::uint8_t, kWordAreaSize> area);
// The same with the fit Dict_FitWords measured for `set`.
Status Dict_EncodeWords(Dict& dict, const UWS& set, const WordAreaFit& fit,
                        std::span<std::uint8_t, kWordAreaSize> area);
// 1 when the header's ranges are in order and fit in the word area.
int Dict_RangesValid(const Index& index);
