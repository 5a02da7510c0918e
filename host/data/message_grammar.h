// The grammar of a text of the message catalogue, for the catalogue's build
// (embed_messages.cpp), which cuts every text into its ready pieces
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

// One piece of a text: its literal and the directive after it.
struct MessagePiece {
  std::string text;
  con::Directive directive = con::Directive::kNone;
  con::NumberForm number;
};

// Cuts `text` into `pieces`: a piece for each directive, then one for the
// literal after the last directive when that is not empty. Answers false
// with the reason in `why` when a directive is malformed.
inline bool Message_Parse(std::string_view text, std::vector<MessagePiece>& pieces, std::string& why) {
  pieces.clear();
  MessagePiece piece;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      piece.text += text[i];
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
      piece.text += '%';
    } else if (bare && kind == 's') {
      piece.directive = con::Directive::kText;
    } else if (kind == 'd' || kind == 'x') {
      piece.directive = kind == 'd' ? con::Directive::kDecimal : con::Directive::kHex;
      form.width = static_cast<std::uint8_t>(width);
      piece.number = form;
    } else {
      why = std::string("unknown directive %") + kind;
      return false;
    }
    if (piece.directive != con::Directive::kNone) {
      if (pieces.size() == con::kMaxDirectives) {
        why = "more than " + std::to_string(con::kMaxDirectives) + " directives";
        return false;
      }
      pieces.push_back(std::move(piece));
      piece = MessagePiece{};
    }
    i = j;
  }
  if (!piece.text.empty()) pieces.push_back(std::move(piece));
  return true;
}

// A literal as the Shift-JIS console writes it, each LF as CR LF, with the
// zeros after it that a piece's `dos` has (host/message.h); the literal is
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
