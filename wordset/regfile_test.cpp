#include "wordset/regfile.h"
#include "wordset/regfile_testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/report.h"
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

// A word kept for the merge comes back as it was read, whether its stored
// forms are its texts as the file has them (kept once) or others.
TEST(RegFileWordTest, ViewGivesBackTheWordRead) {
  const std::string kana = Sjis("ﾔﾏﾀﾞ"), word = Sjis("山田");
  const std::string kana_read = Sjis("やまだ"), word_read = Sjis("ﾔﾏﾀﾞ");
  struct Case {
    std::string_view kana_read, word_read, kana, word;
  } cases[] = {
      {kana, word, kana, word},            // both stored already
      {kana_read, word, kana, word},       // the reading folded
      {kana, word_read, kana, word},       // the written form stored otherwise
      {kana_read, word_read, kana, word},  // both
  };
  std::string texts = "earlier";
  std::vector<RegFileWord> kept;
  for (const Case& c : cases)
    kept.emplace_back(ReadWord{UWView(c.kana, c.word, 0x0102, kPositionPending), {7, 1}, c.kana_read, c.word_read},
                      texts);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const ReadWord w = kept[i].View(texts);
    EXPECT_EQ(w.kana_read, cases[i].kana_read) << i;
    EXPECT_EQ(w.word_read, cases[i].word_read) << i;
    EXPECT_EQ(w.uw.Kana, cases[i].kana) << i;
    EXPECT_EQ(w.uw.Word, cases[i].word) << i;
    EXPECT_EQ(w.uw.Code, 0x0102) << i;
    EXPECT_EQ(w.origin.line, 7) << i;
  }
}

// The file-style listing's first line, exactly and every character held
// as itself, is the header that f and i pass over without a word.
TEST(RegFileIsHeaderTest, OnlyTheListingsFirstLine) {
  const std::string header(RegFile_Header());
  ASSERT_FALSE(header.empty());
  ASSERT_FALSE(header.ends_with('\n'));
  const Unheld vu[] = {{header.size(), 0x3094, Unheld::kNoForm}};
  struct {
    const char* name;
    std::string text;
    std::span<const Unheld> unheld;
    bool is_header;
  } cases[] = {
      {"the header", header, {}, true},
      {"with its line end", header + "\n", {}, false},
      {"a space after it", header + " ", {}, false},
      {"cut short", header.substr(0, header.size() - 2), {}, false},
      {"a character after it that Shift-JIS lacks", header, vu, false},
      {"empty", "", {}, false},
  };
  for (const auto& c : cases) {
    TextLine line;
    line.text = c.text;
    line.unheld = c.unheld;
    EXPECT_EQ(RegFile_IsHeader(line), c.is_header) << c.name;
  }
}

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

// A reading in stored form is answered as it is, without a copy; any other
// as the setter stores it, or refused as it refuses it; and one that leaves
// no character is refused, as no bucket holds it.
TEST(RegFileStoredKanaTest, AsTheSetterStoresIt) {
  for (const std::string& text : {Sjis("ﾔﾏﾀﾞ"), Sjis("やまだ"), std::string("ab1"), Sjis("ﾝｱ"), std::string(),
                                  std::string(17, 'A')}) {
    auto by_setter = UW_New();
    const bool set = UW_SetKana(*by_setter, text).ok() && !by_setter->Kana->empty();
    char buffer[kMaxKanaBytes];
    const StoredText stored = RegFile_StoredKana(TextPart{text, {}, 0}, buffer);
    ASSERT_EQ(static_cast<bool>(stored), set) << text;
    if (!set) {
      EXPECT_NE(stored.refusal.reason, Reason::kNone) << text;
      continue;
    }
    const std::string_view got = stored.form;
    EXPECT_EQ(got, *by_setter->Kana) << text;
    if (got == text) {
      EXPECT_EQ(got.data(), text.data()) << "copied: " << text;
    }
  }
}

// A word typed on the desktop console, converted and stored as commands a
// and d store it, is refused for the reasons a word file's field is, with
// what the reason names: the length of a reading, the code point Shift-JIS
// lacks, the character no reading holds or begins with.
enum class TypedField { kReading, kWrittenForm, kAbbreviation };

TEST(RegFileTypedTextTest, ReasonsAndWhatTheyName) {
  struct {
    std::string typed;  // UTF-8
    TypedField what;
    std::optional<Reason> reason;
    long number = 0;
    std::string ch = {};  // Shift-JIS
  } cases[] = {
      {"やまだ", TypedField::kReading, std::nullopt},
      {"ゔぁ", TypedField::kReading, std::nullopt},
      {"山田", TypedField::kWrittenForm, std::nullopt},
      {"固名字", TypedField::kAbbreviation, std::nullopt},
      {"んが", TypedField::kReading, Reason::kKanaFirst, 0, Sjis("ん")},
      {"あ漢字", TypedField::kReading, Reason::kKanaChar, 0, Sjis("漢")},
      {"a-b", TypedField::kReading, Reason::kKanaChar, 0, "-"},
      {"あいうえおかきくけこさしすせそたち", TypedField::kReading, Reason::kKanaLong, 17},
      {"がぎぐげござじずぜ", TypedField::kReading, Reason::kKanaLong, 18},  // each voiced kana two bytes
      {"すし🍣", TypedField::kReading, Reason::kNoShiftJis, 0x1F363},
      {"한", TypedField::kWrittenForm, Reason::kNoShiftJis, 0xD55C},
      {"한", TypedField::kAbbreviation, Reason::kNoShiftJis, 0xD55C},
      {"", TypedField::kReading, Reason::kKanaEmpty},
      {"", TypedField::kWrittenForm, Reason::kWordEmpty},
      {"一二三四五六七八九十一二三四五六七", TypedField::kWrittenForm, Reason::kWordLong},
      {ByteString({0xFF}), TypedField::kReading, Reason::kNotUtf8},
      {Sjis("あ"), TypedField::kWrittenForm, Reason::kNotUtf8},
  };
  for (const auto& c : cases) {
    std::string sjis;
    Refusal r = RegFile_TypedText(c.typed, c.what == TypedField::kReading, sjis);
    UW uw;
    if (!r && c.what == TypedField::kReading) r = UW_SetKana(uw, sjis, KanaFor::kRegister).refusal;
    if (!r && c.what == TypedField::kWrittenForm) r = UW_SetWord(uw, sjis).refusal;
    ASSERT_EQ(static_cast<bool>(r), c.reason.has_value()) << c.typed;
    if (!r) continue;
    EXPECT_EQ(r.reason, *c.reason) << c.typed;
    EXPECT_EQ(r.number, c.number) << c.typed;
    EXPECT_EQ(sjis.substr(r.at, r.size), c.ch) << c.typed;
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
    for (const UWView& uw : UWS_AllWords(*set_)) {
      char code[8];
      std::snprintf(code, sizeof code, "%04x", uw.Code);
      out.push_back(std::string(uw.Kana) + "," + std::string(uw.Word) + "," + code);
    }
    return out;
  }
  // RegFile_Read's answer: whether it read the whole file.
  bool Read() {
    EXPECT_TRUE(RegFile_New(path_, reader_).ok());
    status_ = RegFile_Read(*reader_, *set_);
    return status_.ok();
  }
  // Line, reason and field of each refusal and note.
  using Record = std::tuple<int, Reason, std::string>;
  std::vector<Record> Records() const {
    std::vector<Record> out;
    for (const LineRecord& r : reader_->records) out.emplace_back(r.origin.line, r.refusal.reason, r.field.text);
    return out;
  }
  // Line, reading and written form of each word registered already.
  using Duplicate = std::tuple<int, std::string, std::string>;
  std::vector<Duplicate> Duplicates() const {
    std::vector<Duplicate> out;
    for (const FileWord& d : reader_->duplicates) out.emplace_back(d.origin.line, d.kana_read.text, d.word_read.text);
    return out;
  }
  // The failure as its catalogue line says it on the console of `mode`.
  std::string Failure(con::Mode mode = con::Mode::kDos) const {
    ConsoleCapture cap;
    Host_Get().mode = mode;
    Report(status_, path_);
    return cap.err;
  }
  std::string path_;
  std::unique_ptr<UWS> set_;
  std::unique_ptr<RegFile> reader_;
  Status status_;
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
  EXPECT_TRUE(Read());
  // Stored written forms: 愛 88A4 and 藍 9795; ｶﾞｯｺｳ's 学校.
  EXPECT_EQ(Words(), (std::vector<std::string>{kAi + "," + kLove + ",8002",
                                               kAi + "," + kIndigo + ",0000",
                                               kGakko + "," + kSchool + ",0000"}));
  EXPECT_EQ(Records(), (std::vector<Record>{{5, Reason::kKanaFirst, Sjis("ﾝｱ")},
                                            {6, Reason::kWordEmpty, ""},
                                            {7, Reason::kNotPosName, "xyz"}}));
  EXPECT_EQ(Duplicates(), std::vector<Duplicate>{});
  EXPECT_EQ(reader_->added, 3);
  EXPECT_EQ(reader_->refused, 2);
  EXPECT_EQ(cap.out + cap.err, "");  // the reader says nothing
}

// A word read from the file gets the built-in position of its reading when
// the set is asked for it (the reader leaves it to the set).
TEST_F(RegFileReadTest, WordsGetTheirReadingsPositions) {
  Write(kAi + "," + kLove + "\r\n" + kGakko + "," + kSchool + "\r\n");
  ASSERT_TRUE(Read());
  ASSERT_EQ(UWS_GetCount(*set_), 2);
  for (const UWView& uw : UWS_AllWords(*set_)) EXPECT_EQ(uw.Position, Rom_Position(uw.Kana));
}

// A word that is there already, from the dictionary or from a line before,
// stops the reading at once, with its line and its text as in the file;
// read on past it, every one is found.
TEST_F(RegFileReadTest, DuplicateStopsAtOnceAndIsNamed) {
  const std::string x68(68, 'x');  // makes the line's first piece 79 bytes
  struct Case {
    const char* name;
    bool registered;  // ｱｲ 愛 is in the set before the file is read
    std::string file;
    int line;
    std::string kana;  // as the file has it
    std::size_t words;       // in the set afterwards
    std::vector<Record> records;
  };
  const Case cases[] = {
      {"repeated in the file", false,
       kAi + "," + kLove + "\n" + kGakko + "," + kSchool + "\n" + kAi + "," + kLove + "\n" + Sjis("ﾔﾏﾀﾞ,山田\n"),
       3, kAi, 2, {}},
      {"registered, typed in hiragana", true, kGakko + "," + kSchool + "\n" + Sjis("あい,") + kLove + "\n",
       2, Sjis("あい"), 2, {}},
      {"in the second piece of a long line", true,
       kGakko + "," + kSchool + "," + x68 + kAi + "," + kLove + "\n", 1, kAi, 2,
       {{1, Reason::kNotPosName, x68}}},
  };
  for (const Case& c : cases) {
    set_ = UWS_New();
    if (c.registered) {
      auto uw = UW_New();
      ASSERT_TRUE(UW_SetKana(*uw, kAi) && UW_SetWord(*uw, kLove));
      ASSERT_TRUE(UWS_AddItem(*set_, *uw));
    }
    Write(c.file);
    EXPECT_FALSE(Read()) << c.name;
    EXPECT_EQ(status_.kind, Status::kRefused) << c.name;
    // The lines before the duplicate were added; the one after it was not read.
    EXPECT_EQ(Words().size(), c.words) << c.name;
    EXPECT_EQ(Records(), c.records) << c.name;
    EXPECT_EQ(Duplicates(), (std::vector<Duplicate>{{c.line, c.kana, kLove}})) << c.name;
  }
}

TEST_F(RegFileReadTest, ReadOnPastDuplicatesFindsEveryOne) {
  auto uw = UW_New();
  ASSERT_TRUE(UW_SetKana(*uw, kAi) && UW_SetWord(*uw, kLove));
  ASSERT_TRUE(UWS_AddItem(*set_, *uw));
  Write(Sjis("あい,") + kLove + "\n" +                        // registered already
        kGakko + "," + kSchool + "\n" +                       // new
        Sjis("ﾝｱ,") + kLove + "\n" +                          // refused
        kGakko + "," + kSchool + "\n" +                       // earlier in the file
        kAi + "," + kLove + "," + Sjis("無指定") + "\n" +      // the same word as line 1
        kAi + "," + kIndigo + "\n");                          // new
  ASSERT_TRUE(RegFile_New(path_, reader_).ok());
  reader_->every_duplicate = true;
  status_ = RegFile_Read(*reader_, *set_);
  EXPECT_EQ(status_.kind, Status::kRefused);
  EXPECT_EQ(Duplicates(), (std::vector<Duplicate>{{1, Sjis("あい"), kLove}, {4, kGakko, kSchool}, {5, kAi, kLove}}));
  EXPECT_EQ(Records(), (std::vector<Record>{{3, Reason::kKanaFirst, Sjis("ﾝｱ")}}));
  EXPECT_EQ(reader_->added, 2);
  EXPECT_EQ(reader_->refused, 1);
}

// Command f reads its file into a set of its own before it reads the
// dictionary, then merges: the merge answers what reading the file into the
// dictionary's set would have answered, with the same words, duplicates,
// records and counts, whether the reading stops at the first duplicate or
// reads on, and whatever stopped it.
TEST_F(RegFileReadTest, MergeAfterTheDictionaryIsAsReadingIntoIt) {
  const std::string registered = Sjis("あい,") + kLove + "\n";  // the dictionary holds ｱｲ 愛
  const std::string refused = Sjis("ﾝｱ,") + kLove + "\n";
  const std::string note = kGakko + "," + kSchool + ",xyz\n";
  const std::string indigo = kAi + "," + kIndigo + "\n";
  const std::string utf8_mark = ByteString({0xEF, 0xBB, 0xBF});
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"NoDuplicate", refused + note + indigo},
      {"RegisteredAfterRecords", refused + note + registered + refused + indigo},
      {"RegisteredFirst", registered + refused + indigo + refused},
      {"TwiceInTheFile", indigo + refused + indigo + note + refused},
      {"RegisteredAfterTwiceInTheFile", indigo + indigo + refused + registered + refused},
      {"TwiceInTheFileAfterRegistered", note + registered + note + refused},
      {"NoteOnTheDuplicatesLine", refused + kAi + "," + kLove + ",xyz\n" + refused},
      {"BadLines", "\x80,x\n" + indigo + registered + "\xFF\n" + refused},
      {"NoShiftJisFormAfterRegistered", utf8_mark + "ｱｲ,愛\nはん,한\nいぬ,犬\n"},
      {"NoShiftJisFormBeforeRegistered", utf8_mark + "はん,한\nｱｲ,愛\nいぬ,犬\n"},
      {"Empty", ""},
  };
  for (const Case& c : cases) {
    for (bool every : {false, true}) {
      const std::string name = std::string(c.name) + (every ? " every" : " first");
      Write(c.file);
      auto dictionary = [] {
        std::unique_ptr<UWS> set = UWS_New();
        auto uw = UW_New();
        EXPECT_TRUE(UW_SetKana(*uw, kAi) && UW_SetWord(*uw, kLove));
        EXPECT_TRUE(UWS_AddItem(*set, *uw));
        return set;
      };
      // Straight into the dictionary's set.
      set_ = dictionary();
      ASSERT_TRUE(RegFile_New(path_, reader_).ok());
      reader_->every_duplicate = every;
      const Status direct = RegFile_Read(*reader_, *set_);
      const std::vector<std::string> words = Words();
      const std::vector<Record> records = Records();
      const std::vector<Duplicate> duplicates = Duplicates();
      const int added = reader_->added, refused_lines = reader_->refused;
      // Into a set of its own, then merged.
      std::unique_ptr<UWS> own = UWS_New();
      ASSERT_TRUE(RegFile_New(path_, reader_).ok());
      reader_->every_duplicate = every;
      const Status read = RegFile_Read(*reader_, *own);
      set_ = dictionary();
      const Status merged = RegFile_Merge(*reader_, read, *set_);
      EXPECT_EQ(merged.kind, direct.kind) << name;
      EXPECT_EQ(merged.code, direct.code) << name;
      EXPECT_EQ(merged.number, direct.number) << name;
      EXPECT_EQ(Words(), words) << name;
      EXPECT_EQ(Records(), records) << name;
      EXPECT_EQ(Duplicates(), duplicates) << name;
      EXPECT_EQ(reader_->added, added) << name;
      EXPECT_EQ(reader_->refused, refused_lines) << name;
    }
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
    EXPECT_TRUE(Read()) << c.name;
    EXPECT_EQ(Words(), std::vector<std::string>{kGakko + "," + kSchool + ",0000"}) << c.name;
    EXPECT_EQ(Records(), std::vector<Record>{}) << c.name << ": no refusal of what follows the NUL";
  }
}

// The desktop console says the system's reason: the file is not there, or
// is a folder.
TEST_F(RegFileReadTest, CannotOpen) {
  EXPECT_FALSE(Read());
  EXPECT_EQ(Failure(), Said(msg::kRegFileCannotOpen, {path_}));
  EXPECT_EQ(Failure(con::Mode::kUtf8), HostSaid(msg::kRegFileCannotOpen, {path_, std::strerror(ENOENT)}));
  EXPECT_EQ(Records(), std::vector<Record>{});
}

TEST_F(RegFileReadTest, CannotRead) {
  std::filesystem::create_directory(path_);
  EXPECT_FALSE(Read());
  EXPECT_EQ(Failure(), Said(msg::kRegFileCannotRead, {path_}));
  EXPECT_EQ(Failure(con::Mode::kUtf8), HostSaid(msg::kRegFileCannotRead, {path_, std::strerror(EISDIR)}));
  EXPECT_EQ(Records(), std::vector<Record>{});
  EXPECT_TRUE(Words().empty());
}

// A file of more words than any set holds (an endless input, say) is read
// no further than one word beyond the bound, and merging it fails on the
// bound, as a reading straight into the set does.
TEST_F(RegFileReadTest, ReadsNoFurtherThanASetCanHold) {
  std::string file;
  for (int i = 0; i < kMaxWords + 100; ++i) file += "W" + std::to_string(i) + "," + kLove + "\n";
  Write(file);
  ASSERT_TRUE(RegFile_New(path_, reader_).ok());
  EXPECT_TRUE(RegFile_Load(*reader_).ok());
  EXPECT_EQ(reader_->words.size(), static_cast<std::size_t>(kMaxWords) + 1);
  set_ = UWS_New();
  const Status st = RegFile_Read(*reader_, *set_);
  EXPECT_EQ(st.code, Err::kTooManyWords);
  EXPECT_EQ(UWS_GetCount(*set_), kMaxWords);
}

TEST_F(RegFileReadTest, LongLineIsReadInPieces) {
  // 100 bytes: 79 of them make one word line, the other 21 another.
  std::string first = kAi + "," + kLove + "," + std::string(73, 'x');
  std::string second = "ABCDEFGHI," + kSchool + "," + kNoun;
  ASSERT_EQ(first.size() + second.size(), 100u);
  Write(first + second + "\n");
  EXPECT_TRUE(Read());
  EXPECT_EQ(Words(), (std::vector<std::string>{"ABCDEFGHI," + kSchool + ",8002",
                                               kAi + "," + kLove + ",0000"}));
  // The first piece's last field is no abbreviation.
  EXPECT_EQ(Records(), (std::vector<Record>{{1, Reason::kNotPosName, std::string(73, 'x')}}));
}

}  // namespace
