// Support of the CP932 table generator (embed_cp932) and of its test, not
// of the program, which calls no iconv: all of a short text through an
// iconv descriptor.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

// `in` converted whole (at most 64 bytes of it), or none when any of it does not convert.
inline std::optional<std::string> Iconv_Convert(iconv_t cd, std::string_view in) {
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[64];
  char* i = const_cast<char*>(in.data());
  std::size_t i_left = in.size();
  char* o = buf;
  std::size_t o_left = sizeof buf;
  if (::iconv(cd, &i, &i_left, &o, &o_left) == static_cast<std::size_t>(-1)) return std::nullopt;
  if (::iconv(cd, nullptr, nullptr, &o, &o_left) == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(buf, static_cast<std::size_t>(o - buf));
}
