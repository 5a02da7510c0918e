// The word file: comma-separated Shift-JIS text that command f registers
// and that the file-style listing writes.
//
// Read in the DOS text mode: carriage returns are dropped, Ctrl-Z ends the
// file, and lines are taken in pieces of at most 79 bytes (line feed counted).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "wordset/uws.h"

struct RegFile {
  std::string filename;
};

inline constexpr std::size_t kRegPieceBytes = 79;

std::unique_ptr<RegFile> RegFile_New(std::string_view path);
void RegFile_Delete(std::unique_ptr<RegFile> reader);

// 1 when the whole file was read into `set`; 0 when it could not be opened
// or read, or a word could not be added (an equal word is already there).
int RegFile_Read(RegFile& reader, UWS& set);

// Splits one piece. 1 for a word line, with its three fields; 0 for a line
// that is passed over.
int RegFile_SplitLine(std::string_view line, std::string& kana, std::string& word,
                      std::string& pos);

// Takes the word file's text apart into pieces. Reads from `in`; Next()
// answers 1 with the next piece, 0 at the end, -1 on a read error.
class RegFileReader {
 public:
  explicit RegFileReader(std::FILE* in) : in_(in) {}
  int Next(std::string& piece);

 private:
  std::FILE* in_;
  bool done_ = false;
};
