// Build tool: turns the desktop formats and their part-of-speech map
// (pos_map.txt, UTF-8) into a C++ source file defining the arrays of
// word/pos_map.h, the texts an import looks up also laid out in the slots
// of their hash. The handheld's abbreviations and their codes are taken
// from the message catalogue (its kPosXXXX lines), so the map can name no
// abbreviation the program does not have. Fails the build, naming the
// line, on a malformed row, an unknown abbreviation, a row out of the
// catalogue's order or missing, a name given twice, an empty field, or a
// name that an import never compares as it stands (PosMap_Normalized would
// fold it, or it is longer than the longest name an import looks up).
//
//   embed_pos_map pos_map.txt messages.txt OUTPUT
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "word/pos_map.h"  // PosMap_Hash, PosMap_Normalized

namespace {

struct Row {
  unsigned code;
  std::string abbreviation, tsv, word_list, atok, kotoeri;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  std::exit(1);
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

// The abbreviations of the catalogue in its order, with their codes.
std::vector<std::pair<std::string, unsigned>> CatalogueAbbreviations(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, 0, "cannot open");
  std::vector<std::pair<std::string, unsigned>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("kPos", 0) != 0 || line.size() < 10 || line[8] != '\t') continue;
    out.emplace_back(line.substr(9), static_cast<unsigned>(std::stoul(line.substr(4, 4), nullptr, 16)));
  }
  return out;
}

// A C++ string literal of any bytes.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out + "\"";
}

// The definition of `array`, a slot table of word/pos_map.h for `entries`
// (a text, then the initializer of its PosImport): a power of two at least
// twice as many slots, each text in the slot of its hash or the first free
// one after it.
std::string Slots(const std::string& array,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
  std::size_t size = 1;
  while (size < 2 * entries.size()) size *= 2;
  std::vector<const std::pair<std::string, std::string>*> slot(size, nullptr);
  for (const auto& e : entries) {
    std::size_t i = PosMap_Hash(e.first) & (size - 1);
    while (slot[i]) i = (i + 1) & (size - 1);
    slot[i] = &e;
  }
  std::string out = "constexpr PosMapSlot " + array + "[" + std::to_string(size) + "] = {\n";
  for (const auto* e : slot)
    out += e ? "    {" + Literal(e->first) + ", " + e->second + "},\n" : "    {},\n";
  return out + "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: embed_pos_map pos_map.txt messages.txt OUTPUT\n";
    return 2;
  }
  const std::string file = argv[1];
  const auto catalogue = CatalogueAbbreviations(argv[2]);
  if (catalogue.size() != 28) Fail(argv[2], 0, "the catalogue does not hold 28 kPos lines");
  std::map<std::string, unsigned> code_of;
  for (const auto& [name, code] : catalogue) code_of[name] = code;

  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, 0, "cannot open");
  std::vector<Row> rows;
  std::map<std::string, unsigned> names;  // import name -> code, as resolved
  std::map<std::string, unsigned> name_rows;  // given on name rows: applied last, so they override
  // Import names of the kinds without a code, each with its initializer.
  std::vector<std::pair<std::string, std::string>> skips, no_classes, discards;
  std::vector<std::pair<std::string, std::string>> formats;  // word, signature
  std::string line;
  for (int lineno = 1; std::getline(in, line); ++lineno) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = Split(line);
    auto want = [&](std::size_t n) {
      if (f.size() != n) Fail(file, lineno, f[0] + " takes " + std::to_string(n - 1) + " fields");
      for (const std::string& s : f) {
        if (s.empty()) Fail(file, lineno, "an empty field");
        if (s.find(':') != std::string::npos) Fail(file, lineno, "a ':' (the locale suffix is cut there)");
        for (unsigned char c : s)
          if (c < 0x20 || c == 0x7F) Fail(file, lineno, "a control byte");
      }
    };
    // An import name, as an import compares it.
    auto name = [&](const std::string& text) {
      std::array<char, kPosNameMax> buffer;
      const std::optional<std::string_view> normal = PosMap_Normalized(text, buffer);
      if (!normal) Fail(file, lineno, "a name longer than " + std::to_string(kPosNameMax) + " bytes: " + text);
      if (*normal != text) Fail(file, lineno, "a name that an import compares as " + std::string(*normal) + ": " + text);
      return text;
    };
    auto code = [&](const std::string& abbreviation) {
      auto it = code_of.find(abbreviation);
      if (it == code_of.end()) Fail(file, lineno, "no such abbreviation: " + abbreviation);
      return it->second;
    };
    if (f[0] == "format") {
      if (f.size() == 2) f.emplace_back("-");
      want(3);
      if (!rows.empty() || formats.size() == 2) Fail(file, lineno, "two format lines come before the rows");
      formats.emplace_back(f[1], f[2] == "-" ? "" : f[2]);
    } else if (f[0] == "row") {
      want(6);
      if (rows.size() == catalogue.size()) Fail(file, lineno, "more rows than abbreviations");
      if (f[1] != catalogue[rows.size()].first)
        Fail(file, lineno, "row " + std::to_string(rows.size() + 1) + " must be " + catalogue[rows.size()].first);
      rows.push_back({code(f[1]), f[1], name(f[2]), name(f[3]), name(f[4]), name(f[5])});
      names.emplace(f[2], rows.back().code);  // the first row that has a name keeps it
      names.emplace(f[3], rows.back().code);
    } else if (f[0] == "name") {
      want(3);
      if (!name_rows.emplace(name(f[1]), code(f[2])).second) Fail(file, lineno, "name given twice: " + f[1]);
    } else if (f[0] == "skip" || f[0] == "noclass" || f[0] == "discard") {
      want(2);
      auto& list = f[0] == "skip" ? skips : f[0] == "noclass" ? no_classes : discards;
      const char* kind = f[0] == "skip" ? "kInstruction" : f[0] == "noclass" ? "kNoClass" : "kDiscarded";
      list.emplace_back(name(f[1]), std::string("{PosImport::") + kind + ", 0}");
    } else {
      Fail(file, lineno, "unknown kind of line: " + f[0]);
    }
  }
  if (rows.size() != catalogue.size()) Fail(file, 0, "not every abbreviation has a row");
  if (formats.size() != 2) Fail(file, 0, "two format lines are needed");
  for (const auto& [name, c] : name_rows) names[name] = c;
  // The export-only names: an import must know each, and a Kotoeri name,
  // with no comment beside it, must give back its own row's class.
  for (const Row& r : rows) {
    if (!names.count(r.atok)) Fail(file, 0, "an ATOK name that no import maps: " + r.atok);
    auto k = names.find(r.kotoeri);
    if (k == names.end() || k->second != r.code)
      Fail(file, 0, "a Kotoeri name that does not map back to " + r.abbreviation + ": " + r.kotoeri);
  }
  std::map<std::string, int> uncoded;  // the names of skip, noclass and discard lines
  for (const auto* list : {&skips, &no_classes, &discards})
    for (const auto& [s, found] : *list)
      if (names.count(s) || ++uncoded[s] > 1) Fail(file, 0, "name also given elsewhere: " + s);

  std::ostringstream out;
  out << "// Generated from " << file << " by embed_pos_map; do not edit.\n"
      << "#include \"word/pos_map.h\"\n\n"
      << "const std::array<PosFormatName, 2> PosFormats = {{\n"
      << "    {PosFormat::kTsv, " << Literal(formats[0].first) << ", " << Literal(formats[0].second) << "},\n"
      << "    {PosFormat::kWordList, " << Literal(formats[1].first) << ", " << Literal(formats[1].second)
      << "},\n}};\n\n"
      << "const std::array<PosMapRow, 28> PosMapRows = {{\n";
  char hex[16];
  for (const Row& r : rows) {
    std::snprintf(hex, sizeof hex, "0x%04X", r.code);
    out << "    {" << hex << ", " << Literal(r.abbreviation) << ", " << Literal(r.tsv) << ", "
        << Literal(r.word_list) << ", " << Literal(r.atok) << ", " << Literal(r.kotoeri) << "},\n";
  }
  out << "}};\n\nnamespace {\n// Sorted by name (bytes), for PosMap_Import's search.\n"
      << "constexpr PosMapName kNames[] = {\n";
  for (const auto& [name, c] : names) {
    std::snprintf(hex, sizeof hex, "0x%04X", c);
    out << "    {" << Literal(name) << ", " << hex << "},\n";
  }
  auto views = [&](const char* array, const std::vector<std::pair<std::string, std::string>>& list) {
    out << "constexpr std::array<std::string_view, " << list.size() << "> " << array << " = {{\n";
    for (const auto& [s, found] : list) out << "    " << Literal(s) << ",\n";
    out << "}};\n";
  };
  out << "};\n";
  views("kSkips", skips);
  views("kNoClasses", no_classes);
  views("kDiscards", discards);
  std::vector<std::pair<std::string, std::string>> named, abbreviated;
  for (const auto& [name, c] : names) {
    std::snprintf(hex, sizeof hex, "0x%04X", c);
    named.emplace_back(name, std::string("{PosImport::kMapped, ") + hex + "}");
  }
  for (const auto* list : {&skips, &no_classes, &discards}) named.insert(named.end(), list->begin(), list->end());
  for (const Row& r : rows) {
    std::snprintf(hex, sizeof hex, "0x%04X", r.code);
    abbreviated.emplace_back(r.abbreviation, std::string("{PosImport::kMapped, ") + hex + "}");
  }
  out << "// Found by PosMap_Hash, for PosMap_Import.\n"
      << Slots("kNameSlots", named) << Slots("kAbbreviationSlots", abbreviated) << "}  // namespace\n\n"
      << "const std::span<const PosMapName> PosMapNames = kNames;\n"
      << "const std::span<const std::string_view> PosMapSkips = kSkips;\n"
      << "const std::span<const std::string_view> PosMapNoClasses = kNoClasses;\n"
      << "const std::span<const std::string_view> PosMapDiscards = kDiscards;\n"
      << "const std::span<const PosMapSlot> PosMapNameSlots = kNameSlots;\n"
      << "const std::span<const PosMapSlot> PosMapAbbreviationSlots = kAbbreviationSlots;\n";
  std::ofstream o(argv[3], std::ios::binary);
  o << out.str();
  return o ? 0 : 1;
}
