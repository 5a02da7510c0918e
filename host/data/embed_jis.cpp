// Build tool: turns the JIS table (host/data/jis.txt, whose head tells its
// lines) into the constant tables of host/jis.h, so that the program reads
// EUC-JP and EUC-JIS-2004 without iconv and every build reads them alike.
//
//   embed_jis jis.txt OUTPUT
//
// Refuses the table, naming the line, when a line is malformed or out of
// order: a set that is none of 0208, 0213 and 0212 or out of that order,
// bytes that are no character of the set (a pair of bytes 0xA1-0xFE for
// 0208, such a pair or 0x8F and one for 0213, 0x8F and a pair for 0212), a
// 0213 pair that is a 0208 cell, no scalar or more than two, a character
// that is not the UTF-8 of its scalars, bytes not after the line above.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/jis.h"

namespace {

std::optional<std::uint32_t> Hex(std::string_view hex) {
  if (hex.empty() || hex.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : hex) {
    if (c >= '0' && c <= '9')
      v = v << 4 | static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      v = v << 4 | static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
  }
  return v;
}

std::string Utf8(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

std::vector<std::string_view> Split(std::string_view line, char by) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t at = line.find(by, from);
    fields.push_back(line.substr(from, at - from));
    if (at == std::string_view::npos) return fields;
    from = at + 1;
  }
}

constexpr bool IsEucByte(std::uint32_t b) { return b >= 0xA1 && b <= 0xFE; }
constexpr bool IsPair(std::uint32_t v) { return v <= 0xFFFF && IsEucByte(v >> 8) && IsEucByte(v & 0xFF); }
constexpr bool IsPlane2(std::uint32_t v) { return v >> 16 == 0x8F && IsPair(v & 0xFFFF); }
constexpr std::size_t CellOf(std::uint32_t pair) { return ((pair >> 8) - 0xA1) * 94 + ((pair & 0xFF) - 0xA1); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed_jis jis.txt OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  const std::string_view sets[] = {"0208", "0213", "0212"};
  std::vector<bool> jis0208(kJisCells, false);
  std::vector<JisChar> chars[3];
  std::size_t set = 0;
  std::uint32_t last = 0;
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    auto fail = [&](const std::string& why) {
      std::cerr << argv[1] << ":" << lineno << ": " << why << "\n";
      std::exit(1);
    };
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> f = Split(line, '\t');
    if (f.size() != 4) fail("not four fields");
    std::size_t s = 0;
    while (s < 3 && sets[s] != f[0]) ++s;
    if (s == 3) fail("a set that is none of 0208, 0213, 0212");
    if (s < set) fail("a set out of order");
    if (s > set) last = 0;
    set = s;
    const std::optional<std::uint32_t> euc = f[1].size() == 4 || f[1].size() == 6 ? Hex(f[1]) : std::nullopt;
    if (!euc || (s == 0 && !IsPair(*euc)) || (s == 1 && !IsPair(*euc) && !IsPlane2(*euc)) ||
        (s == 2 && !IsPlane2(*euc)))
      fail("bytes that are no character of the set");
    if (s == 1 && IsPair(*euc) && jis0208[CellOf(*euc)]) fail("a 0213 pair that is a 0208 cell");
    if (*euc <= last) fail("bytes not after the line above");
    last = *euc;
    const std::vector<std::string_view> scalars = Split(f[2], ' ');
    if (scalars.size() > 2) fail("more than two scalars");
    std::uint32_t cp[2] = {0, 0};
    std::string text;
    for (std::size_t k = 0; k < scalars.size(); ++k) {
      const std::string_view u = scalars[k];
      const std::optional<std::uint32_t> v =
          u.size() >= 6 && u.size() <= 8 && u.substr(0, 2) == "U+" ? Hex(u.substr(2)) : std::nullopt;
      if (!v || *v == 0 || *v > 0x10FFFF || (*v >= 0xD800 && *v <= 0xDFFF)) fail("no scalar of the form U+XXXX");
      cp[k] = *v;
      text += Utf8(*v);
    }
    if (f[3] != text) fail("a character that is not the UTF-8 of its scalars");
    if (s == 0)
      jis0208[CellOf(*euc)] = true;
    else
      chars[s].push_back({*euc, cp[0], cp[1]});
  }

  std::ostringstream o;
  o << "// Generated from host/data/jis.txt by embed_jis; edit that file.\n"
    << "#include \"host/jis.h\"\n\n"
    << "const std::uint8_t kJis0208Cells[(kJisCells + 7) / 8] = {";
  for (std::size_t byte = 0; byte < (kJisCells + 7) / 8; ++byte) {
    unsigned bits = 0;
    for (std::size_t k = 0; k < 8 && byte * 8 + k < kJisCells; ++k)
      if (jis0208[byte * 8 + k]) bits |= 1u << k;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", bits);
    o << (byte % 16 ? " " : "\n    ") << hex << ",";
  }
  o << "\n};\n";
  auto list = [&](const char* name, const std::vector<JisChar>& v) {
    o << "const JisChar " << name << "Chars[] = {";
    for (const JisChar& c : v) {
      char entry[48];
      std::snprintf(entry, sizeof entry, "\n    {0x%X, 0x%X, 0x%X},", static_cast<unsigned>(c.euc),
                    static_cast<unsigned>(c.first), static_cast<unsigned>(c.second));
      o << entry;
    }
    o << "\n};\nconst std::size_t " << name << "CharCount = " << v.size() << ";\n";
  };
  list("kJis0213", chars[1]);
  list("kJis0212", chars[2]);
  std::ofstream out(argv[2], std::ios::binary);
  out << o.str();
  return out ? 0 : 1;
}
