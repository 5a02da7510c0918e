// The grammar of a text of the message catalogue, for the catalogue's build
// (embed_messages.cpp), which cuts every text into its ready segments
// (host/message.h), and for tests that make messages of their own the same
// way. The program itself never reads a directive.
//
// Every % begins %%, %s, or %[-0+ #][width]d / %[-0+ #][width]x, the width
// of at most two digits; %% is a percent sign of the literal.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/message.h"

// One segment of a text: its literal and the directive after it.
struct MessageSegment {
  std::string text;
  con::Directive directive = con::Directive::kNone;
  con::NumberForm number;
};

// Cuts `text` into `segments`: a segment for each directive, then one for the
// literal after the last directive when that is not empty. Answers false
// with the reason in `why` when a directive is malformed.
inline bool Message_Parse(std::string_view text, std::vector<MessageSegment>& segments, std::string& why) {
  segments.clear();
  MessageSegment segment;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      segment.text += text[i];
      continue;
    }
    std::size_t j = i + 1;
    con::NumberForm form;
    for (; j < text.size(); ++j) {
      const char c = text[j];
      if (c == '-')
        form.left = true;
      else if (c == '0')
        form.zero = true;
      else if (c == '+')
        form.plus = true;
      else if (c == ' ')
        form.space = true;
      else if (c == '#')
        form.alt = true;
      else
        break;
    }
    const std::size_t width_from = j;
    unsigned width = 0;
    for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) width = width * 10 + (text[j] - '0');
    if (j - width_from > 2) {
      why = "a width of more than two digits";
      return false;
    }
    if (j >= text.size()) {
      why = "a % at the end of the text";
      return false;
    }
    const char kind = text[j];
    const bool bare = j == i + 1;
    if (bare && kind == '%') {
      segment.text += '%';
    } else if (bare && kind == 's') {
      segment.directive = con::Directive::kText;
    } else if (kind == 'd' || kind == 'x') {
      segment.directive = kind == 'd' ? con::Directive::kDecimal : con::Directive::kHex;
      form.width = static_cast<std::uint8_t>(width);
      segment.number = form;
    } else {
      why = std::string("unknown directive %") + kind;
      return false;
    }
    if (segment.directive != con::Directive::kNone) {
      segments.push_back(std::move(segment));
      segment = MessageSegment{};
    }
    i = j;
  }
  if (!segment.text.empty()) segments.push_back(std::move(segment));
  return true;
}

// A literal as the Shift-JIS console writes it, each LF as CR LF, with the
// zeros after it that a segment's `dos` has (host/message.h); the literal is
// the first `size` bytes.
inline std::string Message_DosText(std::string_view text, std::size_t& size) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  size = out.size();
  out.resize(std::max(size, con::kDosReadAhead));
  return out;
}
