// A text file that another program wrote, in whatever encoding it came:
// the handheld's Shift-JIS, UTF-8, UTF-16LE or UTF-16BE, read line by line
// in the program's Shift-JIS, the same on either console; or EUC-JP, when
// the caller knows it is. The file is one of the file layer, or standard
// input (the path kStandardInput names it).
//
// A byte-order mark names the encoding and is no part of the text. Without
// one: a file whose first KiB holds the line ends of UTF-16 (a line feed or
// carriage return beside a NUL byte) is UTF-16 of that byte order; a file
// that is valid UTF-8 (judged whole where it can be read twice, by its first
// block where it cannot, as a pipe) is UTF-8; so is one that is mostly
// UTF-8 (MostlyUtf8); any other is Shift-JIS. A caller that knows the
// encoding sets it instead (EUC-JP is never found, only set).
//
// A Shift-JIS file's bytes pass as they are; any other text is converted
// as it is read (host/utf8.h), a line's characters before its first
// separator as a reading, and each character that Shift-JIS does not hold
// as itself is handed on beside the line. Bytes that are no text of the
// encoding mark their line, and are left out of it; a line longer than any
// line of words is marked and handed out cut short. The file is read in
// blocks through the file layer, so memory does not grow with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"
#include "host/text_encoding.h"
#include "host/utf8.h"

// What a reading of a line answers.
enum class ReadResult : std::uint8_t {
  kLine,       // a line handed out
  kEnd,        // none left, and none again after it
  kReadError,  // the file could not be read
};

// What is wrong with a line that the reader hands out all the same.
enum class LineFault : std::uint8_t {
  kNone,
  kNotText,  // bytes that are no text of the file's encoding (left out of its text)
  kTooLong,  // longer than kMaxLineBytes: its text is its start
};

// How a text is cut into lines, and where a line's reading ends.
struct LineRule {
  enum Cut : std::uint8_t {
    // As the handheld's program had its word file from MS-DOS's text mode,
    // a line at a time into 80 bytes: carriage returns dropped wherever
    // they stand, Ctrl-Z the end of the file, and lines taken in pieces of
    // at most kDosPieceBytes bytes, line feed counted.
    kDosText,
    // Lines each ended by LF, CR LF or a carriage return alone.
    kWholeLines,
  };
  Cut cut;
  // The characters before a line's (or piece's) first separator are a
  // reading, in which hiragana ゔ is held as ヴ.
  char separator;
};

inline constexpr std::size_t kDosPieceBytes = 79;
// The longest whole line kept, in the bytes of the file's text (UTF-16 as
// UTF-8): far more than a reading, a written form, a part of speech and a
// comment take, so that a longer line is no line of words.
inline constexpr std::size_t kMaxLineBytes = 4096;
// What a reader started rewindable keeps at most for the rewind; reading
// stops there (as at the end) until it comes.
inline constexpr std::size_t kMaxKeptBytes = 64 * 1024;

// The path that names standard input rather than a file (./- is the file).
inline constexpr std::string_view kStandardInput = "-";

// A part of a line, such as a field: its text and the characters in it that
// the text does not hold as themselves, placed in the line.
struct TextPart {
  std::string_view text;
  std::span<const Unheld> unheld;
  std::size_t begin = 0;  // where `text` begins in its line, where it holds any of them

  // Whether the file has nothing there, not even a character that the
  // conversion passes over.
  bool empty() const { return text.empty() && unheld.empty(); }
  // Whether it holds a character that Shift-JIS has no form for.
  bool HasNoForm() const { return !unheld.empty() && AnyNoForm(unheld); }

  static bool AnyNoForm(std::span<const Unheld> unheld);
};

// A line (or a piece of one) as the reader hands it out, valid until the
// next call.
struct TextLine {
  std::string_view text;  // Shift-JIS, without its line end
  std::span<const Unheld> unheld;
  int number = 0;      // the line of the file it is on, from 1
  bool ended = false;  // a line feed ended it
  // A whole line of a file in UTF-8 or UTF-16 as the file has it, in
  // UTF-8 and without its line end; empty for any other.
  std::string_view utf8;
  LineFault fault = LineFault::kNone;

  bool empty() const { return text.empty() && unheld.empty(); }
  bool HasNoForm() const { return !unheld.empty() && TextPart::AnyNoForm(unheld); }
  // The part that `of`, a view into `text` or an empty view, covers. A
  // character that stands at one of its ends belongs to it: a field owns
  // what stands before the separator after it.
  TextPart Part(std::string_view of) const {
    if (unheld.empty()) return {of, {}, 0};  // most lines: where the part is matters not
    return PartWithUnheld(of);
  }

 private:
  TextPart PartWithUnheld(std::string_view of) const;
};

class TextReader {
 public:
  // `handle` is a file-layer handle open for reading at the start of the
  // file; it stays the caller's to close.
  TextReader(int handle, LineRule rule) : handle_(handle), rule_(rule) {}
  // Reads `input` (standard input), which cannot be read twice.
  TextReader(con::Source& input, LineRule rule) : input_(&input), rule_(rule) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Takes the encoding `forced`, or else decides it from the file; false
  // when the file cannot be read (a read or a seek fails). A reader started
  // `rewindable` keeps what it reads, up to kMaxKeptBytes, until Rewind,
  // which reads it again.
  bool Start(std::optional<TextEncoding> forced = std::nullopt, bool rewindable = false);
  TextEncoding Encoding() const { return encoding_; }
  // Whether a byte-order mark named the encoding.
  bool Marked() const { return marked_; }
  // Reads the text as `encoding` from the Rewind on, whatever Start found:
  // for a format that names its own. A byte-order mark stays no part of it.
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

  // The next line into `line`: kLine, kEnd (and kEnd again after it) or
  // kReadError. A line with bytes that are not text of the file's encoding
  // (broken UTF-8, a lone UTF-16 surrogate, an odd last byte, a byte that
  // begins no Shift-JIS character or a lead byte that the line end cuts)
  // or EUC-JP bytes that are no pair) is handed out with the fault kNotText.
  ReadResult Next(TextLine& line);
  // The line that is being read: that of a read error.
  int Line() const { return line_; }

  // Back to the start of the text of a reader started rewindable, to be
  // read by `rule` from there; what it had read comes from memory.
  void Rewind(LineRule rule);

 private:
  // The bytes of the block not yet taken; the next block when none are
  // left; empty at the end of the file or after a read error.
  std::string_view Pending();
  // The next byte of the file, or kNoByte at its end, or kReadError; Peek
  // leaves it to come.
  int Byte() {
    if (at_ == len_ && !Fill()) return state_ == kReadError ? kReadError : kNoByte;
    return data_[at_++];
  }
  int Peek() {
    if (at_ == len_ && !Fill()) return state_ == kReadError ? kReadError : kNoByte;
    return data_[at_];
  }
  // Refills the block; false at the end of the file, on an error, or where
  // a rewindable reader has kept all it may.
  bool Fill();
  // As much as the block holds, as File_Read reads it: the count, or -1.
  long ReadBlock();
  // Reads on to the end of the file; `valid` tells whether all of it was
  // UTF-8. False on a read error.
  bool ScanUtf8(bool& valid);

  // The ways to a line, by rule and encoding. Each sets text_, ended_,
  // unheld_, fault_ (and WholeLine utf8_), and answers kLine, kEnd or
  // kReadError.
  int PieceOfBytes();
  int PieceOfChars();
  // Whether the next piece of a UTF-8 file lies in the block as ASCII
  // alone, with no carriage return but that of a CR LF: then its bytes are
  // its text, as a Shift-JIS file's are.
  bool AsciiPiece();
  int WholeLine();
  // The bytes up to the next line end, that taken too, into `raw` (valid
  // until the next call), at most kMaxLineBytes of them; a UTF-16 file's
  // characters in UTF-8.
  int RawLine(std::string_view& raw);
  // Keeps `bytes` of a line that does not lie whole in the block.
  void Keep(std::string_view bytes);
  // `raw`, UTF-8, in Shift-JIS into line_buffer_, its first `reading` bytes
  // as a reading; bytes that are no UTF-8 are left out (and fault the line).
  std::string_view Convert(std::string_view raw, std::size_t reading);
  // Whether `bytes`, a line or a piece of one, are Shift-JIS text; a lead
  // byte at the end waits for the next piece unless the line `ends`.
  bool SjisText(std::string_view bytes, bool ends);
  // The next character of a file that is not Shift-JIS, as checked UTF-8,
  // into `ch` (valid until the next call): kLine, kEnd, kReadError or
  // kBadText, after which the bytes of no character are passed.
  int NextChar(std::string_view& ch);
  int NextUtf8(std::string_view& ch);
  int NextUtf16(std::string_view& ch);
  int Unit();  // the next UTF-16 code unit, or kNoByte, kReadError, kBadText
  static constexpr int kLine = 1, kEnd = 0, kReadError = -1;
  static constexpr int kMore = 1, kBadText = -2, kNoByte = -3;  // of state_, Byte() and NextChar()

  int handle_ = -1;
  con::Source* input_ = nullptr;  // instead of the handle
  LineRule rule_;
  TextEncoding encoding_ = TextEncoding::kShiftJis;
  std::uint8_t block_[8192] = {};
  const std::uint8_t* data_ = block_;  // the block, or the bytes kept for a rewind
  std::size_t at_ = 0, len_ = 0;       // at_ <= len_, the bytes at data_
  int state_ = kMore;                  // kNoByte or kReadError once the file has given out
  bool marked_ = false;
  // The bytes read since Start, while a rewind may come; once it came, those
  // not yet read again.
  std::vector<std::uint8_t> kept_;
  bool keeping_ = false, replaying_ = false;

  int line_ = 1;
  bool done_ = false;  // the end (or Ctrl-Z) handed out
  // The line being handed out.
  std::string_view text_, utf8_;
  bool ended_ = false;
  LineFault fault_ = LineFault::kNone;
  std::vector<Unheld> unheld_;
  std::string raw_buffer_;   // a line that does not lie whole in the block, or of UTF-16
  std::string line_buffer_;  // a converted line
  char piece_[kDosPieceBytes];
  // Converted bytes of a character that the end of a piece cut.
  std::array<char, 4> carried_{};
  std::size_t carried_size_ = 0, carried_at_ = 0;
  std::array<char, 4> ch_{};
  bool lf_ends_ = false;     // a carriage return ended the last whole line: a line feed after it too
  bool sjis_lead_ = false;   // the last piece ended in a lead byte, whose second byte comes first
  int unit_ = -1;            // a UTF-16 unit read and not yet taken, or -1
};
