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
// for the host's UTF-8 console, a message of its own that the console takes
// instead (Host()). Its host text takes the same fields, in the same order,
// each of its directives the next field of its kind: either text may leave
// out fields at the end, which the other says (the host's reason, say).
class Message {
 public:
  constexpr Message() = default;
  constexpr Message(std::string_view text, std::span<const Segment> segments, const Message* host = nullptr)
      : text_(text), segments_(segments), host_(host) {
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
  // The message the host's console says: its host text, or itself.
  constexpr const Message& Host() const { return host_ ? *host_ : *this; }

 private:
  std::string_view text_;
  std::span<const Segment> segments_;
  const Message* host_ = nullptr;
  std::size_t dos_size_ = 0;
  std::size_t directives_ = 0;
};

}  // namespace con
