/*
 * Turns the code of a Status into its line of the message catalogue, by one switch that keeps no
 * state. Only the code goes in: the number, the system's error and the detail stay in the Status,
 * and whoever prints the line has to take them from there.
 */
#include "host/status.h"

#include "host/messages.h"

con::Message Status_Line(Err code) {
  // There is no default label on purpose of the check it allows: GCC and Clang can warn (-Wswitch)
  // when a code added to Err has no case here, and a default would silence that.
  switch (code) {
    // Status::Refused() carries kNone as well as Status::Ok(), so an empty line does not mean
    // success: ask the kind for that.
    case Err::kNone: return {};
    case Err::kDictReadCannotOpen: return msg::kDictReadCannotOpen;
    case Err::kDictReadCannotRead: return msg::kDictReadCannotRead;
    case Err::kDictReadBroken: return msg::kDictReadBroken;
    case Err::kNotUserDictionary: return msg::kNotUserDictionary;
    case Err::kDictNotRegular: return msg::kDictNotRegular;
    case Err::kDictKeptChanging: return msg::kDictKeptChanging;
    case Err::kDictCannotLock: return msg::kDictCannotLock;
    // The line comes back unfilled: for Status::Failed(Err::kDictLockGaveUp, 5) the 5 is still
    // only in the status's number.
    case Err::kDictLockGaveUp: return msg::kDictLockGaveUp;
    case Err::kDictClaimCannotRead: return msg::kDictClaimCannotRead;
    case Err::kNotDictionaryLeft: return msg::kNotDictionaryLeft;
    case Err::kDictWriteCannotOpen: return msg::kDictWriteCannotOpen;
    case Err::kDictWriteCannotWrite: return msg::kDictWriteCannotWrite;
    case Err::kDictWriteCannotRead: return msg::kDictWriteCannotRead;
    case Err::kDictHardLinks: return msg::kDictHardLinks;
    case Err::kDictForeignLink: return msg::kDictForeignLink;
    case Err::kDictCannotKeepOwner: return msg::kDictCannotKeepOwner;
    case Err::kDictChanged: return msg::kDictChanged;
    case Err::kDictFolderNotFlushed: return msg::kDictFolderNotFlushed;
    case Err::kDictNotFlushed: return msg::kDictNotFlushed;
    case Err::kDictFolderRefused: return msg::kDictFolderRefused;
    case Err::kDictTempCannotLock: return msg::kDictTempCannotLock;
    case Err::kDictTempInTheWay: return msg::kDictTempInTheWay;
    case Err::kDictCannotKeepAttributes: return msg::kDictCannotKeepAttributes;
    // Unlike kDictCannotKeepAttributes, this tells of a new file already in place, so the two
    // lines must not be merged.
    case Err::kDictAttributesNotKept: return msg::kDictAttributesNotKept;
    case Err::kFileInfoCannotRead: return msg::kFileInfoCannotRead;
    case Err::kWordAreaFull: return msg::kWordAreaFull;
    case Err::kBucketMismatch: return msg::kBucketMismatch;
    case Err::kRegFileCannotOpen: return msg::kRegFileCannotOpen;
    case Err::kRegFileCannotRead: return msg::kRegFileCannotRead;
    case Err::kRegFileOtherFormat: return msg::kRegFileOtherFormat;
    case Err::kImportCannotOpen: return msg::kImportCannotOpen;
    case Err::kImportCannotRead: return msg::kImportCannotRead;
    case Err::kImportTooManyWords: return msg::kImportTooManyWords;
    case Err::kImportTooManyWordsRead: return msg::kImportTooManyWordsRead;
    case Err::kImportZipBroken: return msg::kImportZipBroken;
    case Err::kImportZipNoEntry: return msg::kImportZipNoEntry;
    case Err::kImportZipTooManyEntries: return msg::kImportZipTooManyEntries;
    case Err::kImportZipPathOut: return msg::kImportZipPathOut;
    case Err::kImportZipEncrypted: return msg::kImportZipEncrypted;
    case Err::kImportZipTooLarge: return msg::kImportZipTooLarge;
    case Err::kExportNoEucJp: return msg::kExportNoEucJp;
    case Err::kTooManyWords: return msg::kTooManyWords;
    // Nothing here marks these codes as memory failures; Status::memory() goes by the kind, which
    // Status::Memory sets.
    case Err::kNoMemoryWork: return msg::kNoMemoryWork;
    case Err::kNoMemoryDict: return msg::kNoMemoryDict;
    case Err::kNoMemoryDictFilename: return msg::kNoMemoryDictFilename;
    case Err::kNoMemoryDictLearning: return msg::kNoMemoryDictLearning;
    case Err::kNoMemoryIndex: return msg::kNoMemoryIndex;
    case Err::kNoMemorySet: return msg::kNoMemorySet;
    case Err::kNoMemorySetItem: return msg::kNoMemorySetItem;
    case Err::kNoMemoryWord: return msg::kNoMemoryWord;
    case Err::kNoMemoryKana: return msg::kNoMemoryKana;
    case Err::kNoMemoryWordText: return msg::kNoMemoryWordText;
    case Err::kNoMemoryRegFile: return msg::kNoMemoryRegFile;
    case Err::kNoMemoryRegFileName: return msg::kNoMemoryRegFileName;
    case Err::kNoMemoryFileInfo: return msg::kNoMemoryFileInfo;
    case Err::kNoMemoryImport: return msg::kNoMemoryImport;
  }
  // Reached only by a value that is no enumerator, such as static_cast<Err>(200), which the
  // one-byte enum can hold; without this return the function would run off its end, which is
  // undefined.
  return {};
}
