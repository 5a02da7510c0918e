#include "wordset/regfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/console_capture.h"
#include "host/fake_file_system.h"
#include "host/host.h"
#include "host/messages.h"
#include "host/sjis_testing.h"
#include "host/messages_testing.h"
#include "word/rom.h"

namespace {

// Shift-JIS texts used below.
const std::string kAi = Sjis("ｱｲ");
const std::string kLove = Sjis("愛");
const std::string kIndigo = Sjis("藍");
const std::string kNoun(msg::kPos8002);
const std::string kGakko = Sjis("ｶﾞｯｺｳ");
const std::string kSchool = Sjis("学校");

TEST(RegFileSplitLineTest, LineClasses) {
  struct Case {
    std::string line;
    int result;
    std::string kana, word, pos;
  } cases[] = {
      {kAi + "," + kLove + "\n", 1, kAi, kLove, ""},
      {kAi + "," + kLove + "," + kNoun + "\n", 1, kAi, kLove, kNoun},
      {kAi + "," + kLove + ",\n", 1, kAi, kLove, ""},
      {kAi + "," + kLove + ",xyz\n", 1, kAi, kLove, "xyz"},
      {kAi + ",a,b," + kNoun + "\n", 1, kAi, "a,b", kNoun},
      {kAi + ",,," + kNoun + "\n", 1, kAi, ",", kNoun},
      {kAi + ",\n", 0, "", "", ""},
      {kAi + ",", 0, "", "", ""},
      {kAi + ",," + kNoun + "\n", 1, kAi, "", kNoun},
      {"#" + kAi + "," + kLove + "\n", 0, "", "", ""},
      {"#" + kAi + "," + kLove + "," + kNoun + "\n", 0, "", "", ""},
      {" #" + kAi + "," + kLove + "\n", 1, " #" + kAi, kLove, ""},  // only the first byte counts
      {kAi + " " + kLove + "\n", 0, "", "", ""},
      {kAi + Sjis("，") + kLove + "\n", 0, "", "", ""},  // the full-width comma is no separator
      {"," + kLove + "\n", 1, "", kLove, ""},
      {kAi + "," + kLove, 1, kAi, kLove, ""},  // no line feed: the content is the whole line
      {" " + kAi + "\t, " + kLove + " ,\t" + kNoun + " \n", 1, " " + kAi + "\t", " " + kLove + " ",
       "\t" + kNoun + " "},
      {"\n", 0, "", "", ""},
      {"", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    std::string_view kana = "old", word = "old", pos = "old";
    int r = RegFile_SplitLine(c.line, kana, word, pos);
    EXPECT_EQ(r, c.result) << c.line;
    if (r == 1 && c.result == 1) {
      EXPECT_EQ(kana, c.kana) << c.line;
      EXPECT_EQ(word, c.word) << c.line;
      EXPECT_EQ(pos, c.pos) << c.line;
    }
  }
}

// The pieces the reader hands out for a file's bytes, read as the console in
// `mode` takes files.
std::vector<std::string> Pieces(const std::string& bytes, int* last = nullptr,
                                con::Mode mode = con::Mode::kDos, int* line = nullptr) {
  FakeFileSystem fs;
  fs.files["W"] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  FileSystemScope scope(fs);
  const int h = File_Open("W", kFileRead);
  EXPECT_GE(h, 0);
  TextReader text(h);
  EXPECT_EQ(text.Start(mode), TextReader::kChar);
  RegFileReader reader(text);
  std::vector<std::string> out;
  std::string_view piece;
  int r;
  while ((r = reader.Next(piece)) == RegFileReader::kPiece) out.emplace_back(piece);
  if (last) *last = r;
  if (line) *line = reader.Line();
  if (r == RegFileReader::kEnd) {
    EXPECT_EQ(reader.Next(piece), RegFileReader::kEnd);  // the end stays the end
  }
  File_Close(h);
  return out;
}

TEST(RegFileReaderTest, DosTextMode) {
  using V = std::vector<std::string>;
  const std::string x79(79, 'x');
  struct Case {
    std::string bytes;
    V pieces;
  } cases[] = {
      {"", {}},
      {"a,b\nc,d\n", {"a,b\n", "c,d\n"}},
      {"a,b\r\nc,d\r\n", {"a,b\n", "c,d\n"}},
      {"a\r,\rb\r\r\n", {"a,b\n"}},             // every CR, wherever it stands
      {"a,b\nc,d", {"a,b\n", "c,d"}},           // last line without line feed
      {"a,b\n\x1A" "c,d\n", {"a,b\n"}},         // Ctrl-Z ends the file
      {"a,b\x1A,c\n", {"a,b"}},
      {"\x1A" "a,b\n", {}},
      {"\n\n", {"\n", "\n"}},
      {x79 + "\n", {x79, "\n"}},                // 79 bytes: itself and a lone line feed
      {std::string(78, 'y') + "\n", {std::string(78, 'y') + "\n"}},
      {std::string(100, 'z') + "\n", {std::string(79, 'z'), std::string(21, 'z') + "\n"}},
      {std::string(78, 'c') + "\r\n", {std::string(78, 'c') + "\n"}},  // CR not counted
      {std::string(200, 'w'), {std::string(79, 'w'), std::string(79, 'w'), std::string(42, 'w')}},
      // A NUL byte is a byte like any other here: it ends neither the piece
      // nor the file (the piece's text ends there, RegFile_SplitLine).
      {std::string("\0a,b\nc,d\n", 9), {std::string("\0a,b\n", 5), "c,d\n"}},
      {std::string("a\0,b\nc,d\n", 9), {std::string("a\0,b\n", 5), "c,d\n"}},
      {x79 + std::string("\0,b\nc,d\n", 8), {x79, std::string("\0,b\n", 4), "c,d\n"}},
  };
  for (const Case& c : cases) {
    int last = 99;
    EXPECT_EQ(Pieces(c.bytes, &last), c.pieces) << c.bytes;
    EXPECT_EQ(last, RegFileReader::kEnd) << c.bytes;
  }
}

// The file is read in blocks: pieces, CR LF and the 79-byte rule hold across
// their edges, wherever an edge falls.
TEST(RegFileReaderTest, DosTextModeAcrossBlocks) {
  for (std::size_t lead = 0; lead < 6; ++lead) {
    std::string bytes(lead, ','), want_first(lead, ',');
    std::vector<std::string> want;
    for (int i = 0; i < 3000; ++i) {
      std::string line = std::to_string(i) + ",x" + std::string(static_cast<std::size_t>(i % 90), 'y');
      bytes += line + "\r\n";
      for (std::size_t at = 0; at <= line.size(); at += kRegPieceBytes) {
        std::string piece = (i == 0 ? want_first : "") + line.substr(at, kRegPieceBytes);
        if (at + kRegPieceBytes > line.size()) piece += "\n";
        want.push_back(piece);
        if (i == 0) want_first.clear();
      }
    }
    bytes += "\x1A" "after,the end\n";
    int last = 99, line = 0;
    std::vector<std::string> got = Pieces(bytes, &last, con::Mode::kDos, &line);
    ASSERT_EQ(got.size(), want.size()) << lead;
    EXPECT_EQ(got, want) << lead;
    EXPECT_EQ(last, RegFileReader::kEnd) << lead;
  }
}

TEST(RegFileReaderTest, ReadErrorIsReported) {
  FakeFileSystem fs;
  fs.files["W"] = {'a', ',', 'b'};
  fs.fail_read_at = 1;  // the block after the first, inside the piece
  FileSystemScope scope(fs);
  const int h = File_Open("W", kFileRead);
  TextReader text(h);
  ASSERT_EQ(text.Start(con::Mode::kDos), TextReader::kChar);
  RegFileReader reader(text);
  std::string_view piece;
  EXPECT_EQ(reader.Next(piece), RegFileReader::kReadError);
  File_Close(h);
}

// The same words in every encoding a word file comes in read as the same
// Shift-JIS pieces; the DOS text rules apply to the converted text.
TEST(RegFileReaderTest, EveryEncodingGivesTheSamePieces) {
  const std::string text = "やまだ,山田,固苗字\r\nｱｲ,愛\n#\x1A,x\n";
  const std::vector<std::string> pieces = {Sjis("やまだ,山田,固苗字\n"), Sjis("ｱｲ,愛\n"), "#"};
  const std::vector<con::Mode> both = {con::Mode::kDos, con::Mode::kUtf8};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<con::Mode> modes;
  } cases[] = {
      {"ShiftJis", Sjis(text), both},
      {"Utf8", text, {con::Mode::kUtf8}},
      {"Utf8WithMark", ByteString({0xEF, 0xBB, 0xBF}) + text, both},
      {"Utf16LeWithMark", ByteString({0xFF, 0xFE}) + Utf16(text, true), both},
      {"Utf16BeWithMark", ByteString({0xFE, 0xFF}) + Utf16(text, false), both},
  };
  for (const Case& c : cases) {
    for (con::Mode mode : c.modes) {
      int last = 99;
      EXPECT_EQ(Pieces(c.bytes, &last, mode), pieces) << c.name;
      EXPECT_EQ(last, RegFileReader::kEnd) << c.name;
    }
  }
}

// Before the first comma of a piece a character is taken as a reading, so
// hiragana ゔ, which Shift-JIS lacks, is ヴ there; elsewhere it has no form.
TEST(RegFileReaderTest, ConvertedTextStopsWhereShiftJisHasNoForm) {
  struct Case {
    const char* name;
    std::string utf8;
    std::vector<std::string> pieces;  // before the stop
    int last, line;
  } cases[] = {
      {"VuInTheReading", "ゔぁいおりん,ヴァイオリン\n", {Sjis("ヴぁいおりん,ヴァイオリン\n")},
       RegFileReader::kEnd, 1},
      {"VuInTheWrittenForm", "あ,亜\nゔ,ゔ\n", {Sjis("あ,亜\n")}, RegFileReader::kBadText, 2},
      {"Hangul", "あ,亜\nい,胃\nかん,한\n", {Sjis("あ,亜\n"), Sjis("い,胃\n")},
       RegFileReader::kBadText, 3},
      {"Notation", "あ,\U000F8790\n", {ByteString({0x82, 0xA0, ',', 0x87, 0x90, '\n'})},
       RegFileReader::kEnd, 1},
  };
  for (const Case& c : cases) {
    int last = 99, line = 0;
    EXPECT_EQ(Pieces(ByteString({0xEF, 0xBB, 0xBF}) + c.utf8, &last, con::Mode::kDos, &line), c.pieces)
        << c.name;
    EXPECT_EQ(last, c.last) << c.name;
    EXPECT_EQ(line, c.line) << c.name;
  }
}

class RegFileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "regfile_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    set_ = UWS_New();
    ASSERT_TRUE(set_);
  }
  void TearDown() override { std::filesystem::remove(path_); }
  void Write(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  // reading,written,code of each item of the set, in set order.
  std::vector<std::string> Words() const {
    std::vector<std::string> out;
    for (const UWSItem& item : set_->items) {
      char code[8];
      std::snprintf(code, sizeof code, "%04x", item.uw().Pos);
      out.push_back(std::string(item.uw().Kana) + "," + std::string(item.uw().Word) + "," + code);
    }
    return out;
  }
  int Read() {
    auto reader = RegFile_New(path_);
    EXPECT_TRUE(reader);
    return RegFile_Read(*reader, *set_);
  }
  std::string path_;
  std::unique_ptr<UWS> set_;
};

TEST_F(RegFileReadTest, WordsRefusalsAndCodes) {
  Write(Sjis("辞書保守") + "\r\n" +  // a header line without a comma
        "# comment,with,commas\r\n" +
        kAi + "," + kLove + "," + kNoun + "\r\n" +
        Sjis("がっこう,") + kSchool + "\r\n" +
        Sjis("ﾝｱ,") + kLove + "\r\n" +  // refused reading
        kAi + ",," + kNoun + "\r\n" +   // empty written form
        kAi + "," + kIndigo + ",xyz");
  ConsoleCapture cap;
  EXPECT_EQ(Read(), 1);
  // Stored written forms: 愛 88A4 and 藍 9795; ｶﾞｯｺｳ's 学校.
  EXPECT_EQ(Words(), (std::vector<std::string>{kAi + "," + kLove + ",8002",
                                               kAi + "," + kIndigo + ",0000",
                                               kGakko + "," + kSchool + ",0000"}));
  EXPECT_EQ(cap.out, Said(msg::kCannotRegister, {Sjis("ﾝｱ")}) + Said(msg::kCannotRegister, {""}));
  EXPECT_EQ(cap.err, "");
}

// A word read from the file gets the built-in position of its reading when
// the set is asked for it (the reader leaves it to the set).
TEST_F(RegFileReadTest, WordsGetTheirReadingsPositions) {
  Write(kAi + "," + kLove + "\r\n" + kGakko + "," + kSchool + "\r\n");
  ConsoleCapture cap;
  ASSERT_EQ(Read(), 1);
  ASSERT_EQ(UWS_GetCount(*set_), 2);
  for (const UWSItem& item : set_->items) EXPECT_EQ(item.uw().RomPos, Rom_Position(item.uw().Kana));
}

// A word that is there already, from the dictionary or from a line before,
// stops the reading at once, with its line and its text as in the file.
TEST_F(RegFileReadTest, DuplicateStopsAtOnceAndIsNamed) {
  const std::string x68(68, 'x');  // makes the line's first piece 79 bytes
  struct Case {
    const char* name;
    bool registered;  // ｱｲ 愛 is in the set before the file is read
    std::string file;
    std::string line, kana;  // of the message
    std::size_t words;       // in the set afterwards
  };
  const Case cases[] = {
      {"repeated in the file", false,
       kAi + "," + kLove + "\n" + kGakko + "," + kSchool + "\n" + kAi + "," + kLove + "\n" + Sjis("ﾔﾏﾀﾞ,山田\n"),
       "3", kAi, 2},
      {"registered, typed in hiragana", true, kGakko + "," + kSchool + "\n" + Sjis("あい,") + kLove + "\n",
       "2", Sjis("あい"), 2},
      {"in the second piece of a long line", true,
       kGakko + "," + kSchool + "," + x68 + kAi + "," + kLove + "\n", "1", kAi, 2},
  };
  for (const Case& c : cases) {
    set_ = UWS_New();
    if (c.registered) {
      auto uw = UW_New();
      ASSERT_TRUE(UW_SetKana(*uw, kAi) && UW_SetWord(*uw, kLove));
      ASSERT_TRUE(UWS_AddItem(*set_, *uw));
    }
    Write(c.file);
    ConsoleCapture cap;
    EXPECT_EQ(Read(), 0) << c.name;
    // The lines before the duplicate were added; the one after it was not read.
    EXPECT_EQ(Words().size(), c.words) << c.name;
    EXPECT_EQ(cap.out, "") << c.name;
    EXPECT_EQ(cap.err, Said(msg::kRegFileDuplicate, {path_, c.line, c.kana, kLove})) << c.name;
  }
}

// A NUL byte ends its piece's text, as it would end a C string; the rest of
// that piece is passed over and no line is lost.
TEST_F(RegFileReadTest, NulEndsOnlyItsPiece) {
  const std::string gakko = kGakko + "," + kSchool + "\n";
  const std::string x79(79, 'x');
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"at the start of the file", std::string(1, '\0') + kAi + "," + kLove + "\n" + gakko},
      {"at the start of a line's second piece", x79 + std::string(1, '\0') + kAi + "," + kLove + "\n" + gakko},
      {"inside a piece, before its comma", kAi + std::string(1, '\0') + "," + kLove + "\n" + gakko},
  };
  for (const Case& c : cases) {
    set_ = UWS_New();
    Write(c.file);
    ConsoleCapture cap;
    EXPECT_EQ(Read(), 1) << c.name;
    EXPECT_EQ(Words(), std::vector<std::string>{kGakko + "," + kSchool + ",0000"}) << c.name;
    EXPECT_EQ(cap.out, "") << c.name << ": no refusal of what follows the NUL";
    EXPECT_EQ(cap.err, "") << c.name;
  }
}

TEST_F(RegFileReadTest, CannotOpen) {
  ConsoleCapture cap;
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(cap.err, Said(msg::kRegFileCannotOpen, {path_}));
  EXPECT_EQ(cap.out, "");
}

TEST_F(RegFileReadTest, CannotRead) {
  std::filesystem::create_directory(path_);
  ConsoleCapture cap;
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(cap.err, Said(msg::kRegFileCannotRead, {path_}));
  EXPECT_EQ(cap.out, "");
  EXPECT_TRUE(Words().empty());
}

TEST_F(RegFileReadTest, LongLineIsReadInPieces) {
  // 100 bytes: 79 of them make one word line, the other 21 another.
  std::string first = kAi + "," + kLove + "," + std::string(73, 'x');
  std::string second = "ABCDEFGHI," + kSchool + "," + kNoun;
  ASSERT_EQ(first.size() + second.size(), 100u);
  Write(first + second + "\n");
  ConsoleCapture cap;
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Words(), (std::vector<std::string>{"ABCDEFGHI," + kSchool + ",8002",
                                               kAi + "," + kLove + ",0000"}));
  EXPECT_EQ(cap.out, "");
}

}  // namespace
