#include "word/console.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace con {
namespace {

void WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed console loses its output, as DOS does
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Standard output is buffered, standard error is not; whatever standard
// output holds goes out before anything is written to standard error, so
// the two keep their order on a shared terminal.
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
      if (bytes.size() >= sizeof buf_) return WriteFd(1, bytes);
    }
    std::memcpy(buf_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Flush() {
    WriteFd(1, std::string_view(buf_, used_));
    used_ = 0;
  }

 private:
  char buf_[8192];
  size_t used_ = 0;
};

FdSink g_fd_sink;
Sink* g_sink = &g_fd_sink;
Mode g_mode = Mode::kDos;

// Sends `bytes` with each LF expanded to CR LF in DOS mode.
void Emit(Stream s, std::string_view bytes) {
  if (g_mode != Mode::kDos) {
    g_sink->Write(s, bytes);
    return;
  }
  char buf[512];
  size_t used = 0;
  for (char c : bytes) {
    if (used + 2 > sizeof buf) {
      g_sink->Write(s, std::string_view(buf, used));
      used = 0;
    }
    if (c == '\n') buf[used++] = '\r';
    buf[used++] = c;
  }
  if (used) g_sink->Write(s, std::string_view(buf, used));
}

// Converts Shift-JIS (CP932) text to UTF-8 piecewise through a fixed buffer.
// A byte that does not convert is shown as '?'.
void EmitUtf8(Stream s, std::string_view text) {
  static iconv_t cd = ::iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    Emit(s, text);
    return;
  }
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char out[512];
  while (in_left > 0) {
    char* o = out;
    size_t o_left = sizeof out;
    size_t r = ::iconv(cd, &in, &in_left, &o, &o_left);
    if (o != out) Emit(s, std::string_view(out, static_cast<size_t>(o - out)));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      Emit(s, "?");
      ++in;
      --in_left;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

}  // namespace

Sink* SetSink(Sink* sink) {
  Sink* old = g_sink;
  g_sink = sink ? sink : &g_fd_sink;
  return old == &g_fd_sink ? nullptr : old;
}

void SetMode(Mode mode) { g_mode = mode; }
Mode GetMode() { return g_mode; }

void Put(Stream s, std::string_view text) {
  if (g_mode == Mode::kUtf8)
    EmitUtf8(s, text);
  else
    Emit(s, text);
}

void PutRaw(Stream s, std::string_view bytes) { Emit(s, bytes); }

void PutMsg(Stream s, std::string_view before, std::string_view raw,
            std::string_view after) {
  Put(s, before);
  PutRaw(s, raw);
  Put(s, after);
}

void Printf(Stream s, const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
  Put(s, std::string_view(buf, len));
}

void Flush() { g_fd_sink.Flush(); }

int ReadChar() {
  Flush();
  unsigned char c;
  for (;;) {
    ssize_t n = ::read(0, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

}  // namespace con
