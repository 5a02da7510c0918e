// Test support: the catalogue's messages (host/messages.h) as the program's
// console sends them. Filled() puts the fields in place of a message's
// directives; Said() is that text on the Shift-JIS console, where every LF
// goes out as CR LF. A field is given as the text it must read as, so a test
// still spells out every number's width and padding itself. MessageOf()
// makes a message of a test's own text, as the catalogue's build does.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/message_grammar.h"
#include "host/message.h"
#include "host/utf8.h"

// `text` as the Shift-JIS console sends it: every LF as CR LF.
inline std::string OnConsole(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The segments of a text of the catalogue, read by the catalogue's grammar.
inline std::vector<MessageSegment> SegmentsOf(std::string_view text) {
  std::vector<MessageSegment> segments;
  std::string why;
  if (!Message_Parse(text, segments, why)) ADD_FAILURE() << why << ": " << text;
  return segments;
}

// The fixed texts of a catalogue message around its directives (%s, or %d
// and %x with flags and width), one more than there are directives. "%%" is
// a percent sign of the fixed text.
inline std::vector<std::string> TextParts(std::string_view message) {
  std::vector<std::string> parts(1);
  for (MessageSegment& segment : SegmentsOf(message)) {
    parts.back() = std::move(segment.text);
    if (segment.directive != con::Directive::kNone) parts.emplace_back();
  }
  return parts;
}

// A message of `text`, made as the catalogue's build makes one, for a test
// that says a text of its own; it stands for the con::Message it holds.
class MessageOf {
 public:
  explicit MessageOf(std::string_view text) : text_(text), parsed_(SegmentsOf(text_)) {
    dos_.reserve(parsed_.size());
    for (const MessageSegment& p : parsed_) {
      std::size_t size = 0;
      dos_.push_back(Message_DosText(p.text, size));
      segments_.push_back({p.text, std::string_view(dos_.back().data(), size), p.directive, p.number});
    }
    message_ = con::Message(text_, segments_);
  }
  MessageOf(const MessageOf&) = delete;
  MessageOf& operator=(const MessageOf&) = delete;
  operator const con::Message&() const { return message_; }

 private:
  std::string text_;
  std::vector<MessageSegment> parsed_;
  std::vector<std::string> dos_;
  std::vector<con::Segment> segments_;
  con::Message message_;
};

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

// A catalogue message as the desktop console says it: its desktop text
// where it has one, in UTF-8, with `fields` (as the user gave them) in place
// of its directives.
inline std::string HostSaid(const con::Message& message, std::initializer_list<std::string_view> fields = {}) {
  const std::vector<std::string> parts = TextParts(message.Desktop().text());
  EXPECT_EQ(fields.size() + 1, parts.size()) << "fields for: " << message.Desktop().text();
  std::string out = Sjis_ToUtf8(parts.front());
  auto field = fields.begin();
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (field != fields.end()) out += *field++;
    out += Sjis_ToUtf8(parts[i]);
  }
  return out;
}

// The same on the Shift-JIS console.
inline std::string Said(std::string_view message, std::initializer_list<std::string_view> fields = {}) {
  return OnConsole(Filled(message, fields));
}
