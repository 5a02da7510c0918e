// The word file: comma-separated Shift-JIS text that command f registers
// and that the file-style listing writes.
//
// Read in the DOS text mode: carriage returns are dropped, Ctrl-Z ends the
// file, and lines are taken in pieces of at most 79 bytes (line feed counted).
// A piece's text ends at its first NUL byte, as a C string does; the rest of
// that piece is passed over, and reading goes on with the next.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "wordset/uws.h"

struct RegFile {
  std::string filename;
  bool utf8 = false;  // the file is UTF-8 text (command-line option -u)
};

inline constexpr std::size_t kRegPieceBytes = 79;

std::unique_ptr<RegFile> RegFile_New(std::string_view path);
void RegFile_Delete(std::unique_ptr<RegFile> reader);

// 1 when the whole file was read into `set`; 0 (with a message) when it
// could not be opened or read, or a word could not be added (an equal word
// is already there: it was in the dictionary or earlier in the file).
int RegFile_Read(RegFile& reader, UWS& set);

// Splits one piece. 1 for a word line, with its three fields; 0 for a line
// that is passed over.
int RegFile_SplitLine(std::string_view line, std::string& kana, std::string& word,
                      std::string& pos);

// Takes the word file's text apart into pieces of Shift-JIS text. Reads
// from `in`, which holds Shift-JIS or, with `utf8`, UTF-8 text (a leading
// byte-order mark is skipped; every character is converted as it is read).
class RegFileReader {
 public:
  static constexpr int kPiece = 1, kEnd = 0, kReadError = -1, kBadText = -2;

  RegFileReader(std::FILE* in, bool utf8) : in_(in), utf8_(utf8) {}
  // kPiece with the next piece, kEnd, kReadError, or kBadText (UTF-8 that
  // is invalid or has no Shift-JIS form).
  int Next(std::string& piece);
  // The line of the file that the last byte read belongs to, from 1.
  int Line() const { return line_; }

 private:
  // The next byte of Shift-JIS text (carriage returns dropped, 0 to 255),
  // or kEndOfFile, kReadError, kBadText.
  int Get();
  int GetRaw();  // the next byte of the file, Ctrl-Z taken as the end
  static constexpr int kEndOfFile = -3;  // a NUL is a byte like any other

  std::FILE* in_;
  bool utf8_;
  bool done_ = false;
  bool first_ = true;
  int line_ = 1;
  std::string pending_;  // converted bytes not yet handed out
  std::size_t pending_at_ = 0;
};
