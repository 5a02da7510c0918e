// A message of the catalogue in its ready form. The catalogue's build
// (host/data/embed_messages.cpp) reads each text once and cuts it into
// segments: a literal, already as each console writes it, and the directive
// after it with its number's flags and width read. The console
// (host/console.h) writes the segments one after the other; it reads no
// directive's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace con {

// What follows a segment's literal: nothing, a field of text (%s), or a
// number in decimal (%d) or hexadecimal (%x).
enum class Directive : std::uint8_t { kNone, kText, kDecimal, kHex };

// How a number directive writes its number: printf's flags and its width.
struct NumberForm {
  bool left = false, zero = false, plus = false, space = false, alt = false;
  std::uint8_t width = 0;  // at most 99

  friend constexpr bool operator==(const NumberForm&, const NumberForm&) = default;
  // "%04d" and "%04x", the codes of a listing.
  constexpr bool FourDigits() const { return *this == NumberForm{.zero = true, .width = 4}; }
};

// How many bytes can be read from the start of a segment's `dos`, whatever
// its length: a short literal is copied in one move of this many bytes.
inline constexpr std::size_t kDosReadAhead = 16;

// The most directives a text of the catalogue has: the catalogue's build
// refuses more, and the console keeps the fields of a translation's
// message in a fixed array of this many.
inline constexpr std::size_t kMostFields = 16;

// A directive read at a % of a text: what it takes, its number's form and
// how many bytes it spans; none spanned when it is malformed, with the
// reason. "%%" spans two bytes and takes nothing: a percent sign of the
// literal. The one reading of the catalogue's grammar (%s, %%, and
// %[-0+ #][width]d or x, the width of at most two digits), for the
// catalogue's build and for a translation read at run time alike. A
// translation may also name the field a directive takes by its number in
// the message, as printf's %2$s does (a word order of its own); the
// catalogue's build refuses that in the catalogue's texts.
struct DirectiveAt {
  Directive directive = Directive::kNone;
  NumberForm number;
  std::size_t length = 0;
  std::uint8_t position = 0;  // the field a translation names (%2$s), from 1; 0 for the next
  const char* why = nullptr;
  char unknown = 0;  // the letter of an unknown directive
};

// `text` begins with the %.
constexpr DirectiveAt ReadDirective(std::string_view text) {
  DirectiveAt at;
  std::size_t j = 1;
  if (j < text.size() && text[j] >= '1' && text[j] <= '9') {
    std::size_t k = j;
    unsigned position = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9' && position < 100; ++k)
      position = position * 10 + (text[k] - '0');
    if (k < text.size() && text[k] == '$') {
      if (position > 99) {
        at.why = "a field number of more than two digits";
        return at;
      }
      at.position = static_cast<std::uint8_t>(position);
      j = k + 1;
    }
  }
  const std::size_t flags_from = j;
  for (; j < text.size(); ++j) {
    const char c = text[j];
    if (c == '-')
      at.number.left = true;
    else if (c == '0')
      at.number.zero = true;
    else if (c == '+')
      at.number.plus = true;
    else if (c == ' ')
      at.number.space = true;
    else if (c == '#')
      at.number.alt = true;
    else
      break;
  }
  const std::size_t width_from = j;
  unsigned width = 0;
  for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) width = width * 10 + (text[j] - '0');
  if (j - width_from > 2) {
    at.why = "a width of more than two digits";
    return at;
  }
  if (j >= text.size()) {
    at.why = "a % at the end of the text";
    return at;
  }
  const char kind = text[j];
  const bool bare = j == flags_from;
  if (bare && kind == '%' && at.position == 0) {
    at.number = {};
  } else if (bare && kind == 's') {
    at.directive = Directive::kText;
  } else if (kind == 'd' || kind == 'x') {
    at.directive = kind == 'd' ? Directive::kDecimal : Directive::kHex;
    at.number.width = static_cast<std::uint8_t>(width);
  } else {
    at.why = "unknown directive";
    at.unknown = kind;
    return at;
  }
  at.length = j + 1;
  return at;
}

struct Segment {
  std::string_view text;  // the literal, Shift-JIS ("%%" already one percent sign)
  std::string_view dos;   // the same as the Shift-JIS console writes it, each LF as
                          // CR LF, with zeros after it up to kDosReadAhead bytes
  Directive directive = Directive::kNone;
  NumberForm number;  // for kDecimal and kHex
};

// A named text of the catalogue. Where a text is wanted (a part of speech's
// name, a field of another message) the message stands for its text; the
// console writes it by its segments. A message may have a text of its own
// for the desktop console (its .host text in the catalogue), a message of its
// own that the console takes instead (Desktop()). Its desktop text takes the
// same fields, in the same order, each of its directives the next field of
// its kind: either text may leave out fields at the end, which the other
// says (the desktop's reason, say).
//
// The text the desktop console says, where it is words in English rather
// than data, a name or Japanese, is also the key of its translation (the
// msgid of po/marunote.pot): msgid(), in UTF-8.
class Message {
 public:
  constexpr Message() = default;
  constexpr Message(std::string_view text, std::span<const Segment> segments, const Message* desktop = nullptr,
                    const char* msgid = nullptr)
      : text_(text), segments_(segments), desktop_(desktop), msgid_(msgid) {
    for (const Segment& segment : segments) {
      dos_size_ += segment.dos.size();
      if (segment.directive != Directive::kNone) ++directives_;
    }
  }

  // The text as the catalogue gives it, in Shift-JIS, directives and all.
  constexpr std::string_view text() const { return text_; }
  constexpr operator std::string_view() const { return text_; }
  constexpr std::span<const Segment> segments() const { return segments_; }

  // How many fields its directives take.
  constexpr std::size_t directives() const { return directives_; }
  // The bytes of its literals on the Shift-JIS console.
  constexpr std::size_t dos_size() const { return dos_size_; }
  // The message the desktop console says: its desktop text, or itself.
  constexpr const Message& Desktop() const { return desktop_ ? *desktop_ : *this; }
  // The key of its translation, or none where it is said in every language
  // as it is.
  constexpr const char* msgid() const { return msgid_; }

 private:
  std::string_view text_;
  std::span<const Segment> segments_;
  const Message* desktop_ = nullptr;
  const char* msgid_ = nullptr;
  std::size_t dos_size_ = 0;
  std::size_t directives_ = 0;
};

}  // namespace con
