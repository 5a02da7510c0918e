// Build tool: turns the CP932 table (host/data/cp932.txt, whose head tells
// its lines) into the constant tables of host/cp932.h, so that the program
// converts without iconv and every build converts alike.
//
//   embed_cp932 cp932.txt OUTPUT
//
// Refuses the table, naming the line, when a line is malformed or out of
// order, a code is none (a code's own character needs a one-byte code from
// 0x80 that is no lead byte, or a lead byte and a byte that is no control
// byte), a character is not the UTF-8 of its scalar, is ASCII, or (a code's
// own) is outside the first plane, a character is given twice, a code has
// two of its own, or a one-way line's code has no character of its own nor
// is ASCII (the conversions count on a code being no longer than the UTF-8
// form of its code point, and on ASCII being itself both ways).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/cp932.h"

namespace {

constexpr std::uint32_t kNoCode = 0x10000;  // the code of a one-way line of no code (-)

// The value of `hex`, upper-case digits only, or none.
std::optional<std::uint32_t> Hex(std::string_view hex) {
  if (hex.empty()) return std::nullopt;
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

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab - from));
    if (tab == std::string_view::npos) return fields;
    from = tab + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed_cp932 cp932.txt OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }

  std::array<std::uint16_t, 128> single;
  single.fill(kCp932None);
  std::vector<std::uint16_t> pairs(kCp932Leads * 256, kCp932None);
  // The code of every code point; ASCII is itself.
  std::vector<std::uint16_t> code_of(0x110000, kCp932None);
  for (std::uint32_t cp = 0; cp < 0x80; ++cp) code_of[cp] = static_cast<std::uint16_t>(cp);
  std::vector<bool> has_own(0x10000, false);

  std::tuple<std::uint32_t, bool, std::uint32_t> last{0, false, 0};
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    auto fail = [&](const std::string& why) {
      std::cerr << argv[1] << ":" << lineno << ": " << why << "\n";
      std::exit(1);
    };
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> f = Fields(line);
    if (f.size() < 3 || f.size() > 4) fail("not three or four fields");
    const bool one_way = f.size() == 4;
    if (one_way && f[3] != "one-way") fail("a fourth field that is not one-way");

    std::uint32_t code = kNoCode;
    if (f[0] == "-") {
      if (!one_way) fail("a character of no code that is not one-way");
    } else {
      const std::optional<std::uint32_t> v = Hex(f[0]);
      if (!v || (f[0].size() != 2 && f[0].size() != 4)) fail("a code that is not two or four hex digits");
      code = *v;
      if (f[0].size() == 4 && !IsTwoByteCode(static_cast<std::uint16_t>(code)))
        fail("a two-byte code that is none (lead byte, then a byte that is no control byte)");
      if (f[0].size() == 2 && IsLeadByte(static_cast<std::uint8_t>(code)))
        fail("a one-byte code that is a lead byte");
      if (!one_way && code < 0x80) fail("an ASCII code: ASCII is itself and not listed");
      if (one_way && !(code < 0x80 || has_own[code])) fail("a one-way code with no character of its own above it");
    }

    const std::optional<std::uint32_t> cp =
        f[1].size() >= 6 && f[1].size() <= 8 && f[1].substr(0, 2) == "U+" ? Hex(f[1].substr(2)) : std::nullopt;
    if (!cp || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) fail("no scalar of the form U+XXXX");
    if (*cp < 0x80) fail("an ASCII character: ASCII is itself and not listed");
    if (!one_way && (*cp > 0xFFFF || *cp == kCp932None || *cp == kCp932Dropped))
      fail("a code's own character outside the first plane");
    if (f[2] != Utf8(*cp)) fail("a character that is not the UTF-8 of its scalar");

    const std::tuple<std::uint32_t, bool, std::uint32_t> key{code, one_way, *cp};
    if (!(last < key)) fail("a line not after the one above it");
    last = key;
    if (code_of[*cp] != kCp932None) fail("a character given twice");
    if (!one_way && has_own[code]) fail("a code with a second character of its own");

    code_of[*cp] = code == kNoCode ? kCp932Dropped : static_cast<std::uint16_t>(code);
    if (one_way) continue;
    has_own[code] = true;
    if (code <= 0xFF)
      single[code - 0x80] = static_cast<std::uint16_t>(*cp);
    else
      pairs[Cp932_LeadIndex(static_cast<std::uint8_t>(code >> 8)) * 256 + (code & 0xFF)] =
          static_cast<std::uint16_t>(*cp);
  }

  // Code points to codes, by pages of 256; page 0 of the list is empty.
  std::vector<std::array<std::uint16_t, 256>> pages(1);
  pages[0].fill(kCp932None);
  std::vector<std::uint16_t> page_of(kCp932Pages, 0);
  for (std::uint32_t base = 0; base < 0x110000; base += 256) {
    std::array<std::uint16_t, 256> page;
    bool any = false;
    for (std::uint32_t k = 0; k < 256; ++k) {
      page[k] = code_of[base + k];
      any = any || page[k] != kCp932None;
    }
    if (!any) continue;
    page_of[base >> 8] = static_cast<std::uint16_t>(pages.size());
    pages.push_back(page);
  }

  std::ostringstream o;
  o << "// Generated from host/data/cp932.txt by embed_cp932; edit that file.\n"
    << "#include \"host/cp932.h\"\n\n";
  auto list = [&](const char* decl, auto begin, auto end) {
    o << decl << " = {";
    std::size_t n = 0;
    for (auto it = begin; it != end; ++it, ++n) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(*it));
      o << (n % 12 ? " " : "\n    ") << hex << ",";
    }
    o << "\n};\n";
  };
  list("const std::uint16_t kCp932FromByte[128]", single.begin(), single.end());
  list("const std::uint16_t kCp932FromPair[kCp932Leads * 256]", pairs.begin(), pairs.end());
  list("const std::uint16_t kCp932PageOf[kCp932Pages]", page_of.begin(), page_of.end());
  std::vector<std::uint16_t> flat;
  for (const auto& p : pages) flat.insert(flat.end(), p.begin(), p.end());
  o << "const std::size_t kCp932PageCount = " << pages.size() << ";\n";
  list("const std::uint16_t kCp932ToCode[]", flat.begin(), flat.end());
  std::ofstream out(argv[2], std::ios::binary);
  out << o.str();
  return out ? 0 : 1;
}
