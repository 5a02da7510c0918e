// The listings of commands l and DEBUG: a word set's words said on standard
// output as a word file, a readable list or the debug dump.
#pragma once

#include <optional>
#include <string_view>

#include "host/console.h"
#include "word/uw.h"
#include "wordset/uws.h"

// The enabled words whose reading begins with the folded `filter` (all when
// none), in order. Style 0: a word file that f reads back, 1: a readable
// list ("reading 'written form' abbreviation").
void UWS_List(const UWS& set, std::optional<std::string_view> filter, int style);
// The same words with their codes and positions, and their count.
void UWS_Dump(const UWS& set, std::optional<std::string_view> filter);

// One listing line added to `out`, which gathers a listing's lines and sends
// them as its buffer fills: the debug line, the word-file line, the readable
// line. A word without a written form (a record not yet filled) has no
// written-form field.
void UW_Dump(con::Line& out, const UWView& uw);
void UW_PrintFileLine(con::Line& out, const UWView& uw);
void UW_PrintListLine(con::Line& out, const UWView& uw);
