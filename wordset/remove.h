// Command r's removal: the words that an import file names (read as
// command i reads it, into a set of their own) taken out of the
// dictionary's words. A word of the list that the dictionary does not hold
// is no fault: the list may have been removed before, or never imported.
#pragma once

#include "wordset/import.h"
#include "wordset/uws.h"

// What a removal came to.
struct Removal {
  int removed = 0;  // words of the list that the set held, now disabled
  int absent = 0;   // words of the list that it did not hold, or given twice
};

// Disables in `from` each word of `named`, the set that Import_Read filled
// for `import`; the words the file gave twice count as absent.
Removal Remove_Words(const Import& import, const UWS& named, UWS& from);
