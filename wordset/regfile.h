// The word file: comma-separated Shift-JIS text that command f registers
// and that the file-style listing writes.
//
// Read in the DOS text mode: carriage returns are dropped, Ctrl-Z ends the
// file, and lines are taken in pieces of at most 79 bytes (line feed counted).
// A piece's text ends at its first NUL byte, as a C string does; the rest of
// that piece is passed over, and reading goes on with the next. A file in
// UTF-8 or UTF-16 is read in its encoding as host/text_reader.h tells, and
// converted to Shift-JIS before those rules apply.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/text_reader.h"
#include "wordset/uws.h"

struct RegFile {
  std::string filename;
};

inline constexpr std::size_t kRegPieceBytes = 79;

std::unique_ptr<RegFile> RegFile_New(std::string_view path);
void RegFile_Delete(std::unique_ptr<RegFile> reader);

// 1 when the whole file was read into `set`; 0 (with a message) when it
// could not be opened or read, or a word could not be added (an equal word
// is already there: it was in the dictionary or earlier in the file).
int RegFile_Read(RegFile& reader, UWS& set);

// Splits one piece. 1 for a word line, with its three fields (views into
// `line`); 0 for a line that is passed over.
int RegFile_SplitLine(std::string_view line, std::string_view& kana, std::string_view& word,
                      std::string_view& pos);

// Takes the word file's text apart into pieces of Shift-JIS text, from the
// characters of `text` (host/text_reader.h), which has been started. A file
// in another encoding is converted character by character as it is read; a
// character before the first comma of its piece is converted as a reading
// (host/utf8.h), every other as text.
class RegFileReader {
 public:
  static constexpr int kPiece = 1, kEnd = 0, kReadError = -1, kBadText = -2;

  explicit RegFileReader(TextReader& text)
      : text_(text), shift_jis_(text.Encoding() == TextEncoding::kShiftJis) {}
  // kPiece with the next piece (valid until the next call), kEnd,
  // kReadError, or kBadText (text that is not valid in the file's encoding
  // or has no Shift-JIS form).
  int Next(std::string_view& piece);
  // The line of the file that the last character read belongs to, from 1.
  int Line() const { return text_.Line(); }
  // The line that the last piece began on.
  int PieceLine() const { return piece_line_; }

 private:
  // A Shift-JIS file's piece, taken from the reader's blocks a run of bytes
  // at a time.
  int NextShiftJis(std::string_view& piece);
  // The next byte of Shift-JIS text converted from the file's (carriage
  // returns dropped, Ctrl-Z taken as the end; 0 to 255), or kEndOfFile,
  // kReadError, kBadText.
  int Get(bool reading);
  static constexpr int kEndOfFile = -3;  // a NUL is a byte like any other

  TextReader& text_;
  const bool shift_jis_;  // the bytes pass as they are
  bool done_ = false;
  int piece_line_ = 1;
  std::string pending_;  // converted bytes not yet handed out
  std::size_t pending_at_ = 0;
  char piece_[kRegPieceBytes];
};
