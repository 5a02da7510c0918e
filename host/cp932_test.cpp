// The CP932 tables, made from host/data/cp932.txt, against this machine's
// iconv, which that file was generated from: every byte, every two-byte code
// and every code point converts as iconv converts it, with the notation of
// host/utf8.h where iconv gives a code no character that comes back as
// itself. A C library that maps otherwise is noticed here; where iconv has
// no CP932 the tests are skipped.
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/cp932.h"
#include "host/utf8.h"

namespace {

constexpr const char* kNoCp932 = "this machine's iconv has no CP932 to compare the table with";

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) ::iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // All of `in` converted (at most 64 bytes of it), or none when any of it
  // does not convert.
  std::optional<std::string> operator()(std::string_view in) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[64];
    char* i = const_cast<char*>(in.data());
    std::size_t i_left = in.size();
    char* o = buf;
    std::size_t o_left = sizeof buf;
    if (::iconv(cd_, &i, &i_left, &o, &o_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (::iconv(cd_, nullptr, nullptr, &o, &o_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(buf, static_cast<std::size_t>(o - buf));
  }

 private:
  iconv_t cd_;
};

std::string CharToUtf8(const std::string& sjis) {
  std::array<char, 4> out;
  std::size_t len = 0;
  const std::size_t took = Sjis_CharToUtf8(sjis, out, len);
  EXPECT_EQ(took, sjis.size());
  return std::string(out.data(), len);
}

std::string Notation(unsigned code) {
  std::array<char, 4> out;
  return std::string(out.data(), Utf8_Encode(kCodeNotationBase + code, out));
}

TEST(Cp932Test, EveryByteAndTwoByteCodeAsIconvShowsIt) {
  Iconv from("UTF-8", "CP932"), to("CP932", "UTF-8");
  if (!from.ok() || !to.ok()) GTEST_SKIP() << kNoCp932;
  for (unsigned b = 0x00; b <= 0xFF; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(CharToUtf8(one), from(one).value_or("?")) << std::hex << b;
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<std::uint8_t>(lead))) continue;
    for (unsigned trail = 0x20; trail <= 0xFF; ++trail) {
      if (IsControlByte(static_cast<std::uint8_t>(trail))) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      std::optional<std::string> shown = from(code);
      // Shown as the character only when the character gives the code back.
      if (!shown || to(*shown) != code) shown = Notation(lead << 8 | trail);
      EXPECT_EQ(CharToUtf8(code), *shown) << std::hex << lead << " " << trail;
    }
  }
}

TEST(Cp932Test, EveryCodePointAsIconvStoresIt) {
  Iconv to("CP932", "UTF-8");
  if (!to.ok()) GTEST_SKIP() << kNoCp932;
  for (std::uint32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::array<char, 4> utf8;
    const std::string text(utf8.data(), Utf8_Encode(cp, utf8));
    std::optional<std::string> want = to(text);
    if (cp >= kCodeNotationBase && cp <= kCodeNotationBase + 0xFFFF &&
        IsTwoByteCode(static_cast<std::uint16_t>(cp - kCodeNotationBase)))
      want = std::string{static_cast<char>((cp >> 8) & 0xFF), static_cast<char>(cp & 0xFF)};
    std::optional<std::string> got = Utf8_ToSjis(text);
    if (got != want) ADD_FAILURE() << std::hex << "U+" << cp;
    if (HasFailure()) break;  // one is enough to tell
  }
}

}  // namespace
