#include "host/console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>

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

// Writes number `n` as printf would by `directive` ("%", flags,
// width) with `kind` 'd' or 'x' and a long argument; answers the text, at
// most 63 bytes of it. Written out rather than through snprintf, whose
// machinery costs more than a listing line's other work together.
std::string_view FormatNumber(std::span<char, 64> buf, std::string_view directive, char kind, long n) {
  if (directive.size() > 13) return {};  // the catalogue's build refuses such a text
  bool left = false, zero = false, plus = false, space = false, alt = false;
  std::size_t i = 1;
  for (; i < directive.size(); ++i) {
    const char f = directive[i];
    if (f == '-')
      left = true;
    else if (f == '0')
      zero = true;
    else if (f == '+')
      plus = true;
    else if (f == ' ')
      space = true;
    else if (f == '#')
      alt = true;
    else
      break;
  }
  std::size_t width = 0;
  for (; i < directive.size(); ++i) {
    if (directive[i] < '0' || directive[i] > '9') return {};  // the catalogue's build refuses such a text
    width = std::min<std::size_t>(width * 10 + static_cast<std::size_t>(directive[i] - '0'), 99);
  }
  unsigned long u = static_cast<unsigned long>(n);
  std::string_view prefix;
  if (kind == 'd') {
    if (n < 0) {
      u = 0UL - u;
      prefix = "-";
    } else if (plus) {
      prefix = "+";
    } else if (space) {
      prefix = " ";
    }
  } else if (alt && u != 0) {
    prefix = "0x";
  }
  const unsigned long base = kind == 'x' ? 16 : 10;
  char digits[24];
  std::size_t nd = 0;
  do {
    digits[nd++] = "0123456789abcdef"[u % base];
    u /= base;
  } while (u != 0);
  const std::size_t body = prefix.size() + nd;
  const std::size_t pad = width > body ? width - body : 0;
  char out[128];  // a width has two digits at most
  std::size_t len = 0;
  if (!left && !zero)
    for (std::size_t k = 0; k < pad; ++k) out[len++] = ' ';
  for (char c : prefix) out[len++] = c;
  if (!left && zero)
    for (std::size_t k = 0; k < pad; ++k) out[len++] = '0';
  while (nd > 0) out[len++] = digits[--nd];
  if (left)
    for (std::size_t k = 0; k < pad; ++k) out[len++] = ' ';
  len = std::min(len, buf.size() - 1);
  std::copy_n(out, len, buf.data());
  return std::string_view(buf.data(), len);
}

}  // namespace

Sink& StandardSink() { return g_fd_sink; }

Line::Line(Stream s) : Line(s, Host_Get()) {}

Line::Line(Stream s, const Host& host)
    : stream_(s), sink_(host.console), dos_(host.mode == Mode::kDos), utf8_(host.mode == Mode::kUtf8) {}

void Line::Send() {
  if (used_ == 0) return;
  if (dos_) {
    char* end = room_ + used_;
    // Most lines hold one LF, at their end.
    auto* lf = static_cast<char*>(std::memchr(room_, '\n', used_));
    if (lf == end - 1) {
      end[-1] = '\r';
      *end = '\n';
      ++used_;
    } else if (lf) {
      auto lfs = static_cast<std::size_t>(std::count(lf, end, '\n'));
      used_ += lfs;
      for (; lfs > 0; --lfs) {
        lf = static_cast<char*>(::memrchr(room_, '\n', static_cast<std::size_t>(end - room_)));
        std::memmove(lf + 1 + lfs, lf + 1, static_cast<std::size_t>(end - lf - 1));
        lf[lfs] = '\n';
        lf[lfs - 1] = '\r';
        end = lf;
      }
    }
  }
  sink_->Write(stream_, std::string_view(room_, used_));
  used_ = 0;
}

void Line::AppendInPieces(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == Limit()) Send();
    std::size_t n = std::min(bytes.size(), Limit() - used_);
    std::memcpy(room_ + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

// On the UTF-8 console the program's Shift-JIS text is converted
// (host/utf8.h), straight into the room here.
void Line::PutConverted(std::string_view text) {
  std::array<char, 4> ch;
  while (!text.empty()) {
    std::size_t len;
    text.remove_prefix(Sjis_CharToUtf8(text, ch, len));
    if (kRoom - used_ < len) Send();
    std::copy_n(ch.begin(), len, room_ + used_);
    used_ += len;
  }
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

// Hands one piece of a message on: its text and the text of its number to
// `text`, the field its %s takes to `text` or, for the user's bytes, `raw`.
template <typename Fields, typename TextFn, typename RawFn>
void Expand(const Piece& piece, Fields& fields, TextFn text, RawFn raw) {
  text(piece.text);
  if (piece.kind == '%') {
    text("%");
  } else if (piece.kind == 'd' || piece.kind == 'x') {
    if (const Field* f = fields.Take(fields.number, true)) {
      char buf[64];
      text(FormatNumber(buf, piece.directive, piece.kind, f->number));  // ASCII
    }
  } else if (piece.kind == 's') {
    if (const Field* f = fields.Take(fields.text, false)) {
      if (f->kind == Field::kRaw)
        raw(f->bytes);
      else
        text(f->bytes);
    }
  }
}

}  // namespace

void Line::Emit(const Piece& piece, Fields& fields) {
  Expand(piece, fields, [this](std::string_view t) { Put(t); }, [this](std::string_view b) { PutRaw(b); });
}

void Line::Say(std::string_view message, std::initializer_list<Field> fields) {
  Fields taken(fields.begin(), fields.end());
  for (std::size_t from = 0; from < message.size();) Emit(NextPiece(message, from), taken);
}

void Line::Say(const Form& form, std::initializer_list<Field> fields) {
  Fields taken(fields.begin(), fields.end());
  for (const Piece& piece : form) Emit(piece, taken);
}

void Say(Stream s, std::string_view message, std::initializer_list<Field> fields) {
  Line(s).Say(message, fields);
}

void Put(Stream s, std::string_view text) { Line(s).Put(text); }

void PutRaw(Stream s, std::string_view bytes) { Line(s).PutRaw(bytes); }

std::string Format(std::string_view message, std::initializer_list<Field> fields) {
  std::string out;
  Line::Fields taken(fields.begin(), fields.end());
  for (std::size_t from = 0; from < message.size();)
    Expand(NextPiece(message, from), taken, [&](std::string_view t) { out += Sjis_ToUtf8(t); },
           [&](std::string_view b) { out += b; });
  return out;
}

void PutBytes(Stream s, std::string_view bytes) { Host_Get().console->Write(s, bytes); }

int Flush() { return Host_Get().console->Flush(); }

int ReadAnswer() {
  Flush();
  int first = -1;
  for (;;) {
    unsigned char c;
    ssize_t n = ::read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return first;
    if (first < 0) first = c;
    if (c == '\n') return first;
  }
}

}  // namespace con
