// Build tool: asks the machine's iconv how CP932 and Unicode map onto each
// other and writes the answers as constant tables (host/cp932.h), so that
// the program converts without iconv at run time while glibc stays the
// source of the mapping.
//
//   embed_cp932 OUTPUT
//
// For every byte from 0x80 and every two-byte code (a lead byte and a byte
// after it that is no control byte) it records the character iconv gives
// for it; for a two-byte code only when iconv gives that character back as
// the same code (host/utf8.h shows any other code in its notation). For
// every code point it records the CP932 code iconv gives, or that iconv
// takes it and gives nothing. Fails when iconv has no CP932, or gives for
// one code or code point anything else but one character or one code, or
// two bytes for an ASCII code point (the conversions count on a code being
// no longer than the UTF-8 form of its code point).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/cp932.h"
#include "host/data/iconv_convert.h"

namespace {

iconv_t g_from, g_to;

// Converts all of `in` through `cd`; false when any of it does not convert.
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
  std::optional<std::string> converted = Iconv_Convert(cd, in);
  if (!converted) return false;
  out = std::move(*converted);
  return true;
}

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "embed_cp932: " << why << "\n";
  std::exit(1);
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

// The one code point of UTF-8 text `s`; fails the build on any other text.
std::uint16_t OneCharacter(const std::string& s, unsigned code) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
  std::uint32_t cp = 0;
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0)
    cp = (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  else if (s.size() == 3 && (b(0) & 0xF0) == 0xE0)
    cp = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", code);
  if (cp < 0x80 || cp > 0xFFFF || cp == kCp932None)
    Fail(std::string("CP932 code ") + hex + " is not one character of the plane");
  return static_cast<std::uint16_t>(cp);
}

// The CP932 code of code point `cp`, kCp932None when there is none.
std::uint16_t CodeOf(std::uint32_t cp) {
  std::string out;
  if (!Convert(g_to, Utf8(cp), out)) return kCp932None;
  if (out.empty()) return kCp932Dropped;  // taken and given nothing for (tag characters)
  if (out.size() == 1) return static_cast<unsigned char>(out[0]);
  if (out.size() == 2 && cp >= 0x80)
    return static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                      static_cast<unsigned char>(out[1]));
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", cp);
  Fail(std::string(hex) + (cp < 0x80 ? " is ASCII but no one-byte CP932 code" : " is not one CP932 code"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: embed_cp932 OUTPUT\n";
    return 2;
  }
  g_from = ::iconv_open("UTF-8", "CP932");
  g_to = ::iconv_open("CP932", "UTF-8");
  if (g_from == reinterpret_cast<iconv_t>(-1) || g_to == reinterpret_cast<iconv_t>(-1))
    Fail("this machine's iconv has no CP932");

  std::array<std::uint16_t, 128> single{};
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    std::string out;
    single[b - 0x80] = Convert(g_from, std::string(1, static_cast<char>(b)), out)
                           ? OneCharacter(out, b)
                           : kCp932None;
  }

  std::vector<std::uint16_t> pairs(kCp932Leads * 256, kCp932None);
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    if (!IsLeadByte(static_cast<std::uint8_t>(lead))) continue;
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      if (IsControlByte(static_cast<std::uint8_t>(trail))) continue;
      std::string in{static_cast<char>(lead), static_cast<char>(trail)}, out;
      if (!Convert(g_from, in, out)) continue;
      const std::uint16_t cp = OneCharacter(out, lead << 8 | trail);
      // Only a character that comes back as this very code stands for it.
      if (CodeOf(cp) == (lead << 8 | trail)) pairs[Cp932_LeadIndex(static_cast<std::uint8_t>(lead)) * 256 + trail] = cp;
    }
  }

  // Code points to codes, by pages of 256; page 0 of the list is empty.
  std::vector<std::array<std::uint16_t, 256>> pages(1);
  pages[0].fill(kCp932None);
  std::vector<std::uint16_t> page_of(kCp932Pages, 0);
  for (std::uint32_t base = 0; base < 0x110000; base += 256) {
    if (base >= 0xD800 && base < 0xE000) continue;  // surrogates are no characters
    std::array<std::uint16_t, 256> page;
    bool any = false;
    for (std::uint32_t k = 0; k < 256; ++k) {
      page[k] = CodeOf(base + k);
      any = any || page[k] != kCp932None;
    }
    if (!any) continue;
    page_of[base >> 8] = static_cast<std::uint16_t>(pages.size());
    pages.push_back(page);
  }

  std::ostringstream o;
  o << "// Generated by embed_cp932 from this machine's iconv; do not edit.\n"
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
  ::iconv_close(g_from);
  ::iconv_close(g_to);
  std::ofstream out(argv[1], std::ios::binary);
  out << o.str();
  return out ? 0 : 1;
}
