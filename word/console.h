// The program's one path to the console.
//
// Every text the program prints goes through here. In the default (DOS)
// mode the bytes are passed as they are and each "\n" goes out as CR LF, on
// standard output and standard error alike, as the handheld's text mode does.
// In UTF-8 mode the program's own Shift-JIS texts are converted to UTF-8 and
// line ends stay LF; bytes the user gave (file names, operands as typed) are
// never converted.
//
// Nothing here allocates from the free store, so a memory diagnostic can
// always be printed.
#pragma once

#include <string_view>

namespace con {

enum Stream { kOut = 0, kErr = 1 };

// Where the finished bytes go. The default writes to file descriptors 1 and
// 2; tests install a sink of their own.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(Stream s, std::string_view bytes) = 0;
};

// Installs `sink` (nullptr restores the standard streams). Returns the old one.
Sink* SetSink(Sink* sink);

enum class Mode { kDos, kUtf8 };
void SetMode(Mode mode);
Mode GetMode();

// The program's own text (Shift-JIS).
void Put(Stream s, std::string_view text);
// Bytes that came from the user: passed through, only line ends translated.
void PutRaw(Stream s, std::string_view bytes);
// `before`, then `raw` as given, then `after`: the shape of every message
// that names a file or an operand ("Dict_Read(): cannot open %s\n").
void PutMsg(Stream s, std::string_view before, std::string_view raw,
            std::string_view after = "\n");
// printf-style text into a fixed buffer, then Put. For short formatted
// fields only (numbers, codes); longer output is cut at 255 bytes.
void Printf(Stream s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Sends what standard output holds.
void Flush();

// Reads one byte from standard input; -1 at the end of input or on error.
int ReadChar();

}  // namespace con
