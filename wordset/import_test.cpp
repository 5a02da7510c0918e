#include "wordset/import.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "app/report.h"
#include "host/console_capture.h"
#include "host/eucjp_testing.h"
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
  for (const UWView& uw : UWS_AllWords(set)) out.emplace_back(uw.Kana, uw.Word, uw.Code);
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
  using Record = std::tuple<int, Reason, std::string>;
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
      out.emplace_back(r.origin.line, r.refusal.reason, field + r.field.text.substr(from));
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
  EXPECT_EQ(Records(), (std::vector<Record>{{1, Reason::kKanaEmpty, "{-E0041}{-E0042}"}}));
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
                           {7, Reason::kInstruction, Sjis("抑制単語")},
                           {8, Reason::kNoClassPos, Sjis("顔文字")},
                           {9, Reason::kKanaLong, Sjis("ながいながいながいながいよみ")},
                           {10, Reason::kKanaFirst, Sjis("んが")},
                           {11, Reason::kNoShiftJis, "{20BB7}" + Sjis("野")},
                           {12, Reason::kEmptyField, Sjis("\t空\t名詞\t")},
                           {14, Reason::kWordLong, Sjis("漢字漢字漢字漢字漢字漢字漢字漢字漢")},
                           {16, Reason::kKanaChar, Sjis("漢")},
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
                           {1, Reason::kNoClassPos, Sjis("数")},
                           {2, Reason::kDiscardedPos, Sjis("ｶ行上二段")},
                           {3, Reason::kUnknownPos, Sjis("謎の品詞")},
                           {4, Reason::kInstruction, Sjis("サジェストのみ")},
                           {6, Reason::kKanaFirst, Sjis("んが")},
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
// abbreviation it does not know is unspecified, with a note (which only the
// desktop console says).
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
    EXPECT_EQ(Records(), (std::vector<Record>{{4, Reason::kNotPosName, Sjis("名詞")}}));
    ExpectCounts(2, 1, 0, 1);
    EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ｶﾞｯｺｳ", "学校", 0),
                                               W("ﾔﾏﾀﾞ", "山田", 0x8008)}));
  }
}

TEST_F(ImportTest, FileThatCannotBeRead) {
  // The desktop console says a failed call's reason, and a line as FILE:LINE.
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
      {"SeekFails", true, -1, "a\tb\tc\n", Said(msg::kImportCannotRead, {"IN.TXT"}), EIO,
       "marunote: IN.TXT: cannot read: Input/output error\n"},
      {"Folder", true, -1, "", Said(msg::kImportCannotRead, {"IN.TXT"}), EISDIR,
       "marunote: IN.TXT: cannot read: Is a directory\n"},
  };
  for (const auto& c : cases) {
    fs_ = FakeFileSystem();
    fs_.fail_read_at = c.fail_read_at;
    fs_.fail_seek = std::string_view(c.name) == "SeekFails";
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
      {"MostlyUtf8", mostly, {{7, Reason::kNotUtf8, ""}}, 29, 0},
      {"Utf8WithMark", "\uFEFFあい\t藍\t名詞\n" + Sjis("ｲﾇ\t犬\t名詞") + "\n# " + ByteString({0xFF}) + "\n",
       {{2, Reason::kNotUtf8, ""}}, 1, 0},
      {"OddUtf16", Utf16Bytes(u"\uFEFFあい\t藍\t名詞\n") + "x", {{2, Reason::kNotUtf16, ""}}, 1, 0},
      {"LoneSurrogate", Utf16Bytes(u"\uFEFFあい\t藍\t名詞\n") + ByteString({0x00, 0xD8}) + Utf16Bytes(u"x\n"),
       {{2, Reason::kNotUtf16, ""}}, 1, 0},
      // Bytes that are no Shift-JIS: never registered as something else.
      {"ShiftJis80", Sjis("ｱｵ,青\r\nｲﾇ,犬") + "\x80\r\n" + Sjis("ｴ,絵,\r\n"), {{2, Reason::kNotShiftJis, ""}}, 2, 0},
      {"ShiftJisFF", Sjis("ｱｵ\t青") + "\xFF" + Sjis("\t名詞\r\n"), {{1, Reason::kNotShiftJis, ""}}, 0, 0},
      {"ShiftJisLeadCut", Sjis("ｱｵ\t青\t名詞\t") + "\x88\r\n" + Sjis("ｲﾇ\t犬\t名詞\r\n"),
       {{1, Reason::kNotShiftJis, ""}}, 1, 0},
      {"TooLong", "あい\t藍\t名詞\n" + long_line + "# " + std::string(10000, 'c') + "\nいか\t烏賊\t名詞\n",
       {{2, Reason::kLineTooLong, ""}}, 2, 0},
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
// without a record; read on (a dry run), it is read to its end, every note
// kept, and fails there with the number of words too many.
TEST_F(ImportTest, MoreWordsThanADictionaryHolds) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += "A" + std::to_string(i) + "\t語\t顔文字\n";
  struct {
    bool read_on;
    std::string failure;
    std::size_t records;
    int added;
  } cases[] = {
      {false, Said(msg::kImportTooManyWords, {"IN.TXT", "25"}), 0, 26},
      {true, Said(msg::kImportTooManyWordsRead, {"IN.TXT", "15"}), 40, 40},
  };
  for (const auto& c : cases) {
    SetUp();
    fs_.files["IN.TXT"].assign(bytes.begin(), bytes.end());
    ASSERT_TRUE(Import_New("IN.TXT", import_).ok());
    import_->most_new = 25;
    import_->read_on = c.read_on;
    status_ = Import_Read(*import_, *set_);
    EXPECT_EQ(Failure(), c.failure) << c.read_on;
    EXPECT_EQ(Records().size(), c.records) << c.read_on;
    EXPECT_EQ(import_->added, c.added) << c.read_on;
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

// ATOK's export: ! lines are comments, a part of speech's closing $ or * is
// ATOK's mark; a comment that no abbreviation is has no room on the
// handheld, and is counted for new words only.
TEST_F(ImportTest, AtokInShiftJis) {
  const std::string file = Sjis(
      "!!ATOK_TANGO_TEXT_HEADER_1\r\n"
      "!! a comment\r\n"
      "やまだ\t山田\t姓*\tメモ\r\n"
      "たろう\t太郎\t人名$\r\n"
      "とうきょう\t東京\t地名＄\t固地名\r\n"
      "あい\t愛\t名詞\t古い\r\n"
      "ん\t無\t名詞\tメモ\r\n");
  ASSERT_EQ(Read(file), 1);
  EXPECT_EQ(import_->kinds.at(0).format, ImportFormat::kAtok);
  EXPECT_EQ(import_->kinds.at(0).encoding, TextEncoding::kShiftJis);
  EXPECT_EQ(Records(), (std::vector<Record>{{7, Reason::kKanaFirst, Sjis("ん")}}));
  ExpectCounts(3, 1, 1, 0);
  EXPECT_EQ(import_->comments_lost, 1);
  EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ﾀﾛｳ", "太郎", 0x4008),
                                             W("ﾄｳｷｮｳ", "東京", 0x2008), W("ﾔﾏﾀﾞ", "山田", 0x8008)}));
}

// Kotoeri's CSV: quoted fields, a doubled quote standing for one, //
// lines comments. A refused field with a doubled quote is shown as the
// word would have been, its characters without a Shift-JIS form in place.
TEST_F(ImportTest, KotoeriInUtf8) {
  const std::string file =
      "\"たろう\",\"太郎\",\"人名\"\n"
      "// \"あい\",\"藍\",\"人名\"\n"
      "\"かっこ\",\"\"\"愛\"\"\",\"名詞\"\n"
      "\"よし\",\"\"\"𠮷\"\"野\",\"名詞\"\n"
      "\"いぬ\",\"犬\"\n";
  ASSERT_EQ(Read(file), 1);
  EXPECT_EQ(import_->kinds.at(0).format, ImportFormat::kKotoeri);
  EXPECT_EQ(import_->kinds.at(0).encoding, TextEncoding::kUtf8);
  EXPECT_EQ(Records(), (std::vector<Record>{{4, Reason::kNoShiftJis, "\"{20BB7}\"" + Sjis("野")}}));
  ExpectCounts(2, 0, 1, 1);
  EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ｶｯｺ", "\"愛\"", 0x8002),
                                             W("ﾀﾛｳ", "太郎", 0x4008)}));
}

// Gboard's words have a locale and no part of speech.
TEST_F(ImportTest, GboardInUtf8) {
  ASSERT_EQ(Read("# Gboard Dictionary version:1\nやまだ\t山田\tja-JP\nいぬ\t犬\nねこ\n"), 1);
  EXPECT_EQ(import_->kinds.at(0).format, ImportFormat::kGboard);
  EXPECT_EQ(Records(), std::vector<Record>{});
  ExpectCounts(2, 0, 0, 1);
  EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ｲﾇ", "犬", 0), W("ﾔﾏﾀﾞ", "山田", 0)}));
}

// An SKK dictionary: each candidate of an entry is a word of no part of
// speech, its annotation a comment that cannot be kept; entries with
// okurigana and programs are passed over with a note; a JIS X 0212
// character has no Shift-JIS form.
TEST_F(ImportTest, SkkInEucJpAndUtf8) {
  const std::string lines =
      ";; -*- mode: fundamental; coding: %s -*-\n"  // 1
      ";; okuri-ari entries.\n"                     // 2
      "あるk /歩/\n"                                // 3
      ";; okuri-nasi entries.\n"                    // 4
      "あい /愛/藍;植物/哀//\n"                     // 5
      "きょう /今日/(skk-current-date)/\n"          // 6
      "かな /ｶﾅ/ｶﾅ/\n"                              // 7: given twice
      "んー /x/\n"                                  // 8
      "noslash\n";                                  // 9
  auto with = [&](const char* coding) {
    std::string text(lines);
    text.replace(text.find("%s"), 2, coding);
    return text;
  };
  struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"EucJp", EucJp(with("euc-jp")), TextEncoding::kEucJp},
      {"Utf8", with("utf-8"), TextEncoding::kUtf8},
  };
  for (const auto& c : cases) {
    SetUp();
    ASSERT_EQ(Read(c.bytes), 1) << c.name << Failure();
    EXPECT_EQ(import_->kinds.at(0).format, ImportFormat::kSkk) << c.name;
    EXPECT_EQ(import_->kinds.at(0).encoding, c.encoding) << c.name;
    EXPECT_EQ(Records(), (std::vector<Record>{{3, Reason::kOkuriAri, Sjis("あるk")},
                                              {6, Reason::kLispCandidate, "(skk-current-date)"},
                                              {8, Reason::kKanaFirst, Sjis("んー")}}))
        << c.name;
    ExpectCounts(5, 1, 1, 3);
    EXPECT_EQ(import_->comments_lost, 1) << c.name;
    EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "哀", 0), W("ｱｲ", "愛", 0), W("ｱｲ", "愛", 0x8002), W("ｱｲ", "藍", 0),
                                               W("ｶﾅ", "ｶﾅ", 0), W("ｷｮｳ", "今日", 0)}))
        << c.name;
  }
  // JIS X 0212 (here 丂, 0x8FB0A1) refuses its word, named by its code
  // point; bytes that are no EUC-JP refuse their line, and the other lines
  // are taken.
  SetUp();
  ASSERT_EQ(Read(";; coding: euc-jp\n" + EucJp("あい /") + ByteString({0x8F, 0xB0, 0xA1}) + EucJp("/藍/\n")), 1);
  EXPECT_EQ(Records(), (std::vector<Record>{{2, Reason::kNotJis0208, "{4E02}"}}));
  ExpectCounts(1, 0, 1, 0);
  SetUp();
  EXPECT_EQ(Read(";; coding: euc-jp\n" + EucJp("あい /藍/\n") + "\xA4\n" + EucJp("いぬ /犬/\n")), 1);
  EXPECT_EQ(Records(), (std::vector<Record>{{3, Reason::kNotEucJp, ""}}));
  ExpectCounts(2, 0, 1, 0);
}

// A dictionary whose cookie names JIS X 0213 keeps its JIS X 0208 words;
// each word with another character is refused, that character named by
// its code point, whatever CP932 would have at the same row and cell.
TEST_F(ImportTest, SkkOfJis2004KeepsJis0208Only) {
  const std::string row9 = ByteString({0xA9, 0xB8}), fa11 = ByteString({0xCF, 0xF2}),
                    row84 = ByteString({0xF4, 0xA7}), plane2 = ByteString({0x8F, 0xA1, 0xA1});
  struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"EucJis2004",
       ";; -*- coding: euc-jis-2004 -*-\n" + EucJp("あかさき /赤") + fa11 + EucJp("/\nA /") + row9 +
           EucJp("/\nうそ /") + row84 + EucJp("/嘘/\nあ /") + plane2 + "/\n",
       TextEncoding::kEucJp},
      {"EucJisx0213Unix",
       ";; coding: euc-jisx0213-unix\n" + EucJp("あかさき /赤") + fa11 + EucJp("/\nA /") + row9 +
           EucJp("/\nうそ /") + row84 + EucJp("/嘘/\nあ /") + plane2 + "/\n",
       TextEncoding::kEucJp},
      {"ShiftJisx0213",
       ";; coding: shift_jisx0213\n" + Sjis("あかさき /赤") + ByteString({0x98, 0x92}) + Sjis("/\nA /") +
           ByteString({0x85, 0x57}) + Sjis("/\nうそ /") + ByteString({0xEA, 0xA5}) + Sjis("/嘘/\nあ /") +
           ByteString({0xF0, 0x40}) + "/\n",
       TextEncoding::kShiftJis},
  };
  for (const auto& c : cases) {
    SetUp();
    ASSERT_EQ(Read(c.bytes), 1) << c.name << Failure();
    ASSERT_EQ(import_->kinds.size(), 1u) << c.name;
    EXPECT_EQ(import_->kinds[0].encoding, c.encoding) << c.name;
    EXPECT_EQ(Records(), (std::vector<Record>{{2, Reason::kNotJis0208, Sjis("赤") + "{FA11}"},
                                              {3, Reason::kNotJis0208, "{C1}"},
                                              {4, Reason::kNotJis0208, "{5653}"},
                                              {5, Reason::kNotJis0208, "{20089}"}}))
        << c.name;
    EXPECT_EQ(Words(*set_), (std::vector<Word>{W("ｱｲ", "愛", 0x8002), W("ｳｿ", "嘘", 0)})) << c.name;
  }
}

}  // namespace
