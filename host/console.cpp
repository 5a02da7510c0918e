#include "host/console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "host/messages.h"
#include "host/utf8.h"

namespace con {
namespace {

// False when not every byte could be written.
bool WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // nothing went, and the system gave no reason
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Standard output is buffered, standard error is not; whatever standard
// output holds goes out before anything is written to standard error, so
// the two keep their order on a shared terminal. Once a write to standard
// output fails (a full disk, a closed pipe), the sink says so from then on;
// there is nowhere to say that standard error failed.
class FdSink : public Sink {
 public:
  ~FdSink() override { Flush(); }
  void Write(Stream s, std::string_view bytes) override {
    if (s == kErr) {
      Flush();
      WriteFd(2, bytes);
      return;
    }
    if (used_ + bytes.size() > sizeof buf_) {
      Flush();
      if (bytes.size() >= sizeof buf_) {
        if (!WriteFd(1, bytes)) Failed();
        return;
      }
    }
    std::memcpy(buf_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  bool Flush() override {
    if (used_ && !WriteFd(1, std::string_view(buf_, used_))) Failed();
    used_ = 0;
    return !out_failed_;
  }
  int OutputError() const override { return error_; }
  bool IsTerminal(Stream s) const override { return ::isatty(s == kOut ? 1 : 2) == 1; }

 private:
  // The first failure's reason is kept: the one the user can act on.
  void Failed() {
    if (!out_failed_) error_ = errno ? errno : EIO;
    out_failed_ = true;
  }
  char buf_[8192];
  size_t used_ = 0;
  bool out_failed_ = false;
  int error_ = 0;
};

FdSink g_fd_sink;

class FdSource : public Source {
 public:
  long Read(std::span<std::uint8_t> buf) override {
    for (;;) {
      ssize_t n = ::read(0, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      return n < 0 ? -1 : static_cast<long>(n);
    }
  }
};

FdSource g_fd_source;

// The most bytes a number is written in.
constexpr std::size_t kNumberBytes = 63;
// The longest field a message said at once takes (twice as long with its
// LFs widened); numbers are shorter.
constexpr std::size_t kShortField = 32;
static_assert(2 * kShortField > kNumberBytes);

// Writes `n` at `out` as printf writes a long by `form`, in hexadecimal or
// decimal; answers the end. At most kNumberBytes are written, whatever the
// width asks for: the padded number cut there.
char* PutNumber(char* out, const NumberForm& form, bool hex, long n) {
  unsigned long u = static_cast<unsigned long>(n);
  std::string_view prefix;
  if (!hex) {
    if (n < 0) {
      u = 0UL - u;
      prefix = "-";
    } else if (form.plus) {
      prefix = "+";
    } else if (form.space) {
      prefix = " ";
    }
  } else if (form.alt && u != 0) {
    prefix = "0x";
  }
  char digits[24];  // 64 bits in decimal or hexadecimal
  const char* const digits_end = std::to_chars(digits, digits + sizeof digits, u, hex ? 16 : 10).ptr;
  const std::size_t body = prefix.size() + static_cast<std::size_t>(digits_end - digits);
  // A width beyond kNumberBytes (a translation may ask for 99) is cut, the
  // number never.
  const std::size_t width = std::min<std::size_t>(form.width, kNumberBytes);
  const std::size_t zeros = form.zero && !form.left && width > body ? width - body : 0;
  const std::size_t spaces = !form.left && width > body + zeros ? width - body - zeros : 0;
  char* const start = out;
  char* const limit = out + kNumberBytes;
  auto fill = [&](std::size_t count, char c) { out = std::fill_n(out, std::min<std::size_t>(count, limit - out), c); };
  auto copy = [&](std::string_view part) {
    out = std::copy_n(part.data(), std::min<std::size_t>(part.size(), limit - out), out);
  };
  fill(spaces, ' ');
  copy(prefix);
  fill(zeros, '0');
  copy({digits, digits_end});
  const auto written = static_cast<std::size_t>(out - start);
  fill(width > written ? width - written : 0, ' ');  // left-justified
  return out;
}

// The same; the four-digit codes of a listing ("%04x", "%04d") are written
// digit by digit. Kept because it is measured: without it `DEBUG` of the
// full dictionary took 1.08x to 1.10x as long as with it (whole process,
// 100 rounds each, run against run).
char* PutNumberOrCode(char* out, const NumberForm& form, bool hex, long n) {
  if (!form.FourDigits() || n < 0 || n >= (hex ? 0x10000 : 10000)) return PutNumber(out, form, hex, n);
  const auto v = static_cast<unsigned>(n);
  if (hex) {
    for (int k = 0; k < 4; ++k) out[k] = "0123456789abcdef"[(v >> (12 - 4 * k)) & 15];
  } else {
    out[0] = static_cast<char>('0' + v / 1000);
    out[1] = static_cast<char>('0' + v / 100 % 10);
    out[2] = static_cast<char>('0' + v / 10 % 10);
    out[3] = static_cast<char>('0' + v % 10);
  }
  return out + 4;
}

// Copies `bytes` to `to`; answers the end.
char* CopyBytes(char* to, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(to, bytes.data(), bytes.size());
  return to + bytes.size();
}

// Whether a byte of `w` is an LF: where w has an LF, w ^ LFs has a zero
// byte, and the lowest zero byte is the lowest one whose top bit is set in
// both "minus one in every byte" and the complement.
template <typename Word>
bool HasLf(Word w) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  const Word x = w ^ static_cast<Word>(kOnes * '\n');
  return ((x - kOnes) & ~x & static_cast<Word>(kOnes * 0x80)) != 0;
}

// Copies the n bytes at `from` (one to two words of them) in two words
// that overlap, when neither holds an LF; answers whether it did.
template <typename Word>
bool CopyWithoutLf(char* to, const char* from, std::size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  if (HasLf(head) || HasLf(tail)) return false;
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
  return true;
}

// Copies `bytes` to `to` with each LF as CR LF; answers the end. The fields
// of a listing's line are mostly 2 to 16 bytes long and hold no LF: they
// are copied in two words.
char* CopyWidened(char* to, std::string_view bytes) {
  const char* from = bytes.data();
  const std::size_t n = bytes.size();
  bool copied = false;
  if (n >= 8 && n <= 16)
    copied = CopyWithoutLf<std::uint64_t>(to, from, n);
  else if (n >= 4 && n < 8)
    copied = CopyWithoutLf<std::uint32_t>(to, from, n);
  else if (n >= 2 && n < 4)
    copied = CopyWithoutLf<std::uint16_t>(to, from, n);
  if (copied) return to + n;
  for (char c : bytes) {
    if (c == '\n') *to++ = '\r';
    *to++ = c;
  }
  return to;
}

// String and number fields are taken in order, each kind on its own.
class FieldsInTurn {
 public:
  FieldsInTurn(const Field* begin, const Field* end) : text_(begin), number_(begin), end_(end) {}
  const Field* NextText() { return NextOfKind(text_, false); }
  const Field* NextNumber() { return NextOfKind(number_, true); }

 private:
  const Field* NextOfKind(const Field*& next, bool number) {
    while (next != end_ && (next->kind == Field::kNumber) != number) ++next;
    return next == end_ ? nullptr : next++;
  }
  const Field* text_;
  const Field* number_;
  const Field* end_;
};

// What Format writes into.
class StringSink : public Sink {
 public:
  void Write(Stream, std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace

Sink& StandardSink() { return g_fd_sink; }

Source& StandardSource() { return g_fd_source; }

Line::Line(Stream s) : Line(s, *Host_Get().console, Host_Get().mode, Host_Get().translate) {}

Line::Line(Stream s, Sink& sink, Mode mode, Translate* translate)
    : stream_(s), sink_(&sink), translate_(mode == Mode::kDos ? nullptr : translate), dos_(mode == Mode::kDos) {}

// The one writer of messages, for both consoles: segment by segment, the
// literal as the console writes it, then the field its directive takes.
//
// On the Shift-JIS console a message whose fields come in the order its
// directives take them, none of them longer than kShortField, and that
// fits the buffer at its longest (mostly after what the buffer holds is sent),
// as a listing's line does, is written in one go: each literal already as
// the console writes it, a short one copied in one move, each field, the
// program's text or the user's bytes alike, with its LFs widened to CR LF
// as it is copied. It is not kept when a field turns out otherwise; that
// message, and any other, goes segment by segment.
void Line::Say(const Message& message, std::initializer_list<Field> fields) {
  const std::size_t longest = message.dos_size() + kDosReadAhead + message.directives() * 2 * kShortField;
  if (!dos_) {
    if (!SayTranslated(message.Desktop(), fields)) SayBySegments(message.Desktop(), fields);
    return;
  }
  if (fields.size() < message.directives() || (longest > kBufferSize - used_ && !SendFor(longest)))
    return SayBySegments(message, fields);
  char* out = buffer_ + used_;
  const Field* field = fields.begin();
  for (const Segment& segment : message.segments()) {
    if (segment.dos.size() <= kDosReadAhead)
      std::memcpy(out, segment.dos.data(), kDosReadAhead);
    else
      std::memcpy(out, segment.dos.data(), segment.dos.size());
    out += segment.dos.size();
    if (segment.directive == Directive::kNone) continue;
    const bool number = field->kind == Field::kNumber;
    if (number != (segment.directive != Directive::kText)) return SayBySegments(message, fields);
    if (number) {
      out = PutNumberOrCode(out, segment.number, segment.directive == Directive::kHex, field->number);
    } else {
      if (field->bytes.size() > kShortField) return SayBySegments(message, fields);
      out = CopyWidened(out, field->bytes);
    }
    ++field;
  }
  used_ = static_cast<std::size_t>(out - buffer_);
}

// Each directive takes the next field of its kind, text or number; the
// segments go a bufferful at a time.
void Line::SayBySegments(const Message& message, std::initializer_list<Field> fields) {
  FieldsInTurn taken(fields.begin(), fields.end());
  for (const Segment& segment : message.segments()) {
    const Field* field = segment.directive == Directive::kNone   ? nullptr
                         : segment.directive == Directive::kText ? taken.NextText()
                                                                 : taken.NextNumber();
    if (dos_)
      PutDosInParts(segment, field);
    else
      PutUtf8(segment, field);
  }
}

// The translation of a message of the desktop console, in UTF-8, or none:
// a message without a msgid (data, a name) is never looked up, so a listing
// costs no lookup.
std::string_view Line::TranslationOf(const Message& message) const {
  const char* const msgid = message.msgid();
  if (!translate_ || !msgid) return {};
  const char* const translated = translate_(msgid);
  if (!translated || translated == msgid) return {};
  return translated;
}

// Says the translation of `message` and answers true, or says nothing and
// answers false where there is none, or where it is no UTF-8 text or does
// not take the message's fields (a .mo file not made from po/ja.po, or
// broken): then the English text is said instead. A translation takes the
// fields in the message's order, or names each by its number in the message
// (%2$s ... %1$s) where its language puts them in another order, never both;
// each directive wants the kind the message's has there, and each of the
// message's fields is said.
bool Line::SayTranslated(const Message& message, std::initializer_list<Field> fields) {
  const std::string_view text = TranslationOf(message);
  if (text.empty() || !Utf8_IsValid(text) || message.directives() > kMostFields) return false;
  // The message's directives in its order, and the field each takes.
  std::array<Directive, kMostFields> kinds{};
  std::array<const Field*, kMostFields> taken_by{};
  FieldsInTurn taken(fields.begin(), fields.end());
  std::size_t count = 0;
  for (const Segment& segment : message.segments()) {
    if (segment.directive == Directive::kNone) continue;
    kinds[count] = segment.directive;
    taken_by[count++] = segment.directive == Directive::kText ? taken.NextText() : taken.NextNumber();
  }
  // Walks the translation: checks it whole before a byte of it is said,
  // then says it.
  auto walk = [&](bool say) {
    std::size_t from = 0, next = 0;
    bool by_number = false, in_turn = false;
    std::uint32_t said = 0;
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', from)) {
      if (say) Append(text.substr(from, i - from));
      const DirectiveAt at = ReadDirective(text.substr(i));
      if (at.length == 0) return false;
      from = i + at.length;
      if (at.directive == Directive::kNone) {
        if (say) Append("%");
        continue;
      }
      (at.position ? by_number : in_turn) = true;
      const std::size_t n = at.position ? at.position - 1u : next++;
      if (n >= count || kinds[n] != at.directive) return false;
      said |= std::uint32_t{1} << n;
      if (say) PutField(at.directive, at.number, taken_by[n]);
    }
    if (say) Append(text.substr(from));
    return !(by_number && in_turn) && said == (std::uint32_t{1} << count) - 1;
  };
  return walk(false) && walk(true);
}

// A segment on the Shift-JIS console, a bufferful at a time.
void Line::PutDosInParts(const Segment& segment, const Field* field) {
  Append(segment.dos);
  if (field && field->kind == Field::kNumber)
    AppendNumber(segment.number, segment.directive == Directive::kHex, field->number);
  else if (field)
    AppendWidened(field->bytes);
}

// On the UTF-8 console the program's texts are converted, the user's
// bytes are not.
void Line::PutUtf8(const Segment& segment, const Field* field) {
  AppendConverted(segment.text);
  PutField(segment.directive, segment.number, field);
}

// The field a directive of the UTF-8 console takes; a message given as a
// field in its translation, where it has one.
void Line::PutField(Directive directive, const NumberForm& number, const Field* field) {
  if (!field) return;
  if (field->kind == Field::kNumber) {
    AppendNumber(number, directive == Directive::kHex, field->number);
  } else if (field->shown) {
    AppendShown(*field);
  } else if (field->kind == Field::kText) {
    const std::string_view translated = field->message ? TranslationOf(field->message->Desktop()) : "";
    if (!translated.empty() && Utf8_IsValid(translated))
      Append(translated);
    else
      AppendConverted(field->bytes);
  } else {
    Append(field->bytes);
  }
}

// Sends what the buffer holds, so that `n` bytes fit in it; false, having
// sent nothing, when they would not fit the buffer at all.
bool Line::SendFor(std::size_t n) {
  if (n > kBufferSize) return false;
  Send();
  return true;
}

// The buffer is empty again before the sink sees its bytes: a sink that
// throws (Format's, out of memory) leaves nothing for the destructor to send.
void Line::Send() {
  if (used_ == 0) return;
  const std::size_t n = used_;
  used_ = 0;
  sink_->Write(stream_, std::string_view(buffer_, n));
}

// Bytes as they are, a bufferful at a time when they are more than it holds.
void Line::Append(std::string_view bytes) {
  if (bytes.size() <= kBufferSize - used_ || SendFor(bytes.size())) {
    used_ = static_cast<std::size_t>(CopyBytes(buffer_ + used_, bytes) - buffer_);
    return;
  }
  while (!bytes.empty()) {
    if (used_ == kBufferSize) Send();
    std::size_t n = std::min(bytes.size(), kBufferSize - used_);
    std::memcpy(buffer_ + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

// Bytes with each LF as CR LF (the two in one write), a bufferful at a time.
void Line::AppendWidened(std::string_view bytes) {
  for (;;) {
    const std::size_t lf = bytes.find('\n');
    Append(bytes.substr(0, lf));
    if (lf == std::string_view::npos) return;
    if (kBufferSize - used_ < 2) Send();
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    bytes.remove_prefix(lf + 1);
  }
}

// On the UTF-8 console the program's Shift-JIS text is converted
// (host/utf8.h), straight into the buffer here: each character's four bytes
// are copied whatever its length, which is cheaper than copying its length.
void Line::AppendConverted(std::string_view text) {
  std::array<char, 4> ch{};
  char* out = buffer_ + used_;
  while (!text.empty()) {
    if (static_cast<std::size_t>(buffer_ + kBufferSize - out) < ch.size()) {
      used_ = static_cast<std::size_t>(out - buffer_);
      Send();
      out = buffer_;
    }
    // A message's text is mostly ASCII, which is itself in UTF-8: a run of
    // it goes at once (a file of refused lines is mostly their messages).
    std::size_t ascii = 0;
    const std::size_t room = std::min(text.size(), static_cast<std::size_t>(buffer_ + kBufferSize - out));
    while (ascii < room && static_cast<std::uint8_t>(text[ascii]) < 0x80) ++ascii;
    if (ascii > 0) {
      out = std::copy_n(text.data(), ascii, out);
      text.remove_prefix(ascii);
      continue;
    }
    std::size_t len;
    text.remove_prefix(Sjis_CharToUtf8(text, ch, len));
    std::copy(ch.begin(), ch.end(), out);
    out += len;
  }
  used_ = static_cast<std::size_t>(out - buffer_);
}

// A field shown in a message on the UTF-8 console: character by character,
// converted where it is the program's text, each control character and
// each byte that is no UTF-8 escaped, cut after kShownChars characters.
void Line::AppendShown(const Field& field) {
  std::string_view rest = field.bytes;
  for (std::size_t shown = 0; !rest.empty(); ++shown) {
    if (shown == kShownChars) {
      AppendConverted(msg::kEllipsis.text());
      return;
    }
    std::array<char, 4> ch{};
    std::size_t len = 0;
    if (field.kind == Field::kText) {
      rest.remove_prefix(Sjis_CharToUtf8(rest, ch, len));
    } else {
      std::uint32_t cp = 0;
      const int n = Utf8_CharAt(rest, cp);
      if (n <= 0) {
        AppendEscaped("\\x%02X", static_cast<std::uint8_t>(rest[0]));
        rest.remove_prefix(1);
        continue;
      }
      len = static_cast<std::size_t>(n);
      std::copy_n(rest.data(), len, ch.begin());
      rest.remove_prefix(len);
    }
    std::uint32_t cp = 0;
    Utf8_CharAt(std::string_view(ch.data(), len), cp);
    if (cp == '\n') {
      Append("\\n");
    } else if (cp == '\t') {
      Append("\\t");
    } else if (cp == '\r') {
      Append("\\r");
    } else if (cp < 0x20 || cp == 0x7F) {
      AppendEscaped("\\x%02X", cp);
    } else if (cp >= 0x80 && cp < 0xA0) {
      AppendEscaped("\\u%04X", cp);
    } else {
      Append(std::string_view(ch.data(), len));
    }
  }
}

void Line::AppendEscaped(const char* form, std::uint32_t code) {
  char buf[8];
  const int n = std::snprintf(buf, sizeof buf, form, static_cast<unsigned>(code));
  Append(std::string_view(buf, static_cast<std::size_t>(n)));
}

void Line::AppendNumber(const NumberForm& form, bool hex, long n) {
  if (kNumberBytes > kBufferSize - used_) Send();
  const char* end = PutNumber(buffer_ + used_, form, hex, n);
  used_ = static_cast<std::size_t>(end - buffer_);
}

void Say(Stream s, const Message& message, std::initializer_list<Field> fields) { Line(s).Say(message, fields); }

std::string Format(const Message& message, std::initializer_list<Field> fields) {
  StringSink sink;
  Line line(kOut, sink, Mode::kUtf8, nullptr);
  line.Say(message, fields);
  line.Send();  // here, where running out of memory can be thrown
  return std::move(sink.text);
}

void PutBytes(Stream s, std::string_view bytes) { Host_Get().console->Write(s, bytes); }

bool Flush() { return Host_Get().console->Flush(); }

int OutputError() { return Host_Get().console->OutputError(); }

bool IsTerminal(Stream s) { return Host_Get().console->IsTerminal(s); }

bool OnDesktop() { return Host_Get().mode == Mode::kUtf8; }

int ReadAnswer() {
  Flush();
  Source& in = *Host_Get().input;
  int first = -1;
  for (;;) {
    std::uint8_t c;
    if (in.Read(std::span(&c, 1)) != 1) return first;
    if (first < 0) first = c;
    if (c == '\n') return first;
  }
}

}  // namespace con
