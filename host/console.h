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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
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

// How a number directive writes its number: printf's flags and its width,
// read from the directive's text once. A directive this program cannot
// write (its text too long, a width that is not a number) writes nothing;
// the catalogue's build refuses such a text.
struct NumberForm {
  bool valid = false;
  bool left = false, zero = false, plus = false, space = false, alt = false;
  std::uint8_t width = 0;  // at most 99

  // "%04d" and "%04x", the codes of a listing.
  constexpr bool FourDigits() const { return valid && zero && !left && !plus && !space && !alt && width == 4; }
};

// The form of a directive's text: "%", its flags and its width.
constexpr NumberForm ReadNumberForm(std::string_view directive) {
  NumberForm f;
  if (directive.size() > 13) return f;
  std::size_t i = 1;
  for (; i < directive.size(); ++i) {
    const char c = directive[i];
    if (c == '-')
      f.left = true;
    else if (c == '0')
      f.zero = true;
    else if (c == '+')
      f.plus = true;
    else if (c == ' ')
      f.space = true;
    else if (c == '#')
      f.alt = true;
    else
      break;
  }
  unsigned width = 0;
  for (; i < directive.size(); ++i) {
    if (directive[i] < '0' || directive[i] > '9') return NumberForm{};
    width = std::min(width * 10 + static_cast<unsigned>(directive[i] - '0'), 99u);
  }
  f.width = static_cast<std::uint8_t>(width);
  f.valid = true;
  return f;
}

// One piece of a message of the catalogue: the text up to a directive and
// the directive, its letter in `kind` ('s', 'd', 'x' or '%'; 0 for the last
// text, which has none) and, for a number, its flags and width read from
// its text.
struct Piece {
  std::string_view text;
  char kind = 0;
  NumberForm number;  // for kinds 'd' and 'x'
};

// The piece of `message` that begins at `from`, which moves past it. The
// text before an unfinished directive is the message's last piece.
constexpr Piece NextPiece(std::string_view message, std::size_t& from) {
  const std::size_t at = message.find('%', from);
  Piece p{message.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from),
          0, {}};
  from = message.size();
  if (at == std::string_view::npos) return p;
  std::size_t end = at + 1;
  auto is_kind = [](char c) { return c == 's' || c == 'd' || c == 'x' || c == '%'; };
  while (end < message.size() && !is_kind(message[end])) ++end;
  if (end == message.size()) return p;
  p.kind = message[end];
  if (p.kind == 'd' || p.kind == 'x') p.number = ReadNumberForm(message.substr(at, end - at));
  from = end + 1;
  return p;
}

// Messages taken apart into their pieces at compile time, for the lines a
// listing prints for every word. A form of several messages says them one
// after the other, as the same Line's Say of each would; the text that ends
// one is joined to the text that begins the next. Each piece's text is also
// kept as the Shift-JIS console writes it, its LFs as CR LF, so that it goes
// out as it is.
class Form {
 public:
  consteval Form(std::initializer_list<std::string_view> messages) {
    for (std::string_view message : messages)
      for (std::size_t from = 0; from < message.size();) Add(NextPiece(message, from));
  }
  consteval explicit Form(std::string_view message) : Form({message}) {}

  std::size_t size() const { return count_; }
  // The text of piece `i` as the program holds it (Shift-JIS), and as the
  // Shift-JIS console writes it; 16 bytes can be read from the start of
  // the latter, whatever its length.
  std::string_view Text(std::size_t i) const { return {text_ + steps_[i].text_from, steps_[i].text_size}; }
  std::string_view DosText(std::size_t i) const { return {dos_ + steps_[i].dos_from, steps_[i].dos_size}; }
  std::size_t DosSize() const { return dos_size_; }  // of all the pieces' texts
  // Its directive: kind and number form as in Piece.
  char Kind(std::size_t i) const { return steps_[i].kind; }
  const NumberForm& Number(std::size_t i) const { return steps_[i].number; }
  // The fields the directives take, in order: how many, and whether the
  // k-th of them is a number.
  std::size_t Takes() const { return takes_; }
  bool TakesNumber(std::size_t k) const { return takes_number_[k]; }

 private:
  static constexpr std::size_t kDosBytes = 96;
  struct Step {
    char kind = 0;
    NumberForm number;
    std::uint8_t text_from = 0, text_size = 0, dos_from = 0, dos_size = 0;
  };
  consteval void Add(const Piece& piece) {
    // A text that ends a message runs on into the next one's first piece.
    if (count_ == 0 || steps_[count_ - 1].kind != 0) {
      if (count_ == std::size(steps_)) throw "a listing's message with too many directives";
      steps_[count_++] = Step{0, {}, text_size_, 0, dos_size_, 0};
    }
    Step& step = steps_[count_ - 1];
    for (char c : piece.text) {
      if (text_size_ == sizeof text_ || dos_size_ + 2u > kDosBytes) throw "a listing's message too long";
      text_[text_size_++] = c;
      if (c == '\n') dos_[dos_size_++] = '\r';
      dos_[dos_size_++] = c;
    }
    step.text_size = static_cast<std::uint8_t>(text_size_ - step.text_from);
    step.dos_size = static_cast<std::uint8_t>(dos_size_ - step.dos_from);
    step.kind = piece.kind;
    step.number = piece.number;
    if (piece.kind == 's' || piece.kind == 'd' || piece.kind == 'x')
      takes_number_[takes_++] = piece.kind != 's';
  }

  Step steps_[8];
  std::size_t count_ = 0;
  char text_[64] = {};
  char dos_[kDosBytes + 16] = {};
  std::uint8_t text_size_ = 0, dos_size_ = 0;
  bool takes_number_[8] = {};
  std::size_t takes_ = 0;
};

// Writes number `n` as printf would by `form` with `kind` 'd' or 'x' and a
// long argument into `buf`; answers the text, at most 63 bytes of it.
std::string_view FormatNumber(std::span<char, 64> buf, const NumberForm& form, char kind, long n);

// Writes number `n` at `out`, which has room for 64 bytes, as FormatNumber
// does; answers the end. The four-digit codes of a listing ("%04x",
// "%04d") are written digit by digit.
inline char* PutNumber(char* out, const NumberForm& form, char kind, long n) {
  if (!form.FourDigits() || n < 0 || n >= (kind == 'x' ? 0x10000 : 10000))
    return out + FormatNumber(std::span<char, 64>(out, 64), form, kind, n).size();
  const auto v = static_cast<unsigned>(n);
  if (kind == 'x') {
    for (int k = 0; k < 4; ++k) out[k] = "0123456789abcdef"[(v >> (12 - 4 * k)) & 15];
  } else {
    out[0] = static_cast<char>('0' + v / 1000);
    out[1] = static_cast<char>('0' + v / 100 % 10);
    out[2] = static_cast<char>('0' + v / 10 % 10);
    out[3] = static_cast<char>('0' + v % 10);
  }
  return out + 4;
}

// The Shift-JIS console's copy of a text into a line: each LF as CR LF.
namespace widen {

template <typename Word>
Word Load(const char* p) {
  Word w;
  __builtin_memcpy(&w, p, sizeof w);
  return w;
}

template <typename Word>
void Store(char* p, Word w) {
  __builtin_memcpy(p, &w, sizeof w);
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
  const Word head = Load<Word>(from), tail = Load<Word>(from + n - sizeof(Word));
  if (HasLf(head) || HasLf(tail)) return false;
  Store(to, head);
  Store(to + n - sizeof(Word), tail);
  return true;
}

// Writes `text` at `to`, where there is room for twice its bytes, each LF
// as CR LF; answers the end. The texts of a listing's line are mostly 2 to
// 16 bytes long and hold no LF: they are copied in two words.
[[gnu::always_inline]] inline char* Copy(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  bool copied = false;
  if (n >= 8 && n <= 16)
    copied = CopyWithoutLf<std::uint64_t>(to, from, n);
  else if (n >= 4 && n < 8)
    copied = CopyWithoutLf<std::uint32_t>(to, from, n);
  else if (n >= 2 && n < 4)
    copied = CopyWithoutLf<std::uint16_t>(to, from, n);
  if (copied) return to + n;
  for (char c : text) {
    if (c == '\n') *to++ = '\r';
    *to++ = c;
  }
  return to;
}

}  // namespace widen

// A line put together before it goes out: its pieces are gathered here,
// converted and with their line ends translated as the mode wants while
// they are added, and reach the sink in one piece when the line is done
// (or, for a line longer than the room here, whenever the room is full). A
// listing gathers all its lines in one, which then goes out a roomful at a
// time.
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
  // Inlined, so that a listing's constant form folds into SayAtOnce.
  [[gnu::always_inline]] void Say(const Form& form, std::initializer_list<Field> fields = {}) {
    if (!dos_ || !SayAtOnce(form, fields)) SayByPieces(form, fields);
  }
  // Adds the program's own text (Shift-JIS).
  void Put(std::string_view text) {
    if (utf8_)
      PutConverted(text);
    else
      Append(text);
  }
  // Adds bytes that came from the user: passed through, only line ends translated.
  void PutRaw(std::string_view bytes) { Append(bytes); }

  struct Fields;  // the fields of a message, as its directives take them

 private:
  static constexpr std::size_t kRoom = 512;
  bool SayAtOnce(const Form& form, std::initializer_list<Field> fields);
  void SayByPieces(const Form& form, std::initializer_list<Field> fields);
  void Append(std::string_view bytes);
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

// A form on the Shift-JIS console whose fields come in the order its
// directives take them, when the room holds the line at its longest (every
// field's LFs widened, every number at its longest, the form's texts copied
// 16 bytes at a time): its pieces are written one after the other with no
// other test. Answers false, having added nothing, for any other. Inlined
// and its loops unrolled, so that where the form is a constant (a
// listing's line) its texts, kinds and lengths are constants too.
[[gnu::always_inline]] inline bool Line::SayAtOnce(const Form& form, std::initializer_list<Field> fields) {
  if (fields.size() < form.Takes()) return false;
  const Field* field = fields.begin();
  std::size_t longest = form.DosSize() + 16;
#pragma GCC unroll 8
  for (std::size_t k = 0; k < form.Takes(); ++k) {
    const bool number = field[k].kind == Field::kNumber;
    if (number != form.TakesNumber(k)) return false;
    longest += number ? 64 : 2 * field[k].bytes.size();
  }
  if (longest > kRoom - used_) {
    if (longest > kRoom) return false;
    Send();
  }
  char* out = room_ + used_;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < form.size(); ++i) {
    const std::string_view text = form.DosText(i);
    if (text.size() <= 16)
      __builtin_memcpy(out, text.data(), 16);
    else
      __builtin_memcpy(out, text.data(), text.size());
    out += text.size();
    const char kind = form.Kind(i);
    // (The fields are there, as counted above; a check the compiler folds
    // away where their number is known says so to it.)
    if (kind == 's')
      out = widen::Copy(out, field != fields.end() ? (field++)->bytes : std::string_view());  // the user's bytes alike
    else if (kind == 'd' || kind == 'x')
      out = PutNumber(out, form.Number(i), kind, field != fields.end() ? (field++)->number : 0);
    else if (kind == '%')
      *out++ = '%';
  }
  used_ = static_cast<std::size_t>(out - room_);
  return true;
}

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
