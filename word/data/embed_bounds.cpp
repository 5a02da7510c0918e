// Build tool: turns a boundary table (one stored reading a line, Shift-JIS,
// LF line ends) into a C++ source file that defines the RomTable `name`:
// the rows, their keys and the index by first byte (Rom_Prepare), so that
// nothing of the table is worked out at run time. Fails the build on a row
// that is empty, too long, holds a byte no stored reading may hold, or is
// out of order.
//
//   embed_bounds INPUT OUTPUT NAME MAXLEN
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/sjis.h"
#include "word/rom.h"

namespace {

bool ValidByte(unsigned char b) { return ByteIs(b, kByteReading); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: embed_bounds INPUT OUTPUT NAME MAXLEN\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  const std::size_t max_len = std::strtoul(argv[4], nullptr, 10);
  std::vector<std::string> rows;
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    auto fail = [&](const char* why) {
      std::cerr << argv[1] << ":" << lineno << ": " << why << "\n";
      std::exit(1);
    };
    if (line.empty()) fail("empty row");
    if (line.size() > max_len) fail("row too long");
    for (unsigned char b : line)
      if (!ValidByte(b)) fail("byte that no stored reading holds");
    if (!rows.empty() && !(rows.back() < line)) fail("row not above the one before it");
    rows.push_back(line);
  }
  std::vector<std::string_view> views(rows.begin(), rows.end());
  std::vector<KanaKey> keys(rows.size());
  std::array<std::uint16_t, kRomFirstSize> first{};
  Rom_Prepare(views, keys, first);

  std::ostringstream out;
  out << "// Generated from " << argv[1] << " by embed_bounds; do not edit.\n"
      << "#include \"word/rom.h\"\n\nnamespace {\nconstexpr std::string_view kRows[] = {\n";
  for (const std::string& r : rows) {
    out << "    {\"";
    for (unsigned char b : r) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out << hex;
    }
    out << "\", " << r.size() << "},\n";
  }
  out << "};\nconstexpr KanaKey kKeys[] = {\n";
  for (const KanaKey& k : keys) {
    char line[64];
    std::snprintf(line, sizeof line, "    {0x%016llXull, 0x%016llXull},\n",
                  static_cast<unsigned long long>(k.high), static_cast<unsigned long long>(k.low));
    out << line;
  }
  out << "};\nconstexpr std::uint16_t kFirst[] = {";
  for (std::size_t b = 0; b < first.size(); ++b) out << (b % 16 ? " " : "\n    ") << first[b] << ",";
  out << "\n};\n}  // namespace\n\nconst RomTable " << argv[3] << " = {kRows, " << rows.size()
      << ", kKeys, kFirst};\n";
  std::ofstream o(argv[2], std::ios::binary);
  o << out.str();
  return o ? 0 : 1;
}
