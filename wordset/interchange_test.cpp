#include "wordset/interchange.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "host/fake_file_system.h"
#include "host/messages.h"
#include "host/sjis_testing.h"
#include "host/utf16_testing.h"
#include "host/utf8.h"
#include "wordset/words_testing.h"

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The word list's header as e writes it, its first line first.
const std::string kHeader = Sjis_ToUtf8(msg::kWordListHeader);

TEST(ImportDetectTest, FormatFromTheText) {
  using F = ImportFormat;
  const std::string signature(PosFormats[1].signature);
  struct {
    const char* name;
    std::string text;
    F format;
  } cases[] = {
      {"WordListHeader", kHeader + "あい\t愛\t名詞\r\n", F::kWordList},
      {"WordListAnyCase", Lower(signature) + " 2010 Dictionary Tool\r\n", F::kWordList},
      {"WordListNoTabs", signature + "\n", F::kWordList},
      {"SignatureOnALaterLine", "# x\n" + signature + "\n", F::kWordFile},
      {"Tsv", "あい\t愛\t名詞\t\n", F::kTsv},
      {"TsvAfterCommentsAndBlanks", "# exported\n\n\r\nあい\t愛\t名詞\n", F::kTsv},
      {"TsvCommaInWritten", "あい\t愛,哀\t名詞\n", F::kTsv},
      {"WordFile", "ｱｲ,愛,基名詞\n", F::kWordFile},
      {"WordFileTabInWritten", "ｱｲ,愛\t哀\n", F::kWordFile},
      {"WordFileHeader", "辞書保守ユーティリティ単語ファイル\nｱｲ,愛\n", F::kWordFile},
      {"Empty", "", F::kWordFile},
      {"OnlyComments", "# a\tb\n", F::kWordFile},
  };
  for (const auto& c : cases) {
    FakeFileSystem fs;
    fs.files["T"].assign(c.text.begin(), c.text.end());
    FileSystemScope scope(fs);
    FileHandle file(File_Open("T", kFileRead));
    TextReader text(file.get(), Import_LineRule(F::kTsv));
    ASSERT_TRUE(text.Start());
    F format = F::kWordList;
    EXPECT_EQ(Import_Detect(text, format), TextReader::kLine) << c.name;
    EXPECT_EQ(format, c.format) << c.name;
  }
}

TEST(ImportSplitLineTest, FieldsOfEachFormat) {
  using F = ImportFormat;
  using L = ImportLine;
  struct {
    F format;
    std::string line;
    L kind;
    ImportFields fields;
  } cases[] = {
      {F::kTsv, "あい\t愛\t名詞\t基名詞", L::kWord, {"あい", "愛", "名詞", "基名詞"}},
      {F::kTsv, "あい\t愛\t名詞", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kTsv, "あい\t愛\t名詞\t", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kTsv, "あい\t愛\t名詞\tc\textra", L::kWord, {"あい", "愛", "名詞", "c"}},
      {F::kTsv, "\t\t", L::kWord, {"", "", "", ""}},
      {F::kTsv, " あい \t愛,哀\t名詞:ja", L::kWord, {" あい ", "愛,哀", "名詞:ja", ""}},
      {F::kTsv, "あい\t愛", L::kTooFewFields, {}},
      {F::kTsv, "あい", L::kTooFewFields, {}},
      {F::kTsv, "#あい\t愛\t名詞", L::kNoWord, {}},
      {F::kTsv, "!あい\t愛\t名詞", L::kWord, {"!あい", "愛", "名詞", ""}},
      {F::kTsv, "", L::kNoWord, {}},
      {F::kWordList, "!Format:WORDLIST", L::kNoWord, {}},
      {F::kWordList, "あい\t愛\t名詞", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kWordList, "あい\t愛\t名詞\t固苗字", L::kWord, {"あい", "愛", "名詞", "固苗字"}},
      {F::kWordList, "#あい\t愛\t名詞", L::kWord, {"#あい", "愛", "名詞", ""}},
      {F::kWordList, "", L::kNoWord, {}},
      {F::kWordFile, "ｱｲ,愛,基名詞", L::kWord, {"ｱｲ", "愛", "基名詞", ""}},
      {F::kWordFile, "ｱｲ,a,b,基名詞", L::kWord, {"ｱｲ", "a,b", "基名詞", ""}},
      {F::kWordFile, "ｱｲ,愛", L::kWord, {"ｱｲ", "愛", "", ""}},
      {F::kWordFile, "ｱｲ 愛", L::kTooFewFields, {}},
      {F::kWordFile, "#ｱｲ,愛", L::kNoWord, {}},
      {F::kWordFile, "辞書保守ユーティリティ単語ファイル", L::kNoWord, {}},
      {F::kWordFile, "", L::kNoWord, {}},
  };
  for (const auto& c : cases) {
    // The line as the reader hands it on: in Shift-JIS.
    const std::string line = Sjis(c.line);
    ImportFields got{"old", "old", "old", "old"};
    ASSERT_EQ(Import_SplitLine(c.format, TextLine{line, {}, 1, true, {}}, got), c.kind) << c.line;
    if (c.kind != L::kWord) continue;
    EXPECT_EQ(got.kana, Sjis(c.fields.kana)) << c.line;
    EXPECT_EQ(got.word, Sjis(c.fields.word)) << c.line;
    EXPECT_EQ(got.pos, Sjis(c.fields.pos)) << c.line;
    EXPECT_EQ(got.comment, Sjis(c.fields.comment)) << c.line;
  }
  // A line of characters that Shift-JIS passes over is no empty line.
  const std::string empty;
  const Unheld tag[] = {{0, 0xE0041, Unheld::kDropped}};
  ImportFields got;
  EXPECT_EQ(Import_SplitLine(F::kTsv, TextLine{empty, tag, 1, true, {}}, got), L::kTooFewFields);
  EXPECT_EQ(Import_SplitLine(F::kWordFile, TextLine{empty, tag, 1, true, {}}, got), L::kTooFewFields);
  EXPECT_EQ(Import_SplitLine(F::kTsv, TextLine{empty, {}, 1, true, {}}, got), L::kNoWord);
  // A converted line's part of speech and comment as the file has them.
  const std::string sjis = Sjis("あい\t愛\t名詞:ja\t固苗字\tx"), utf8 = "あい\t愛\t名詞:ja\t固苗字\tx";
  ASSERT_EQ(Import_SplitLine(F::kTsv, TextLine{sjis, {}, 1, true, utf8}, got), L::kWord);
  EXPECT_EQ(got.pos, Sjis("名詞:ja"));
  EXPECT_EQ(got.pos_utf8, "名詞:ja");
  EXPECT_EQ(got.comment_utf8, "固苗字");
  ASSERT_EQ(Import_SplitLine(F::kTsv, TextLine{Sjis("あい\t愛\t名詞"), {}, 1, true, "あい\t愛\t名詞"}, got), L::kWord);
  EXPECT_EQ(got.pos_utf8, "名詞");
  EXPECT_EQ(got.comment_utf8, "");
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    set_ = UWS_New();
    Add(*set_, Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), 0x8008);
    Add(*set_, Sjis("ｳﾞｧｲｵﾘﾝ"), Sjis("ヴァイオリン"), 0x8002);
    Add(*set_, "ABC", Sjis("A~ｶﾞ"), 0x0000);
    Add(*set_, Sjis("ｹｽ"), Sjis("消す"), 0x0304);
    UWS_DisableItem(*set_, *MakeWord(Sjis("ｹｽ"), Sjis("消す"), 0x0304));
  }
  std::unique_ptr<UWS> set_;
  static constexpr std::time_t kNow = 1798761600 + 3723;  // 2027-01-01 01:02:03 UTC
};

TEST_F(ExportTest, TsvByteForByte) {
  EXPECT_EQ(Export_Text(PosFormat::kTsv, *set_, "MY.DIC", kNow),
            "ABC\tA~ｶﾞ\t名詞\t無指定\n"
            "ゔぁいおりん\tヴァイオリン\t名詞\t基名詞\n"
            "やまだ\t山田\t姓\t固苗字\n");
}

TEST_F(ExportTest, WordListHeaderAndLinesInUtf16) {
  EXPECT_EQ(Export_Text(PosFormat::kWordList, *set_, "/home/me/辞書.DIC", kNow),
            Utf16Bytes(u"\uFEFF" + Widen(FirstLine(kHeader)) +
                       u"\r\n"
                       u"!Version:\r\n"
                       u"!Format:WORDLIST\r\n"
                       u"!User Dictionary Name: /home/me/辞書.DIC\r\n"
                       u"!Output File Name:\r\n"
                       u"!DateTime: 2027/01/01 01:02:03\r\n"
                       u"\r\n"
                       u"ABC\tA~ｶﾞ\t名詞\t無指定\r\n"
                       u"ゔぁいおりん\tヴァイオリン\t名詞\t基名詞\r\n"
                       u"やまだ\t山田\t姓\t固苗字\r\n"));
  // A path that is no UTF-8 is the handheld's Shift-JIS.
  const std::string bytes = Export_Text(PosFormat::kWordList, *set_, Sjis("辞書.DIC"), kNow);
  EXPECT_NE(bytes.find(Utf16Bytes(u"Name: 辞書.DIC\r\n")), std::string::npos);
}

// A written form may hold any two-byte code; one whose character would come
// back as another code, or that has none, is written in the notation that
// reads back as that code.
TEST_F(ExportTest, EveryCodeOfAWrittenFormIsWritten) {
  Add(*set_, Sjis("ﾅｲ"), ByteString({0x86, 0x41, 0x87, 0x90}), 0);
  EXPECT_EQ(Export_Text(PosFormat::kTsv, *set_, "MY.DIC", kNow),
            "ABC\tA~ｶﾞ\t名詞\t無指定\n"
            "ゔぁいおりん\tヴァイオリン\t名詞\t基名詞\n"
            "ない\t\U000F8641\U000F8790\t名詞\t無指定\n"
            "やまだ\t山田\t姓\t固苗字\n");
}

}  // namespace
