// Build tool: turns a code table of host/data (cp932.txt, jis.txt, whose
// heads tell their lines) into the constant tables of host/cp932.h or
// host/jis.h, so that the program converts without iconv and every build
// converts alike.
//
//   embed_table cp932 cp932.txt OUTPUT
//   embed_table jis jis.txt OUTPUT
//
// Both tables are lines of tab-separated fields, with comments and empty
// lines between them, naming characters by their scalars (U+XXXX) and
// their UTF-8. The reading of lines, fields and scalars is one; what each
// table's lines say, the order they go in and the arrays they become are
// the table's (CP932Table, JisTable). A line that is malformed or out of
// order refuses the table, named with its number and why.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/cp932.h"
#include "host/jis.h"

namespace {

// The value of `hex`, 1 to 8 upper-case digits, or none.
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

// The scalar a field of the form U+XXXX (four to six digits) names, or none.
std::optional<std::uint32_t> Scalar(std::string_view u) {
  const std::optional<std::uint32_t> v =
      u.size() >= 6 && u.size() <= 8 && u.substr(0, 2) == "U+" ? Hex(u.substr(2)) : std::nullopt;
  if (!v || *v > 0x10FFFF || (*v >= 0xD800 && *v <= 0xDFFF)) return std::nullopt;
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

using Fields = std::vector<std::string_view>;

// A table being read: takes its lines one by one, in the file's order,
// answering why a line is refused (null when it is taken), then writes its
// arrays after the generated file's head.
class Table {
 public:
  virtual ~Table() = default;
  virtual const char* Take(const Fields& f) = 0;
  virtual void Write(std::ostream& o) const = 0;
};

// CP932 and Unicode (host/cp932.h). Refused: a code that is none (a code's
// own character needs a one-byte code from 0x80 that is no lead byte, or a
// lead byte and a byte that is no control byte), a character that is not
// the UTF-8 of its scalar, is ASCII, or (a code's own) is outside the first
// plane, a character given twice, a code with two of its own, or a one-way
// line whose code has no character of its own nor is ASCII (the
// conversions count on a code being no longer than the UTF-8 form of its
// code point, and on ASCII being itself both ways).
class Cp932Table : public Table {
 public:
  Cp932Table() : pairs_(kCp932Leads * 256, kCp932None), code_of_(0x110000, kCp932None), has_own_(0x10000, false) {
    single_.fill(kCp932None);
    for (std::uint32_t cp = 0; cp < 0x80; ++cp) code_of_[cp] = static_cast<std::uint16_t>(cp);  // ASCII is itself
  }

  const char* Take(const Fields& f) override {
    if (f.size() < 3 || f.size() > 4) return "not three or four fields";
    const bool one_way = f.size() == 4;
    if (one_way && f[3] != "one-way") return "a fourth field that is not one-way";

    std::uint32_t code = kNoCode;
    if (f[0] == "-") {
      if (!one_way) return "a character of no code that is not one-way";
    } else {
      const std::optional<std::uint32_t> v = Hex(f[0]);
      if (!v || (f[0].size() != 2 && f[0].size() != 4)) return "a code that is not two or four hex digits";
      code = *v;
      if (f[0].size() == 4 && !IsTwoByteCode(static_cast<std::uint16_t>(code)))
        return "a two-byte code that is none (lead byte, then a byte that is no control byte)";
      if (f[0].size() == 2 && IsLeadByte(static_cast<std::uint8_t>(code))) return "a one-byte code that is a lead byte";
      if (!one_way && code < 0x80) return "an ASCII code: ASCII is itself and not listed";
      if (one_way && !(code < 0x80 || has_own_[code])) return "a one-way code with no character of its own above it";
    }

    const std::optional<std::uint32_t> cp = Scalar(f[1]);
    if (!cp) return "no scalar of the form U+XXXX";
    if (*cp < 0x80) return "an ASCII character: ASCII is itself and not listed";
    if (!one_way && (*cp > 0xFFFF || *cp == kCp932None || *cp == kCp932Dropped))
      return "a code's own character outside the first plane";
    if (f[2] != Utf8(*cp)) return "a character that is not the UTF-8 of its scalar";

    const std::tuple<std::uint32_t, bool, std::uint32_t> key{code, one_way, *cp};
    if (!(last_ < key)) return "a line not after the one above it";
    last_ = key;
    if (code_of_[*cp] != kCp932None) return "a character given twice";
    if (!one_way && has_own_[code]) return "a code with a second character of its own";

    code_of_[*cp] = code == kNoCode ? kCp932Dropped : static_cast<std::uint16_t>(code);
    if (one_way) return nullptr;
    has_own_[code] = true;
    if (code <= 0xFF)
      single_[code - 0x80] = static_cast<std::uint16_t>(*cp);
    else
      pairs_[Cp932_LeadIndex(static_cast<std::uint8_t>(code >> 8)) * 256 + (code & 0xFF)] =
          static_cast<std::uint16_t>(*cp);
    return nullptr;
  }

  void Write(std::ostream& o) const override {
    // Code points to codes, by pages of 256; page 0 of the list is empty.
    std::vector<std::array<std::uint16_t, 256>> pages(1);
    pages[0].fill(kCp932None);
    std::vector<std::uint16_t> page_of(kCp932Pages, 0);
    for (std::uint32_t base = 0; base < 0x110000; base += 256) {
      std::array<std::uint16_t, 256> page;
      bool any = false;
      for (std::uint32_t k = 0; k < 256; ++k) {
        page[k] = code_of_[base + k];
        any = any || page[k] != kCp932None;
      }
      if (!any) continue;
      page_of[base >> 8] = static_cast<std::uint16_t>(pages.size());
      pages.push_back(page);
    }
    auto list = [&](const char* decl, const auto& values) {
      o << decl << " = {";
      std::size_t n = 0;
      for (auto it = values.begin(); it != values.end(); ++it, ++n) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(*it));
        o << (n % 12 ? " " : "\n    ") << hex << ",";
      }
      o << "\n};\n";
    };
    list("const std::uint16_t kCp932FromByte[128]", single_);
    list("const std::uint16_t kCp932FromPair[kCp932Leads * 256]", pairs_);
    list("const std::uint16_t kCp932PageOf[kCp932Pages]", page_of);
    std::vector<std::uint16_t> flat;
    for (const auto& p : pages) flat.insert(flat.end(), p.begin(), p.end());
    o << "const std::size_t kCp932PageCount = " << pages.size() << ";\n";
    list("const std::uint16_t kCp932ToCode[]", flat);
  }

 private:
  static constexpr std::uint32_t kNoCode = 0x10000;  // the code of a one-way line of no code (-)

  std::array<std::uint16_t, 128> single_;
  std::vector<std::uint16_t> pairs_;
  std::vector<std::uint16_t> code_of_;  // the code of every code point
  std::vector<bool> has_own_;
  std::tuple<std::uint32_t, bool, std::uint32_t> last_{0, false, 0};
};

constexpr bool IsEucByte(std::uint32_t b) { return b >= 0xA1 && b <= 0xFE; }
constexpr bool IsPair(std::uint32_t v) { return v <= 0xFFFF && IsEucByte(v >> 8) && IsEucByte(v & 0xFF); }
constexpr bool IsPlane2(std::uint32_t v) { return v >> 16 == 0x8F && IsPair(v & 0xFFFF); }
constexpr std::size_t CellOf(std::uint32_t pair) { return ((pair >> 8) - 0xA1) * 94 + ((pair & 0xFF) - 0xA1); }

// JIS X 0208, 0213 and 0212 (host/jis.h). Refused: a set that is none of
// 0208, 0213 and 0212 or out of that order, bytes that are no character of
// the set (a pair of bytes 0xA1-0xFE for 0208, such a pair or 0x8F and one
// for 0213, 0x8F and a pair for 0212), a 0213 pair that is a 0208 cell, no
// scalar or more than two, a character that is not the UTF-8 of its
// scalars, bytes not after the line above.
class JisTable : public Table {
 public:
  JisTable() : jis0208_(kJisCells, false) {}

  const char* Take(const Fields& f) override {
    static constexpr std::string_view kSets[] = {"0208", "0213", "0212"};
    if (f.size() != 4) return "not four fields";
    std::size_t s = 0;
    while (s < 3 && kSets[s] != f[0]) ++s;
    if (s == 3) return "a set that is none of 0208, 0213, 0212";
    if (s < set_) return "a set out of order";
    if (s > set_) last_ = 0;
    set_ = s;
    const std::optional<std::uint32_t> euc = f[1].size() == 4 || f[1].size() == 6 ? Hex(f[1]) : std::nullopt;
    if (!euc || (s == 0 && !IsPair(*euc)) || (s == 1 && !IsPair(*euc) && !IsPlane2(*euc)) ||
        (s == 2 && !IsPlane2(*euc)))
      return "bytes that are no character of the set";
    if (s == 1 && IsPair(*euc) && jis0208_[CellOf(*euc)]) return "a 0213 pair that is a 0208 cell";
    if (*euc <= last_) return "bytes not after the line above";
    last_ = *euc;
    const Fields scalars = Split(f[2], ' ');
    if (scalars.size() > 2) return "more than two scalars";
    std::uint32_t cp[2] = {0, 0};
    std::string text;
    for (std::size_t k = 0; k < scalars.size(); ++k) {
      const std::optional<std::uint32_t> v = Scalar(scalars[k]);
      if (!v || *v == 0) return "no scalar of the form U+XXXX";
      cp[k] = *v;
      text += Utf8(*v);
    }
    if (f[3] != text) return "a character that is not the UTF-8 of its scalars";
    if (s == 0)
      jis0208_[CellOf(*euc)] = true;
    else
      chars_[s].push_back({*euc, cp[0], cp[1]});
    return nullptr;
  }

  void Write(std::ostream& o) const override {
    o << "const std::uint8_t kJis0208Cells[(kJisCells + 7) / 8] = {";
    for (std::size_t byte = 0; byte < (kJisCells + 7) / 8; ++byte) {
      unsigned bits = 0;
      for (std::size_t k = 0; k < 8 && byte * 8 + k < kJisCells; ++k)
        if (jis0208_[byte * 8 + k]) bits |= 1u << k;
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
    list("kJis0213", chars_[1]);
    list("kJis0212", chars_[2]);
  }

 private:
  std::vector<bool> jis0208_;
  std::vector<JisChar> chars_[3];
  std::size_t set_ = 0;
  std::uint32_t last_ = 0;
};

std::unique_ptr<Table> TableNamed(std::string_view name) {
  if (name == "cp932") return std::make_unique<Cp932Table>();
  if (name == "jis") return std::make_unique<JisTable>();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<Table> table = argc == 4 ? TableNamed(argv[1]) : nullptr;
  if (!table) {
    std::cerr << "usage: embed_table cp932|jis TABLE OUTPUT\n";
    return 2;
  }
  const std::string_view name = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << argv[2] << ": cannot open\n";
    return 1;
  }
  std::string line;
  for (int lineno = 1; std::getline(in, line); ++lineno) {
    if (line.empty() || line[0] == '#') continue;
    if (const char* why = table->Take(Split(line, '\t'))) {
      std::cerr << argv[2] << ":" << lineno << ": " << why << "\n";
      return 1;
    }
  }
  std::ostringstream o;
  o << "// Generated from host/data/" << name << ".txt by embed_table; edit that file.\n"
    << "#include \"host/" << name << ".h\"\n\n";
  table->Write(o);
  std::ofstream out(argv[3], std::ios::binary);
  out << o.str();
  return out ? 0 : 1;
}
