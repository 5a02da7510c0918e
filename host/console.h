// The program's one path to the console.
//
// Every text the program prints goes through here. On the handheld's
// Shift-JIS console the bytes are passed as they are and each "\n" goes out
// as CR LF, on standard output and standard error alike, as the DOS text
// mode does. On the host's UTF-8 console the program's own Shift-JIS texts
// are converted to UTF-8 and line ends stay LF; bytes the user gave (file
// names, operands as typed) are never converted.
//
// Nothing here allocates from the free store, so a memory diagnostic can
// always be printed.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

struct Host;

namespace con {

enum Stream { kOut = 0, kErr = 1 };

// Where the finished bytes go: the host record's sink (host/host.h), the
// standard streams unless a test has put a sink of its own there.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(Stream s, std::string_view bytes) = 0;
  // Sends what the sink holds back: 1 when every byte written to standard
  // output so far has gone out, 0 once any could not be. A sink that holds
  // nothing back and cannot fail has nothing to do.
  virtual int Flush() { return 1; }
};

// File descriptors 1 and 2; standard output buffered. A write to standard
// output that fails is remembered; one to standard error is lost.
Sink& StandardSink();

enum class Mode { kDos, kUtf8 };

// One field of a message: bytes the user gave (passed as they are), the
// program's own Shift-JIS text (converted on a UTF-8 console), or a number.
struct Field {
  enum Kind { kRaw, kText, kNumber } kind;
  std::string_view bytes;
  long number = 0;
};
constexpr Field Raw(std::string_view bytes) { return {Field::kRaw, bytes}; }
constexpr Field Text(std::string_view text) { return {Field::kText, text}; }
constexpr Field Num(long n) { return {Field::kNumber, {}, n}; }

// One piece of a message of the catalogue: the text up to a directive and
// the directive, "%" and its flags and width in `directive` and its letter in
// `kind` ('s', 'd', 'x' or '%'); kind 0 for the last text, which has none.
struct Piece {
  std::string_view text;
  std::string_view directive;
  char kind = 0;
};

// The piece of `message` that begins at `from`, which moves past it. The
// text before an unfinished directive is the message's last piece.
constexpr Piece NextPiece(std::string_view message, std::size_t& from) {
  const std::size_t at = message.find('%', from);
  Piece p{message.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from),
          {}, 0};
  from = message.size();
  if (at == std::string_view::npos) return p;
  std::size_t end = at + 1;
  auto is_kind = [](char c) { return c == 's' || c == 'd' || c == 'x' || c == '%'; };
  while (end < message.size() && !is_kind(message[end])) ++end;
  if (end == message.size()) return p;
  p.directive = message.substr(at, end - at);
  p.kind = message[end];
  from = end + 1;
  return p;
}

// A message taken apart into its pieces at compile time, for the lines a
// listing prints for every word.
class Form {
 public:
  consteval explicit Form(std::string_view message) {
    for (std::size_t from = 0; from < message.size();) {
      if (count_ == sizeof pieces_ / sizeof pieces_[0]) throw "a listing's message with too many directives";
      pieces_[count_++] = NextPiece(message, from);
    }
  }
  const Piece* begin() const { return pieces_; }
  const Piece* end() const { return pieces_ + count_; }

 private:
  Piece pieces_[6];
  std::size_t count_ = 0;
};

// A line put together before it goes out: its pieces are gathered here,
// converted and with their line ends translated as the mode wants, and
// reach the sink in one piece when the line is done (or, for a line longer
// than the room here, whenever the room is full). A listing gathers all its
// lines in one, which then goes out a roomful at a time.
class Line {
 public:
  explicit Line(Stream s);
  ~Line() { Send(); }  // sends what is gathered
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  // Adds a message of the catalogue (host/data/messages.txt) with its
  // fields: each "%s" takes the next field of text, each "%d" or "%x" (with
  // printf's flags and width) the next number; "%%" is a percent sign.
  void Say(std::string_view message, std::initializer_list<Field> fields = {});
  void Say(const Form& form, std::initializer_list<Field> fields = {});
  // Adds the program's own text (Shift-JIS).
  void Put(std::string_view text) {
    if (utf8_)
      PutConverted(text);
    else
      Append(text);
  }
  // Adds bytes that came from the user: passed through, only line ends translated.
  void PutRaw(std::string_view bytes) { Append(bytes); }

 private:
  // On the Shift-JIS console the line is gathered into half the room, so
  // that its LFs can be widened to CR LF in place when it is sent.
  static constexpr std::size_t kRoom = 512;
  std::size_t Limit() const { return dos_ ? kRoom / 2 : kRoom; }
  // Adds bytes ready for the sink, but for their line ends.
  void Append(std::string_view bytes) {
    if (bytes.size() <= 16 && bytes.size() <= Limit() - used_) {
      CopyShort(room_ + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      AppendInPieces(bytes);
    }
  }
  // Copies at most 16 bytes with fixed-size moves that overlap, reading and
  // writing only the bytes given: most pieces of a line are this short.
  static void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
      __builtin_memcpy(to, from, 8);
      __builtin_memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      __builtin_memcpy(to, from, 4);
      __builtin_memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n - 1] = from[n - 1];
      to[n / 2] = from[n / 2];
    }
  }
  // One piece of a message, with the fields its directive takes.
 public:
  struct Fields;  // the fields of a message, as its directives take them

 private:
  void Emit(const Piece& piece, Fields& fields);
  void AppendInPieces(std::string_view bytes);
  void PutConverted(std::string_view text);
  void Send();
  Line(Stream s, const Host& host);

  Stream stream_;
  Sink* sink_;
  bool dos_;   // the Shift-JIS console: LF goes out as CR LF
  bool utf8_;  // the UTF-8 console: the program's text is converted
  std::size_t used_ = 0;
  char room_[kRoom];
};

// A message, a text or bytes as a line of their own: Line(s).Say(...) and so on.
void Say(Stream s, std::string_view message, std::initializer_list<Field> fields = {});
void Put(Stream s, std::string_view text);
void PutRaw(Stream s, std::string_view bytes);

// The same message as the UTF-8 console would print it, into a string: the
// program's texts in UTF-8, the user's bytes as they are, LF line ends. For
// the program's texts in the files of other programs (command e); this one
// allocates.
std::string Format(std::string_view message, std::initializer_list<Field> fields = {});

// Bytes as they are, with no conversion and no line end translated: a file
// of another program's format on standard output (command e).
void PutBytes(Stream s, std::string_view bytes);

// Sends what standard output holds: the sink's Flush.
int Flush();

// Reads one line of standard input, up to and including its line feed and
// no further (byte by byte, so that what follows stays for the next reader);
// answers its first byte, or -1 when the input ends (or fails) before one.
int ReadAnswer();

}  // namespace con
