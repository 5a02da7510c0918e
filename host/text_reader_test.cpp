#include "host/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fake_file_system.h"
#include "host/sjis_testing.h"

namespace {

const std::string kBomUtf8 = ByteString({0xEF, 0xBB, 0xBF});
const std::string kBomLe = ByteString({0xFF, 0xFE});
const std::string kBomBe = ByteString({0xFE, 0xFF});
constexpr con::Mode kSjis = con::Mode::kDos, kUtf8 = con::Mode::kUtf8;

// A disk whose files cannot be read twice, as a pipe.
class PipeFileSystem : public FakeFileSystem {
 public:
  long Seek(int, int, long) override { return -1; }
};

struct Read {
  int start = TextReader::kChar;
  TextEncoding encoding = TextEncoding::kShiftJis;
  std::string text;  // the characters handed out, one after the other
  int chars = 0;
  int last = TextReader::kChar;  // what ended the reading
  int line = 0;                  // Line() then
};

Read ReadAll(FakeFileSystem& fs, const std::string& bytes, con::Mode mode) {
  fs.files["T"] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  FileSystemScope scope(fs);
  int h = File_Open("T", kFileRead);
  EXPECT_GE(h, 0);
  TextReader reader(h);
  Read r;
  r.start = reader.Start(mode);
  r.encoding = reader.Encoding();
  if (r.start == TextReader::kChar) {
    std::string_view ch;
    while ((r.last = reader.Next(ch)) == TextReader::kChar) {
      r.text += ch;
      ++r.chars;
    }
    r.line = reader.Line();
  }
  File_Close(h);
  return r;
}

Read ReadAll(const std::string& bytes, con::Mode mode) {
  FakeFileSystem fs;
  return ReadAll(fs, bytes, mode);
}

TEST(TextReaderTest, EncodingByMarkOrByWholeFile) {
  const std::string long_utf8 = [] {
    std::string s;
    while (s.size() < 20000) s += "あい,愛\n";
    return s;
  }();
  struct Case {
    const char* name;
    std::string bytes;
    con::Mode mode;
    TextEncoding encoding;
    std::string text;
    int chars;
  } cases[] = {
      {"Empty", "", kUtf8, TextEncoding::kShiftJis, "", 0},
      {"AsciiOnTheShiftJisConsole", "a,b\r\n", kSjis, TextEncoding::kShiftJis, "a,b\r\n", 5},
      {"AsciiOnTheUtf8Console", "a,b\r\n", kUtf8, TextEncoding::kUtf8, "a,b\r\n", 5},
      {"Utf8OnTheUtf8Console", "山田\n", kUtf8, TextEncoding::kUtf8, "山田\n", 3},
      {"Utf8OnTheShiftJisConsole", "山田\n", kSjis, TextEncoding::kShiftJis, "山田\n", 7},
      {"ShiftJisOnTheUtf8Console", Sjis("山田\n"), kUtf8, TextEncoding::kShiftJis, Sjis("山田\n"), 5},
      {"NoUtf8AfterTheFirstBlock", long_utf8 + Sjis("あ"), kUtf8, TextEncoding::kShiftJis,
       long_utf8 + Sjis("あ"), static_cast<int>(long_utf8.size()) + 2},
      {"Utf8CutShortAtTheEnd", "あ" + ByteString({0xE3, 0x81}), kUtf8, TextEncoding::kShiftJis,
       "あ" + ByteString({0xE3, 0x81}), 5},
      {"LongUtf8", long_utf8, kUtf8, TextEncoding::kUtf8, long_utf8,
       static_cast<int>(long_utf8.size() / 11 * 5)},
      {"Utf8Mark", kBomUtf8 + "山\r\n", kSjis, TextEncoding::kUtf8, "山\r\n", 3},
      {"Utf8MarkOnly", kBomUtf8, kUtf8, TextEncoding::kUtf8, "", 0},
      {"Utf16LeMark", kBomLe + Utf16("山田\r\nｱ", true), kSjis, TextEncoding::kUtf16Le,
       "山田\r\nｱ", 5},
      {"Utf16BeMark", kBomBe + Utf16("山田\r\nｱ", false), kUtf8, TextEncoding::kUtf16Be,
       "山田\r\nｱ", 5},
      {"Utf16SurrogatePair", kBomLe + Utf16("😀,", true), kUtf8, TextEncoding::kUtf16Le, "😀,", 2},
      {"Utf16Nul", kBomBe + Utf16(std::string("a\0b", 3), false), kUtf8, TextEncoding::kUtf16Be,
       std::string("a\0b", 3), 3},
  };
  for (const Case& c : cases) {
    Read r = ReadAll(c.bytes, c.mode);
    EXPECT_EQ(r.start, TextReader::kChar) << c.name;
    EXPECT_EQ(r.encoding, c.encoding) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.chars, c.chars) << c.name;
    EXPECT_EQ(r.last, TextReader::kEnd) << c.name;
  }
}

TEST(TextReaderTest, BadTextNamesItsLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text_before;
    int line;
  } cases[] = {
      {"BrokenUtf8AfterItsMark", kBomUtf8 + "a\nb\n" + ByteString({0xFF}) + "c\n", "a\nb\n", 3},
      {"Utf8CutShortAfterItsMark", kBomUtf8 + "a\n" + ByteString({0xE3, 0x81}), "a\n", 2},
      {"LoneLowSurrogate", kBomLe + Utf16("a\n", true) + ByteString({0x00, 0xDC}), "a\n", 2},
      {"HighSurrogateAlone", kBomBe + ByteString({0xD8, 0x00, 0x00, 0x41}), "", 1},
      {"OddLastByte", kBomLe + Utf16("a\nb\n", true) + "x", "a\nb\n", 3},
  };
  for (const Case& c : cases) {
    for (con::Mode mode : {kSjis, kUtf8}) {
      Read r = ReadAll(c.bytes, mode);
      EXPECT_EQ(r.text, c.text_before) << c.name;
      EXPECT_EQ(r.last, TextReader::kBadText) << c.name;
      EXPECT_EQ(r.line, c.line) << c.name;
    }
  }
}

TEST(TextReaderTest, LineOfEachCharacter) {
  FakeFileSystem fs;
  fs.files["T"] = {'a', '\n', '\n', 'b', '\r', '\n', 'c'};
  FileSystemScope scope(fs);
  int h = File_Open("T", kFileRead);
  TextReader reader(h);
  ASSERT_EQ(reader.Start(kSjis), TextReader::kChar);
  std::vector<int> lines;
  std::string_view ch;
  while (reader.Next(ch) == TextReader::kChar) lines.push_back(reader.Line());
  EXPECT_EQ(lines, (std::vector<int>{1, 1, 2, 3, 3, 3, 4}));
  File_Close(h);
}

TEST(TextReaderTest, AFileThatCannotBeReadTwiceIsJudgedByItsFirstBlock) {
  const std::string block(8192, 'a');
  PipeFileSystem pipe;
  Read r = ReadAll(pipe, "山\n" + block + ByteString({0xFF}), kUtf8);
  EXPECT_EQ(r.encoding, TextEncoding::kUtf8);
  EXPECT_EQ(r.last, TextReader::kBadText);
  EXPECT_EQ(r.line, 2);
  r = ReadAll(pipe, Sjis("山\n") + block, kUtf8);
  EXPECT_EQ(r.encoding, TextEncoding::kShiftJis);
  EXPECT_EQ(r.text, Sjis("山\n") + block);
  // A character cut by the end of the block is no reason to doubt it.
  const std::string cut = std::string(8191, 'a') + "山";
  r = ReadAll(pipe, cut, kUtf8);
  EXPECT_EQ(r.encoding, TextEncoding::kUtf8);
  EXPECT_EQ(r.text, cut);
  EXPECT_EQ(r.last, TextReader::kEnd);
}

TEST(TextReaderTest, ReadErrors) {
  const std::string big(20000, 'a');
  struct Case {
    const char* name;
    std::string bytes;
    con::Mode mode;
    int fail_read_at;
    int start, last;
  } cases[] = {
      {"AtTheStart", "a\n", kSjis, 0, TextReader::kReadError, TextReader::kChar},
      {"WhileJudgingTheWholeFile", big, kUtf8, 1, TextReader::kReadError, TextReader::kChar},
      {"WhileReadingShiftJis", big, kSjis, 2, TextReader::kChar, TextReader::kReadError},
      {"WhileReadingUtf8", big, kUtf8, 4, TextReader::kChar, TextReader::kReadError},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.fail_read_at = c.fail_read_at;
    Read r = ReadAll(fs, c.bytes, c.mode);
    EXPECT_EQ(r.start, c.start) << c.name;
    EXPECT_EQ(r.last, c.last) << c.name;
  }
}

}  // namespace
