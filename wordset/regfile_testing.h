// Test support: a word file read straight into a set, as command f would
// take it if it read the file after the dictionary. The oracle of the
// merge that f does, and the reading of the tests and fuzz targets that
// have no dictionary to lock.
#pragma once

#include "wordset/regfile.h"

inline Status RegFile_Read(RegFile& reader, UWS& set) { return RegFile_Merge(reader, RegFile_Load(reader), set); }
