#include "word/pos_map.h"

#include <algorithm>

const PosMapRow& PosMap_Row(std::uint16_t code) {
  for (const PosMapRow& r : PosMapRows)
    if (r.code == code) return r;
  return PosMapRows[0];
}

std::string_view PosMap_ExportName(std::uint16_t code, PosFormat format) {
  const PosMapRow& r = PosMap_Row(code);
  return format == PosFormat::kTsv ? r.tsv : r.word_list;
}

PosImport PosMap_Import(std::string_view name, std::string_view comment) {
  name = name.substr(0, name.find(':'));
  if (std::find(PosMapSkips.begin(), PosMapSkips.end(), name) != PosMapSkips.end())
    return {PosImport::kInstruction, 0};
  if (!comment.empty())  // no abbreviation is empty
    for (const PosMapRow& r : PosMapRows)
      if (r.abbreviation == comment) return {PosImport::kMapped, r.code};
  auto it = std::lower_bound(PosMapNames.begin(), PosMapNames.end(), name,
                             [](const PosMapName& n, std::string_view v) { return n.name < v; });
  if (it != PosMapNames.end() && it->name == name) return {PosImport::kMapped, it->code};
  return {PosImport::kUnknown, 0};
}
