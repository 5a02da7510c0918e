// The program with -u, as a user at a UTF-8 terminal runs it: words typed
// in UTF-8, everything printed in UTF-8 with LF line ends, word files in
// UTF-8, file names untouched, and the same dictionary bytes as without -u.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/messages_testing.h"
#include "app/program_runner.h"
#include "host/messages.h"
#include "host/sjis_testing.h"

namespace {

using namespace program_runner;

// Texts in this file are UTF-8 (the source encoding): the program's texts
// as the UTF-8 console shows them. Shift-JIS data is made with Sjis(), bytes
// that are no text with ByteString(). Messages that are ASCII come from the
// catalogue, the same bytes in either encoding.
const std::string kHeader = "辞書保守ユーティリティ単語ファイル\n";
const std::string kByteOrderMark = ByteString({0xEF, 0xBB, 0xBF});

class Utf8ModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marunote_utf8_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    dic_ = dir_ + "/辞書.DIC";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Outcome Run(std::vector<std::string> args, std::string in = "") {
    Invocation inv;
    inv.args = std::move(args);
    inv.in = std::move(in);
    inv.env = {{"TZ", "UTC0"}};
    inv.cwd = dir_;
    return Spawn(inv);
  }
  std::string O(const std::string& path) const { return "-o:" + path; }
  std::string O() const { return O(dic_); }

  std::string dir_, dic_;
};

TEST_F(Utf8ModeTest, EveryCommandSpeaksUtf8) {
  struct Step {
    std::vector<std::string> args;
    std::string in;
    int status;
    std::string out, err;
  };
  const std::string cannot_add = "登録不可: ";
  const Step steps[] = {
      {{"c", "-u"}, "y\n", 0, "", std::string(msg::kBanner) + "ユーザ登録単語をすべてクリアします(y/n): "},
      {{"a", "-u", "-x", "やまだ", "山田", "固苗字"}, "", 0, "", ""},
      {{"a", "-u", "-x", "がっこう", "学校", "基名詞"}, "", 0, "", ""},
      {{"a", "-u", "-x", "ａｂｃ", "A~ｶﾞ", ""}, "", 0, "", ""},
      {{"a", "-u", "-x", "やまだ", "山田", "固苗字"}, "", 1, "",
       Filled(msg::kAlreadyRegistered, {"やまだ 山田 固苗字"})},
      {{"a", "-u", "-x", "ん", "山田"}, "", 1, "", cannot_add + "ん\n"},
      {{"l", "-u", "-x"}, "", 0,
       kHeader + "ABC,A~ｶﾞ,無指定\nｶﾞｯｺｳ,学校,基名詞\nﾔﾏﾀﾞ,山田,固苗字\n", ""},
      {{"l", "-u", "-x", "-xl", "か"}, "", 0, "ｶﾞｯｺｳ '学校' 基名詞\n", ""},
      {{"DEBUG", "-u", "-x", "ヤ"}, "", 0,
       "[8008],[0841],ﾔﾏﾀﾞ,山田\n" + Filled(msg::kDumpCount, {"1"}), ""},
      {{"d", "-u", "-x", "ガッコウ", "学校", "基名詞"}, "", 0, "", ""},
      {{"d", "-u", "-x", "ﾔﾏﾀﾞ", "山田", "😀"}, "", 1, "", "削除不可: 😀\n"},
      {{"l", "-u", "-x", "-xl"}, "", 0, "ABC 'A~ｶﾞ' 無指定\nﾔﾏﾀﾞ '山田' 固苗字\n", ""},
      {{"x", "-u", "-x"}, "", 1, "",
       "usage: marunote {adlfc@} [-o:ユーザ辞書][-x] [...]\n" + std::string(69, '-') + "\n"
       "  登録       : marunote a [-o:ユーザ辞書][-x]      ﾖﾐ 単語 [品詞略称]\n"
       "  削除       : marunote d [-o:ユーザ辞書][-x]      ﾖﾐ 単語 [品詞略称]\n"
       "  表示       : marunote l [-o:ユーザ辞書][-x][-xl][ﾖﾐ]\n"
       "  一括登録   : marunote f [-o:ユーザ辞書][-x]      登録単語ファイル\n"
       "  クリア     : marunote c [-o:ユーザ辞書][-x][-xc]\n"
       "  ステータス : marunote @ [-o:ユーザ辞書][-x]\n"},
  };
  for (const Step& s : steps) {
    std::vector<std::string> args = s.args;
    args.push_back(O());
    Outcome r = Run(args, s.in);
    EXPECT_EQ(r.status, s.status) << args[0] << " " << args.size();
    EXPECT_EQ(r.out, s.out) << args[0];
    EXPECT_EQ(r.err, s.err) << args[0];
  }
}

TEST_F(Utf8ModeTest, StatusNamesTheFileAsGiven) {
  ASSERT_EQ(Run({"c", "-u", "-x", "-xc", O()}).status, 0);
  Outcome r = Run({"@", "-u", "-x", O()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The name is given in UTF-8 (10 bytes) and padded by bytes to 12.
  EXPECT_EQ(r.out.substr(0, 1 + 12 + 8), "\n辞書.DIC    32768 ");
  EXPECT_NE(r.out.find("\n\n登録単語数:       0 語\n登録率    :     0.0 ％\n"), std::string::npos);
  // Messages name a file exactly as it was given, in either mode.
  const std::string missing = dir_ + "/無い.DIC";
  for (const char* mode : {"-u", "-x"}) {
    Outcome m = Run({"l", "-x", mode, O(missing)});
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.err, std::string(mode) == "-u" ? Filled(msg::kDictReadCannotOpen, {missing})
                                               : Said(msg::kDictReadCannotOpen, {missing}));
  }
}

TEST_F(Utf8ModeTest, SameDictionaryBytesAsShiftJisMode) {
  const std::string sjis_dic = dir_ + "/SJIS.DIC";
  const std::string sjis_words = dir_ + "/words_sjis.txt";
  const std::string utf8_words = dir_ + "/単語.txt";
  // The same three words, one file in Shift-JIS, one in UTF-8 with a
  // byte-order mark and CR LF line ends.
  WriteBytes(sjis_words, Sjis("やまだ,山田,固苗字\nあい,愛\nabc,a,b,基名詞\n"));
  WriteBytes(utf8_words, kByteOrderMark + "やまだ,山田,固苗字\r\nあい,愛\r\nabc,a,b,基名詞\r\n");
  ASSERT_EQ(Run({"c", "-x", "-xc", O(sjis_dic)}).status, 0);
  ASSERT_EQ(Run({"c", "-x", "-xc", "-u", O()}).status, 0);
  Outcome s = Run({"f", "-x", O(sjis_dic), "--", sjis_words});
  Outcome u = Run({"f", "-x", "-u", O(), "--", utf8_words});
  ASSERT_EQ(s.status, 0) << s.err;
  ASSERT_EQ(u.status, 0) << u.err;
  EXPECT_EQ(ReadBytes(dic_), ReadBytes(sjis_dic));

  // a and d typed in UTF-8 change the file exactly as in Shift-JIS.
  ASSERT_EQ(Run({"a", "-x", "-u", O(), "すずき", "鈴木", "固苗字"}).status, 0);
  ASSERT_EQ(Run({"a", "-x", O(sjis_dic), Sjis("すずき"), Sjis("鈴木"), Sjis("固苗字")}).status, 0);
  ASSERT_EQ(Run({"d", "-x", "-u", O(), "アイ", "愛"}).status, 0);
  ASSERT_EQ(Run({"d", "-x", O(sjis_dic), Sjis("ｱｲ"), Sjis("愛")}).status, 0);
  EXPECT_EQ(ReadBytes(dic_), ReadBytes(sjis_dic));

  // What l -u lists, f -u registers back to the same dictionary.
  Outcome l = Run({"l", "-x", "-u", O()});
  ASSERT_EQ(l.status, 0);
  const std::string listed = dir_ + "/一覧.txt";
  WriteBytes(listed, l.out);
  const std::string again = dir_ + "/AGAIN.DIC";
  ASSERT_EQ(Run({"c", "-x", "-xc", O(again)}).status, 0);
  Outcome f = Run({"f", "-x", "-u", O(again), "--", listed});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(ReadBytes(again), ReadBytes(dic_));
}

TEST_F(Utf8ModeTest, TextShiftJisCannotHoldIsRefusedAndNothingIsWritten) {
  ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
  ASSERT_EQ(Run({"a", "-x", "-u", O(), "あ", "亜"}).status, 0);
  const std::string before = ReadBytes(dic_);
  struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"a", "한국", "韓国"}, "登録不可: 한국\n"},
      {{"a", "かん", "한"}, "登録不可: 한\n"},
      {{"a", ByteString({0xFF}), "亜"}, "登録不可: " + ByteString({0xFF}) + "\n"},
      {{"a", Sjis("あ"), "亜"}, "登録不可: " + Sjis("あ") + "\n"},  // Shift-JIS is no UTF-8
      {{"d", "あ", ByteString({0xC3})}, "削除不可: " + ByteString({0xC3}) + "\n"},  // a lone lead byte
      {{"a", "い", "胃", ByteString({0xE2, 0x82})}, "登録不可: " + ByteString({0xE2, 0x82}) + "\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"-x", "-u", O()});
    Outcome r = Run(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(ReadBytes(dic_), before) << c.err;
  }
  Outcome l = Run({"l", "-x", "-u", O(), ByteString({0xFE})});
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.err, Filled(msg::kNotShiftJisOperand, {"TApplication_CmdList", ByteString({0xFE})}));
  EXPECT_EQ(l.out, "");
}

TEST_F(Utf8ModeTest, WordFileWithBadTextNamesFileAndLine) {
  ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
  const std::string before = ReadBytes(dic_);
  struct {
    std::string text;
    int line;
  } cases[] = {
      {"あい,愛\nかな,仮名\nはん,한\n", 3},  // Hangul: no Shift-JIS form
      {"あい,愛\n" + ByteString({0xFF}) + ",x\n", 2},
      {kByteOrderMark + Sjis("あ,x\n"), 1},  // Shift-JIS bytes behind a byte-order mark
      {"あい,愛\n\nえ," + ByteString({0xE6, 0xB1}), 3},  // cut short at the end
  };
  const std::string words = dir_ + "/悪い.txt";
  for (const auto& c : cases) {
    WriteBytes(words, c.text);
    Outcome r = Run({"f", "-x", "-u", O(), "--", words});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Filled(msg::kRegFileNotShiftJis, {words, std::to_string(c.line)}));
    EXPECT_EQ(ReadBytes(dic_), before);
  }
  // A refused field of a UTF-8 word file is shown as the file has it.
  WriteBytes(words, "ん,x\nあい,愛\n");
  Outcome r = Run({"f", "-x", "-u", O(), "--", words});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "登録不可: ん\n");
}

}  // namespace
