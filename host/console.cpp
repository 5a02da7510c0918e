#include "host/console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "host/copy.h"
#include "host/host.h"
#include "host/utf8.h"

namespace con {
namespace {

// False when not every byte could be written.
bool WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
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
        if (!WriteFd(1, bytes)) out_failed_ = true;
        return;
      }
    }
    std::memcpy(buf_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  int Flush() override {
    if (used_ && !WriteFd(1, std::string_view(buf_, used_))) out_failed_ = true;
    used_ = 0;
    return out_failed_ ? 0 : 1;
  }

 private:
  char buf_[8192];
  size_t used_ = 0;
  bool out_failed_ = false;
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

// Writes the digits of `u` in base `kBase` backwards, so that they end at
// `end`; answers where they begin. The base is a constant: the compiler
// divides by multiplying.
template <unsigned long kBase>
char* PutDigits(char* end, unsigned long u) {
  do {
    *--end = "0123456789abcdef"[u % kBase];
    u /= kBase;
  } while (u != 0);
  return end;
}

}  // namespace

Sink& StandardSink() { return g_fd_sink; }

Source& StandardSource() { return g_fd_source; }

// Written out rather than through snprintf, whose machinery costs more than
// a listing line's other work together.
std::string_view FormatNumber(std::span<char, 64> buf, const NumberForm& form, char kind, long n) {
  if (!form.valid) return {};
  unsigned long u = static_cast<unsigned long>(n);
  std::string_view prefix;
  if (kind == 'd') {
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
  // Built backwards from the end of a room of its own: the digits, then
  // what goes before them (zeros, the prefix, spaces); the spaces that go
  // after them are added at the end.
  char text[128];  // a width has two digits at most
  char* const end = text + sizeof text;
  char* first = kind == 'x' ? PutDigits<16>(end, u) : PutDigits<10>(end, u);
  auto size = [&] { return static_cast<std::size_t>(end - first); };
  if (form.zero && !form.left)
    while (size() + prefix.size() < form.width) *--first = '0';
  first = std::copy_backward(prefix.begin(), prefix.end(), first);
  if (!form.left)
    while (size() < form.width) *--first = ' ';
  // At most 63 bytes of the text: a width may ask for more.
  const std::size_t cap = buf.size() - 1;
  std::size_t len = std::min(size(), cap);
  if (len <= 32)
    Copy_Short(buf.data(), first, len);
  else
    std::memcpy(buf.data(), first, len);
  if (form.left)
    while (len < std::min<std::size_t>(form.width, cap)) buf[len++] = ' ';
  return std::string_view(buf.data(), len);
}

// String and number fields are taken in order, each kind on its own.
struct Line::Fields {
  Fields(const Field* begin, const Field* end_) : text(begin), number(begin), end(end_) {}
  const Field* Take(const Field*& next, bool numbers) {
    while (next != end && (next->kind == Field::kNumber) != numbers) ++next;
    return next == end ? nullptr : next++;
  }
  const Field* text;
  const Field* number;
  const Field* end;
};

namespace {

// Hands the directive of one piece of a message on: the text of its number
// to `text`, the field its %s takes to `text` or, for the user's bytes,
// `raw`. The piece's text before it is the caller's.
template <typename TextFn, typename RawFn>
void ExpandDirective(char kind, const NumberForm& number, Line::Fields& fields, TextFn text, RawFn raw) {
  if (kind == '%') {
    text("%");
  } else if (kind == 'd' || kind == 'x') {
    if (const Field* f = fields.Take(fields.number, true)) {
      char buf[64];
      text(FormatNumber(buf, number, kind, f->number));  // ASCII
    }
  } else if (kind == 's') {
    if (const Field* f = fields.Take(fields.text, false)) {
      if (f->kind == Field::kRaw)
        raw(f->bytes);
      else
        text(f->bytes);
    }
  }
}

}  // namespace

Line::Line(Stream s) : Line(s, Host_Get()) {}

Line::Line(Stream s, const Host& host)
    : stream_(s), sink_(host.console), dos_(host.mode == Mode::kDos), utf8_(host.mode == Mode::kUtf8) {}

void Line::Send() {
  if (used_ == 0) return;
  sink_->Write(stream_, std::string_view(room_, used_));
  used_ = 0;
}

// Bytes ready for the sink but for their line ends: on the Shift-JIS
// console each LF goes out as CR LF, the two in one write.
void Line::Append(std::string_view bytes) {
  if (!dos_) {
    AppendInPieces(bytes);
    return;
  }
  for (;;) {
    const std::size_t lf = bytes.find('\n');
    AppendInPieces(bytes.substr(0, lf));
    if (lf == std::string_view::npos) return;
    if (kRoom - used_ < 2) Send();
    room_[used_++] = '\r';
    room_[used_++] = '\n';
    bytes.remove_prefix(lf + 1);
  }
}

void Line::AppendInPieces(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kRoom) Send();
    std::size_t n = std::min(bytes.size(), kRoom - used_);
    std::memcpy(room_ + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

// On the UTF-8 console the program's Shift-JIS text is converted
// (host/utf8.h), straight into the room here: each character's four bytes
// are copied whatever its length, which is cheaper than copying its length.
void Line::PutConverted(std::string_view text) {
  std::array<char, 4> ch{};
  char* out = room_ + used_;
  while (!text.empty()) {
    if (static_cast<std::size_t>(room_ + kRoom - out) < ch.size()) {
      used_ = static_cast<std::size_t>(out - room_);
      Send();
      out = room_;
    }
    std::size_t len;
    text.remove_prefix(Sjis_CharToUtf8(text, ch, len));
    std::copy(ch.begin(), ch.end(), out);
    out += len;
  }
  used_ = static_cast<std::size_t>(out - room_);
}

void Line::Say(std::string_view message, std::initializer_list<Field> fields) {
  Fields taken(fields.begin(), fields.end());
  auto put = [this](std::string_view t) { Put(t); };
  auto put_raw = [this](std::string_view b) { PutRaw(b); };
  for (std::size_t from = 0; from < message.size();) {
    const Piece piece = NextPiece(message, from);
    Put(piece.text);
    ExpandDirective(piece.kind, piece.number, taken, put, put_raw);
  }
}

void Line::SayByPieces(const Form& form, std::initializer_list<Field> fields) {
  Fields taken(fields.begin(), fields.end());
  auto put = [this](std::string_view t) { Put(t); };
  auto put_raw = [this](std::string_view b) { PutRaw(b); };
  for (std::size_t i = 0; i < form.size(); ++i) {
    Put(form.Text(i));
    ExpandDirective(form.Kind(i), form.Number(i), taken, put, put_raw);
  }
}

void Say(Stream s, std::string_view message, std::initializer_list<Field> fields) {
  Line(s).Say(message, fields);
}

void Put(Stream s, std::string_view text) { Line(s).Put(text); }

void PutRaw(Stream s, std::string_view bytes) { Line(s).PutRaw(bytes); }

std::string Format(std::string_view message, std::initializer_list<Field> fields) {
  std::string out;
  Line::Fields taken(fields.begin(), fields.end());
  auto text = [&](std::string_view t) { out += Sjis_ToUtf8(t); };
  auto raw = [&](std::string_view b) { out += b; };
  for (std::size_t from = 0; from < message.size();) {
    const Piece piece = NextPiece(message, from);
    text(piece.text);
    ExpandDirective(piece.kind, piece.number, taken, text, raw);
  }
  return out;
}

void PutBytes(Stream s, std::string_view bytes) { Host_Get().console->Write(s, bytes); }

int Flush() { return Host_Get().console->Flush(); }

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
