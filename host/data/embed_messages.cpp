// Build tool: turns the message catalogue (messages.txt, UTF-8) into a
// header of named Shift-JIS constants. Refuses the whole catalogue, naming
// the line, when a name is malformed or given twice, a text holds an unknown
// escape or directive, or a character that CP932 cannot hold.
//
//   embed_messages messages.txt messages.h
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/utf8.h"

namespace {

struct Message {
  std::string name, text;
  int line;
};

bool Fail(int line, const std::string& why) {
  std::cerr << "messages.txt:" << line << ": " << why << "\n";
  return false;
}

bool ValidName(const std::string& name) {
  if (name.size() < 2 || name[0] != 'k' || !(name[1] >= 'A' && name[1] <= 'Z')) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Resolves \n, \s and \\.
bool Unescape(const std::string& in, std::string& out, int line) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    char e = i + 1 < in.size() ? in[++i] : '\0';
    if (e == 'n')
      out += '\n';
    else if (e == 's')
      out += ' ';
    else if (e == '\\')
      out += '\\';
    else
      return Fail(line, std::string("unknown escape \\") + e);
  }
  return true;
}

// Every % begins %%, %s, or %[-0+ #][width]d / x (host/console.h).
bool ValidDirectives(const std::string& text, int line) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t j = i + 1;
    while (j < text.size() && std::string_view("-0+ #").find(text[j]) != std::string_view::npos) ++j;
    std::size_t width = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j - width > 2) return Fail(line, "a width of more than two digits");
    if (j >= text.size()) return Fail(line, "a % at the end of the text");
    char kind = text[j];
    bool bare = j == i + 1;
    if (!(kind == 'd' || kind == 'x' || (bare && (kind == 's' || kind == '%'))))
      return Fail(line, std::string("unknown directive %") + kind);
    i = j;
  }
  return true;
}

// A C++ string literal of `bytes`, every byte outside printable ASCII an
// escape, the literal split after each so no hex digit can follow one.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X\"\"", c);
      out += buf;
    }
  }
  out += "\"";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed_messages messages.txt messages.h\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "embed_messages: cannot open " << argv[1] << "\n";
    return 1;
  }
  std::vector<Message> messages;
  std::set<std::string> names;
  std::string raw;
  bool ok = true;
  for (int line = 1; std::getline(in, raw); ++line) {
    if (raw.empty() || raw[0] == '#') continue;
    std::string text;
    if (raw[0] == '\t') {
      std::size_t from = raw.find_first_not_of('\t');
      if (messages.empty() || from == std::string::npos) {
        ok = Fail(line, "a continuation without a message above it");
        continue;
      }
      ok = Unescape(raw.substr(from), messages.back().text, line) && ok;
      continue;
    }
    std::size_t tab = raw.find('\t');
    std::string name = raw.substr(0, tab);
    if (!ValidName(name)) {
      ok = Fail(line, "not a name of the form kName: " + name);
      continue;
    }
    if (!names.insert(name).second) ok = Fail(line, "the name " + name + " is given twice");
    std::size_t from = tab == std::string::npos ? raw.size() : raw.find_first_not_of('\t', tab);
    if (from == std::string::npos) from = raw.size();
    ok = Unescape(raw.substr(from), text, line) && ok;
    messages.push_back({name, text, line});
  }
  std::string out =
      "// Generated from host/data/messages.txt by embed_messages; edit that file.\n"
      "#pragma once\n\n#include <string_view>\n\nnamespace msg {\n\n";
  for (const Message& m : messages) {
    if (m.text.empty()) ok = Fail(m.line, m.name + " has no text");
    if (!ValidDirectives(m.text, m.line)) ok = false;
    // Shift-JIS as the program converts it, by the tables of host/cp932.h.
    const std::optional<std::string> sjis = Utf8_ToSjis(m.text);
    if (!sjis) ok = Fail(m.line, m.name + " holds a character that CP932 cannot");
    out += "inline constexpr std::string_view " + m.name + " = " + Literal(sjis.value_or("")) + ";\n";
  }
  out += "\n}  // namespace msg\n";
  if (!ok) return 1;
  std::ofstream(argv[2], std::ios::binary) << out;
  return 0;
}
