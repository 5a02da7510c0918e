// What an operation inside the program answers: done, refused, or what
// failed and whether it was for want of memory, as a code. The layers
// decide and answer a Status; they never print. At the edge the reporter
// (app/report.h) looks up the code's line in the catalogue and says it.
#pragma once

#include <cstdint>
#include <string>

#include "host/message.h"

// What failed: one line of the catalogue each (Status_Line).
enum class Err : std::uint8_t {
  kNone,
  // Reading, locking and writing the dictionary file.
  kDictReadCannotOpen,
  kDictReadCannotRead,
  kDictReadBroken,
  kNotUserDictionary,
  kDictNotRegular,
  kDictKeptChanging,
  kDictCannotLock,
  kDictLockGaveUp,  // number: the seconds waited
  kDictClaimCannotRead,
  kNotDictionaryLeft,
  kDictWriteCannotOpen,
  kDictWriteCannotWrite,
  kDictWriteCannotRead,
  kDictHardLinks,
  kDictForeignLink,
  kDictCannotKeepOwner,
  kDictChanged,
  kDictFolderNotFlushed,
  kDictNotFlushed,           // the new file, once in place
  kDictFolderRefused,        // detail: the folder
  kDictTempCannotLock,       // detail: the folder
  kDictTempInTheWay,         // detail: the last name tried
  kDictCannotKeepAttributes, // detail: the attribute
  kFileInfoCannotRead,  // the status of command @
  kWordAreaFull,  // the dictionary's fit says where and by how much
  kBucketMismatch,
  // Reading a word file (command f) and an import file (command i).
  kRegFileCannotOpen,
  kRegFileCannotRead,
  kRegFileNotShiftJis,  // number: the line
  kImportCannotOpen,
  kImportCannotRead,
  kImportTooManyWords,  // number: the most new words a dictionary may take
  kImportTooManyWordsRead,  // number: the new words, read to the end, beyond that most
  // The word set's bound, and memory: the operation that ran out and what
  // for.
  kTooManyWords,
  kNoMemoryWork,
  kNoMemoryDict,
  kNoMemoryDictFilename,
  kNoMemoryDictLearning,
  kNoMemoryIndex,
  kNoMemorySet,
  kNoMemorySetItem,  // number: the item
  kNoMemoryWord,
  kNoMemoryKana,
  kNoMemoryWordText,
  kNoMemoryRegFile,
  kNoMemoryRegFileName,
  kNoMemoryFileInfo,
  kNoMemoryImport,
};

struct [[nodiscard]] Status {
  enum Kind : std::uint8_t { kOk, kRefused, kFailed, kMemory };
  Kind kind = kOk;
  Err code = Err::kNone;  // kFailed, kMemory
  long number = 0;        // the line's %d, where it has one
  int error = 0;          // the system's reason (an errno), where one failed
  std::string detail;     // what the line names besides its subject (a folder, a file, an attribute)

  static Status Ok() { return {}; }
  // A text or word that is not accepted; the caller says how.
  static Status Refused() { return Of(kRefused, Err::kNone, 0); }
  static Status Failed(Err code, long number = 0) { return Of(kFailed, code, number); }
  static Status Memory(Err code, long number = 0) { return Of(kMemory, code, number); }

  bool ok() const { return kind == kOk; }
  static Status Of(Kind kind, Err code, long number) {
    Status st;
    st.kind = kind;
    st.code = code;
    st.number = number;
    return st;
  }
  bool memory() const { return kind == kMemory; }
  explicit operator bool() const { return ok(); }
};

// The catalogue's line of `code` (host/data/messages.txt), its %s the
// subject the reporter gives, its %d the status's number.
con::Message Status_Line(Err code);
