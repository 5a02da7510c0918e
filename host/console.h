// The program's one path to the console.
//
// The desktop console says a message's translation where the host record
// has a translation for it (Host::translate, the locale's language by
// gettext; host/host.h) and it takes the same fields as the message, in
// the message's order or each named by its number (%2$s); else its English
// text. The handheld's console has no translations.
//
// Every text the program prints goes through here. On the handheld's
// Shift-JIS console the bytes are passed as they are and each "\n" goes out
// as CR LF, on standard output and standard error alike, as the DOS text
// mode does. On the desktop console, which speaks UTF-8 as a Linux tool
// does, the program's own Shift-JIS texts are converted to UTF-8 and line
// ends stay LF; bytes the user gave (file names, operands as typed) are
// never converted.
//
// Nothing here allocates from the free store, so a memory diagnostic can
// always be printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "host/message.h"

struct Host;

namespace con {

enum Stream { kOut = 0, kErr = 1 };

// Where the finished bytes go: the host record's sink (host/host.h), the
// standard streams unless a test has put a sink of its own there.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(Stream s, std::string_view bytes) = 0;
  // Sends what the sink holds back: whether every byte written to standard
  // output so far has gone out (false once any could not be). A sink that
  // holds nothing back and cannot fail has nothing to do.
  virtual bool Flush() { return true; }
  // Why a write to standard output failed (an errno value), or 0.
  virtual int OutputError() const { return 0; }
  // Whether stream `s` goes to a terminal (a person reads it as it comes).
  virtual bool IsTerminal(Stream) const { return false; }
};

// File descriptors 1 and 2; standard output buffered. A write to standard
// output that fails is remembered; one to standard error is lost.
Sink& StandardSink();

// Where standard input comes from: the host record's source (host/host.h),
// file descriptor 0 unless a test has put a source of its own there.
class Source {
 public:
  virtual ~Source() = default;
  // Reads what one read gives, at most buf.size() bytes: the count, 0 at the
  // end of the input, -1 when it fails.
  virtual long Read(std::span<std::uint8_t> buf) = 0;
};

// File descriptor 0.
Source& StandardSource();

enum class Mode { kDos, kUtf8 };

// The translation of a msgid (host/message.h), or the msgid itself where
// there is none: gettext's answer.
using Translate = const char*(const char* msgid);

// One field of a message: bytes the user gave (passed as they are), the
// program's own Shift-JIS text (converted on a UTF-8 console), or a number.
// A field shown to the user in a message rather than given as data (a file
// name, a field of a refused line) is, on the desktop console, cut
// after kShownChars characters with an ellipsis, and each control
// character in it, and each byte that is no UTF-8, is written escaped (\n,
// \x1B, \u009B) instead of reaching the terminal. The handheld's console
// writes it as it is.
//
// A message of the catalogue given as a field (a format's name) is said in
// the desktop console's language, as the message around it is.
struct Field {
  enum Kind : std::uint8_t { kRaw, kText, kNumber } kind;
  bool shown = false;
  std::string_view bytes;
  long number = 0;
  const Message* message = nullptr;  // whose text `bytes` is
};
constexpr Field Raw(std::string_view bytes) { return {Field::kRaw, false, bytes}; }
constexpr Field Text(std::string_view text) { return {Field::kText, false, text}; }
constexpr Field Text(const Message& message) { return {Field::kText, false, message.text(), 0, &message}; }
constexpr Field Num(long n) { return {Field::kNumber, false, {}, n}; }
constexpr Field Shown(Field field) {
  field.shown = true;
  return field;
}
inline constexpr std::size_t kShownChars = 48;

// A line put together before it goes out: the messages said on it are
// written into the buffer here, converted and with their line ends
// translated as the mode wants, and reach the sink in one write when the
// line is done (or, for a line longer than the buffer here, whenever the buffer
// is full). A listing gathers all its lines in one, which then goes out a
// bufferful at a time.
class Line {
 public:
  explicit Line(Stream s);
  ~Line() { Send(); }  // sends what is gathered
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  // Adds a message of the catalogue (host/messages.h) with its fields: each
  // %s takes the next field of text, each %d or %x the next number.
  void Say(const Message& message, std::initializer_list<Field> fields = {});

 private:
  friend std::string Format(const Message& message, std::initializer_list<Field> fields);
  static constexpr std::size_t kBufferSize = 512;
  Line(Stream s, Sink& sink, Mode mode, Translate* translate);
  void SayBySegments(const Message& message, std::initializer_list<Field> fields);
  bool SayTranslated(const Message& message, std::initializer_list<Field> fields);
  std::string_view TranslationOf(const Message& message) const;
  void PutField(Directive directive, const NumberForm& number, const Field* field);
  void PutDosInParts(const Segment& segment, const Field* field);
  void PutUtf8(const Segment& segment, const Field* field);
  bool SendFor(std::size_t n);
  void Append(std::string_view bytes);
  void AppendWidened(std::string_view bytes);
  void AppendConverted(std::string_view text);
  void AppendShown(const Field& field);
  void AppendEscaped(const char* form, std::uint32_t code);
  void AppendNumber(const NumberForm& form, bool hex, long n);
  void Send();

  Stream stream_;
  Sink* sink_;
  Translate* translate_;  // on the desktop console, or none
  bool dos_;  // the Shift-JIS console: LF goes out as CR LF; else the
              // UTF-8 console, where the program's text is converted
  std::size_t used_ = 0;
  char buffer_[kBufferSize];
};

// A message as a line of its own: Line(s).Say(...).
void Say(Stream s, const Message& message, std::initializer_list<Field> fields = {});

// The same message as the UTF-8 console would print it, into a string: the
// program's texts in UTF-8, the user's bytes as they are, LF line ends, in
// English whatever the language. For the program's texts in the files of
// other programs (command e); this one allocates.
std::string Format(const Message& message, std::initializer_list<Field> fields = {});

// Bytes as they are, with no conversion and no line end translated: a file
// of another program's format on standard output (command e).
void PutBytes(Stream s, std::string_view bytes);

// Sends what standard output holds: the sink's Flush.
bool Flush();
// Why standard output could not be written: the sink's OutputError.
int OutputError();

// Whether stream `s` goes to a terminal: the sink's IsTerminal.
bool IsTerminal(Stream s);

// Whether the console is the desktop console (UTF-8, LF), which speaks as a
// Linux command-line program does, rather than the handheld's Shift-JIS one.
bool OnDesktop();

// Reads one line of standard input, up to and including its line feed and
// no further (byte by byte, so that what follows stays for the next reader);
// answers its first byte, or -1 when the input ends (or fails) before one.
int ReadAnswer();

}  // namespace con
