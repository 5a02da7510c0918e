// The desktop user-dictionary formats that name parts of speech, as
// commands i and e know them, and their parts of speech mapped to and from
// the handheld's 28. The arrays are made
// at build time from word/data/pos_map.txt; every text here is UTF-8, as
// the formats are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The desktop converters' formats that name a part of speech: the first
// two named by the format lines of word/data/pos_map.txt (PosFormats).
enum class PosFormat { kTsv, kWordList, kAtok, kKotoeri };

struct PosFormatName {
  PosFormat format;
  std::string_view word;       // names it after command e
  std::string_view signature;  // an import file's first line begins with it (any case), or empty
};
extern const std::array<PosFormatName, 2> PosFormats;

struct PosMapRow {
  std::uint16_t code;
  std::string_view abbreviation;  // the handheld's, as in host/data/messages.txt
  std::string_view tsv;           // the name the TSV export writes
  std::string_view word_list;     // the name the word-list export writes
  std::string_view atok;          // the name the ATOK export writes
  std::string_view kotoeri;       // the name the Kotoeri export writes: it imports as `code`
};

struct PosMapName {
  std::string_view name;
  std::uint16_t code;
};

// One row for each entry of PosTable, in its order.
extern const std::array<PosMapRow, 28> PosMapRows;
// Every name an import maps, sorted by its bytes.
extern const std::span<const PosMapName> PosMapNames;
// Names of entries that are instructions to a converter, not words.
extern const std::span<const std::string_view> PosMapSkips;
// Names of classes the handheld has no counterpart for: taken as unspecified.
extern const std::span<const std::string_view> PosMapNoClasses;
// Names whose words no converter's map takes (conjugations such as the
// two-row verbs): passed over.
extern const std::span<const std::string_view> PosMapDiscards;

// The row of `code`; the first row (unspecified) for a code of none.
const PosMapRow& PosMap_Row(std::uint16_t code);
// The name `format` writes for `code`.
std::string_view PosMap_ExportName(std::uint16_t code, PosFormat format);

// What the part of speech of an imported line gives.
struct PosImport {
  enum Kind {
    kMapped,       // a name the map knows, or an abbreviation in the comment
    kUnknown,      // a name no converter's map knows: unspecified
    kInstruction,  // an entry that is an instruction to a converter, not a word
    kNoClass,      // a class the handheld has no counterpart for: unspecified
    kDiscarded,    // a class whose words are passed over
  } kind;
  std::uint16_t code;  // kMapped: the code; otherwise 0 (unspecified)
};
// `name` is the line's part-of-speech field, `comment` its comment field.
// An instruction is passed over whatever the comment; else a comment that
// is exactly one of the 28 abbreviations gives its code; else the name, as
// PosMap_Normalized compares it, is looked up; else it is unknown.
PosImport PosMap_Import(std::string_view name, std::string_view comment);

// The longest name the map may hold, in bytes.
inline constexpr std::size_t kPosNameMax = 48;
// `name` as an import compares it: full-width ASCII as ASCII (the
// ideographic space as a space) and half-width katakana as full-width (with
// a ﾞ or ﾟ after it as the one kana they make), then the locale suffix (from
// the first ':', as in 名詞:ja) and the spaces around it dropped. A view of
// `name` itself where nothing folds, else of `buffer`; none when the folded
// name does not fit in `buffer` (it is then no name of the map).
std::optional<std::string_view> PosMap_Normalized(std::string_view name, std::span<char, kPosNameMax> buffer);

// The texts PosMap_Import looks up, found by their hash: tables of a
// power-of-two size, at most half full, that the build makes
// (embed_pos_map), each text in the slot its hash names or in the first
// free one after it; a free slot has an empty name.
struct PosMapSlot {
  std::string_view name;
  PosImport found;
};
// PosMapNames (kMapped), PosMapSkips (kInstruction), PosMapNoClasses
// (kNoClass) and PosMapDiscards (kDiscarded) in one table.
extern const std::span<const PosMapSlot> PosMapNameSlots;
// The 28 abbreviations, each with its code.
extern const std::span<const PosMapSlot> PosMapAbbreviationSlots;

// The hash of those tables (32-bit FNV-1a).
constexpr std::uint32_t PosMap_Hash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}
