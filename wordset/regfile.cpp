#include "wordset/regfile.h"

#include <new>

#include "word/console.h"
#include "word/memory.h"
#include "word/pos.h"

namespace {

constexpr int kCtrlZ = 0x1A;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::unique_ptr<RegFile> RegFile_New(std::string_view path) {
  std::unique_ptr<RegFile> reader;
  try {
    reader = std::make_unique<RegFile>();
  } catch (const std::bad_alloc&) {
    Mem_Report("RegFile_New(): Not enough memory for self\n");
    return nullptr;
  }
  try {
    reader->filename = path;
  } catch (const std::bad_alloc&) {
    Mem_Report("RegFile_New(): Not enough memory for filename\n");
    return nullptr;
  }
  return reader;
}

void RegFile_Delete(std::unique_ptr<RegFile> reader) { reader.reset(); }

int RegFileReader::Next(std::string& piece) {
  piece.clear();
  if (done_) return 0;
  while (piece.size() < kRegPieceBytes) {
    int c = std::getc(in_);
    if (c == EOF) {
      done_ = true;
      if (std::ferror(in_)) return -1;
      break;
    }
    if (c == kCtrlZ) {
      done_ = true;
      break;
    }
    if (c == '\r') continue;
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return piece.empty() ? 0 : 1;
}

int RegFile_SplitLine(std::string_view line, std::string& kana, std::string& word,
                      std::string& pos) {
  // A piece is text: a NUL byte ends it, as it would end any C string.
  line = line.substr(0, line.find('\0'));
  std::size_t a = line.find(',');
  if (a == std::string_view::npos) return 0;
  if (line.front() == '#') return 0;
  std::size_t b = line.rfind(',');
  std::size_t e = line.ends_with('\n') ? line.size() - 1 : line.size();
  if (a == b) {
    if (a + 1 == e) return 0;
    kana = line.substr(0, a);
    word = line.substr(a + 1, e - a - 1);
    pos.clear();
  } else {
    kana = line.substr(0, a);
    word = line.substr(a + 1, b - a - 1);
    pos = line.substr(b + 1, e > b ? e - b - 1 : 0);
  }
  return 1;
}

int RegFile_Read(RegFile& reader, UWS& set) {
  std::unique_ptr<UW> uw = UW_New();
  if (!uw) return 0;
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(reader.filename.c_str(), "rb"));
  if (!in) {
    con::PutMsg(con::kErr, "RegFile_Read(): cannot open ", reader.filename);
    return 0;
  }
  RegFileReader pieces(in.get());
  std::string line, kana, word, pos;
  for (;;) {
    int r = pieces.Next(line);
    if (r < 0) {
      con::PutMsg(con::kErr, "RegFile_Read(): cannot read ", reader.filename);
      return 0;
    }
    if (r == 0) break;
    if (!RegFile_SplitLine(line, kana, word, pos)) continue;
    if (!UW_SetKana(*uw, kana)) {
      con::PutMsg(con::kOut, "\x93\x6F\x98\x5E\x95\x73\x89\xC2: ", kana);  // 登録不可
      continue;
    }
    if (!UW_SetWord(*uw, word)) {
      con::PutMsg(con::kOut, "\x93\x6F\x98\x5E\x95\x73\x89\xC2: ", word);
      continue;
    }
    UW_SetPos(*uw, Pos_FromName(pos));
    if (!UWS_AddItem(set, *uw)) return 0;
  }
  return 1;
}
