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
#include "wordset/fileinfo.h"
#include "wordset/uws.h"

// How the enabled words of a set fit the word area, bucket after bucket.
struct WordAreaFit {
  std::array<std::size_t, IndexChars.size()> bucket{};  // the bytes of each bucket
  std::size_t needed = 0;                // of all of them
  std::size_t room = kWordAreaSize;      // one byte less when the last bucket holds words
  int first_over = -1;                   // the first bucket that does not fit, or -1
};

struct Dict {
  std::string filename;
  std::unique_ptr<Index> index;
  std::vector<std::uint8_t> learning;  // kLearningSize bytes
  // The lock that Dict_Read and Dict_Claim acquire, kLockShared or
  // kLockExclusive, and the handle that holds it until Dict_Release or the
  // dictionary goes.
  int locking = kLockShared;
  // The command means to write the file (or to check that it could): it is
  // opened for writing too, whatever the lock, to learn whether it may.
  bool writes = false;
  FileHandle held;
  FileStatus status;   // of the file held
  int read_only = 0;   // why the system would not open the file held for writing (an errno), or 0
  bool found = false;  // the file was there when read or claimed
  // How the words fit the word area when a write last laid it out: where
  // and by how much they did not (kWordAreaFull).
  WordAreaFit fit;
  // The word area as Dict_Check last laid it out, which Dict_Write writes.
  // Dict_New leaves it unset: Dict_Check fills it whole, and zeroing its
  // 16 KiB cost every command that only reads (l, DEBUG, @) the time of
  // touching four pages more.
  std::array<std::uint8_t, kWordAreaSize> word_area;
  // Called once when the lock is long in coming, for the caller to say so;
  // none: nothing is said.
  void (*waiting)(const Dict& dict) = nullptr;
};

// A new dictionary of `path`, its file untouched; none when memory runs out
// (`why`, when given, says for what).
std::unique_ptr<Dict> Dict_New(std::string_view path, Status* why = nullptr);

// Reads the whole file into `dict` and `set` under the lock `dict.locking`,
// which stays held (see Dict). Fails when the file cannot be opened, locked
// or read, is no regular file, is no user dictionary or its word area is
// broken. When another command has renamed a new file into place by the
// time the lock is had, that file is read.
Status Dict_Read(Dict& dict, UWS& set);
// For a command that overwrites the file without reading its words (c):
// acquires the lock as Dict_Read does. Ok when the file may be overwritten:
// there is none, it is empty, or it begins with the signature (a broken
// dictionary can still be cleared); the file untouched either way.
Status Dict_Claim(Dict& dict);
// Writes header, word area and learning area: Ok when every byte reached the
// disk. When the enabled words do not fit the word area, nothing is written
// (kWordAreaFull; `dict.fit` says where). The new file (with the bytes a
// found file held after 32768, its mode, owner, group and every other
// attribute) is made beside the dictionary's file as a Replacement
// (host/replace.h) and put in place of the file Dict_Read or Dict_Claim
// found (when the name still names it) or where there was none (when there
// still is none). A name that is a symbolic link is written at its target.
// Nothing is written to a file with more than one name, nor through a link
// another user may have put in a shared folder. A failure before the new
// file is in place leaves the old file as it was and no new one.
Status Dict_Write(Dict& dict, const UWS& set);
// Lays out the word area as Dict_Write would and writes nothing: Ok when a
// write would go ahead, else what Dict_Write would answer.
Status Dict_Check(Dict& dict, const UWS& set);
// Whether the dictionary's file is there now (through its links).
bool Dict_Exists(const Dict& dict);
// Gives up the lock: for a command that has read all it needs, or a dry run
// that checks a write (Dict_Check still knows the file found); no write
// follows it.
void Dict_Release(Dict& dict);
// Acquires the lock `dict.locking` on `handle`, an open handle of the file,
// waiting as the host record's lock_wait says while another command holds
// it (a long wait is told once to `dict.waiting`).
Status Dict_Lock(const Dict& dict, int handle);

// What the status report of command @ tells.
struct DictReport {
  FileInfo file;
  int words = 0;   // every item of the set, disabled ones included
  int whole = 0;   // the fill of the word area in per cent, truncated
  int tenth = 0;   // and its first decimal, truncated
};
// Gathers the report of the dictionary read into `set`.
Status Dict_Status(const Dict& dict, const UWS& set, DictReport& report);

// The word-area codec.
//
// Decodes the ranges of the word area that the header describes into `set`,
// from `area`, the bytes after the header as far as the file held them.
// Fails on a file that ends inside the described area or whose ranges are
// out of order (kNotUserDictionary), an entry against the rules
// (kDictReadBroken), memory or the set's bound.
Status Dict_ReadWords(const Index& index, std::span<const std::uint8_t> area, UWS& set);
// Decodes one range.
Status Dict_DecodeBucket(std::span<const std::uint8_t> bytes, UWS& set);
WordAreaFit Dict_FitWords(const UWS& set);
// Lays out the enabled words of `set` in `area`, as `fit` (Dict_FitWords of
// `set`) measured them, and sets end and offsets of the dictionary's header.
// Fails when they do not fit (kWordAreaFull, touching neither) and when a
// bucket's words do not fill exactly the bytes measured for them.
Status Dict_EncodeWords(Dict& dict, const UWS& set, const WordAreaFit& fit,
                        std::span<std::uint8_t, kWordAreaSize> area);
// Whether the header's ranges are in order and fit in the word area.
bool Dict_RangesValid(const Index& index);
