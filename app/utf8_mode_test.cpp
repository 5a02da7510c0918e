// The program on a UTF-8 terminal: the locale C.UTF-8 (or -u) gives the
// desktop console, words typed and everything printed in UTF-8 with LF line
// ends, word files in any encoding, file names untouched, the same
// dictionary bytes as on the Shift-JIS console, and a listing that reads
// back byte for byte.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program_runner.h"
#include "host/messages.h"
#include "host/messages_testing.h"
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

  // The program in the test's directory, in the locale C.UTF-8 unless `env`
  // says otherwise.
  Outcome Run(std::vector<std::string> args, std::string in = "",
              std::map<std::string, std::string> env = {{"LC_ALL", "C.UTF-8"}}) {
    Invocation inv;
    inv.args = std::move(args);
    inv.in = std::move(in);
    inv.env = std::move(env);
    inv.env["TZ"] = "UTC0";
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
  const Step steps[] = {
      {{"c", "-u"}, "y\n", 0, "", "Marunote v0.60\n"},
      {{"a", "-u", "-x", "やまだ", "山田", "固苗字"}, "", 0, "", ""},
      {{"a", "-u", "-x", "がっこう", "学校", "基名詞"}, "", 0, "", ""},
      {{"a", "-u", "-x", "ａｂｃ", "A~ｶﾞ", ""}, "", 0, "", ""},
      {{"a", "-u", "-x", "やまだ", "山田", "固苗字"}, "", 1, "",
       HostSaid(msg::kAlreadyRegistered, {"やまだ 山田 固苗字", dic_})},
      {{"a", "-u", "-x", "ん", "山田"}, "", 1, "", "marunote: cannot register: no reading begins with ん: ん\n"},
      {{"l", "-u", "-x"}, "", 0,
       kHeader + "ABC,A~ｶﾞ,無指定\nｶﾞｯｺｳ,学校,基名詞\nﾔﾏﾀﾞ,山田,固苗字\n", ""},
      {{"l", "-u", "-x", "-xl", "か"}, "", 0, "ｶﾞｯｺｳ '学校' 基名詞\n", ""},
      {{"DEBUG", "-u", "-x", "ヤ"}, "", 0,
       "[8008],[0841],ﾔﾏﾀﾞ,山田\n" + Filled(msg::kDumpCount, {"1"}), ""},
      {{"d", "-u", "-x", "ガッコウ", "学校", "基名詞"}, "", 0, "", ""},
      {{"d", "-u", "-x", "ﾔﾏﾀﾞ", "山田", "😀"}, "", 1, "", "marunote: cannot delete: no Shift-JIS form for U+1F600: 😀\n"},
      {{"l", "-u", "-x", "-xl"}, "", 0, "ABC 'A~ｶﾞ' 無指定\nﾔﾏﾀﾞ '山田' 固苗字\n", ""},
      {{"x", "-u", "-x"}, "", 1, "",
       "marunote: unknown command x\n"
       "usage: marunote COMMAND [OPERAND]... [-o DICT] [-x] [-u|-s]\n"
       "  marunote a READING WRITTEN [POS]  register a word\n"
       "  marunote d READING WRITTEN [POS]  delete a word\n"
       "  marunote l [-xl] [READING]        list the words (-xl: as a readable list)\n"
       "  marunote f [-n] WORDFILE...       register every word of word files\n"
       "  marunote c [-xc]                  clear the dictionary, or make a new one\n"
       "  marunote @                        show the file, its words and how full it is\n"
       "  marunote DEBUG [READING]          dump the words with their codes\n"
       "  marunote i [-n] [--fit] FILE...   import desktop user dictionaries, word files or DICTs\n"
       "  marunote r [-n] FILE              remove every word that such a file names\n"
       "  marunote e FORMAT                 export the words on standard output: mozc, msime,\n"
       "                                    atok, kotoeri, gboard, gboard-zip (Gboard's zip),\n"
       "                                    skk, skk-euc (SKK in EUC-JP) or words\n"
       "Try 'marunote --help' for more information.\n"},
  };
  // -u gives the same console in the C locale.
  for (const char* locale : {"C.UTF-8", "C"}) {
    for (const Step& s : steps) {
      std::vector<std::string> args = s.args;
      if (std::string_view(locale) != "C") args.erase(args.begin() + 1);  // the -u
      args.push_back(O());
      // c asks whether to clear a dictionary that is there (a new one is
      // made without asking), and after its answer says what it did.
      const std::string said =
          args[0] != "c"                  ? ""
          : std::filesystem::exists(dic_) ? "marunote: clear every word of the dictionary? (y/n) marunote: " + dic_ + ": cleared\n"
                                          : "marunote: " + dic_ + ": new empty dictionary made\n";
      Outcome r = Run(args, s.in, {{"LC_ALL", locale}});
      EXPECT_EQ(r.status, s.status) << locale << " " << args[0] << " " << args.size();
      EXPECT_EQ(r.out, s.out) << locale << " " << args[0];
      EXPECT_EQ(r.err, s.err + said) << locale << " " << args[0];
    }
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
  for (const char* mode : {"-u", "-s"}) {
    Outcome m = Run({"l", "-x", mode, O(missing)});
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.err, std::string(mode) == "-u" ? HostSaid(msg::kDictReadCannotOpen, {missing, std::strerror(ENOENT)}) +
                                                     HostSaid(msg::kDictMissingHint, {missing})
                                               : Said(msg::kDictReadCannotOpen, {missing}));
  }
}

TEST_F(Utf8ModeTest, SameDictionaryBytesAsShiftJisMode) {
  const std::string sjis_dic = dir_ + "/SJIS.DIC";
  const std::string sjis_words = dir_ + "/words_sjis.txt";
  const std::string utf8_words = dir_ + "/単語.txt";
  // The same three words, one file in Shift-JIS read on the Shift-JIS
  // console, one in UTF-8 with a byte-order mark and CR LF line ends.
  WriteBytes(sjis_words, Sjis("やまだ,山田,固苗字\nあい,愛\nabc,a,b,基名詞\n"));
  WriteBytes(utf8_words, kByteOrderMark + "やまだ,山田,固苗字\r\nあい,愛\r\nabc,a,b,基名詞\r\n");
  ASSERT_EQ(Run({"c", "-s", "-x", "-xc", O(sjis_dic)}).status, 0);
  ASSERT_EQ(Run({"c", "-x", "-xc", "-u", O()}).status, 0);
  Outcome s = Run({"f", "-s", "-x", O(sjis_dic), "--", sjis_words});
  Outcome u = Run({"f", "-x", "-u", O(), "--", utf8_words});
  ASSERT_EQ(s.status, 0) << s.err;
  ASSERT_EQ(u.status, 0) << u.err;
  EXPECT_EQ(ReadBytes(dic_), ReadBytes(sjis_dic));

  // a and d typed in UTF-8 change the file exactly as in Shift-JIS.
  ASSERT_EQ(Run({"a", "-x", "-u", O(), "すずき", "鈴木", "固苗字"}).status, 0);
  ASSERT_EQ(Run({"a", "-s", "-x", O(sjis_dic), Sjis("すずき"), Sjis("鈴木"), Sjis("固苗字")}).status, 0);
  ASSERT_EQ(Run({"d", "-x", "-u", O(), "アイ", "愛"}).status, 0);
  ASSERT_EQ(Run({"d", "-s", "-x", O(sjis_dic), Sjis("ｱｲ"), Sjis("愛")}).status, 0);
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
      {{"a", "한국", "韓国"}, "marunote: cannot register: no Shift-JIS form for U+D55C: 한국\n"},
      {{"a", "かん", "한"}, "marunote: cannot register: no Shift-JIS form for U+D55C: 한\n"},
      {{"a", ByteString({0xFF}), "亜"}, "marunote: cannot register: not UTF-8 text: \\xFF\n"},
      // Shift-JIS is no UTF-8
      {{"a", Sjis("あ"), "亜"}, "marunote: cannot register: not UTF-8 text: \\x82\\xA0\n"},
      // a lone lead byte
      {{"d", "あ", ByteString({0xC3})}, "marunote: cannot delete: not UTF-8 text: \\xC3\n"},
      {{"a", "い", "胃", ByteString({0xE2, 0x82})}, "marunote: cannot register: not UTF-8 text: \\xE2\\x82\n"},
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
  // The operand echoed, escaped.
  EXPECT_EQ(l.err, Filled(msg::kNotShiftJisOperand, {"l", "\\xFE"}));
  EXPECT_EQ(l.out, "");
}

TEST_F(Utf8ModeTest, WordFileWithBadTextNamesFileAndLine) {
  ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
  const std::string before = ReadBytes(dic_);
  // A file is read in the same encoding on either console. A character
  // that Shift-JIS cannot hold refuses its field, bytes that are no text of
  // the file's encoding their line, and the others are registered.
  const std::string hangul = HostSaid(msg::kWhyNoShiftJis, {"U+D55C"}), vu = HostSaid(msg::kWhyNoShiftJis, {"U+3094"});
  struct {
    std::string text;
    int line;
    std::string_view why;    // of the refused line
    std::string_view field;  // the refused field as shown; none for a line refused whole
    int registered = 0;      // the other lines' words
  } cases[] = {
      {"あい,愛\nかな,仮名\nはん,한\n", 3, hangul, "U+D55C", 2},  // Hangul
      {"あ,ゔ\nい,胃\n", 1, vu, "U+3094", 1},  // nor has ゔ in a written form
      {ByteString({0xFE, 0xFF}) + Utf16("あ,亜\r\nい,胃\r\nは,한\r\n", false), 3, hangul, "U+D55C",
       2},
      {kByteOrderMark + Sjis("あ,x\n"), 1, msg::kWhyNotUtf8, {}, 0},  // Shift-JIS behind a UTF-8 mark
      {kByteOrderMark + "あい,愛\n\nえ,絵" + ByteString({0xE6, 0xB1}), 3, msg::kWhyNotUtf8, {}, 1},  // cut short
      {ByteString({0xFF, 0xFE}) + Utf16("あ,亜\r\nい,い", true) + ByteString({0x00, 0xDC}), 2, msg::kWhyNotUtf16, {},
       1},
      // A UTF-8 file without a mark that is mostly UTF-8.
      {"あいうえお,愛\nかきくけこ,柿\nさしすせそ,寿" + ByteString({0xFF}) + "\n", 3, msg::kWhyNotUtf8, {}, 2},
  };
  const std::string words = dir_ + "/悪い.txt";
  for (const auto& c : cases) {
    for (const char* mode : {"-u", "-s"}) {
      const bool utf8 = std::string_view(mode) == "-u";
      ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
      WriteBytes(words, c.text);
      Outcome r = Run({"f", "-x", mode, O(), words});
      const std::string line = std::to_string(c.line);
      // The desktop console says a refused line on standard error, as every
      // refusal, and sums the reading up; the handheld's on standard output.
      // Either way the rest is written, and the status says a line was refused.
      EXPECT_EQ(r.status, 2) << mode << " " << c.line;
      EXPECT_NE(ReadBytes(dic_) == before, c.registered > 0) << mode << " " << c.line;
      if (utf8) {
        const std::string shown = c.field.empty() ? "" : ": " + std::string(c.field);
        EXPECT_EQ(r.out, "") << c.line;
        EXPECT_EQ(r.err, "marunote: " + words + ":" + line + ": " + std::string(c.why) + shown + "\n" +
                             HostSaid(msg::kRegFileSummary, {words, std::to_string(c.registered), "1"}))
            << c.line;
      } else {
        EXPECT_EQ(r.out, c.field.empty() ? Said(msg::kRegFileRefusedLine, {words, line, c.why})
                                         : Said(msg::kCannotRegister, {c.field}))
            << c.line;
        EXPECT_EQ(r.err, "") << c.line;
      }
    }
  }
  // A refused field of a UTF-8 word file is shown as the file has it, on
  // standard error with its line and why, and the reading is summed up.
  WriteBytes(words, "ん,x\nあい,愛\n");
  Outcome r = Run({"f", "-x", O(), words});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "marunote: " + words + ":1: no reading begins with ん: ん\n"
                   "marunote: " + words + ": 1 registered, 1 refused\n");
}

// A failure names the file and, where a call failed, the system's reason,
// as a Linux tool does; the handheld's console keeps its lines. A folder
// given to f or i is said to be one, on both consoles.
TEST_F(Utf8ModeTest, FailuresNameTheFileAndTheSystemsReason) {
  ASSERT_EQ(Run({"c", "-x", "-xc", "-o:D.DIC"}).status, 0);
  WriteBytes(dir_ + "/JUNK.DIC", "no dictionary\n");
  std::filesystem::create_directory(dir_ + "/dir");
  namespace fs = std::filesystem;
  fs::copy_file(dir_ + "/D.DIC", dir_ + "/LOCKED.DIC");
  fs::permissions(dir_ + "/LOCKED.DIC", fs::perms::none);
  fs::copy_file(dir_ + "/D.DIC", dir_ + "/RO.DIC");
  fs::permissions(dir_ + "/RO.DIC", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Permissions do not stop root: as root, the program runs as nobody.
  std::optional<unsigned> user;
  if (::geteuid() == 0) {
    user = 65534;
    fs::permissions(dir_, fs::perms::all);
    // nobody must be able to pass through every folder above the test's
    // files and above the program.
    for (const fs::path& below : {fs::path(dir_), fs::path(MARUNOTE_BIN)})
      for (fs::path p = below.parent_path(); p != p.root_path(); p = p.parent_path())
        if ((fs::status(p).permissions() & fs::perms::others_exec) == fs::perms::none)
          GTEST_SKIP() << p << " is closed to other users, so nobody cannot reach " << below;
  }
  const std::string before = ReadBytes(dir_ + "/D.DIC");
  struct {
    std::vector<std::string> args;
    std::string host, handheld;
  } cases[] = {
      {{"l", "-o:NOPE.DIC"},
       "marunote: NOPE.DIC: cannot open: No such file or directory\n"
       "marunote: to make a new one: marunote c -xc -o:NOPE.DIC\n",
       Said(msg::kDictReadCannotOpen, {"NOPE.DIC"})},
      {{"l", "-o:LOCKED.DIC"}, "marunote: LOCKED.DIC: cannot open: Permission denied\n",
       Said(msg::kDictReadCannotOpen, {"LOCKED.DIC"})},
      {{"c", "-xc", "-o:RO.DIC"}, "marunote: RO.DIC: cannot write: Permission denied\n",
       Said(msg::kDictWriteCannotOpen, {"RO.DIC"})},
      {{"l", "-o:JUNK.DIC"}, "marunote: JUNK.DIC: not a user dictionary\n", Said(msg::kNotUserDictionary)},
      {{"l", "-o:dir"}, "marunote: dir: not a regular file, so no user dictionary\n",
       Said(msg::kDictNotRegular, {"dir"})},
      {{"f", "-o:D.DIC", "dir"}, "marunote: dir: cannot read: Is a directory\n", Said(msg::kRegFileCannotRead, {"dir"})},
      {{"i", "-o:D.DIC", "dir"}, "marunote: dir: cannot read: Is a directory\n", Said(msg::kImportCannotRead, {"dir"})},
      {{"f", "-o:D.DIC", "none.txt"}, "marunote: none.txt: cannot open: No such file or directory\n",
       Said(msg::kRegFileCannotOpen, {"none.txt"})},
      {{"i", "-o:D.DIC", "none.txt"}, "marunote: none.txt: cannot open: No such file or directory\n",
       Said(msg::kImportCannotOpen, {"none.txt"})},
  };
  for (const auto& c : cases) {
    for (const char* locale : {"C.UTF-8", "C"}) {
      std::vector<std::string> args = c.args;
      args.insert(args.begin() + 1, "-x");
      Invocation inv;
      inv.args = args;
      inv.env = {{"LC_ALL", locale}};
      inv.cwd = dir_;
      inv.user = user;
      Outcome r = Spawn(inv);
      if (r.status == 126) GTEST_SKIP() << "cannot run the program as nobody";
      const bool host = std::string_view(locale) != "C";
      EXPECT_EQ(r.status, 1) << locale << " " << c.args[1];
      EXPECT_EQ(r.out, "") << locale << " " << c.args[1];
      EXPECT_EQ(r.err, host ? c.host : c.handheld) << locale << " " << c.args[1];
    }
  }
  EXPECT_EQ(ReadBytes(dir_ + "/D.DIC"), before);
  EXPECT_EQ(ReadBytes(dir_ + "/RO.DIC"), before);
}

// A word file in UTF-8 without a mark reads the same on the handheld's
// console (the C locale) as on the UTF-8 one: every word, in the
// dictionary's Shift-JIS; and a handheld's own Shift-JIS file as before.
TEST_F(Utf8ModeTest, WordFileInUtf8OnTheCLocaleConsole) {
  const std::string utf8 =
      "やまだ,山田,固苗字\nいぬ,犬\nねこ,猫\nとり,鳥\nうし,牛\nうま,馬\nひつじ,羊\nさる,猿\nきじ,雉\n";
  const std::string words = dir_ + "/u8.txt";
  std::string listing;
  for (const std::map<std::string, std::string>& env :
       {std::map<std::string, std::string>{{"LANG", "C"}}, {{"LC_ALL", "C.UTF-8"}}}) {
    for (const std::string& bytes : {utf8, Sjis(utf8)}) {
      ASSERT_EQ(Run({"c", "-x", "-xc", O()}, "", env).status, 0);
      WriteBytes(words, bytes);
      Outcome r = Run({"f", "-x", O(), words}, "", env);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "");
      Outcome l = Run({"l", "-x", "-s", O()});
      EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 10);  // the header and nine words
      if (listing.empty()) listing = l.out;
      EXPECT_EQ(l.out, listing);
    }
  }
}

// The same commands on the Shift-JIS console (the C and POSIX locales, or
// -s) and on the UTF-8 console (a UTF-8 locale, or -u): the same messages,
// in Shift-JIS with CR LF or in UTF-8 with LF, and the same dictionary.
TEST_F(Utf8ModeTest, LocaleChoosesTheConsole) {
  using Env = std::map<std::string, std::string>;
  struct Console {
    const char* name;
    Env env;
    std::vector<std::string> options;
    bool utf8;
  } consoles[] = {
      {"C", {{"LC_ALL", "C"}}, {}, false},
      {"POSIX", {{"LC_ALL", "POSIX"}}, {}, false},
      {"Empty", {}, {}, false},
      {"C.UTF-8", {{"LC_ALL", "C.UTF-8"}}, {}, true},
      {"LangOnly", {{"LANG", "C.UTF-8"}}, {}, true},
      {"CtypeOnly", {{"LC_CTYPE", "C.UTF-8"}}, {}, true},
      {"LcAllBeforeLang", {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, {}, false},
      {"UninstalledUtf8Locale", {{"LC_ALL", "xx_XX.UTF-8"}}, {}, true},
      {"UninstalledOtherLocale", {{"LC_ALL", "xx_XX.eucJP"}}, {}, false},
      {"CWithU", {{"LC_ALL", "C"}}, {"-u"}, true},
      {"Utf8WithS", {{"LC_ALL", "C.UTF-8"}}, {"/s"}, false},
      {"FirstOfSAndU", {{"LC_ALL", "C.UTF-8"}}, {"-s", "-u"}, false},
      {"FirstOfUAndS", {{"LC_ALL", "C"}}, {"-u", "-s"}, true},
  };
  // Typed words, word file and expected texts, written in UTF-8; where the
  // desktop console says other texts, those too.
  struct Step {
    std::vector<std::string> args;  // UTF-8 operands, given in the console's encoding
    std::string in;
    int status;
    std::string out, err;
    std::optional<std::string> host_out = std::nullopt, host_err = std::nullopt;
  } steps[] = {
      {{"c"}, "y\n", 0, "", "Marunote v0.60\nユーザ登録単語をすべてクリアします(y/n): ", std::nullopt,
       "Marunote v0.60\nmarunote: clear every word of the dictionary? (y/n) "},
      {{"a", "-x", "やまだ", "山田", "固苗字"}, "", 0, "", ""},
      {{"a", "-x", "ん", "山田"}, "", 1, "", "登録不可: ん\n", "",
       "marunote: cannot register: no reading begins with ん: ん\n"},
      {{"f", "-x", "words.txt"}, "", 2, "登録不可: ﾝ\n", "", "",
       "marunote: words.txt:2: no reading begins with ﾝ: ﾝ\nmarunote: words.txt: 1 registered, 1 refused\n"},
      {{"l", "-x"}, "", 0, "辞書保守ユーティリティ単語ファイル\nｶﾞｯｺｳ,学校,基名詞\nﾔﾏﾀﾞ,山田,固苗字\n", ""},
      {{"l", "-x", "-xl", "が"}, "", 0, "ｶﾞｯｺｳ '学校' 基名詞\n", ""},
      {{"DEBUG", "-x", "や"}, "", 0, "[8008],[0841],ﾔﾏﾀﾞ,山田\nCount = 1\n", ""},
      {{"d", "-x", "ガッコウ", "学校", "基名詞"}, "", 0, "", ""},
  };
  // The word file is the handheld's Shift-JIS, which either console reads.
  WriteBytes(dir_ + "/words.txt", Sjis("がっこう,学校,基名詞\r\nﾝ,x\r\n"));
  std::string first_dictionary;
  for (const Console& console : consoles) {
    auto typed = [&](const std::string& utf8) { return console.utf8 ? utf8 : Sjis(utf8); };
    auto shown = [&](const std::string& utf8) { return console.utf8 ? utf8 : OnConsole(Sjis(utf8)); };
    for (const Step& step : steps) {
      std::vector<std::string> args = {step.args[0], O()};
      args.insert(args.end(), console.options.begin(), console.options.end());
      for (std::size_t i = 1; i < step.args.size(); ++i) args.push_back(typed(step.args[i]));
      // After its answer c says what it did, on the UTF-8 console.
      const std::string said = step.args[0] != "c" || !console.utf8 ? ""
                               : HostSaid(std::filesystem::exists(dic_) ? msg::kCleared : msg::kMadeNew, {dic_});
      Outcome r = Run(args, step.in, console.env);
      const std::string what = std::string(console.name) + " " + step.args[0];
      EXPECT_EQ(r.status, step.status) << what << r.err;
      EXPECT_EQ(r.out, console.utf8 && step.host_out ? *step.host_out : shown(step.out)) << what;
      EXPECT_EQ(r.err, (console.utf8 && step.host_err ? *step.host_err : shown(step.err)) + said) << what;
    }
    if (first_dictionary.empty()) first_dictionary = ReadBytes(dic_);
    EXPECT_TRUE(ReadBytes(dic_) == first_dictionary) << console.name;
  }
  EXPECT_EQ(first_dictionary.size(), 32768u);
}

// f of a file with words registered already: the handheld's console stops
// at the first, as the handheld's program did; the desktop console names every one,
// and every refusal and unknown abbreviation on the way, with its line, on
// standard error. Either way nothing is registered.
TEST_F(Utf8ModeTest, WordFileToldWholeOnTheHostsConsole) {
  ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
  ASSERT_EQ(Run({"a", "-x", O(), "やまだ", "山田", "固苗字"}).status, 0);
  const std::string before = ReadBytes(dic_);
  WriteBytes(dir_ + "/w.txt", Sjis("ｱｲ,愛\r\nﾔﾏﾀﾞ,山田,固苗字\r\nﾝｱ,x\r\nｶｸ,書く,動カ5\r\nｱｲ,愛\r\n"));
  Outcome handheld = Run({"f", "-x", "-s", O(), "w.txt"});
  EXPECT_EQ(handheld.status, 1);
  EXPECT_EQ(handheld.out, "");
  EXPECT_EQ(handheld.err, Said(msg::kRegFileDuplicate, {"w.txt", "2", Sjis("ﾔﾏﾀﾞ"), Sjis("山田")}));
  Outcome host = Run({"f", "-x", "-u", O(), "w.txt"});
  EXPECT_EQ(host.status, 1);
  EXPECT_EQ(host.out, "");
  EXPECT_EQ(host.err,
            "marunote: w.txt:2: ﾔﾏﾀﾞ,山田: already registered, or given earlier in the file\n"
            "marunote: w.txt:3: no reading begins with ﾝ: ﾝｱ\n"
            "marunote: w.txt:4: warning: unknown part of speech 動カ5, stored as 無指定 (did you mean 動カ５?)\n"
            "marunote: w.txt:5: ｱｲ,愛: already registered, or given earlier in the file\n"
            "marunote: w.txt: 2 already registered, 1 refused; nothing registered\n" +
                HostSaid(msg::kRegFileMergeHint, {dic_, "w.txt"}));
  EXPECT_TRUE(ReadBytes(dic_) == before);
  // i reads the same file on: the abbreviation is warned of on the desktop
  // console only; the word is stored as 無指定 on both.
  for (const char* mode : {"-s", "-u"}) {
    Outcome i = Run({"i", "-x", "-n", mode, O(), "w.txt"});
    EXPECT_EQ(i.status, 2) << mode;  // a line refused
    const bool utf8 = std::string_view(mode) == "-u";
    const std::string summary = (utf8 ? HostSaid(msg::kImportSummary, {"w.txt", "2", "2", "1", "0"})
                                      : Filled(msg::kImportSummary, {"w.txt", "2", "2", "1", "0"})) +
                                Filled(msg::kImportDryRun) +
                                Filled(msg::kImportFound, {msg::kFormatWordFile, msg::kEncodingShiftJis}) +
                                Filled(msg::kImportSummaryEnd);
    EXPECT_EQ(i.err, utf8 ? "marunote: w.txt:3: no reading begins with ﾝ: ﾝｱ\n"
                            "marunote: w.txt:4: warning: unknown part of speech 動カ5, stored as 無指定 (did you mean "
                            "動カ５?)\n" + summary
                          : OnConsole(Filled(msg::kImportRefused, {"w.txt", "3", msg::kWhyKanaFirst, Sjis("ﾝｱ")}) +
                                      summary))
        << mode;
  }
}

// f and i refuse the same line of a word file for the same reason, by the
// same words, on either console: the desktop console's line of each names
// the file, the line and why, the field after it where i or f shows one;
// the handheld's console says the reason where the DOS program's line has
// one, f a refused field as the DOS program did, without a reason.
TEST_F(Utf8ModeTest, FileAndImportGiveOneReasonForALine) {
  struct {
    const char* name;
    std::string line;  // the file's second line; the first is a word
    const con::Message& why;
    std::string_view names = {};  // what the desktop text of the reason names (UTF-8)
    bool whole_line = false;      // refused whole, without a field
  } cases[] = {
      {"NoFormInReading", "すし🍣,寿司", msg::kWhyNoShiftJis, "U+1F363"},
      {"NoFormInWrittenForm", "かん,韓한", msg::kWhyNoShiftJis, "U+D55C"},
      {"FirstCharacter", "んが,ん我", msg::kWhyKanaFirst, "ん"},
      {"ReadingLength", "がぎぐげござじずぜ,x", msg::kWhyKanaLong, "18"},
      {"ReadingCharacter", "あ漢,x", msg::kWhyKanaChar, "漢"},
      {"WrittenFormLength", "あ,一二三四五六七八九十一二三四五六七", msg::kWhyWordLong},
      {"NotUtf8", "え,絵" + ByteString({0xE6, 0xB1}), msg::kWhyNotUtf8, {}, true},
  };
  for (const auto& c : cases) {
    const std::string text = kByteOrderMark + "あい,愛\n" + c.line + "\n";
    WriteBytes(dir_ + "/w.txt", text);
    const std::string desktop = "marunote: w.txt:2: " + (c.names.empty() ? HostSaid(c.why) : HostSaid(c.why, {c.names}));
    // Each f into an empty dictionary, where the first line's word is new.
    ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
    const Outcome f = Run({"f", "-x", "-u", O(), "w.txt"});
    ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
    const Outcome i = Run({"i", "-x", "-n", "-u", O(), "w.txt"});
    auto line_two = [](const std::string& err) { return err.substr(0, err.find('\n') + 1); };
    EXPECT_TRUE(line_two(f.err).starts_with(desktop)) << c.name << ": " << f.err;
    EXPECT_TRUE(line_two(i.err).starts_with(desktop)) << c.name << ": " << i.err;
    // After the reason only the field, where there is one: nothing that
    // says another reason.
    for (const std::string& said : {line_two(f.err), line_two(i.err)}) {
      const std::string rest = said.substr(std::min(said.size(), desktop.size()));
      EXPECT_TRUE(rest == "\n" || rest.starts_with(": ")) << c.name << ": " << said;
    }
    const Outcome fs = Run({"f", "-x", "-s", O(), "w.txt"});
    const Outcome is = Run({"i", "-x", "-n", "-s", O(), "w.txt"});
    const std::string handheld = Filled(c.why);
    // The line is refused and the reading goes on, in both and on both.
    for (const Outcome* o : {&f, &i, &fs, &is}) EXPECT_EQ(o->status, 2) << c.name;
    if (c.whole_line) {
      EXPECT_EQ(fs.out, Said(msg::kRegFileRefusedLine, {"w.txt", "2", handheld})) << c.name;
      EXPECT_TRUE(is.err.starts_with(Said(msg::kImportRefusedLine, {"w.txt", "2", handheld}))) << c.name;
    } else {
      const std::string refused = Filled(msg::kImportRefused, {"w.txt", "2", handheld, "\x01"});
      EXPECT_TRUE(is.err.starts_with(refused.substr(0, refused.find('\x01')))) << c.name << ": " << is.err;
    }
  }
}

// a and d take a part of speech that is none of the 28 as 無指定, and leave
// operands after it alone, as the handheld's program did; the desktop
// console warns of both.
TEST_F(Utf8ModeTest, UnknownPartOfSpeechIsWarnedOfAndExtraOperandsRefused) {
  ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
  struct {
    std::vector<std::string> args;
    std::string err;  // on the desktop console
  } steps[] = {
      {{"a", "やまだ", "山田", "固名字"},
       "marunote: warning: unknown part of speech 固名字, stored as 無指定 (did you mean 固苗字?)\n"},
      {{"a", "すずき", "鈴木", "姓"}, "marunote: warning: unknown part of speech 姓, stored as 無指定\n"},
      {{"a", "かく", "書く", "動カ５"}, ""},
      {{"d", "やまだ", "山田", "苗字"},
       "marunote: warning: unknown part of speech 苗字, taken as 無指定 (did you mean 固苗字?)\n"},
  };
  std::string host_dictionary;
  for (const char* mode : {"-u", "-s"}) {
    const bool utf8 = std::string_view(mode) == "-u";
    ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
    for (const auto& step : steps) {
      std::vector<std::string> args = {step.args[0], "-x", mode, O()};
      for (std::size_t i = 1; i < step.args.size(); ++i) args.push_back(utf8 ? step.args[i] : Sjis(step.args[i]));
      Outcome r = Run(args);
      EXPECT_EQ(r.status, 0) << mode << " " << step.args[1];
      EXPECT_EQ(r.err, utf8 ? step.err : "") << mode << " " << step.args[1];
    }
    if (utf8) host_dictionary = ReadBytes(dic_);
  }
  EXPECT_TRUE(ReadBytes(dic_) == host_dictionary);
  EXPECT_EQ(Run({"l", "-x", "-xl", O()}).out, "ｶｸ '書く' 動カ５\nｽｽﾞｷ '鈴木' 無指定\n");
  // Operands after the part of speech: refused before anything is read on
  // the desktop console, passed over on the handheld's, as the DOS program did.
  const Outcome refused = Run({"a", "-x", "-u", O(), "たなか", "田中", "姓", "x", "\x1B[31m"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "marunote: a: one operand too many: x; nothing done\n");
  EXPECT_TRUE(ReadBytes(dic_) == host_dictionary);
  const Outcome passed = Run({"a", "-x", "-s", O(), Sjis("たなか"), Sjis("田中"), Sjis("姓"), "x"});
  EXPECT_EQ(passed.status, 0);
  EXPECT_EQ(passed.err, "");
}

// The same words read from a word file in each encoding, on either console,
// make the same dictionary.
TEST_F(Utf8ModeTest, WordFilesInEveryEncoding) {
  const std::string text = "やまだ,山田,固苗字\r\nがっこう,学校\nabc,a,b,基名詞\n";
  struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"ShiftJis", Sjis(text)},
      {"Utf8", text},
      {"Utf8WithMark", kByteOrderMark + text},
      {"Utf16LeWithMark", ByteString({0xFF, 0xFE}) + Utf16(text, true)},
      {"Utf16BeWithMark", ByteString({0xFE, 0xFF}) + Utf16(text, false)},
  };
  std::string first;
  for (const auto& f : files) {
    for (const char* locale : {"C.UTF-8", "C"}) {
      if (std::string_view(f.name) == "Utf8" && std::string_view(locale) == "C")
        continue;  // without a mark the Shift-JIS console reads Shift-JIS
      WriteBytes(dir_ + "/w.txt", f.bytes);
      ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
      Outcome r = Run({"f", "-x", O(), "w.txt"}, "", {{"LC_ALL", locale}});
      EXPECT_EQ(r.status, 0) << f.name << " " << locale << r.err;
      // The desktop console sums the reading up.
      EXPECT_EQ(r.out, "") << f.name << " " << locale;
      EXPECT_EQ(r.err, std::string_view(locale) == "C" ? "" : "marunote: w.txt: 3 registered, 0 refused\n")
          << f.name << " " << locale;
      if (first.empty()) first = ReadBytes(dic_);
      EXPECT_TRUE(ReadBytes(dic_) == first) << f.name << " " << locale;
    }
  }
  EXPECT_EQ(Run({"l", "-x", "-xl", O()}).out,
            "ABC 'a,b' 基名詞\nｶﾞｯｺｳ '学校' 無指定\nﾔﾏﾀﾞ '山田' 固苗字\n");
}

// The handheld's own word files stay Shift-JIS, though their bytes could
// be read another way: ASCII and half-width katakana that make valid
// two-byte UTF-8 (ﾂｱ is C2 B1, UTF-8 for ±; ﾊｲ is CA B2, which would cut
// the line), and a NUL beside one line end, which is no UTF-16. f and i
// read each as Shift-JIS, on either console.
TEST_F(Utf8ModeTest, HandheldWordFilesAreShiftJis) {
  struct {
    const char* name;
    std::string bytes;
    std::string listed;  // by l -xl on the desktop console
  } files[] = {
      {"KatakanaLikeTwoByteUtf8", ByteString({'A', 'B', ',', 0xC2, 0xB1, '\r', '\n'}), "AB 'ﾂｱ' 無指定\n"},
      {"KatakanaCuttingUtf8", ByteString({0xCA, 0xB2, ',', 'O', 'K', '\r', '\n'}), "ﾊｲ 'OK' 無指定\n"},
      {"NulBesideOneLineEnd", std::string("ab,c\0\nef,gh\n", 12), "AB 'c' 無指定\nEF 'gh' 無指定\n"},
  };
  for (const auto& f : files) {
    WriteBytes(dir_ + "/w.txt", f.bytes);
    for (const char* mode : {"-s", "-u"}) {
      for (const char* command : {"f", "i"}) {
        ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
        Outcome r = Run({command, "-x", mode, O(), "w.txt"});
        EXPECT_EQ(r.status, 0) << f.name << " " << mode << " " << command << r.err;
        EXPECT_EQ(Run({"l", "-x", "-u", "-xl", O()}).out, f.listed) << f.name << " " << mode << " " << command;
      }
      Outcome n = Run({"i", "-x", "-n", mode, O(), "w.txt"});
      EXPECT_NE(n.err.find(Sjis(std::string(msg::kEncodingShiftJis))), std::string::npos) << f.name << " " << mode;
    }
  }
}

// A Gboard file of mostly ASCII, with a broken byte after its first KiB,
// is UTF-8 by its Japanese characters: its Japanese words are read as they
// are, the broken line alone refused.
TEST_F(Utf8ModeTest, MostlyAsciiGboardFileIsUtf8) {
  std::string gboard = "# Gboard Dictionary version:1\n";
  while (gboard.size() < 1100) gboard += "btw\tby the way\ten-US\n";
  gboard += "いぬ\t犬\tja-JP\nねこ\t猫" + ByteString({0xC0}) + "\tja-JP\n";
  WriteBytes(dir_ + "/dictionary.txt", gboard);
  for (const char* mode : {"-s", "-u"}) {
    ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
    Outcome r = Run({"i", "-x", mode, O(), "dictionary.txt"});
    EXPECT_EQ(r.status, 2) << mode << r.err;  // the broken line refused
    EXPECT_EQ(Run({"l", "-x", "-u", "-xl", O()}).out, "BTW 'by the way' 無指定\nｲﾇ '犬' 無指定\n") << mode;
  }
}

// Every two-byte code a written form can hold (a lead byte and any byte but
// a control byte after it) lists in UTF-8 as something that f and d read
// back as that code: its character, or where that would read back as
// another code or there is none, the code point U+F0000 + code.
TEST_F(Utf8ModeTest, EveryTwoByteCodeReadsBackAsListed) {
  std::vector<std::string> codes;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x20; trail <= 0xFF; ++trail)
      if (trail != 0x7F) codes.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
  }
  ASSERT_EQ(codes.size(), 60u * 223u);
  // Sixteen codes a word, under one reading; 400 words fill most of a word area.
  constexpr std::size_t kPerWord = 16, kWordsPerDictionary = 400;
  std::size_t deleted = 0;
  for (std::size_t first = 0; first < codes.size(); first += kPerWord * kWordsPerDictionary) {
    std::string sjis_file;
    for (std::size_t w = first; w < std::min(codes.size(), first + kPerWord * kWordsPerDictionary);
         w += kPerWord) {
      sjis_file += Sjis("ｱ,");
      for (std::size_t k = w; k < std::min(codes.size(), w + kPerWord); ++k) sjis_file += codes[k];
      sjis_file += ",\n";  // the last comma ends the written form, whatever bytes it holds
    }
    WriteBytes(dir_ + "/codes.txt", sjis_file);
    ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
    Outcome f = Run({"f", "-s", "-x", O(), "codes.txt"});
    ASSERT_EQ(f.status, 0) << f.out << f.err;
    ASSERT_EQ(f.out, "");
    const std::string made = ReadBytes(dic_);

    Outcome l = Run({"l", "-x", O()});
    ASSERT_EQ(l.status, 0);
    WriteBytes(dir_ + "/listed.txt", l.out);
    const std::string again = dir_ + "/AGAIN.DIC";
    ASSERT_EQ(Run({"c", "-x", "-xc", O(again)}).status, 0);
    Outcome back = Run({"f", "-x", O(again), "listed.txt"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "");
    EXPECT_TRUE(ReadBytes(again) == made) << "codes from " << first;

    // d of each line as l shows it deletes that word, until none is left.
    std::size_t from = l.out.find('\n') + 1;  // after the header
    for (std::size_t end; (end = l.out.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = l.out.substr(from, end - from);
      const std::size_t a = line.find(','), b = line.rfind(',');
      Outcome d = Run({"d", "-x", O(), line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
      EXPECT_EQ(d.status, 0) << line << d.err;
      ++deleted;
    }
    EXPECT_EQ(Run({"l", "-x", "-xl", O()}).out, "") << "codes from " << first;
  }
  EXPECT_EQ(deleted, (codes.size() + kPerWord - 1) / kPerWord);
}

// Characters that two codes share come back as the code CP932 gives them when
// typed; the other code is listed in the notation and typed back with it, as
// is a code without a character. (The user-defined rows 0xF040- have the
// characters U+E000- of the private use area of the first plane in CP932:
// that is why the notation keeps to plane 15.)
TEST_F(Utf8ModeTest, SharedCharactersAndTheNotation) {
  ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
  WriteBytes(dir_ + "/w.txt", Sjis("ｱ,") + ByteString({0x87, 0x90, 0x81, 0xE0, 0xED, 0x40, 0xFA, 0x5C}) +
                                  "\n" + Sjis("ｲ,") + ByteString({0x85, 0xFC, 0xF0, 0x40}) + "\n");
  ASSERT_EQ(Run({"f", "-s", "-x", O(), "w.txt"}).status, 0);
  // 0x8790 and 0x81E0 are both ≒, 0xED40 and 0xFA5C both 纊; 0x85FC is none.
  EXPECT_EQ(Run({"l", "-x", "-xl", O()}).out,
            "ｱ '\U000F8790≒\U000FED40纊' 無指定\nｲ '\U000F85FC\uE000' 無指定\n");
  // Typed as characters, they are the codes CP932 gives them.
  ASSERT_EQ(Run({"a", "-x", O(), "う", "≒纊"}).status, 0);
  EXPECT_EQ(Run({"DEBUG", "-x", O(), "う"}).out, "[0000],[0130],ｳ,≒纊\nCount = 1\n");
  // Typed in the notation, they are the codes themselves.
  EXPECT_EQ(Run({"d", "-x", O(), "ｲ", "\U000F85FC\uE000"}).status, 0);
  EXPECT_EQ(Run({"d", "-x", O(), "ｱ", "\U000F8790≒\U000FED40纊"}).status, 0);
  EXPECT_EQ(Run({"l", "-x", "-xl", O()}).out, "ｳ '≒纊' 無指定\n");
  // A code point of plane 15 that names no two-byte code is no text.
  Outcome r = Run({"a", "-x", O(), "え", "\U000F0041"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "marunote: cannot register: no Shift-JIS form for U+F0041: \U000F0041\n");
}

// A reading typed with hiragana ゔ, which Shift-JIS lacks, is taken as ヴ, on
// the command line and in a word file; a written form keeps to Shift-JIS.
TEST_F(Utf8ModeTest, HiraganaVuInAReading) {
  ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
  ASSERT_EQ(Run({"a", "-x", O(), "ゔぁいおりん", "提琴"}).status, 0);
  WriteBytes(dir_ + "/w.txt", "ゔぃ,ヴィ\n");
  ASSERT_EQ(Run({"f", "-x", O(), "w.txt"}).status, 0);
  EXPECT_EQ(Run({"l", "-x", "-xl", O(), "ゔ"}).out, "ｳﾞｧｲｵﾘﾝ '提琴' 無指定\nｳﾞｨ 'ヴィ' 無指定\n");
  Outcome r = Run({"a", "-x", O(), "ゔ", "ゔ"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "marunote: cannot register: no Shift-JIS form for U+3094: ゔ\n");
  EXPECT_EQ(Run({"d", "-x", O(), "ヴぁいおりん", "提琴"}).status, 0);
  EXPECT_EQ(Run({"l", "-x", "-xl", O()}).out, "ｳﾞｨ 'ヴィ' 無指定\n");
}

}  // namespace
