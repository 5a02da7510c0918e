// Build tool: turns the message catalogue (messages.txt, UTF-8) into a
// header of named messages in their ready form (host/message.h): each
// Shift-JIS text with its segments, cut at its directives here, once. Refuses
// the whole catalogue, naming the line, when a name is malformed or given
// twice, a text holds an unknown escape or directive, more fields than
// con::kMostFields, or a character that CP932 cannot hold.
//
// With a third file it also writes the template of the desktop console's
// translations (po/marunote.pot): each text the desktop console says in
// English words, once however many messages say it, as a msgid.
//
//   embed_messages messages.txt messages.h [marunote.pot]
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/message_grammar.h"
#include "host/utf8.h"

namespace {

struct Message {
  std::string name, text;
  int line;
  bool host = false;  // the desktop console's text of the message above it
  bool fixed = false;  // said as it is in every language (the name ends in !)
};

// The suffix of a name that gives the desktop console's own text of a message.
constexpr std::string_view kHostSuffix = ".host";
// The mark of a message said alike in every language: data on standard
// output, a name, a number.
constexpr char kFixedMark = '!';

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

// A C++ string literal of `bytes`: LF and CR as \n and \r, every other
// byte outside printable ASCII a hex escape, the literal split after one
// where a hex digit follows.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  bool after_hex = false;
  for (unsigned char c : bytes) {
    if (c == '\n' || c == '\r') {
      out += c == '\n' ? "\\n" : "\\r";
      after_hex = false;
    } else if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      if (after_hex && std::isxdigit(c)) out += "\"\"";
      out += static_cast<char>(c);
      after_hex = false;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      after_hex = true;
    }
  }
  out += "\"";
  return out;
}

// The directive of a segment and its number's form, as C++ initialisers.
std::string Directive(const MessageSegment& p) {
  switch (p.directive) {
    case con::Directive::kNone: return "con::Directive::kNone, {}";
    case con::Directive::kText: return "con::Directive::kText, {}";
    case con::Directive::kDecimal:
    case con::Directive::kHex: break;
  }
  std::string form;
  auto flag = [&](bool on, const char* name) {
    if (on) form += std::string(form.empty() ? "" : ", ") + "." + name + " = true";
  };
  flag(p.number.left, "left");
  flag(p.number.zero, "zero");
  flag(p.number.plus, "plus");
  flag(p.number.space, "space");
  flag(p.number.alt, "alt");
  if (p.number.width) form += (form.empty() ? "" : ", ") + std::string(".width = ") + std::to_string(p.number.width);
  return std::string(p.directive == con::Directive::kDecimal ? "con::Directive::kDecimal" : "con::Directive::kHex") +
         ", {" + form + "}";
}


// Whether the desktop console's text `m` is translated: English words, not
// data nor a name, nor Japanese already.
// A letter of a directive is no word.
bool Translated(const Message& m) {
  std::vector<MessageSegment> segments;
  std::string why;
  if (m.fixed || !Message_Parse(m.text, segments, why)) return false;
  for (const MessageSegment& segment : segments)
    for (unsigned char c : segment.text)
      if (std::isalpha(c)) return true;
  return false;
}

// The message `m` in its ready form. A host text goes into namespaces of
// its own (host_segment, host_text) under the message's name, and the
// message points at it. The desktop console's text (a host text, or a
// message without one) carries its msgid when it is translated.
bool Emit(const Message& m, bool has_host, std::string& out) {
  bool ok = true;
  if (m.text.empty()) ok = Fail(m.line, m.name + " has no text");
  // Shift-JIS as the program converts it, by the tables of host/cp932.h.
  const std::optional<std::string> converted = Utf8_ToSjis(m.text);
  if (!converted) ok = Fail(m.line, m.name + " holds a character that CP932 cannot");
  const std::string sjis = converted.value_or("");
  std::vector<MessageSegment> segments;
  std::string why;
  if (!Message_Parse(sjis, segments, why)) ok = Fail(m.line, why);
  if (std::count_if(segments.begin(), segments.end(), [](const MessageSegment& p) {
        return p.directive != con::Directive::kNone;
      }) > static_cast<long>(con::kMostFields))
    ok = Fail(m.line, m.name + " takes more than " + std::to_string(con::kMostFields) + " fields");
  const std::string space = m.host ? "host_" : "";
  out += "\nnamespace " + space + "segment {\ninline constexpr con::Segment " + m.name + "[] = {\n";
  for (const MessageSegment& p : segments) {
    std::size_t size = 0;
    const std::string dos = Literal(Message_DosText(p.text, size));
    out += "    {" + Literal(p.text) + ", {" + dos + ", " + std::to_string(size) + "}, " + Directive(p) + "},\n";
  }
  out += "};\n}  // namespace " + space + "segment\n";
  const bool msgid = !has_host && Translated(m);
  const std::string message = "inline constexpr con::Message " + m.name + "{" + Literal(sjis) + ", " + space +
                              "segment::" + m.name + (has_host ? ", &host_text::" + m.name : "") +
                              (msgid ? ", nullptr, " + Literal(m.text) : "") + "};\n";
  out += m.host ? "namespace host_text {\n" + message + "}  // namespace host_text\n" : message;
  return ok;
}

// `text` as a string of a PO file: one line, or, where it holds more than
// one line, an empty first line and one line of the file for each.
std::string PoString(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n')
      lines.back() += "\\n";
    else if (c == '\t')
      lines.back() += "\\t";
    else if (c == '"' || c == '\\')
      lines.back() += std::string("\\") + c;
    else
      lines.back() += c;
    if (c == '\n' && i + 1 < text.size()) lines.emplace_back();
  }
  if (lines.size() == 1) return "\"" + lines[0] + "\"\n";
  std::string out = "\"\"\n";
  for (const std::string& line : lines) out += "\"" + line + "\"\n";
  return out;
}

// The translations' template: every translated text once, in the order of
// the catalogue, with the names and lines of the messages that say it, and
// c-format where it holds a directive, so that msgfmt --check holds its
// translation to the same fields.
std::string Pot(const std::vector<Message>& messages) {
  std::vector<const Message*> order;
  std::map<std::string, std::vector<const Message*>> said_by;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Message& m = messages[i];
    const bool has_host = i + 1 < messages.size() && messages[i + 1].host;
    if (has_host || !Translated(m)) continue;
    std::vector<const Message*>& by = said_by[m.text];
    if (by.empty()) order.push_back(&m);
    by.push_back(&m);
  }
  std::string out =
      "# The desktop console's texts of marunote, made from host/data/messages.txt\n"
      "# by embed_messages; edit that file, then run `make po`.\n"
      "#, fuzzy\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Project-Id-Version: marunote\\n\"\n"
      "\"Language: \\n\"\n"
      "\"MIME-Version: 1.0\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const Message* m : order) {
    out += "\n#.";
    for (const Message* by : said_by[m->text]) out += " " + by->name;
    out += "\n#:";
    for (const Message* by : said_by[m->text]) out += " host/data/messages.txt:" + std::to_string(by->line);
    out += "\n";
    if (m->text.find('%') != std::string::npos) out += "#, c-format\n";
    out += "msgid " + PoString(m->text) + "msgstr \"\"\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: embed_messages messages.txt messages.h [marunote.pot]\n";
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
    const bool fixed = !name.empty() && name.back() == kFixedMark;
    if (fixed) name.pop_back();
    const bool host = name.size() > kHostSuffix.size() && name.ends_with(kHostSuffix);
    if (host) {
      name.resize(name.size() - kHostSuffix.size());
      if (messages.empty() || messages.back().name != name || messages.back().host) {
        ok = Fail(line, "a host text " + name + std::string(kHostSuffix) + " not right below " + name);
        continue;
      }
    } else if (!ValidName(name)) {
      ok = Fail(line, "not a name of the form kName: " + name);
      continue;
    }
    if (!host && !names.insert(name).second) ok = Fail(line, "the name " + name + " is given twice");
    std::size_t from = tab == std::string::npos ? raw.size() : raw.find_first_not_of('\t', tab);
    if (from == std::string::npos) from = raw.size();
    ok = Unescape(raw.substr(from), text, line) && ok;
    if (fixed && host) ok = Fail(line, "a host text " + name + " marked " + kFixedMark + ": mark its message instead");
    // A host text is said alike in every language when its message is.
    messages.push_back({name, text, line, host, fixed || (host && messages.back().fixed)});
  }
  std::string out =
      "// Generated from host/data/messages.txt by embed_messages; edit that file.\n"
      "#pragma once\n\n#include \"host/message.h\"\n\nnamespace msg {\n";
  // A host text comes out before its message, which points at it.
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const bool has_host = i + 1 < messages.size() && messages[i + 1].host;
    if (has_host) ok = Emit(messages[i + 1], false, out) && ok;
    if (!messages[i].host) ok = Emit(messages[i], has_host, out) && ok;
  }
  out += "\n}  // namespace msg\n";
  if (!ok) return 1;
  std::ofstream(argv[2], std::ios::binary) << out;
  if (argc == 4) std::ofstream(argv[3], std::ios::binary) << Pot(messages);
  return 0;
}
