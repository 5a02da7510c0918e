/*
 * Translates part-of-speech codes to the names of other formats and back. Export scans the rows
 * for the code and picks the format's column; import looks up the normalized name and the comment
 * in hashed slot tables.
 */
#include "word/pos_map.h"

const PosMapRow& PosMap_Row(std::uint16_t code) {
  for (const PosMapRow& r : PosMapRows)
    if (r.code == code) return r;
  // An unlisted code falls back to the first row.
  return PosMapRows[0];
}

std::string_view PosMap_ExportName(std::uint16_t code, PosFormat format) {
  const PosMapRow& r = PosMap_Row(code);
  switch (format) {
    case PosFormat::kTsv: return r.tsv;
    case PosFormat::kWordList: return r.word_list;
    case PosFormat::kAtok: return r.atok;
    case PosFormat::kKotoeri: return r.kotoeri;
  }
  return r.tsv;
}

namespace {

// What `slots` holds for `text`, or none.
const PosImport* Find(std::span<const PosMapSlot> slots, std::string_view text) {
  const std::size_t mask = slots.size() - 1;
  // Linear probing: with 8 slots, a text that finds slot 7 taken tries slot 0. Only an empty slot
  // ends a failed search.
  for (std::size_t i = PosMap_Hash(text) & mask;; i = (i + 1) & mask) {
    if (slots[i].name.empty()) return nullptr;
    if (slots[i].name == text) return &slots[i].found;
  }
}

}  // namespace

PosImport PosMap_Import(std::string_view name, std::string_view comment) {
  std::array<char, kPosNameMax> buffer;
  const std::optional<std::string_view> normal = PosMap_Normalized(name, buffer);
  const PosImport* named = normal ? Find(PosMapNameSlots, *normal) : nullptr;
  // An instruction wins over the comment; otherwise an abbreviation there overrides the name.
  if (named && named->kind == PosImport::kInstruction) return *named;
  if (!comment.empty())  // no abbreviation is empty
    if (const PosImport* abbreviated = Find(PosMapAbbreviationSlots, comment)) return *abbreviated;
  return named ? *named : PosImport{PosImport::kUnknown, 0};
}
