#include "wordset/remove.h"

Removal Remove_Words(const Import& import, const UWS& named, UWS& from) {
  Removal removal;
  removal.absent = import.registered;  // a word the file gives again is gone by then
  for (const UWView& w : UWS_WordTexts(named)) {
    if (UWS_DisableItem(from, w))
      ++removal.removed;
    else
      ++removal.absent;
  }
  return removal;
}
