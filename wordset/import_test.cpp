#include "wordset/import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "app/report.h"
#include "host/console_capture.h"
#include "host/fake_file_system.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/sjis_testing.h"
#include "host/utf16_testing.h"
#include "wordset/words_testing.h"

namespace {

using Word = std::tuple<std::string, std::string, std::uint16_t>;

std::vector<Word> Words(const UWS& set) {
  std::vector<Word> out;
  for (const UWSItem& item : set.items) out.emplace_back(item.uw().Kana, item.uw().Word, item.uw().Code);
  return out;
}

Word W(std::string_view kana, std::string_view word, std::uint16_t code) {
  auto uw = MakeWord(Sjis(kana), Sjis(word), code);
  return {*uw->Kana, *uw->Word, code};
}

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ = UWS_New();
    Add(*set_, Sjis("ｱｲ"), Sjis("愛"), 0x8002);
  }
  // Reads `bytes` as the file IN.TXT into the set: 1 when Import_Read read
  // it to its end, else 0.
  int Read(const std::string& bytes) {
    fs_.files["IN.TXT"].assign(bytes.begin(), bytes.end());
    return Read();
  }
  int Read() {
    EXPECT_TRUE(Import_New("IN.TXT", import_).ok());
    status_ = Import_Read(*import_, *set_);
    return status_.ok() ? 1 : 0;
  }
  // A record as the tests spell it: its line, its reason and its field in
  // Shift-JIS, each character that the field does not hold as itself as
  // {CP}, or {-CP} for one passed over.
  using Record = std::tuple<int, LineReason, std::string>;
  std::vector<Record> Records() const {
    std::vector<Record> out;
    for (const LineRecord& r : import_->records) {
      std::string field;
      std::size_t from = 0;
      for (const Unheld& u : r.field.unheld) {
        field += r.field.text.substr(from, u.at - from);
        from = u.at;
        char mark[16];
        std::snprintf(mark, sizeof mark, u.kind == Unheld::kDropped ? "{-%X}" : "{%X}",
                      static_cast<unsigned>(u.code_point));
        field += mark;
      }
      out.emplace_back(r.line, r.reason, field + r.field.text.substr(from));
    }
    return out;
  }
  // The failure as its catalogue line says it.
  std::string Failure() const {
    ConsoleCapture cap;
    Report(status_, "IN.TXT");
    return cap.err;
  }
  void ExpectCounts(int added, int registered, int refused, int passed_over) {
    EXPECT_EQ(import_->added, added);
    EXPECT_EQ(import_->registered, registered);
    EXPECT_EQ(import_->refused, refused);
    EXPECT_EQ(import_->passed_over, passed_over);
  }

  FakeFileSystem fs_;
  FileSystemScope files_{fs_};
  ConsoleCapture console_;
  std::unique_ptr<UWS> set_;
  std::unique_ptr<Import> import_;
  Status status_;
};

TEST_F(ImportTest, ReadingOfCharactersShiftJisLeavesOutIsRefused) {
  // Tag characters convert to nothing: the word would be counted as new
  // and then held by no bucket of the word area.
  ASSERT_EQ(Read("\U000E0041\U000E0042\t愛\t名詞\t\n"
                 "あい\t藍\t名詞\t\n"),
            1);
  EXPECT_EQ(Records(), (std::vector<Record>{{1, LineReason::kKanaEmpty, "{-E0041}{-E0042}"}}));
  ExpectCounts(1, 0, 1, 0);
  EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ｱｲ", "藍", 0x8002)}));
}

TEST_F(ImportTest, TsvMergedLineByLine) {
  const std::string tsv =
      "# exported words\n"                             // 1
      "やまだ\t山田\t姓\t\n"                           // 2
      "たろう\t太郎\t人名\t\n"                         // 3
      "ゔぁいおりん\tヴァイオリン\t名詞\t\n"           // 4
      "さんぷる\t見本\t名詞\t動サ変\n"                 // 5: the comment wins
      "あい\t愛\t名詞:ja\t\n"                          // 6: already registered
      "だめ\t駄目\t抑制単語\t\n"                       // 7: an instruction
      "かおもじ\t(^^)\t顔文字\t\n"                     // 8: unknown: unspecified
      "ながいながいながいながいよみ\t長\t名詞\t\n"           // 9
      "んが\tx\t名詞\t\n"                              // 10
      "よし\t𠮷野\t名詞\t\n"                           // 11
      "\t空\t名詞\t\n"                                 // 12
      "あいう\t\n"                                     // 13: too few fields
      "かんじ\t漢字漢字漢字漢字漢字漢字漢字漢字漢\t名詞\t\n"  // 14
      "やまだ\t山田\t姓\t\n"                           // 15: given twice
      "漢\t漢\t名詞\n"                                 // 16
      "きえる\t消える\t動詞一段\t\n";                  // 17, no line end after it
  ASSERT_EQ(Read(tsv.substr(0, tsv.size() - 1)), 1);
  EXPECT_EQ(console_.out + console_.err, "");  // the reader says nothing
  EXPECT_EQ(Records(), (std::vector<Record>{
                           {7, LineReason::kInstruction, Sjis("抑制単語")},
                           {8, LineReason::kUnknownPos, Sjis("顔文字")},
                           {9, LineReason::kKanaLong, Sjis("ながいながいながいながいよみ")},
                           {10, LineReason::kKanaFirst, Sjis("んが")},
                           {11, LineReason::kNoShiftJis, "{20BB7}" + Sjis("野")},
                           {12, LineReason::kEmptyField, Sjis("\t空\t名詞\t")},
                           {14, LineReason::kWordLong, Sjis("漢字漢字漢字漢字漢字漢字漢字漢字漢")},
                           {16, LineReason::kKanaChar, Sjis("漢")},
                       }));
  ExpectCounts(6, 2, 6, 2);
  EXPECT_EQ(Words(*set_), (std::vector<Word>{
                              W("ｱｲ", "愛", 0x8002),
                              W("ｳﾞｧｲｵﾘﾝ", "ヴァイオリン", 0x8002),
                              W("ｶｵﾓｼﾞ", "(^^)", 0x0000),
                              W("ｷｴﾙ", "消える", 0x0A04),
                              W("ｻﾝﾌﾟﾙ", "見本", 0x0B04),
                              W("ﾀﾛｳ", "太郎", 0x4008),
                              W("ﾔﾏﾀﾞ", "山田", 0x8008),
                          }));
}

TEST_F(ImportTest, WordListInUtf16WithHeader) {
  const std::string file = Utf16Bytes(
      u"\uFEFF" + Widen(FirstLine(msg::kWordListHeader)) +
      u"\r\n"
      u"!Version:\r\n"
      u"!Format:WORDLIST\r\n"
      u"\r\n"
      u"とうきょう\t東京\t地名その他\r\n"
      u"しゅっぱつ\t出発\tさ変名詞\r\n"
      u"はしる\t走る\tら行五段\t\r\n"
      u"いく\t行く\tか行五段\t動カ５\r\n"
      u"ゔぃーなす\tヴィーナス\t固有名詞\r\n");
  ASSERT_EQ(Read(file), 1);
  EXPECT_EQ(Records(), std::vector<Record>{});
  ExpectCounts(5, 0, 0, 0);
  EXPECT_EQ(Words(*set_), (std::vector<Word>{
                              W("ｱｲ", "愛", 0x8002),
                              W("ｲｸ", "行く", 0x0104),
                              W("ｳﾞｨｰﾅｽ", "ヴィーナス", 0x0000),
                              W("ｼｭｯﾊﾟﾂ", "出発", 0x4002),
                              W("ﾄｳｷｮｳ", "東京", 0x2008),
                              W("ﾊｼﾙ", "走る", 0x0804),
                          }));
}

// The program's own word file, as f reads it: in Shift-JIS or in UTF-8,
// its header line and comments passed over, Ctrl-Z its end; an
// abbreviation it does not know is unspecified without a note.
TEST_F(ImportTest, WordFileInEitherEncoding) {
  const std::string lines =
      "辞書保守ユーティリティ単語ファイル\r\n"
      "ﾔﾏﾀﾞ,山田,固苗字\r\n"
      "#ｲﾇ,犬\r\n"
      "ｶﾞｯｺｳ,学校,名詞\r\n"
      "no comma\r\n"
      "ｱｲ,愛,基名詞\r\n";
  for (const std::string& bytes : {Sjis(lines) + "\x1A" + Sjis("ﾈｺ,猫\r\n"), lines + "\x1A"}) {
    SetUp();
    ASSERT_EQ(Read(bytes), 1);
    EXPECT_EQ(Records(), std::vector<Record>{});
    ExpectCounts(2, 1, 0, 1);
    EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ｶﾞｯｺｳ", "学校", 0),
                                               W("ﾔﾏﾀﾞ", "山田", 0x8008)}));
  }
}

TEST_F(ImportTest, FileThatCannotBeRead) {
  struct {
    const char* name;
    bool present;
    int fail_read_at;
    std::string bytes;
    std::string said;
  } cases[] = {
      {"Missing", false, -1, "", Said(msg::kImportCannotOpen, {"IN.TXT"})},
      {"ReadFails", true, 0, "a\tb\tc\n", Said(msg::kImportCannotRead, {"IN.TXT"})},
      {"SecondReadFails", true, 1, "a\tb\tc\n", Said(msg::kImportCannotRead, {"IN.TXT"})},
      {"SeekFails", true, -1, "a\tb\tc\n", Said(msg::kImportCannotRead, {"IN.TXT"})},
  };
  for (const auto& c : cases) {
    fs_ = FakeFileSystem();
    fs_.fail_read_at = c.fail_read_at;
    fs_.fail_seek = std::string_view(c.name) == "SeekFails";
    if (c.present) fs_.files["IN.TXT"].assign(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Read(), 0) << c.name;
    EXPECT_EQ(Failure(), c.said) << c.name;
    EXPECT_EQ(Records(), std::vector<Record>{}) << c.name;
    EXPECT_EQ(fs_.OpenHandles(), 0u) << c.name;
    EXPECT_EQ(UWS_GetCount(*set_), 1) << c.name;
  }
}

// Each line with bytes that are no text of the file's encoding, or longer
// than any line of words, is refused with its number; the rest is
// imported. Comments and headers stay passed over.
TEST_F(ImportTest, LinesThatAreNoTextAreRefusedTheRestImported) {
  std::string mostly;  // mostly UTF-8: one line holds a byte that is not
  for (int i = 1; i <= 30; ++i) {
    mostly += i == 7 ? "いぬ\t" + ByteString({0xFF}) + "犬\t名詞\t\n"
                     : "よみ" + std::to_string(i) + "\t語\t名詞\t\n";
  }
  const std::string long_line = "いぬ\t犬\t名詞\t" + std::string(10000, 'c') + "\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Record> records;
    int added, passed_over;
  } cases[] = {
      {"MostlyUtf8", mostly, {{7, LineReason::kNotUtf8, ""}}, 29, 0},
      {"Utf8WithMark", "\uFEFFあい\t藍\t名詞\n" + Sjis("ｲﾇ\t犬\t名詞") + "\n# " + ByteString({0xFF}) + "\n",
       {{2, LineReason::kNotUtf8, ""}}, 1, 0},
      {"OddUtf16", Utf16Bytes(u"\uFEFFあい\t藍\t名詞\n") + "x", {{2, LineReason::kNotUtf16, ""}}, 1, 0},
      {"LoneSurrogate", Utf16Bytes(u"\uFEFFあい\t藍\t名詞\n") + ByteString({0x00, 0xD8}) + Utf16Bytes(u"x\n"),
       {{2, LineReason::kNotUtf16, ""}}, 1, 0},
      // Bytes that are no Shift-JIS: never registered as something else.
      {"ShiftJis80", Sjis("ｱｵ,青\r\nｲﾇ,犬") + "\x80\r\n" + Sjis("ｴ,絵,\r\n"), {{2, LineReason::kNotShiftJis, ""}}, 2, 0},
      {"ShiftJisFF", Sjis("ｱｵ\t青") + "\xFF" + Sjis("\t名詞\r\n"), {{1, LineReason::kNotShiftJis, ""}}, 0, 0},
      {"ShiftJisLeadCut", Sjis("ｱｵ\t青\t名詞\t") + "\x88\r\n" + Sjis("ｲﾇ\t犬\t名詞\r\n"),
       {{1, LineReason::kNotShiftJis, ""}}, 1, 0},
      {"TooLong", "あい\t藍\t名詞\n" + long_line + "# " + std::string(10000, 'c') + "\nいか\t烏賊\t名詞\n",
       {{2, LineReason::kLineTooLong, ""}}, 2, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(Read(c.bytes), 1) << c.name;
    EXPECT_EQ(Records(), c.records) << c.name;
    ExpectCounts(c.added, 0, static_cast<int>(c.records.size()), c.passed_over);
  }
}

// The desktop formats end a line at CR LF, LF or a carriage return alone,
// in any encoding; UTF-16 without a mark is known by its line ends.
TEST_F(ImportTest, LineEndsAndUtf16WithoutAMark) {
  const std::u16string tsv = u"あい\t藍\t名詞\tコメント\rいぬ\t犬\t名詞\t\r\nいか\t烏賊\t名詞\n";
  const std::string utf8 = "あい\t藍\t名詞\tコメント\rいぬ\t犬\t名詞\t\r\nいか\t烏賊\t名詞\n";
  std::string be;
  for (char16_t u : tsv) be += ByteString({static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u & 0xFF)});
  const std::string le = Utf16Bytes(tsv);
  for (const std::string& bytes : {utf8, Sjis(utf8), le, be}) {
    SetUp();
    ASSERT_EQ(Read(bytes), 1);
    EXPECT_EQ(Records(), std::vector<Record>{});
    ExpectCounts(3, 0, 0, 0);
    EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ｱｲ", "藍", 0x8002),
                                               W("ｲｶ", "烏賊", 0x8002), W("ｲﾇ", "犬", 0x8002)}));
  }
}

// A file that brings more new words than any word area holds fails at once,
// without a record.
TEST_F(ImportTest, MoreWordsThanADictionaryHoldsFailAtOnce) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += "A" + std::to_string(i) + "\t語\t顔文字\n";
  fs_.files["IN.TXT"].assign(bytes.begin(), bytes.end());
  ASSERT_TRUE(Import_New("IN.TXT", import_).ok());
  import_->most_new = 25;
  status_ = Import_Read(*import_, *set_);
  EXPECT_EQ(Failure(), Said(msg::kImportTooManyWords, {"IN.TXT", "25"}));
  EXPECT_EQ(Records(), std::vector<Record>{});
  EXPECT_EQ(import_->added, 26);
}

// Written forms keep every two-byte code: a Shift-JIS file's codes come
// through as they are, and the notation of a UTF-8 file gives its code.
TEST_F(ImportTest, TwoByteCodesThatUtf8CannotTellApart) {
  const std::string shared = ByteString({0x87, 0x90}), none = ByteString({0x86, 0x41});
  ASSERT_EQ(Read(Sjis("ｲｺｰﾙ,") + shared + "\r\n" + Sjis("ﾅｲ,") + none + "\r\n"), 1);
  EXPECT_EQ(Records(), std::vector<Record>{});
  ASSERT_EQ(Read("いこーる\t\U000F8790\t名詞\t無指定\nない\t\U000F8641\t名詞\t無指定\nにあり\t≒\t名詞\t\n"), 1);
  EXPECT_EQ(Records(), std::vector<Record>{});
  EXPECT_EQ(Words(*set_), (std::vector<Word>{{Sjis("ｱｲ"), Sjis("愛"), 0x8002},
                                             {Sjis("ｲｺｰﾙ"), shared, 0},
                                             {Sjis("ﾅｲ"), none, 0},
                                             {Sjis("ﾆｱﾘ"), Sjis("≒"), 0x8002}}));
  EXPECT_EQ(Sjis("≒"), ByteString({0x81, 0xE0}));  // the code CP932 gives the character
  EXPECT_EQ(import_->registered, 2);
}

}  // namespace
