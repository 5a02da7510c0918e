// A text file that another program wrote, in whatever encoding it came:
// the handheld's Shift-JIS, UTF-8, UTF-16LE or UTF-16BE, read line by line
// in the program's Shift-JIS, the same on either console; or EUC-JP, when
// the caller knows it is. The file is one of the file layer, or standard
// input (the path kStandardInput names it).
//
// The reader is three layers: the bytes in blocks (host/byte_source.h),
// the decoder of the file's encoding (host/text_decoder.h; the encoding of
// a file without a mark is judged by host/text_encoding.h), and here the
// cutting into lines by a LineRule. A Shift-JIS file's bytes pass as they
// are; any other text is converted, a line's characters before its first
// separator as a reading, and each character that Shift-JIS does not hold
// as itself is handed on beside the line. Bytes that are no text of the
// encoding mark their line, and are left out of it; a line longer than any
// line of words is marked and handed out cut short.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/byte_source.h"
#include "host/console.h"
#include "host/status.h"
#include "host/text_decoder.h"
#include "host/text_encoding.h"
#include "host/utf8.h"

// What a reading of a line answers.
enum class ReadResult : std::uint8_t {
  kLine,       // a line handed out
  kEnd,        // none left, and none again after it
  kReadError,  // the file could not be read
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
  // What is wrong with the line, handed out all the same: bytes that are no
  // text of the file's encoding (kNotShiftJis, kNotUtf8, kNotUtf16 or
  // kNotEucJp, those bytes left out of its text), or a length beyond
  // kMaxLineBytes (kLineTooLong, its number that length: the text is the
  // line's start). None for a sound line.
  Refusal refusal = {};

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
  TextReader(int handle, LineRule rule) : bytes_(handle), rule_(rule) {}
  // Reads `input` (standard input), which cannot be read twice.
  TextReader(con::Source& input, LineRule rule) : bytes_(input), rule_(rule) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Takes the encoding `forced`, or else decides it from the file; false
  // when the file cannot be read (a read or a seek fails). A reader started
  // `rewindable` keeps what it reads, up to kMaxKeptBytes, until Rewind,
  // which reads it again.
  bool Start(std::optional<TextEncoding> forced = std::nullopt, bool rewindable = false);
  // The system's reason (an errno value) why the file could not be read:
  // after a Start that failed or a kReadError.
  int ReadError() const { return bytes_.ReadError(); }
  TextEncoding Encoding() const { return encoding_; }
  // Whether a byte-order mark named the encoding.
  bool Marked() const { return marked_; }
  // Reads the text as `encoding` from the Rewind on, whatever Start found:
  // for a format that names its own. A byte-order mark stays no part of it.
  // `set` is that of an EUC or Shift-JIS file (host/eucjp.h), which holds
  // JIS X 0213 where a format's file names it.
  void SetEncoding(TextEncoding encoding, JisSet set = JisSet::kJis0208) {
    encoding_ = encoding;
    set_ = set;
    chars_.SetEncoding(encoding);
  }

  // The next line into `line`. A line with bytes that are not text of the
  // file's encoding (broken UTF-8, a lone UTF-16 surrogate, an odd last
  // byte, a byte that begins no Shift-JIS character, a lead byte before a
  // control byte or the line end, EUC bytes that are no pair) is handed out
  // with the refusal of the file's encoding, those bytes left out of an EUC
  // line's text.
  ReadResult Next(TextLine& line);
  // The line that is being read: that of a read error.
  int Line() const { return line_; }

  // Back to the start of the text of a reader started rewindable, to be
  // read by `rule` from there; what it had read comes from memory.
  void Rewind(LineRule rule);

 private:
  // Reads on to the end of the file and back to its start: the tally of
  // all of it as UTF-8, or none when a read or the seek fails.
  std::optional<Utf8Tally> WholeTally();

  // The cutting of a line, by rule and encoding. Each sets text_, ended_,
  // unheld_, refusal_ (and WholeLine utf8_).
  ReadResult PieceOfBytes();
  ReadResult PieceOfChars();
  ReadResult WholeLine();
  // The text up to the next line end, that taken too, into raw_buffer_, at
  // most kMaxLineBytes of it; a UTF-16 file's characters in UTF-8.
  ReadResult RawLine();
  ReadResult RawLineOfChars();
  // Keeps `bytes` of the line, as far as the longest line goes.
  void Keep(std::string_view bytes);
  // Marks the line as holding bytes that are no text of its encoding, for
  // `why`; the first such bytes of a line name it.
  void Fault(Reason why) {
    if (!refusal_) refusal_ = {why};
  }
  // Why a UTF-8 or UTF-16 file's bytes are no text.
  Reason NotUtf() const { return encoding_ == TextEncoding::kUtf8 ? Reason::kNotUtf8 : Reason::kNotUtf16; }

  ByteSource bytes_;
  LineRule rule_;
  TextEncoding encoding_ = TextEncoding::kShiftJis;
  JisSet set_ = JisSet::kJis0208;
  CharDecoder chars_{TextEncoding::kShiftJis};
  SjisCheck sjis_;
  bool marked_ = false;

  int line_ = 1;
  bool done_ = false;  // the end (or Ctrl-Z) handed out
  // The line being handed out.
  std::string_view text_, utf8_;
  bool ended_ = false;
  Refusal refusal_;
  std::vector<Unheld> unheld_;
  std::string raw_buffer_;   // the line as the file has it (UTF-16 in UTF-8)
  std::string line_buffer_;  // a converted line
  char piece_[kDosPieceBytes];
  // Converted bytes of a character that the end of a piece cut.
  std::array<char, 4> carried_{};
  std::size_t carried_size_ = 0, carried_at_ = 0;
  bool lf_ends_ = false;  // a carriage return ended the last whole line: a line feed after it too
};
