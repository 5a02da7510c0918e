// One user dictionary file during a run: its path, header image and
// learning area, and the lock the run holds on it. The words live in the
// run's word set.
//
// A command locks the file from its read to the end of its write, so that
// commands on one dictionary never interleave, and reads, locks and checks
// the file through one handle. A write makes the whole new file under a
// name of its own in the same folder and renames it over the old one, so
// that whatever stops the program, the dictionary is the old one or the new
// one.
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
  FileStatus status;   // of the file held
  bool read_only = false;  // the system would not open the file held for writing
  bool found = false;  // the file was there when read or claimed
};

std::unique_ptr<Dict> Dict_New(std::string_view path);
void Dict_Delete(std::unique_ptr<Dict> dict);

// Reads the whole file into `dict` and `set` under the lock `dict.locking`,
// which stays held (see Dict): nonzero on success, 0 (with a message) when the file
// cannot be opened, locked or read, is no regular file, is no user
// dictionary or its word area is broken. When another command has renamed a
// new file into place by the time the lock is had, that file is read.
int Dict_Read(Dict& dict, UWS& set);
// For a command that overwrites the file without reading its words (c):
// takes the lock as Dict_Read does and answers 1 when the file may be
// overwritten: there is none, it is empty, or it begins with the signature
// (a broken dictionary can still be cleared). 0 with a message otherwise,
// the file untouched.
int Dict_Claim(Dict& dict);
// Writes header, word area and learning area: 1 when every byte reached the
// disk, 0 (with a message) otherwise. When the enabled words do not fit the
// word area, nothing is written. The new file (with the bytes a found file
// held after 32768, and its mode, owner and group) is written and flushed
// under a name of its own in the folder of the dictionary's file, then
// renamed over the file Dict_Read or Dict_Claim found (when the name still
// names it) or into place where there was none (when there still is none),
// and the folder is flushed. A name that is a symbolic link is written at
// its target. Nothing is written to a file with more than one name, nor
// through a link another user may have put in a shared folder. A failure
// before the rename leaves the old file as it was and no new one.
int Dict_Write(Dict& dict, const UWS& set);
// The name a write of the dictionary file `target` makes the new file under
// before it renames it into place: short, so that a dictionary's name of any
// length leaves room for it, in the same folder, and always the same for
// one file, so that the next write finds and removes what a stopped one
// left (when no running command holds it).
std::string Dict_TempPath(const std::string& target);
// Lays out the word area as Dict_Write would and writes nothing: 1 when a
// write would go ahead, 0 (with Dict_Write's message) when it would not.
int Dict_Check(Dict& dict, const UWS& set);
// Gives up the lock: for a command that has read all it needs. A write
// after it makes a new dictionary.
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
