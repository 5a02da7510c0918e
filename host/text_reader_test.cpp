#include "host/text_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "host/fake_file_system.h"
#include "host/sjis_testing.h"

namespace {

const std::string kBomUtf8 = ByteString({0xEF, 0xBB, 0xBF});
const std::string kBomLe = ByteString({0xFF, 0xFE});
const std::string kBomBe = ByteString({0xFE, 0xFF});
constexpr LineRule kWhole{LineRule::kWholeLines, '\t'}, kDos{LineRule::kDosText, ','};
using Forced = std::optional<TextEncoding>;

// A disk whose files cannot be read twice, as a pipe.
class PipeFileSystem : public FakeFileSystem {
 public:
  PipeFileSystem() { pipe = true; }
};

// A line as the tests spell it: its text with each character that the text
// does not hold as itself marked where it stands, {CP} for one Shift-JIS
// has no form for, {-CP} for one passed over, {=CP} before the ヴ that
// stands for ゔ; then {!} for a line with bytes that are no text of its
// encoding, refused for that encoding's reason (any other reason is shown
// as its number), {+} for one cut short; then "\n" when a line feed ended
// it.
std::string Shown(const TextLine& line, TextEncoding encoding) {
  std::string out;
  std::size_t from = 0;
  for (const Unheld& u : line.unheld) {
    out.append(line.text.substr(from, u.at - from));
    from = u.at;
    char mark[16];
    const char* kind = u.kind == Unheld::kNoForm ? "" : u.kind == Unheld::kDropped ? "-" : "=";
    std::snprintf(mark, sizeof mark, "{%s%X}", kind, static_cast<unsigned>(u.code_point));
    out += mark;
  }
  out.append(line.text.substr(from));
  const Reason not_text = encoding == TextEncoding::kShiftJis ? Reason::kNotShiftJis
                         : encoding == TextEncoding::kUtf8    ? Reason::kNotUtf8
                         : encoding == TextEncoding::kEucJp   ? Reason::kNotEucJp
                                                              : Reason::kNotUtf16;
  const Refusal& why = line.refusal;
  if (why.reason == not_text && why.number == 0) out += "{!}";
  else if (why.reason == Reason::kLineTooLong && why.number == static_cast<long>(kMaxLineBytes)) out += "{+}";
  else if (why) out += "{?" + std::to_string(static_cast<int>(why.reason)) + "}";
  return line.ended ? out + "\n" : out;
}

struct Read {
  bool started = false;
  TextEncoding encoding = TextEncoding::kShiftJis;
  std::vector<std::string> lines;  // Shown
  std::vector<int> numbers;
  ReadResult last = ReadResult::kLine;  // what ended the reading
  int line = 0;                  // Line() then
};

Read ReadAll(FakeFileSystem& fs, const std::string& bytes, LineRule rule = kWhole, Forced forced = {}) {
  fs.files["T"] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  FileSystemScope scope(fs);
  FileHandle file(File_Open("T", kFileRead));
  EXPECT_TRUE(file.is_open());
  TextReader reader(file.get(), rule);
  Read r;
  r.started = reader.Start(forced);
  r.encoding = reader.Encoding();
  if (r.started) {
    TextLine line;
    while ((r.last = reader.Next(line)) == ReadResult::kLine) {
      r.lines.push_back(Shown(line, reader.Encoding()));
      r.numbers.push_back(line.number);
    }
    r.line = reader.Line();
    if (r.last == ReadResult::kEnd) {
      EXPECT_EQ(reader.Next(line), ReadResult::kEnd);  // the end stays the end
    }
  }
  return r;
}

Read ReadAll(const std::string& bytes, LineRule rule = kWhole, Forced forced = {}) {
  FakeFileSystem fs;
  return ReadAll(fs, bytes, rule, forced);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l;
  return all;
}

// The encoding is the same on either console: a mark names it; without
// one, the line ends of UTF-16, valid UTF-8, mostly UTF-8, else Shift-JIS.
TEST(TextReaderTest, EncodingByMarkOrByContent) {
  const std::string long_utf8 = [] {
    std::string s;
    while (s.size() < 20000) s += "あい,愛\n";
    return s;
  }();
  const int long_lines = static_cast<int>(long_utf8.size() / 11);
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string text;  // in Shift-JIS, CR LF as LF
    int lines;
  } cases[] = {
      {"Empty", "", TextEncoding::kShiftJis, "", 0},
      {"Ascii", "a,b\r\n", TextEncoding::kShiftJis, "a,b\n", 1},  // the same text as UTF-8
      {"Utf8", "山田\n", TextEncoding::kUtf8, Sjis("山田\n"), 1},
      {"ShiftJis", Sjis("山田\n"), TextEncoding::kShiftJis, Sjis("山田\n"), 1},
      {"ShiftJisKanaOnly", Sjis("ｱｲ,愛,基名詞\r\n"), TextEncoding::kShiftJis, Sjis("ｱｲ,愛,基名詞\n"), 1},
      // Mostly UTF-8: the line that is not is marked and loses what is no text.
      {"NoUtf8AfterTheFirstBlock", long_utf8 + Sjis("あ"), TextEncoding::kUtf8, Sjis(long_utf8) + "{!}",
       long_lines + 1},
      {"Utf8CutShortAtTheEnd", "あ" + ByteString({0xE3, 0x81}), TextEncoding::kShiftJis,
       "あ" + ByteString({0xE3, 0x81}) + "{!}", 1},  // as Shift-JIS, its last lead byte cut
      {"LongUtf8", long_utf8, TextEncoding::kUtf8, Sjis(long_utf8), long_lines},
      {"Utf8Mark", kBomUtf8 + "山\r\n", TextEncoding::kUtf8, Sjis("山\n"), 1},
      {"Utf8MarkOnly", kBomUtf8, TextEncoding::kUtf8, "", 0},
      {"Utf16LeMark", kBomLe + Utf16("山田\r\nｱ", true), TextEncoding::kUtf16Le, Sjis("山田\nｱ"), 2},
      {"Utf16BeMark", kBomBe + Utf16("山田\r\nｱ", false), TextEncoding::kUtf16Be, Sjis("山田\nｱ"), 2},
      {"Utf16SurrogatePair", kBomLe + Utf16("😀,", true), TextEncoding::kUtf16Le, "{1F600},", 1},
      {"Utf16Nul", kBomBe + Utf16(std::string("a\0b", 3), false), TextEncoding::kUtf16Be,
       std::string("a\0b", 3), 1},
      // Without a mark UTF-16 shows in its line ends, whatever its characters.
      {"Utf16LeByItsLineEnds", Utf16("山田\t名詞\r\nｱ", true), TextEncoding::kUtf16Le, Sjis("山田\t名詞\nｱ"), 2},
      {"Utf16BeByItsLineEnds", Utf16("山田\t名詞\nｱ\n", false), TextEncoding::kUtf16Be, Sjis("山田\t名詞\nｱ\n"),
       2},
      {"Utf16BeUpIsNoLineEnd", Utf16("上上\nうえ\nした\n", false), TextEncoding::kUtf16Be,
       Sjis("上上\nうえ\nした\n"), 3},
      {"NulBytesAreNoUtf16", std::string("a\0b\n", 4), TextEncoding::kShiftJis, std::string("a\0b\n", 4), 1},
      {"NulBesideOneLineEndIsNoUtf16", std::string("ab,c\0\nef,gh\n", 12), TextEncoding::kShiftJis,
       std::string("ab,c\0\nef,gh\n", 12), 2},
  };
  for (const Case& c : cases) {
    Read r = ReadAll(c.bytes);
    EXPECT_TRUE(r.started) << c.name;
    EXPECT_EQ(r.encoding, c.encoding) << c.name;
    EXPECT_EQ(Joined(r.lines), c.text) << c.name;
    EXPECT_EQ(static_cast<int>(r.lines.size()), c.lines) << c.name;
    EXPECT_EQ(r.last, ReadResult::kEnd) << c.name;
  }
}

// A file that is mostly UTF-8, as Mozc's importer judges it by its first
// KiB (at least 90 % valid, at least half Japanese script or white space),
// is UTF-8 with its bad lines marked; less Japanese, or less valid, is
// Shift-JIS.
TEST(TextReaderTest, MostlyUtf8) {
  std::string file;
  for (int i = 0; i < 801; ++i) file += i == 40 ? "あい\t" + ByteString({0xFF}) + "\t名詞\t\n" : "やまだ\t山田\t姓\t\n";
  Read r = ReadAll(file);
  EXPECT_EQ(r.encoding, TextEncoding::kUtf8);
  ASSERT_EQ(r.lines.size(), 801u);
  for (std::size_t i = 0; i < r.lines.size(); ++i)
    EXPECT_EQ(r.lines[i].find("{!}") != std::string::npos, i == 40) << i;
  EXPECT_EQ(r.lines[40], Sjis("あい\t\t名詞\t") + "{!}\n");

  std::string latin;  // valid enough, but not Japanese
  for (int i = 0; i < 100; ++i) latin += "yamada\tYamada\tname\t\n";
  EXPECT_EQ(ReadAll(latin + ByteString({0xFF}) + "\n").encoding, TextEncoding::kShiftJis);
  std::string less_valid;  // Japanese, but one byte in six or seven no UTF-8
  while (less_valid.size() < 2000) less_valid += "あいうえお\n" + ByteString({0xFF, 0xFF, 0xFF});
  EXPECT_EQ(ReadAll(less_valid).encoding, TextEncoding::kShiftJis);
  EXPECT_EQ(ReadAll(Sjis("ｱｲ,愛\nｲﾇ,犬\n")).encoding, TextEncoding::kShiftJis);

  // The judging stops once the bytes left could not make the file UTF-8,
  // never before: a first block dense with bad bytes is outweighed by the
  // blocks after it.
  std::string bad_first(1000, '\xFF');
  while (bad_first.size() < 28000) bad_first += "あいうえお\n";
  EXPECT_EQ(ReadAll(bad_first).encoding, TextEncoding::kUtf8);
  std::string sjis_long;  // many blocks of Shift-JIS, with UTF-8 at the end
  while (sjis_long.size() < 40000) sjis_long += Sjis("やまだ,山田\n");
  EXPECT_EQ(ReadAll(sjis_long + "あいうえお\n").encoding, TextEncoding::kShiftJis);
}

// A caller that knows the encoding sets it: no judging, and a mark of that
// encoding is still no part of the text.
TEST(TextReaderTest, ForcedEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding forced;
    std::string text;
  } cases[] = {
      {"Utf8AsShiftJis", "あ\n", TextEncoding::kShiftJis, "あ{!}\n"},  // E3 81, then a lead byte cut
      {"ShiftJisAsUtf8", Sjis("ｱ,山\n"), TextEncoding::kUtf8, ",R{!}\n"},
      {"ItsMarkPassedOver", kBomUtf8 + "山\n", TextEncoding::kUtf8, Sjis("山\n")},
      {"AnotherMarkIsText", kBomLe + "a\n", TextEncoding::kShiftJis, ByteString({0xFF, 0xFE}) + "a{!}\n"},
      // EUC-JP is read in whole lines under either rule; a line with a byte
      // that is no EUC-JP is marked, the lines around it read.
      {"EucJp", ByteString({0xA4, 0xA2, ' ', '/', 0xB0, 0xA6, '/', '\n'}) + std::string(100, 'a') + "\n",
       TextEncoding::kEucJp, Sjis("あ /愛/\n") + std::string(100, 'a') + "\n"},
      {"NoEucJp", ByteString({'a', '\n', 0xA4, 0x41, '\n', 'b', '\n'}), TextEncoding::kEucJp, "a\nA{!}\nb\n"},
  };
  for (const Case& c : cases) {
    for (LineRule rule : {kWhole, kDos}) {
      if (rule.cut == LineRule::kDosText && c.forced != TextEncoding::kEucJp) continue;
      Read r = ReadAll(c.bytes, rule, c.forced);
      EXPECT_EQ(r.encoding, c.forced) << c.name;
      EXPECT_EQ(Joined(r.lines), c.text) << c.name;
      EXPECT_EQ(r.last, ReadResult::kEnd) << c.name;
    }
  }
}

// Bytes that are no text of the file's encoding mark the line they are on
// and are left out of its text; the lines after it read as ever.
TEST(TextReaderTest, BadTextMarksItsLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<std::string> pieces;  // by the DOS rules, where they differ
  } cases[] = {
      {"BrokenUtf8AfterItsMark", kBomUtf8 + "a\nb\n" + ByteString({0xFF}) + "c\nd", {"a\n", "b\n", "c{!}\n", "d"}, {}},
      {"Utf8CutByTheLineEnd", kBomUtf8 + "a" + ByteString({0xE3, 0x81}) + "\nb\n", {"a{!}\n", "b\n"}, {}},
      {"Utf8CutShortAfterItsMark", kBomUtf8 + "a\n" + ByteString({0xE3, 0x81}), {"a\n", "{!}"}, {}},
      {"LoneLowSurrogate", kBomLe + Utf16("a\n", true) + ByteString({0x00, 0xDC}), {"a\n", "{!}"}, {}},
      {"HighSurrogateAlone", kBomBe + ByteString({0xD8, 0x00, 0x00, 0x41, 0x00, 0x0A, 0x00, 0x62}),
       {"A{!}\n", "b"}, {}},
      {"OddLastByte", kBomLe + Utf16("a\nb\n", true) + "x", {"a\n", "b\n", "{!}"}, {}},
      // Shift-JIS: a byte that begins no character, or a lead byte that the
      // line end cuts; a second byte may be any.
      {"ShiftJis80", Sjis("ｱｲ,愛") + ByteString({0x80}) + "\nb\n", {Sjis("ｱｲ,愛") + "\x80{!}\n", "b\n"}, {}},
      {"ShiftJisA0AndFD", Sjis("ｱ,") + ByteString({0xA0, 0xFD}) + "\n", {Sjis("ｱ,") + "\xA0\xFD{!}\n"}, {}},
      {"ShiftJisLeadCut", Sjis("ｱ,亜") + ByteString({0x88}) + "\r\nb", {Sjis("ｱ,亜") + "\x88{!}\n", "b"}, {}},
      {"ShiftJisLeadAtTheEnd", Sjis("ｱ,") + ByteString({0x88}), {Sjis("ｱ,") + "\x88{!}"}, {}},
      {"ShiftJisSecondBytes", Sjis("ｱ,") + ByteString({0x88, 0x80, 0x88, 0xFC}) + "\n",
       {Sjis("ｱ,") + ByteString({0x88, 0x80, 0x88, 0xFC}) + "\n"}, {}},
      // A code that the 79 bytes of a piece cut is no fault.
      {"ShiftJisCodeAcrossPieces", Sjis("ｱ,") + std::string(76, 'x') + Sjis("亜") + "\n",
       {Sjis("ｱ,") + std::string(76, 'x') + Sjis("亜") + "\n"},
       {Sjis("ｱ,") + std::string(76, 'x') + "\x88", "\x9F\n"}},
  };
  for (const Case& c : cases) {
    for (LineRule rule : {kWhole, kDos}) {
      const bool shift_jis = std::string(c.name).starts_with("ShiftJis");
      Read r = ReadAll(c.bytes, rule, shift_jis ? Forced(TextEncoding::kShiftJis) : Forced());
      const auto& want = rule.cut == LineRule::kDosText && !c.pieces.empty() ? c.pieces : c.lines;
      EXPECT_EQ(r.lines, want) << c.name << (rule.cut == LineRule::kDosText ? " pieces" : "");
      EXPECT_EQ(r.last, ReadResult::kEnd) << c.name;
    }
  }
}

TEST(TextReaderTest, LineOfEachLine) {
  for (LineRule rule : {kWhole, kDos}) {
    Read r = ReadAll(std::string("a\n\nb\r\nc"), rule);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"a\n", "\n", "b\n", "c"}));
    EXPECT_EQ(r.numbers, (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST(TextReaderTest, AFileThatCannotBeReadTwiceIsJudgedByItsFirstBlock) {
  const std::string block(8192, 'a');
  PipeFileSystem pipe;
  Read r = ReadAll(pipe, "山\n" + block + ByteString({0xFF}) + "\nb\n");
  EXPECT_EQ(r.encoding, TextEncoding::kUtf8);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1], std::string(kMaxLineBytes, 'a') + "{+}\n");  // cut short, before the bad byte
  EXPECT_EQ(r.last, ReadResult::kEnd);
  std::string japanese;
  while (japanese.size() < 9000) japanese += "あいうえお\n";
  r = ReadAll(pipe, japanese + ByteString({0xFF}) + "\n");
  EXPECT_EQ(r.encoding, TextEncoding::kUtf8);
  EXPECT_EQ(r.lines.back(), "{!}\n");
  FakeFileSystem file;  // a file that can be read twice is judged whole
  EXPECT_EQ(ReadAll(file, japanese + ByteString({0xFF}) + "\n").encoding, TextEncoding::kUtf8);
  EXPECT_EQ(ReadAll(file, japanese).encoding, TextEncoding::kUtf8);
  r = ReadAll(pipe, Sjis("山\n") + block);
  EXPECT_EQ(r.encoding, TextEncoding::kShiftJis);
  // A character cut by the end of the block is no reason to doubt it.
  const std::string cut = "山\n" + std::string(1996, 'a') + "\n" + std::string(6190, 'a') + "山";
  r = ReadAll(pipe, cut);
  EXPECT_EQ(r.encoding, TextEncoding::kUtf8);
  EXPECT_EQ(Joined(r.lines), Sjis("山\n") + std::string(1996, 'a') + "\n" + std::string(kMaxLineBytes, 'a') + "{+}");
  EXPECT_EQ(r.last, ReadResult::kEnd);
}

// Standard input gives what each read has, a pipe a few bytes at a time: it
// is judged, as a pipe is, by a whole first block, not by its first read.
TEST(TextReaderTest, StandardInputIsReadInWholeBlocks) {
  class Trickle : public con::Source {
   public:
    explicit Trickle(std::string bytes) : bytes_(std::move(bytes)) {}
    long Read(std::span<std::uint8_t> buf) override {
      if (at_ == bytes_.size() || buf.empty()) return 0;
      buf[0] = static_cast<std::uint8_t>(bytes_[at_++]);
      return 1;
    }

   private:
    std::string bytes_;
    std::size_t at_ = 0;
  };
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::string text;  // the lines, Shift-JIS
  } cases[] = {
      {"ab," + Sjis("愛\n"), TextEncoding::kShiftJis, "ab," + Sjis("愛\n")},
      {"ab,愛\n", TextEncoding::kUtf8, "ab," + Sjis("愛\n")},
      {kBomLe + ByteString({'a', 0, '\n', 0}), TextEncoding::kUtf16Le, "a\n"},
  };
  for (const Case& c : cases) {
    Trickle input(c.bytes);
    TextReader reader(input, kWhole);
    ASSERT_TRUE(reader.Start());
    EXPECT_EQ(reader.Encoding(), c.encoding) << c.text;
    std::vector<std::string> lines;
    TextLine line;
    ReadResult r;
    while ((r = reader.Next(line)) == ReadResult::kLine) lines.push_back(Shown(line, reader.Encoding()));
    EXPECT_EQ(r, ReadResult::kEnd) << c.text;
    EXPECT_EQ(Joined(lines), c.text);
  }
}

// A read or a seek that fails is a failure of the file, not its end.
TEST(TextReaderTest, ReadAndSeekErrors) {
  const std::string big = [] {
    std::string s;
    while (s.size() < 20000) s += "abc,def\n";
    return s;
  }();
  struct Case {
    const char* name;
    std::string bytes;
    int fail_read_at;
    bool fail_seek;
    bool started;
    ReadResult last;
  } cases[] = {
      {"AtTheStart", "a\n", 0, false, false, ReadResult::kLine},
      {"WhileJudgingTheWholeFile", big, 1, false, false, ReadResult::kLine},
      {"WhileReadingShiftJis", Sjis("山") + big, 4, false, true, ReadResult::kReadError},
      {"WhileReadingUtf8", big, 4, false, true, ReadResult::kReadError},
      {"SeekOfAFile", "a,b\n", -1, true, false, ReadResult::kLine},
  };
  for (const Case& c : cases) {
    for (LineRule rule : {kWhole, kDos}) {
      FakeFileSystem fs;
      fs.fail_read_at = c.fail_read_at;
      fs.fail_seek = c.fail_seek;
      Read r = ReadAll(fs, c.bytes, rule);
      EXPECT_EQ(r.started, c.started) << c.name;
      EXPECT_EQ(r.last, c.last) << c.name;
    }
  }
}

// Whole lines: LF, CR LF or a carriage return alone ends one, Ctrl-Z is a
// character like the others, and a line longer than kMaxLineBytes is handed
// out as its start, marked, without being kept whole.
TEST(TextReaderTest, WholeLines) {
  using V = std::vector<std::string>;
  const std::string x100(100, 'x'), y20000(20000, 'y'), y_start(kMaxLineBytes, 'y');
  // A carriage return at the end of the first block, its line feed in the next.
  std::string across;
  V across_lines;
  while (across.size() + 10 < 8191) {
    across += "abcdefghi\n";
    across_lines.push_back("abcdefghi\n");
  }
  const std::string last(8191 - across.size(), 'z');
  across += last + "\r\nend";
  across_lines.push_back(last + "\n");
  across_lines.push_back("end");
  struct Case {
    std::string bytes;
    V lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\nc", {"a\n", "b\n", "c"}},
      {"a\rb\rc", {"a\n", "b\n", "c"}},  // an old Mac's line ends
      {"a\rb\r\n\r\r\n", {"a\n", "b\n", "\n", "\n"}},
      {"a\n\r", {"a\n", "\n"}},
      {"a\r\r\n\n", {"a\n", "\n", "\n"}},
      {"a\x1A" "b\n", {"a\x1A" "b\n"}},
      {std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
      {x100 + "\r\n" + y20000 + "\r\nz", {x100 + "\n", y_start + "{+}\n", "z"}},
      {y20000, {y_start + "{+}"}},
      {across, across_lines},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes).lines, c.lines) << c.bytes.substr(0, 20);
    EXPECT_EQ(ReadAll(kBomLe + Utf16(c.bytes, true)).lines, c.lines) << c.bytes.substr(0, 20);
    EXPECT_EQ(ReadAll(c.bytes, kWhole, TextEncoding::kShiftJis).lines, c.lines) << c.bytes.substr(0, 20);
  }
}

// What Shift-JIS does not hold of a converted line is handed on beside it:
// before the line's first separator a character is taken as a reading, so
// that ゔ is ヴ there.
TEST(TextReaderTest, ConvertedLinesMarkWhatShiftJisDoesNotHold) {
  struct Case {
    const char* name;
    std::string utf8;
    LineRule rule;
    std::vector<std::string> lines;
  } cases[] = {
      {"VuInAReading", "ゔぁ\tゔ\n", kWhole, {"{=3094}" + Sjis("ヴぁ\t") + "{3094}\n"}},
      {"VuAfterAComma", "ゔ,ゔ\tゔ\n", kWhole, {"{=3094}" + Sjis("ヴ,") + "{=3094}" + Sjis("ヴ\t") + "{3094}\n"}},
      {"NoSeparator", "ゔ,ゔ\n", kWhole, {"{=3094}" + Sjis("ヴ,") + "{=3094}" + Sjis("ヴ\n")}},
      {"Hangul", "かん\t한국\n", kWhole, {Sjis("かん\t") + "{D55C}{AD6D}\n"}},
      {"TagCharacters", "\U000E0041あ\t\U000E0042\n", kWhole, {"{-E0041}" + Sjis("あ\t") + "{-E0042}\n"}},
      {"Notation", "あ\t\U000F8790\n", kWhole, {ByteString({0x82, 0xA0, '\t', 0x87, 0x90, '\n'})}},
      {"OnlyWhatIsNotHeld", "한", kWhole, {"{D55C}"}},
      {"PiecesVuInTheReading", "ゔぁいおりん,ヴァイオリン\n", kDos, {"{=3094}" + Sjis("ヴぁいおりん,ヴァイオリン\n")}},
      {"PiecesVuInTheWrittenForm", "あ,亜\nゔ,ゔ\n", kDos, {Sjis("あ,亜\n"), "{=3094}" + Sjis("ヴ,") + "{3094}\n"}},
      {"PiecesHangul", "い,胃\nかん,한\n", kDos, {Sjis("い,胃\n"), Sjis("かん,") + "{D55C}\n"}},
      {"PiecesNotation", "あ,\U000F8790\n", kDos, {ByteString({0x82, 0xA0, ',', 0x87, 0x90, '\n'})}},
      {"PiecesOnlyWhatIsNotHeld", "\U000E0041", kDos, {"{-E0041}"}},
      // Each piece has a reading of its own, and what is not held is where
      // it stands, whichever piece that is.
      {"SecondPiece", std::string(79, 'x') + "ゔ,ゔ한\n", kDos,
       {std::string(79, 'x'), "{=3094}" + Sjis("ヴ,") + "{3094}{D55C}\n"}},
      {"AtTheEndOfAPiece", std::string(78, 'x') + "한,a\n", kDos, {std::string(78, 'x') + "{D55C},", "a\n"}},
  };
  for (const Case& c : cases) {
    for (const std::string& bytes : {kBomUtf8 + c.utf8, kBomBe + Utf16(c.utf8, false)}) {
      Read r = ReadAll(bytes, c.rule);
      EXPECT_EQ(r.lines, c.lines) << c.name;
      EXPECT_EQ(r.last, ReadResult::kEnd) << c.name;
    }
  }
}

// The part of a line that a field covers owns the characters that stand at
// either of its ends, so a field owns what stands before the separator
// after it.
TEST(TextReaderTest, PartsOwnWhatStandsInThem) {
  const std::string text = "ab\tcd\t";
  const Unheld unheld[] = {{0, 0x1F600, Unheld::kNoForm},
                           {2, 0xE0041, Unheld::kDropped},
                           {3, 0xD55C, Unheld::kNoForm},
                           {6, 0xE0042, Unheld::kDropped}};
  const TextLine line{text, unheld, 1, false, {}};
  struct Case {
    std::string_view of;
    std::size_t first, count;
    bool no_form, empty;
  } cases[] = {
      {std::string_view(text).substr(0, 2), 0, 2, true, false},
      {std::string_view(text).substr(3, 2), 2, 1, true, false},
      {std::string_view(text).substr(6, 0), 3, 1, false, false},
      {std::string_view(text).substr(2, 0), 1, 1, false, false},
      {std::string_view(text).substr(5, 0), 4, 0, false, true},
      {std::string_view(), 0, 0, false, true},  // a field the line lacks
  };
  for (const Case& c : cases) {
    const TextPart part = line.Part(c.of);
    EXPECT_EQ(part.text, c.of);
    ASSERT_EQ(part.unheld.size(), c.count) << c.first;
    if (c.count > 0) {
      EXPECT_EQ(part.unheld.data(), unheld + c.first);
      EXPECT_EQ(part.begin, static_cast<std::size_t>(c.of.data() - text.data()));
    }
    EXPECT_EQ(part.HasNoForm(), c.no_form) << c.first;
    EXPECT_EQ(part.empty(), c.empty) << c.first;
  }
}

// ---------------------------------------------------------------------------
// The DOS text mode

std::vector<std::string> Pieces(const std::string& bytes, ReadResult* last = nullptr, FakeFileSystem* fs = nullptr) {
  FakeFileSystem disk;
  Read r = ReadAll(fs ? *fs : disk, bytes, kDos);
  if (last) *last = r.last;
  return r.lines;
}

TEST(TextReaderTest, DosTextMode) {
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
      {x79 + "\r\n", {x79, "\n"}},
      {"a,b\r", {"a,b"}},  // a CR that ends the file ends no line
      {std::string(200, 'w'), {std::string(79, 'w'), std::string(79, 'w'), std::string(42, 'w')}},
      // A NUL byte is a byte like any other here: it ends neither the piece
      // nor the file (the piece's text ends there, RegFile_SplitLine).
      {std::string("\0a,b\nc,d\n", 9), {std::string("\0a,b\n", 5), "c,d\n"}},
      {std::string("a\0,b\nc,d\n", 9), {std::string("a\0,b\n", 5), "c,d\n"}},
      {x79 + std::string("\0,b\nc,d\n", 8), {x79, std::string("\0,b\n", 4), "c,d\n"}},
  };
  for (const Case& c : cases) {
    ReadResult last = ReadResult::kLine;  // until the reading says otherwise
    EXPECT_EQ(Pieces(c.bytes, &last), c.pieces) << c.bytes;
    EXPECT_EQ(last, ReadResult::kEnd) << c.bytes;
  }
}

// The file is read in blocks: pieces, CR LF and the 79-byte rule hold across
// their edges, wherever an edge falls.
TEST(TextReaderTest, DosTextModeAcrossBlocks) {
  for (std::size_t lead = 0; lead < 6; ++lead) {
    std::string bytes(lead, ','), want_first(lead, ',');
    std::vector<std::string> want;
    for (int i = 0; i < 3000; ++i) {
      std::string line = std::to_string(i) + ",x" + std::string(static_cast<std::size_t>(i % 90), 'y');
      bytes += line + "\r\n";
      for (std::size_t at = 0; at <= line.size(); at += kDosPieceBytes) {
        std::string piece = (i == 0 ? want_first : "") + line.substr(at, kDosPieceBytes);
        if (at + kDosPieceBytes > line.size()) piece += "\n";
        want.push_back(piece);
        if (i == 0) want_first.clear();
      }
    }
    bytes += "\x1A" "after,the end\n";
    ReadResult last = ReadResult::kLine;  // until the reading says otherwise
    std::vector<std::string> got = Pieces(bytes, &last);
    ASSERT_EQ(got.size(), want.size()) << lead;
    EXPECT_EQ(got, want) << lead;
    EXPECT_EQ(last, ReadResult::kEnd) << lead;
  }
}

TEST(TextReaderTest, ReadErrorInAPieceIsReported) {
  FakeFileSystem fs;
  fs.fail_read_at = 2;  // the block after the first, inside the piece (the judging took the first block alone)
  ReadResult last = ReadResult::kLine;  // until the reading says otherwise
  EXPECT_EQ(Pieces(Sjis("山,b"), &last, &fs), std::vector<std::string>{});
  EXPECT_EQ(last, ReadResult::kReadError);
}

// The same words in every encoding a word file comes in read as the same
// Shift-JIS pieces; the DOS text rules apply to the converted text.
TEST(TextReaderTest, EveryEncodingGivesTheSamePieces) {
  const std::string text = "やまだ,山田,固苗字\r\nｱｲ,愛\n#\x1A,x\n";
  const std::vector<std::string> pieces = {Sjis("やまだ,山田,固苗字\n"), Sjis("ｱｲ,愛\n"), "#"};
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ShiftJis", Sjis(text)},
      {"Utf8", text},
      {"Utf8WithMark", kBomUtf8 + text},
      {"Utf16LeWithMark", kBomLe + Utf16(text, true)},
      {"Utf16BeWithMark", kBomBe + Utf16(text, false)},
      {"Utf16Le", Utf16(text, true)},
      {"Utf16Be", Utf16(text, false)},
  };
  for (const Case& c : cases) {
    ReadResult last = ReadResult::kLine;  // until the reading says otherwise
    EXPECT_EQ(Pieces(c.bytes, &last), pieces) << c.name;
    EXPECT_EQ(last, ReadResult::kEnd) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Rewind

// Read by one rule for a while and rewound, a text reads by the other as if
// from the start, however far it was read first: from the bytes kept in
// memory, then on from the file, a pipe too.
TEST(TextReaderTest, RewindReadsTheTextAgainByAnotherRule) {
  std::string utf8, katakana;  // ゔ, which Shift-JIS lacks, and ヴ
  for (int i = 0; i < 1500; ++i) {
    const std::string rest = "ぁ" + std::to_string(i) + ",\t" + std::string(i % 100, 'x') + "\r\n";
    utf8 += "ゔ" + rest;
    katakana += "ヴ" + rest;
  }
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ShiftJis", Sjis(katakana)},
      {"Utf8", utf8},
      {"Utf8WithMark", kBomUtf8 + utf8},
      {"Utf16", kBomLe + Utf16(utf8, true)},
  };
  for (const Case& c : cases) {
    for (bool pipe : {false, true}) {
      PipeFileSystem pipe_fs;
      FakeFileSystem file_fs;
      FakeFileSystem& fs = pipe ? pipe_fs : file_fs;
      for (LineRule first : {kWhole, kDos}) {
        const LineRule then = first.cut == LineRule::kDosText ? kWhole : kDos;
        const std::vector<std::string> want = ReadAll(fs, c.bytes, then).lines;
        ASSERT_GE(want.size(), 1500u) << c.name;
        for (std::size_t before : {std::size_t{0}, std::size_t{1}, std::size_t{700}, std::size_t{5000}}) {
          FileSystemScope scope(fs);
          FileHandle file(File_Open("T", kFileRead));
          TextReader reader(file.get(), first);
          ASSERT_TRUE(reader.Start(std::nullopt, true)) << c.name;
          TextLine line;
          for (std::size_t n = 0; n < before && reader.Next(line) == ReadResult::kLine; ++n) {
          }
          reader.Rewind(then);
          std::vector<std::string> got;
          std::vector<int> numbers;
          ReadResult r;
          while ((r = reader.Next(line)) == ReadResult::kLine) {
            got.push_back(Shown(line, reader.Encoding()));
            numbers.push_back(line.number);
          }
          EXPECT_EQ(r, ReadResult::kEnd) << c.name << " " << before;
          EXPECT_EQ(got, want) << c.name << " " << before << (pipe ? " pipe" : "");
          EXPECT_EQ(numbers.front(), 1) << c.name;
        }
      }
    }
  }
}

}  // namespace
