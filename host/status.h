// What an operation inside the program answers: done, refused, or what
// failed and whether it was for want of memory, as a code. The layers
// decide and answer a Status; they never print. At the edge the reporter
// (app/report.h) looks up the code's line in the catalogue and says it.
// A refusal carries its reason and what the reason names, decided where
// the rule was applied: the reporter says it and never works it out again.
#pragma once

#include <cstddef>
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
  kDictAttributesNotKept,    // the new file, once in place; detail: the attribute
  kFileInfoCannotRead,  // the status of command @
  kWordAreaFull,  // the dictionary's fit says where and by how much
  kBucketMismatch,
  // Reading a word file (command f) and an import file (command i).
  kRegFileCannotOpen,
  kRegFileCannotRead,
  kRegFileOtherFormat,  // a file that command i reads as another format
  kImportCannotOpen,
  kImportCannotRead,
  kImportTooManyWords,  // number: the most new words a dictionary may take
  kImportTooManyWordsRead,  // number: the new words, read to the end, beyond that most
  // An import file that is a zip (host/zip_source.h).
  kImportZipBroken,         // detail: libarchive's words
  kImportZipNoEntry,        // detail: the entry's name
  kImportZipTooManyEntries, // number: the most entries before it
  kImportZipPathOut,        // detail: the entry's name
  kImportZipEncrypted,      // detail: the entry's name
  kImportZipTooLarge,       // detail: the entry's name; number: the most bytes
  // Command e: a written form that the format's encoding has no code for.
  kExportNoEucJp,  // detail: the written form as shown, in Shift-JIS; number: its two-byte code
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

// Why a text, a field or a line is not taken, or what is noted of a line
// of a file: the one vocabulary of commands a, d, f and i.
enum class Reason : std::uint8_t {
  kNone,
  kEmptyField,   // the reading or the written form of a line is empty (the field: the line)
  kNoShiftJis,   // a character Shift-JIS has no form for (number: its code point)
  kNotJis0208,   // a character of an EUC or Shift_JIS-2004 file beyond JIS X 0208, or a cell of
                 // none (number: its code point, or kUnheldBytes and its bytes; host/utf8.h)
  kKanaChar,     // a reading with a character no reading holds (where: that character)
  kKanaLong,     // a reading longer than 16 bytes (number: its length once folded)
  kKanaFirst,    // a reading that begins with a character no reading begins with (where: it)
  kKanaEmpty,    // a reading left without a character
  kWordLong,     // a written form longer than 16 characters
  kWordEmpty,    // a written form without a character
  kNotUtf8,      // bytes that are no UTF-8: of a word typed on the desktop console, or a
                 // line of a file taken as UTF-8 (the line refused)
  kUnknownPos,   // noted: a part of speech no converter knows, taken as unspecified (the word is taken)
  kNotPosName,   // noted: a word file's abbreviation that is none of the 28, taken
                 // as unspecified (the word is taken)
  kInstruction,  // noted: an entry that is an instruction to a converter, passed over
  kNoClassPos,   // noted: a part of speech the handheld has no class for, taken as unspecified
  kDiscardedPos, // noted: a part of speech whose words are not taken, passed over
  kOkuriAri,     // noted: an SKK entry of a reading with okurigana, passed over (the field: the reading)
  kLispCandidate,  // noted: an SKK candidate that is a program, passed over
  kSkkAffix,       // noted: an SKK entry of an affix or a number (>, #), passed over (the field: the reading)
  kAfterLastSlash, // an SKK entry with text after its last slash, or no candidate (the field: that text)
  // The whole line is refused (the field is empty), for bytes that are no
  // text of the file's encoding (kNotUtf8 too, in a file taken as UTF-8) or
  // its length:
  kNotUtf16,      // a lone surrogate or an odd last byte, in a UTF-16 file
  kNotShiftJis,   // a byte that begins no Shift-JIS character, or a lead byte before a control byte or the line end
  kNotEucJp,      // bytes that are no EUC-JP, in a file read as EUC-JP
  kLineTooLong,   // longer than any line of words (number: the longest line kept)
};

// Whether `reason` refuses a whole line (bytes that are no text of the
// file's encoding, or its length) rather than one of its fields.
inline bool Reason_RefusesLine(Reason reason) {
  return reason == Reason::kNotUtf8 || reason == Reason::kNotUtf16 || reason == Reason::kNotShiftJis ||
         reason == Reason::kNotEucJp || reason == Reason::kLineTooLong;
}
// Whether `reason` notes a line that is passed over rather than refused.
inline bool Reason_PassesOver(Reason reason) {
  return reason == Reason::kInstruction || reason == Reason::kDiscardedPos || reason == Reason::kOkuriAri ||
         reason == Reason::kLispCandidate || reason == Reason::kSkkAffix;
}

// Why a text is not taken, and what the reason names: a number (a length,
// a code point) and the character where it stands in the refused text, by
// its first byte and its bytes.
struct Refusal {
  Reason reason = Reason::kNone;
  long number = 0;
  std::size_t at = 0, size = 0;

  explicit operator bool() const { return reason != Reason::kNone; }
};

struct [[nodiscard]] Status {
  enum Kind : std::uint8_t { kOk, kRefused, kFailed, kMemory };
  Kind kind = kOk;
  Err code = Err::kNone;  // kFailed, kMemory
  long number = 0;        // the line's %d, where it has one
  int error = 0;          // the system's reason (an errno), where one failed
  std::string detail;     // what the line names besides its subject (a folder, a file, an attribute)
  Refusal refusal;        // kRefused of a text

  static Status Ok() { return {}; }
  // A word that is not accepted (one registered already); the caller says how.
  static Status Refused() { return Of(kRefused, Err::kNone, 0); }
  // A text that is not accepted, and why.
  static Status Refused(const Refusal& why) {
    Status st = Refused();
    st.refusal = why;
    return st;
  }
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
