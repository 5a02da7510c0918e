#include "host/console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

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

// Sends `bytes` with each LF expanded to CR LF on the Shift-JIS console.
void Emit(Stream s, std::string_view bytes) {
  Sink* sink = Host_Get().console;
  if (Host_Get().mode != Mode::kDos) {
    sink->Write(s, bytes);
    return;
  }
  char buf[512];
  size_t used = 0;
  for (char c : bytes) {
    if (used + 2 > sizeof buf) {
      sink->Write(s, std::string_view(buf, used));
      used = 0;
    }
    if (c == '\n') buf[used++] = '\r';
    buf[used++] = c;
  }
  if (used) sink->Write(s, std::string_view(buf, used));
}

// Converts Shift-JIS text to UTF-8 (host/utf8.h) through a fixed buffer.
void EmitUtf8(Stream s, std::string_view text) {
  char out[512];
  std::size_t used = 0;
  std::array<char, 4> ch;
  while (!text.empty()) {
    std::size_t len;
    text.remove_prefix(Sjis_CharToUtf8(text, ch, len));
    if (used + len > sizeof out) {
      Emit(s, std::string_view(out, used));
      used = 0;
    }
    std::copy_n(ch.begin(), len, out + used);
    used += len;
  }
  if (used) Emit(s, std::string_view(out, used));
}

// Number `n` by the directive `spec` ("%", flags, width) and `kind` ('d' or
// 'x'), into `buf`; the text written.
std::string_view FormatNumber(std::span<char, 64> buf, std::string_view spec, char kind, long n) {
  char format[16];
  if (spec.size() > sizeof format - 3) return {};  // the catalogue's build refuses such a text
  spec.copy(format, spec.size());
  format[spec.size()] = 'l';
  format[spec.size() + 1] = kind;
  format[spec.size() + 2] = '\0';
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int len = std::snprintf(buf.data(), buf.size(), format, n);
#pragma GCC diagnostic pop
  if (len <= 0) return {};
  return std::string_view(buf.data(), std::min(static_cast<size_t>(len), buf.size() - 1));
}

// Walks a catalogue message: its own text and the text of its numbers go
// to `text`, the user's bytes to `raw`.
template <typename TextFn, typename RawFn>
void Expand(std::string_view message, std::initializer_list<Field> fields, TextFn text, RawFn raw) {
  // String and number fields are taken in order, each kind on its own.
  const Field* next_text = fields.begin();
  const Field* next_number = fields.begin();
  auto take = [&](const Field*& next, bool number) -> const Field* {
    while (next != fields.end() && (next->kind == Field::kNumber) != number) ++next;
    return next == fields.end() ? nullptr : next++;
  };
  std::size_t from = 0;
  for (;;) {
    std::size_t at = message.find('%', from);
    text(message.substr(from, at - from));
    if (at == std::string_view::npos) return;
    std::size_t end = message.find_first_of("%sdx", at + 1);
    if (end == std::string_view::npos) return;
    from = end + 1;
    const char kind = message[end];
    if (kind == '%') {
      text("%");
    } else if (kind != 's') {
      if (const Field* f = take(next_number, true)) {
        char buf[64];
        text(FormatNumber(buf, message.substr(at, end - at), kind, f->number));
      }
    } else if (const Field* f = take(next_text, false)) {
      if (f->kind == Field::kRaw)
        raw(f->bytes);
      else
        text(f->bytes);
    }
  }
}

}  // namespace

Sink& StandardSink() { return g_fd_sink; }

void Put(Stream s, std::string_view text) {
  if (Host_Get().mode == Mode::kUtf8)
    EmitUtf8(s, text);
  else
    Emit(s, text);
}

void PutRaw(Stream s, std::string_view bytes) { Emit(s, bytes); }

void Say(Stream s, std::string_view message, std::initializer_list<Field> fields) {
  Expand(message, fields, [s](std::string_view t) { Put(s, t); },
         [s](std::string_view b) { PutRaw(s, b); });
}

std::string Format(std::string_view message, std::initializer_list<Field> fields) {
  std::string out;
  Expand(message, fields, [&](std::string_view t) { out += Sjis_ToUtf8(t); },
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
