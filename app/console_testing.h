// Test support: the catalogue's messages (host/messages.h) as the program's
// console sends them. Filled() puts the fields in place of a message's
// directives; Said() is that text on the Shift-JIS console, where every LF
// goes out as CR LF. A field is given as the text it must read as, so a test
// still spells out every number's width and padding itself.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

// `text` as the Shift-JIS console sends it: every LF as CR LF.
inline std::string OnConsole(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A catalogue message with `fields` in place of its directives (%s, or %d
// and %x with flags and width), in order; "%%" is a percent sign.
inline std::string Filled(std::string_view message, std::initializer_list<std::string_view> fields = {}) {
  std::string out;
  auto field = fields.begin();
  std::size_t directives = 0;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] != '%') {
      out += message[i];
      continue;
    }
    if (i + 1 < message.size() && message[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t end = message.find_first_not_of("-+ #0123456789", i + 1);
    if (end == std::string_view::npos || std::string_view("sdx").find(message[end]) == std::string_view::npos) {
      ADD_FAILURE() << "no directive at " << i << " of: " << message;
      break;
    }
    ++directives;
    if (field != fields.end()) out += *field++;
    i = end;
  }
  EXPECT_EQ(fields.size(), directives) << "fields for: " << message;
  return out;
}

// The same on the Shift-JIS console.
inline std::string Said(std::string_view message, std::initializer_list<std::string_view> fields = {}) {
  return OnConsole(Filled(message, fields));
}
