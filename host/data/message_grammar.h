// The grammar of a text of the message catalogue, for the catalogue's build
// (embed_messages.cpp), which cuts every text into its ready segments
// (host/message.h), and for tests that make messages of their own the same
// way. The program itself never reads a directive.
//
// Every % begins %%, %s, or %[-0+ #][width]d / %[-0+ #][width]x, the width
// of at most two digits; %% is a percent sign of the literal (read by
// con::ReadDirective, host/message.h). A field named by its number (%2$s)
// belongs to a translation's word order, never to the catalogue's text.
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
    const con::DirectiveAt at = con::ReadDirective(text.substr(i));
    if (at.length == 0) {
      why = at.why;
      if (at.unknown) why += std::string(" %") + at.unknown;
      return false;
    }
    if (at.position != 0) {
      why = "a field named by its number (%N$), which only a translation may reorder";
      return false;
    }
    if (at.directive == con::Directive::kNone) {
      segment.text += '%';
    } else {
      segment.directive = at.directive;
      segment.number = at.number;
    }
    if (segment.directive != con::Directive::kNone) {
      segments.push_back(std::move(segment));
      segment = MessageSegment{};
    }
    i += at.length - 1;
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
