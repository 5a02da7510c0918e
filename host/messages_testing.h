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
#include <vector>

// `text` as the Shift-JIS console sends it: every LF as CR LF.
inline std::string OnConsole(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The fixed texts of a catalogue message around its directives (%s, or %d
// and %x with flags and width), one more than there are directives. "%%" is
// a percent sign of the fixed text.
inline std::vector<std::string> TextParts(std::string_view message) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] != '%') {
      parts.back() += message[i];
      continue;
    }
    if (i + 1 < message.size() && message[i + 1] == '%') {
      parts.back() += '%';
      ++i;
      continue;
    }
    std::size_t end = message.find_first_not_of("-+ #0123456789", i + 1);
    if (end == std::string_view::npos || std::string_view("sdx").find(message[end]) == std::string_view::npos) {
      ADD_FAILURE() << "no directive at " << i << " of: " << message;
      break;
    }
    parts.emplace_back();
    i = end;
  }
  return parts;
}

// The same parts as the Shift-JIS console sends them.
inline std::vector<std::string> FixedParts(std::string_view message) {
  std::vector<std::string> parts = TextParts(message);
  for (std::string& part : parts) part = OnConsole(part);
  return parts;
}

// A catalogue message with `fields` in place of its directives, in order.
inline std::string Filled(std::string_view message, std::initializer_list<std::string_view> fields = {}) {
  const std::vector<std::string> parts = TextParts(message);
  EXPECT_EQ(fields.size() + 1, parts.size()) << "fields for: " << message;
  std::string out = parts.front();
  auto field = fields.begin();
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (field != fields.end()) out += *field++;
    out += parts[i];
  }
  return out;
}

// The same on the Shift-JIS console.
inline std::string Said(std::string_view message, std::initializer_list<std::string_view> fields = {}) {
  return OnConsole(Filled(message, fields));
}
