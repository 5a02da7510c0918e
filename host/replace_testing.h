// Test support: the files of the form a write makes on its way (host/replace.h)
// that a folder holds, to show what a write left.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/replace.h"

inline std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec))
    if (Replacement::IsTemporaryName(e.path().filename().string())) names.push_back(e.path().string());
  return names;
}
