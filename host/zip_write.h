// The zip that Gboard imports: one entry, dictionary.txt, deflated. Command
// e writes Gboard's dictionary.txt; this wraps it as Gboard's own export
// does, through libarchive's zip writer, in memory (a user dictionary is a
// few hundred KiB at most).
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The zip of one entry, kGboardZipEntry (host/zip_source.h), holding
// `text`, dated `now`; none when libarchive cannot make it (memory).
std::optional<std::string> Export_GboardZip(std::string_view text, std::time_t now);
