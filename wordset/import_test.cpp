#include "wordset/import.h"

#include <gtest/gtest.h>

#include <cerrno>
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
  // The failure as its catalogue line says it on the console of `mode`.
  std::string Failure(con::Mode mode = con::Mode::kDos) const {
    ConsoleCapture cap;
    Host_Get().mode = mode;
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
      "かおもじ\t(^^)\t顔文字\t\n"                     // 8: no such class: unspecified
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
                           {8, LineReason::kNoClassPos, Sjis("顔文字")},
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

// What the part of speech gives is noted after the word is checked: a
// class the handheld lacks and a name nobody knows take the word as
// unspecified, a conjugation no map takes and an instruction pass it over,
// and an exact "no part of speech" says nothing.
TEST_F(ImportTest, PartOfSpeechNotes) {
  ASSERT_EQ(Read("かず\t一\t数\t\n"              // 1
                 "おちる\t落ちる\tｶ行上二段\t\n"  // 2
                 "なぞ\t謎\t謎の品詞\t\n"        // 3
                 "だめ\t駄目\tサジェストのみ\t\n"  // 4
                 "なし\t無\t品詞なし\t\n"        // 5
                 "んが\tx\t数\t\n"),             // 6: refused, so nothing is noted of its class
            1);
  EXPECT_EQ(Records(), (std::vector<Record>{
                           {1, LineReason::kNoClassPos, Sjis("数")},
                           {2, LineReason::kDiscardedPos, Sjis("ｶ行上二段")},
                           {3, LineReason::kUnknownPos, Sjis("謎の品詞")},
                           {4, LineReason::kInstruction, Sjis("サジェストのみ")},
                           {6, LineReason::kKanaFirst, Sjis("んが")},
                       }));
  ExpectCounts(3, 0, 1, 2);
  EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ｶｽﾞ", "一", 0x0000),
                                             W("ﾅｼ", "無", 0x0000), W("ﾅｿﾞ", "謎", 0x0000)}));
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
  // The host's console says a failed call's reason, and a line as FILE:LINE.
  struct {
    const char* name;
    bool present;
    int fail_read_at;
    std::string bytes;
    std::string said;
    int error;
    std::string host;
  } cases[] = {
      {"Missing", false, -1, "", Said(msg::kImportCannotOpen, {"IN.TXT"}), ENOENT,
       "marunote: IN.TXT: cannot open: No such file or directory\n"},
      {"ReadFails", true, 0, "a\tb\tc\n", Said(msg::kImportCannotRead, {"IN.TXT"}), EIO,
       "marunote: IN.TXT: cannot read: Input/output error\n"},
      {"SecondReadFails", true, 1, "a\tb\tc\n", Said(msg::kImportCannotRead, {"IN.TXT"}), EIO,
       "marunote: IN.TXT: cannot read: Input/output error\n"},
      {"Folder", true, -1, "", Said(msg::kImportCannotRead, {"IN.TXT"}), EISDIR,
       "marunote: IN.TXT: cannot read: Is a directory\n"},
      {"BrokenUtf8AfterAMark", true, -1, "\uFEFFa\tb\tc\n" + Sjis("ｱｲ,愛"),
       Said(msg::kImportNotText, {"IN.TXT", "2"}), 0, "marunote: IN.TXT:2: not text of its encoding (UTF-8 or UTF-16)\n"},
      {"OddUtf16", true, -1, Utf16Bytes(u"\uFEFFa\tb\tc\n") + "x", Said(msg::kImportNotText, {"IN.TXT", "2"}), 0,
       "marunote: IN.TXT:2: not text of its encoding (UTF-8 or UTF-16)\n"},
  };
  for (const auto& c : cases) {
    fs_ = FakeFileSystem();
    fs_.fail_read_at = c.fail_read_at;
    if (c.present) fs_.files["IN.TXT"].assign(c.bytes.begin(), c.bytes.end());
    if (std::string_view(c.name) == "Folder") fs_.kinds["IN.TXT"] = FileKind::kDirectory;
    EXPECT_EQ(Read(), 0) << c.name;
    EXPECT_EQ(Failure(), c.said) << c.name;
    EXPECT_EQ(status_.error, c.error) << c.name;
    EXPECT_EQ(Failure(con::Mode::kUtf8), c.host) << c.name;
    EXPECT_EQ(Records(), std::vector<Record>{}) << c.name;
    EXPECT_EQ(fs_.OpenHandles(), 0u) << c.name;
    EXPECT_EQ(UWS_GetCount(*set_), 1) << c.name;
  }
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
