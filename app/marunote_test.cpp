// The program as a user runs it: exact argument bytes, a chosen environment,
// standard input, a working directory; the bytes it writes on both console
// streams, its exit status and the dictionary file before and after.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/messages_testing.h"
#include "app/program_runner.h"
#include "app/program_testing.h"
#include "host/messages.h"
#include "host/sjis_testing.h"

namespace {

using namespace program_runner;

// ---------------------------------------------------------------------------
// Texts of the program, Shift-JIS, as the console receives them (CR LF).

std::string Lines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

const std::string kBanner = Said(msg::kBanner, {msg::kVersionNumber});
const std::string kQuestion = Said(msg::kClearQuestion);
const std::string kNoDict = Said(msg::kNoDictionary, {"AIUSR"});
const std::string kHeader = Said(msg::kWordFileHeader);  // the first line of l

// The usage text names the program on each of its seven lines.
std::string Usage(const std::string& prog) {
  return Said(msg::kUsage, {prog, prog, prog, prog, prog, prog, prog});
}

// Words.
const std::string kYamada = Sjis("ﾔﾏﾀﾞ");
const std::string kYamadaKanji = Sjis("山田");
const std::string kFamily(msg::kPos8008);
const std::string kGiven(msg::kPos4008);
const std::string kNoun(msg::kPos8002);
const std::string kNone(msg::kPos0000);
const std::string kAi = Sjis("ｱｲ");
const std::string kLove = Sjis("愛");
const std::string kIndigo = Sjis("藍");
const std::string kGakko = Sjis("ｶﾞｯｺｳ");
const std::string kGakkoHira = Sjis("がっこう");
const std::string kSchool = Sjis("学校");

// ---------------------------------------------------------------------------
// Dictionary files, built from the file layout.

constexpr std::size_t kFileSize = 32768;
constexpr std::size_t kLearningAt = 0x4000;

const std::string kIndexChars = [] {
  std::string s = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int c = 0xB1; c <= 0xDC; ++c) s.push_back(static_cast<char>(c));
  return s;
}();

void PutWord(std::string& f, std::size_t at, unsigned v) {
  f[at] = static_cast<char>(v & 0xFF);
  f[at + 1] = static_cast<char>(v >> 8);
}

// One entry of the word area: the reading (when it has one) and the written
// form as stored, then the part of speech and the position, low byte first.
std::string Entry(const std::string& texts, unsigned code, unsigned position) {
  std::string e = texts;
  for (unsigned v : {code, position}) {
    e += static_cast<char>(v & 0xFF);
    e += static_cast<char>(v >> 8);
  }
  return e;
}

// A whole dictionary file: header with the signature, the given buckets
// (index character -> entry bytes) back to back, and the learning area.
std::string DictImage(const std::map<std::string, std::string>& buckets = {},
                      const std::string& learning = std::string(16384, '\0')) {
  std::string f(kFileSize, '\0');
  std::memcpy(f.data(), "NECAI   .SYS", 12);
  std::size_t used = 0;
  for (std::size_t k = 0; k < 80; ++k) {
    PutWord(f, 0x12 + 2 * k, static_cast<unsigned>(256 + used));
    auto it = buckets.find(std::string(1, kIndexChars[k]));
    if (it == buckets.end()) continue;
    f.replace(256 + used, it->second.size(), it->second);
    used += it->second.size();
  }
  PutWord(f, 0x10, static_cast<unsigned>(256 + used));
  PutWord(f, 0x12 + 160, static_cast<unsigned>(256 + used));
  PutWord(f, 0x12 + 162, static_cast<unsigned>(256 + used));
  for (std::size_t at = 0xB6; at < 0x100; at += 2) PutWord(f, at, 256);
  f.replace(kLearningAt, learning.size(), learning);
  return f;
}

std::string Learning() {
  std::string l(16384, '\0');
  for (std::size_t i = 0; i < l.size(); ++i) l[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return l;
}

// ---------------------------------------------------------------------------

// The program run as a user runs it, on the Shift-JIS console.
using MarunoteTest = ProgramTest;

// ---------------------------------------------------------------------------
// Start-up, options and the exit status

TEST_F(MarunoteTest, ExitStatusOfEveryPath) {
  Make({});
  const std::string made = ReadBytes(dic_);
  const std::string missing = dir_ + "/NONE.DIC";
  const std::string usage = Usage("marunote");
  const std::string cannot = Said(msg::kDictReadCannotOpen, {missing});
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string out, err;
    int status;
  } cases[] = {
      {{}, {}, "", usage, 1},  // no parameter: no banner
      {{"-x"}, {}, "", usage, 1},
      {{"-o:" + dic_}, {}, "", usage, 1},
      {{"l"}, {}, "", kNoDict, 1},  // no -o, no AIUSR
      {{"a", "x", "y"}, {{"AIUSRX", dic_}}, "", kNoDict, 1},
      {{"L", O()}, {}, "", kBanner + usage, 1},  // unknown command words
      {{"debug", O()}, {}, "", kBanner + usage, 1},
      {{"Debug", O()}, {}, "", kBanner + usage, 1},
      {{"add", O()}, {}, "", kBanner + usage, 1},
      {{"ll", O()}, {}, "", kBanner + usage, 1},
      {{"A", O(), "x", "y"}, {}, "", kBanner + usage, 1},
      {{"", O()}, {}, "", kBanner + usage, 1},
      {{"L", "-x", O()}, {}, "", usage, 1},
      {{"l", "-o:" + missing}, {}, "", kBanner + cannot, 1},  // the handler fails
      {{"l", O()}, {}, kHeader, kBanner, 0},                   // the handler succeeds
      {{"l", "/x", O()}, {}, kHeader, "", 0},
      {{"l", "-X", O()}, {}, kHeader, kBanner, 0},    // -X is another option
      {{"l", "-xl", O()}, {}, "", kBanner, 0},       // -xl is not -x
      {{"l", "-xc", O()}, {}, kHeader, kBanner, 0},   // -xc does nothing here
      {{"l", "-x:1", O()}, {}, "", "", 0},           // -x:1 answers x and xl
      {{"-x", O(), "l"}, {}, kHeader, "", 0},         // any order
      {{"l", "-o=" + dic_}, {}, kHeader, kBanner, 0},
      {{"l", "-o", dic_}, {}, kHeader, kBanner, 0},  // the next word is the path
      {{"l", "/o", dic_, "-o", missing}, {}, kHeader, kBanner, 0},
      {{"l", O(), "-o:" + missing}, {}, kHeader, kBanner, 0},  // the first -o wins
      {{"l", "-o:" + missing, O()}, {}, "", kBanner + cannot, 1},
      {{"l"}, {{"AIUSR", dic_}}, kHeader, kBanner, 0},
      {{"l", "-o:" + missing}, {{"AIUSR", dic_}}, "", kBanner + cannot, 1},  // -o before AIUSR
      {{"l"}, {{"AIUSR", missing}}, "", kBanner + cannot, 1},
      // -o: and the bare -o give the empty path, AIUSR or not.
      {{"l", "-o:"}, {{"AIUSR", dic_}}, "", kBanner + Said(msg::kDictReadCannotOpen, {""}), 1},
      {{"l", "-o"}, {{"AIUSR", dic_}}, "", kBanner + Said(msg::kDictReadCannotOpen, {""}), 1},
      {{"@", "-o"}, {}, "", kBanner + Said(msg::kDictReadCannotOpen, {""}), 1},
      {{"c", "-xc", "-o:"}, {}, "", kBanner + Said(msg::kDictWriteCannotOpen, {""}), 1},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += " [" + a + "]";
    for (const auto& [k, v] : c.env) what += " " + k + "=" + v;
    Outcome r = Run(c.args, std::string(), c.env);
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(r.err, c.err) << what;
    EXPECT_EQ(ReadBytes(dic_), made) << what;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// --help, -h and --version need no dictionary and answer on standard output
// with exit status 0, wherever they stand before --.
TEST_F(MarunoteTest, HelpAndVersion) {
  const std::string help = Usage("marunote") + Said(msg::kHelp, {"AIUSR"});
  const std::string version = "marunote 0.60\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int status;
  } cases[] = {
      {{"--help"}, help, "", 0},
      {{"-h"}, help, "", 0},
      {{"/h"}, help, "", 0},
      {{"l", "-x", "--help"}, help, "", 0},
      {{"--version"}, version, "", 0},
      {{"a", "--version", "-o:" + dir_ + "/NONE.DIC"}, version, "", 0},
      {{"--version", "--help"}, help, "", 0},
      {{"--", "--help"}, "", kNoDict, 1},  // a command word after --
      {{"-help"}, "", Usage("marunote"), 1},  // an unknown option, and no command
      {{"-:", "-x"}, "", Usage("marunote"), 1},  // the empty name does not answer h
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += " [" + a + "]";
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(r.err, c.err) << what;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/NONE.DIC"));
  // The help names every option and command.
  for (const char* word : {"-o:", "-o=", "-o ", "-xl", "-xc", "-x ", "-u ", "-s ", "--help", "--version",
                           "-- ", "DEBUG", "AIUSR"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST_F(MarunoteTest, UsageNamesTheProgramWithoutItsDirectory) {
  struct {
    std::string argv0, prog;
  } cases[] = {
      {MARUNOTE_BIN, "marunote"},
      {"A:\\BIN\\MN.EXE", "MN.EXE"},
      {"A:MN.EXE", "A:MN.EXE"},
      {"/usr/local/bin/mn", "mn"},
  };
  for (const auto& c : cases) {
    Invocation inv;
    inv.argv0 = c.argv0;
    inv.args = {"help", "-o:" + dic_};
    inv.env = {{"LC_ALL", "C"}};
    inv.cwd = dir_;
    Outcome r = Spawn(inv);
    EXPECT_EQ(r.status, 1) << c.argv0;
    EXPECT_EQ(r.out, "") << c.argv0;
    EXPECT_EQ(r.err, kBanner + Usage(c.prog)) << c.argv0;
  }
}

TEST_F(MarunoteTest, OptionWithEmptyNameAnswersTheHandheldsNames) {
  // "-:" and "-=PATH" answer o, x (no banner) and xl, and hide the -o
  // behind them; they do not answer u, so the C locale's console stays
  // Shift-JIS.
  Make({});
  const std::string missing = dir_ + "/NONE.DIC";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int status;
  } cases[] = {
      {{"l", "-:", O()}, "", Said(msg::kDictReadCannotOpen, {""}), 1},
      {{"l", "-=" + missing, O()}, "", Said(msg::kDictReadCannotOpen, {missing}), 1},
      {{"l", "-=" + dic_}, "", "", 0},  // and xl: the list style, empty here
  };
  for (const Case& c : cases) {
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
}

// Paths as a shell gives them: a word beginning with / that holds another /
// in its name part is a path, with or without --; -o takes the next word.
TEST_F(MarunoteTest, AbsolutePathsAndTheDictionaryAsTheNextWord) {
  Make({});
  const std::string words = dir_ + "/words.txt";
  WriteBytes(words, kAi + "," + kLove + "\n");
  const std::string listed = kHeader + Lines({kAi + "," + kLove + "," + kNone});
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"f", "-x", O(), words}},
      {{"f", "-x", O(), "--", words}},
      {{"f", "/x", "/o:" + dic_, words}},
      {{"f", "-x", "-o", dic_, words}},
      {{"f", "-x", "/o", dic_, words}},
      {{"f", words, "-o", dic_, "-x"}},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += " [" + a + "]";
    Make({});
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, 0) << what << r.err;
    EXPECT_EQ(r.err, "") << what;
    EXPECT_EQ(Run({"l", "-x", "-o", dic_}).out, listed) << what;
  }
  // After --, an option word is a parameter too: here the reading filter.
  Outcome r = Run({"l", "-x", O(), "--", "-xl"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kHeader);
}

// ---------------------------------------------------------------------------
// a and d

TEST_F(MarunoteTest, AddWritesTheWordArea) {
  Make({});
  Outcome r = Run({"a", O(), kYamada, kYamadaKanji, kFamily});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner);
  EXPECT_EQ(ReadBytes(dic_), DictImage({{Sjis("ﾔ"), Entry(Sjis("ﾔﾏﾀﾞ山田"), 0x8008, 841)}}));

  // Two words with the same reading: the second entry carries none.
  Make({{kAi, kIndigo, kFamily}, {Sjis("あい"), kLove, kNoun}});  // typed in hiragana
  EXPECT_EQ(ReadBytes(dic_),
            DictImage({{Sjis("ｱ"),
                        Entry(Sjis("ｱｲ愛"), 0x8002, 77) + Entry(Sjis("藍"), 0x8008, 77)}}));
}

class PopulatedTest : public MarunoteTest {
 protected:
  void SetUp() override {
    MarunoteTest::SetUp();
    Make({{"ABC", "A~"},
          {kAi, kLove, kNoun},
          {kAi, kIndigo, kFamily},
          {kGakkoHira, kSchool},
          {kYamada, kYamadaKanji, kFamily},
          {kYamada, kYamadaKanji, kGiven}});
  }
  // The file with these words.
  static std::string Image(const std::string& learning = std::string(16384, '\0')) {
    return DictImage(
        {{"A", Entry("ABC" + ByteString({0x85, 0x60, 0x85, 0x9E}), 0, 50)},  // A~ as stored codes
         {Sjis("ｱ"), Entry(Sjis("ｱｲ愛"), 0x8002, 77) + Entry(Sjis("藍"), 0x8008, 77)},
         {Sjis("ｶ"), Entry(Sjis("ｶﾞｯｺｳ学校"), 0, 235)},
         {Sjis("ﾔ"), Entry(Sjis("ﾔﾏﾀﾞ山田"), 0x4008, 841) + Entry(Sjis("山田"), 0x8008, 841)}},
        learning);
  }
  static inline const std::string kLines[] = {
      "ABC,A~," + kNone,
      kAi + "," + kLove + "," + kNoun,
      kAi + "," + kIndigo + "," + kFamily,
      kGakko + "," + kSchool + "," + kNone,
      kYamada + "," + kYamadaKanji + "," + kGiven,
      kYamada + "," + kYamadaKanji + "," + kFamily,
  };
};

TEST_F(PopulatedTest, FileHoldsTheWordsInOrder) { EXPECT_EQ(ReadBytes(dic_), Image()); }

TEST_F(PopulatedTest, RefusalsNameTheOperandAsTyped) {
  const std::string before = ReadBytes(dic_);
  const std::string ga9 = [] {
    std::string s;
    for (int i = 0; i < 9; ++i) s += Sjis("が");  // ｶﾞ once folded, two bytes each
    return s;
  }();
  struct Case {
    std::string kana, word, shown;
  } cases[] = {
      {Sjis("ﾝｱ"), kLove, Sjis("ﾝｱ")},  // cannot begin with ﾝ
      {Sjis("んあ"), kLove, Sjis("んあ")},  // shown in hiragana as typed
      {Sjis("ｰｱ"), kLove, Sjis("ｰｱ")},
      {Sjis("ｱ ｲ"), kLove, Sjis("ｱ ｲ")},
      {Sjis("漢字"), kLove, Sjis("漢字")},
      {"ABCDEFGHIJKLMNOPQ", kLove, "ABCDEFGHIJKLMNOPQ"},  // 17 bytes
      {ga9, kLove, ga9},                                  // 18 bytes once folded
      {kAi, "", ""},
      {kAi, "\t", "\t"},
      {kAi, std::string(33, 'x'), std::string(33, 'x')},
      {Sjis("ﾝ"), "", Sjis("ﾝ")},  // the reading is looked at first
  };
  for (const Case& c : cases) {
    for (const std::string cmd : {"a", "d"}) {
      Outcome r = Run({cmd, "-x", O(), c.kana, c.word, kNoun});
      const std::string_view refusal = cmd == "a" ? msg::kCannotRegister : msg::kCannotDelete;
      EXPECT_EQ(r.status, 1) << cmd << " " << c.kana;
      EXPECT_EQ(r.out, "") << cmd << " " << c.kana;
      EXPECT_EQ(r.err, Said(refusal, {c.shown})) << cmd << " " << c.kana;
      EXPECT_EQ(ReadBytes(dic_), before) << cmd << " " << c.kana;
    }
  }
  // An empty reading is refused for registering: no bucket could hold it.
  // Deleting with it is no refusal; it matches nothing, which fails.
  Outcome empty = Run({"a", "-x", O(), "", kLove});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, Said(msg::kCannotRegister, {""}));
  EXPECT_EQ(ReadBytes(dic_), before);
  Outcome del = Run({"d", "-x", O(), "", kLove});
  EXPECT_EQ(del.status, 1);
  EXPECT_EQ(del.err, Said(msg::kNotRegistered, {" " + kLove}));
  EXPECT_EQ(ReadBytes(dic_), before);

  // The limits that pass: 16 bytes of reading, 32 bytes of written form.
  std::string kanji16;
  for (int i = 0; i < 16; ++i) kanji16 += Sjis("漢");
  Outcome r = Run({"a", "-x", O(), "ABCDEFGHIJKLMNOP", kanji16});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(MarunoteTest, RefusalComesOnlyAfterTheDictionaryIsRead) {
  const std::string missing = dir_ + "/NONE.DIC";
  for (const std::string cmd : {"a", "d"}) {
    Outcome r = Run({cmd, "-x", "-o:" + missing, Sjis("ﾝｱ"), kLove});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Said(msg::kDictReadCannotOpen, {missing}));
    // Too few operands: the usage text; the file neither read nor made.
    r = Run({cmd, "-x", "-o:" + missing, kAi});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, Usage("marunote"));
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(MarunoteTest, NotADictionary) {
  WriteBytes(dic_, std::string(kFileSize, 'x'));
  WriteBytes(dir_ + "/w.txt", kAi + "," + kLove + "\n");
  const std::string junk = ReadBytes(dic_);
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"l"}, {"DEBUG"}, {"@"}, {"a", kAi, kLove}, {"d", kAi, kLove}, {"f", "w.txt"}}) {
    args.push_back("-x");
    args.push_back(O());
    Outcome r = Run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(r.err, Said(msg::kNotUserDictionary)) << args[0];
    EXPECT_EQ(ReadBytes(dic_), junk);
  }
}

// A word registered already, or one that d does not find, fails with a line
// that names it as typed (and for d the parts of speech it has) and leaves
// the file as it was.
TEST_F(PopulatedTest, DuplicatesCodesAndDeletion) {
  const std::string image = Image();
  struct Step {
    std::vector<std::string> args;
    std::string err;
  } steps[] = {
      {{"a", kAi, kLove, kNoun}, Said(msg::kAlreadyRegistered, {kAi + " " + kLove + " " + kNoun})},
      // The same reading, typed otherwise.
      {{"a", Sjis("あい"), kLove, kNoun}, Said(msg::kAlreadyRegistered, {Sjis("あい 愛 ") + kNoun})},
      // Code 0 matches neither ｱｲ 愛; misspelt is code 0 as well.
      {{"d", kAi, kLove}, Said(msg::kRegisteredAs, {kAi + " " + kLove, kNoun})},
      {{"d", kAi, kLove, "xyz"}, Said(msg::kRegisteredAs, {kAi + " " + kLove + " xyz", kNoun})},
      {{"d", Sjis("ｶ"), kSchool}, Said(msg::kNotRegistered, {Sjis("ｶ ") + kSchool})},
      {{"d", kAi, kIndigo, kNoun}, Said(msg::kRegisteredAs, {kAi + " " + kIndigo + " " + kNoun, kFamily})},
      {{"d", kYamada, kYamadaKanji},
       Said(msg::kRegisteredAs, {kYamada + " " + kYamadaKanji, kGiven + " " + kFamily})},
  };
  for (const Step& s : steps) {
    std::vector<std::string> args = s.args;
    args.insert(args.begin() + 1, {"-x", O()});
    Outcome r = Run(args);
    EXPECT_EQ(r.status, 1) << s.args[0] << " " << s.args[2];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, s.err);
    EXPECT_EQ(ReadBytes(dic_), image) << s.args[0] << " " << s.args[2];
  }

  // ﾔﾏﾀﾞ typed in full-width katakana, with one of its two codes.
  Outcome r = Run({"d", "-x", O(), Sjis("ヤマダ"), kYamadaKanji, kFamily});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Listed(), Lines({kLines[0], kLines[1], kLines[2], kLines[3], kLines[4]}));

  // a ﾖﾐ 単語 with an unknown abbreviation and a ﾖﾐ 単語 無指定 are the same
  // word; parameters after the fourth are ignored.
  r = Run({"a", "-x", O(), Sjis("ﾖﾐ"), Sjis("単語"), "xyz", "more", "words"});
  EXPECT_EQ(r.status, 0);
  r = Run({"a", "-x", O(), Sjis("ﾖﾐ"), Sjis("単語"), kNone});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Said(msg::kAlreadyRegistered, {Sjis("ﾖﾐ 単語 ") + kNone}));
  EXPECT_EQ(Listed(), Lines({kLines[0], kLines[1], kLines[2], kLines[3], kLines[4],
                             Sjis("ﾖﾐ,単語,") + kNone}));
}

TEST_F(PopulatedTest, LearningAreaIsCarriedAndClearedOnlyByC) {
  WriteBytes(dic_, Image(Learning()));
  WriteBytes(dir_ + "/w.txt", Sjis("ﾖﾐ,単語\n"));
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"a", kAi, kSchool}, {"d", kAi, kSchool}, {"d", kAi, kLove, kNoun}, {"f", "w.txt"}}) {
    args.push_back("-x");
    args.push_back(O());
    Outcome r = Run(args);
    EXPECT_EQ(r.status, 0) << args[0] << r.err;
    EXPECT_EQ(ReadBytes(dic_).substr(kLearningAt), Learning()) << args[0];
  }
  Outcome r = Run({"c", "-x", "-xc", O()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadBytes(dic_), DictImage());
}

TEST_F(MarunoteTest, MarkerFileSelectsTheSecondTable) {
  Make({{kYamada, kYamadaKanji, kFamily}, {kGakko, kSchool}, {kAi, kLove}});
  const std::string dump_plain = Lines({"[0000],[0077]," + kAi + "," + kLove,
                                        "[0000],[0235]," + kGakko + "," + kSchool,
                                        "[8008],[0841]," + kYamada + "," + kYamadaKanji}) +
                                 Said(msg::kDumpCount, {"3"});
  const std::string dump_rev = Lines({"[0000],[0077]," + kAi + "," + kLove,
                                      "[0000],[0233]," + kGakko + "," + kSchool,
                                      "[8008],[0838]," + kYamada + "," + kYamadaKanji}) +
                               Said(msg::kDumpCount, {"3"});
  EXPECT_EQ(Run({"DEBUG", "-x", O()}).out, dump_plain);
  const std::string marker = dir_ + "/C:\\UNIKBROM.REV";  // looked up in the working directory
  WriteBytes(marker, "");
  EXPECT_EQ(Run({"DEBUG", "-x", O()}).out, dump_rev);
  // The next write carries the positions of the second table.
  EXPECT_EQ(Run({"d", "-x", O(), kAi, kLove}).status, 0);
  std::string f = ReadBytes(dic_);
  EXPECT_EQ(f.substr(0x100, 13), Entry(Sjis("ｶﾞｯｺｳ学校"), 0, 233));
  EXPECT_EQ(f.substr(0x10D, 12), Entry(Sjis("ﾔﾏﾀﾞ山田"), 0x8008, 838));
  std::filesystem::remove(marker);
  EXPECT_EQ(Run({"DEBUG", "-x", O()}).out,
            Lines({"[0000],[0235]," + kGakko + "," + kSchool,
                   "[8008],[0841]," + kYamada + "," + kYamadaKanji}) +
                Said(msg::kDumpCount, {"2"}));
}

// ---------------------------------------------------------------------------
// l and DEBUG

TEST_F(PopulatedTest, ListingStylesAndFilters) {
  const std::vector<std::string> display = {
      "ABC 'A~' " + kNone,
      kAi + " '" + kLove + "' " + kNoun,
      kAi + " '" + kIndigo + "' " + kFamily,
      kGakko + " '" + kSchool + "' " + kNone,
      kYamada + " '" + kYamadaKanji + "' " + kGiven,
      kYamada + " '" + kYamadaKanji + "' " + kFamily,
  };
  const std::vector<std::string> dump = {
      "[0000],[0050],ABC,A~",
      "[8002],[0077]," + kAi + "," + kLove,
      "[8008],[0077]," + kAi + "," + kIndigo,
      "[0000],[0235]," + kGakko + "," + kSchool,
      "[4008],[0841]," + kYamada + "," + kYamadaKanji,
      "[8008],[0841]," + kYamada + "," + kYamadaKanji,
  };
  struct Case {
    std::vector<std::string> filter;  // the operands after the command word
    std::vector<int> shown;
  } cases[] = {
      {{}, {0, 1, 2, 3, 4, 5}},
      {{""}, {0, 1, 2, 3, 4, 5}},
      {{Sjis("ﾔﾏ")}, {4, 5}},
      {{Sjis("やま")}, {4, 5}},
      {{Sjis("ヤマ")}, {4, 5}},
      {{Sjis("やまだ")}, {4, 5}},
      {{Sjis("ｶ")}, {3}},  // also begins ｶﾞｯｺｳ
      {{Sjis("が")}, {3}},
      {{"abc"}, {0}},
      {{"a"}, {0}},
      {{Sjis("ＡＢＣ")}, {0}},
      {{kAi}, {1, 2}},
      {{Sjis("ﾔﾏﾀﾞﾀ")}, {}},  // longer than the reading
      {{Sjis("ﾝ")}, {}},
      {{Sjis("山")}, {}},
      {{Sjis("ﾔﾏ"), kAi, "xyz"}, {4, 5}},  // the operands after the first are ignored
  };
  for (const Case& c : cases) {
    std::string file = kHeader, list, debug;
    for (int i : c.shown) {
      file += kLines[i] + "\r\n";
      list += display[static_cast<std::size_t>(i)] + "\r\n";
      debug += dump[static_cast<std::size_t>(i)] + "\r\n";
    }
    debug += Said(msg::kDumpCount, {std::to_string(c.shown.size())});
    const std::string what = c.filter.empty() ? "(none)" : "[" + c.filter[0] + "]";
    struct {
      std::vector<std::string> args;
      std::string out;
    } runs[] = {
        {{"l"}, file}, {{"l", "-xl"}, list}, {{"DEBUG"}, debug}, {{"DEBUG", "-xl", "-xc"}, debug}};
    for (auto& run : runs) {
      std::vector<std::string> args = run.args;
      args.insert(args.end(), {"-x", O()});
      args.insert(args.end(), c.filter.begin(), c.filter.end());
      Outcome r = Run(args);
      EXPECT_EQ(r.status, 0) << run.args[0] << " " << what;
      EXPECT_EQ(r.out, run.out) << run.args[0] << " " << what;
      EXPECT_EQ(r.err, "") << run.args[0] << " " << what;
    }
  }
  EXPECT_EQ(ReadBytes(dic_), Image());  // neither command writes
}

TEST_F(MarunoteTest, EmptyDictionaryListings) {
  Make({});
  EXPECT_EQ(Run({"l", "-x", O()}).out, kHeader);
  EXPECT_EQ(Run({"l", "-x", "-xl", O()}).out, "");
  EXPECT_EQ(Run({"DEBUG", "-x", O()}).out, Said(msg::kDumpCount, {"0"}));
  Outcome r = Run({"DEBUG", O()});
  EXPECT_EQ(r.err, kBanner);
  EXPECT_EQ(r.status, 0);
}

TEST_F(PopulatedTest, ListingRegisteredBackGivesTheSameWords) {
  // A written form with a comma and a code the table lacks come along.
  ASSERT_EQ(Run({"a", "-x", O(), Sjis("ｶｲ"), "a,b", kNoun}).status, 0);
  std::string f = ReadBytes(dic_);
  const std::size_t at = f.find(kYamada + kYamadaKanji);  // the entry of 固名前, 0x4008
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(f.substr(at + 8, 2), ByteString({0x08, 0x40}));
  f[at + 9] = '\x60';  // 0x6008, which no row of the table has
  WriteBytes(dic_, f);
  Outcome listing = Run({"l", "-x", O()});
  ASSERT_EQ(listing.status, 0);
  EXPECT_EQ(listing.out,
            kHeader + Lines({kLines[0], kLines[1], kLines[2], Sjis("ｶｲ,a,b,") + kNoun, kLines[3],
                       kYamada + "," + kYamadaKanji + "," + kNone, kLines[5]}));
  EXPECT_NE(Run({"DEBUG", "-x", O()}).out.find("[6008],[0841]," + kYamada), std::string::npos);
  WriteBytes(dir_ + "/list.txt", listing.out);

  const std::string copy = dir_ + "/COPY.DIC";
  ASSERT_EQ(Run({"c", "-x", "-xc", "-o:" + copy}).status, 0);
  Outcome r = Run({"f", "-x", "-o:" + copy, "list.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Run({"l", "-x", "-o:" + copy}).out, listing.out);
  // Byte for byte the same file, but for the unlisted code, which is 0 now.
  f[at + 8] = '\0';
  f[at + 9] = '\0';
  EXPECT_EQ(ReadBytes(copy), f);
}

TEST_F(MarunoteTest, SampleWordFileSurvivesTheRoundTrip) {
  const char* src = std::getenv("MARUNOTE_SOURCE_DIR");
  if (!src) GTEST_SKIP() << "MARUNOTE_SOURCE_DIR not set";
  const std::string sample = std::string(src) + "/examples/words.txt";
  Make({});
  Outcome r = Run({"f", "-x", O(), "--", sample});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  Outcome listing = Run({"l", "-x", O()});
  ASSERT_EQ(listing.status, 0);
  EXPECT_GT(std::count(listing.out.begin(), listing.out.end(), '\n'), 10);
  WriteBytes(dir_ + "/list.txt", listing.out);
  const std::string copy = dir_ + "/COPY.DIC";
  ASSERT_EQ(Run({"c", "-x", "-xc", "-o:" + copy}).status, 0);
  r = Run({"f", "-x", "-o:" + copy, "list.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(copy), ReadBytes(dic_));
}

// ---------------------------------------------------------------------------
// c

TEST_F(PopulatedTest, ClearAnswers) {
  const std::string before = Image(Learning());
  // The answer is one line, read up to its line feed and no further: what
  // follows stays in the pipe for the next reader.
  struct Case {
    std::optional<std::string> in;  // none: standard input closed
    bool clears;
    std::string unread;
  } cases[] = {
      {"n\n", false, ""},
      {"\n", false, ""},
      {"", false, ""},
      {" y\n", false, ""},
      {"ny\n", false, ""},
      {Sjis("ｙ\n"), false, ""},  // full-width
      {std::nullopt, false, ""},
      {"n\nNEXT\n", false, "NEXT\n"},
      {"\ny\n", false, "y\n"},
      {"y\n", true, ""},
      {"Y\n", true, ""},
      {"yes\n", true, ""},
      {"Yn", true, ""},
      {"y", true, ""},
      {"yes\nNEXT\n", true, "NEXT\n"},
      {"y\r\n\n", true, "\n"},
  };
  for (const Case& c : cases) {
    const std::string what = c.in ? "[" + *c.in + "]" : "closed";
    WriteBytes(dic_, before);
    Invocation inv;
    inv.args = {"c", O()};
    inv.in = c.in;
    inv.env = {{"LC_ALL", "C"}};
    inv.cwd = dir_;
    inv.keep_unread = true;
    Outcome r = Spawn(inv);
    EXPECT_EQ(r.status, 0) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(r.err, kBanner + kQuestion) << what;
    EXPECT_EQ(r.unread, c.unread) << what;
    EXPECT_EQ(ReadBytes(dic_), c.clears ? DictImage() : before) << what;
  }
  // -xc asks nothing, whatever standard input holds.
  WriteBytes(dic_, before);
  Outcome r = Run({"c", "-xc", O()}, "n\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner);
  EXPECT_EQ(ReadBytes(dic_), DictImage());
}

// c makes a new dictionary where there is none, and over an empty file or a
// dictionary, broken or not; a file that is no dictionary stays as it is.
TEST_F(MarunoteTest, ClearMakesANewDictionary) {
  // Where there is no file.
  Outcome r = Run({"c", "-x", O()}, "y\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadBytes(dic_), DictImage());
  EXPECT_EQ(Run({"l", "-x", O()}).out, kHeader);
  const std::string tail(7232, 't');
  const std::string dict = DictImage({{Sjis("ｱ"), Entry(kAi + kLove, 0x8002, 77)}}, Learning());
  std::string broken = dict;
  broken[256 + 1] = '\x01';  // a control byte in the reading
  WriteBytes(dic_, broken);
  ASSERT_EQ(Run({"l", "-x", O()}).err, Said(msg::kDictReadBroken, {dic_})) << "no command reads it";
  struct Case {
    const char* name;
    std::string before;
    bool cleared;
    std::string after;  // when cleared
  } cases[] = {
      {"empty file", "", true, DictImage()},
      {"dictionary", dict, true, DictImage()},
      {"broken word area and a tail", broken + tail, true, DictImage() + tail},
      {"text", "ABC," + kLove + "\r\n", false, ""},
      {"text as long as a dictionary", std::string(kFileSize, 'x') + tail, false, ""},
      {"the signature's first bytes", "NECAI", false, ""},
  };
  for (const Case& c : cases) {
    WriteBytes(dic_, c.before);
    r = Run({"c", "-x", "-xc", O()});
    EXPECT_EQ(r.status, c.cleared ? 0 : 1) << c.name;
    EXPECT_EQ(r.err, c.cleared ? "" : Said(msg::kNotDictionaryLeft, {dic_})) << c.name;
    EXPECT_EQ(ReadBytes(dic_), c.cleared ? c.after : c.before) << c.name;
  }
  // Where no file can be made.
  const std::string nowhere = dir_ + "/no/such/dir/USER.DIC";
  r = Run({"c", "-x", "-xc", "-o:" + nowhere});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, Said(msg::kDictWriteCannotOpen, {nowhere}));
  // A declined question leaves even a missing file missing.
  const std::string absent = dir_ + "/ABSENT.DIC";
  r = Run({"c", "-x", "-o:" + absent}, "n\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kQuestion);
  EXPECT_FALSE(std::filesystem::exists(absent));
}

// ---------------------------------------------------------------------------
// f

TEST_F(MarunoteTest, WordFileLines) {
  const std::string x73(73, 'x');
  const std::string ai_love = kAi + "," + kLove + "," + kNone;
  // The line of a word registered already, at line `line` of words.txt.
  auto dup = [](const char* line, const std::string& kana, const std::string& word) {
    return Said(msg::kRegFileDuplicate, {"words.txt", line, kana, word});
  };
  struct Case {
    std::string file;
    std::string out;  // refusal lines
    int status;  // 2 where a line was refused and the rest registered
    std::vector<std::string> words;  // listed afterwards
    std::string err = "";
  } cases[] = {
      {kAi + "," + kLove + "\n", "", 0, {ai_love}},
      {kAi + "," + kLove + "," + kNoun + "\n", "", 0, {kAi + "," + kLove + "," + kNoun}},
      {kAi + "," + kLove + ",\n", "", 0, {ai_love}},
      {kAi + "," + kLove + ",xyz\n", "", 0, {ai_love}},
      {kAi + ",a,b," + kNoun + "\n", "", 0, {kAi + ",a,b," + kNoun}},
      {kAi + ",\n", "", 0, {}},
      {kAi + ",," + kNoun + "\n", Said(msg::kCannotRegister, {""}), 2, {}},
      {"#" + kAi + "," + kLove + "\n", "", 0, {}},
      {kAi + " " + kLove + "\n", "", 0, {}},
      {kAi + Sjis("，") + kLove + "\n", "", 0, {}},  // no separator
      // No bucket holds an empty reading.
      {"," + kLove + "\n", Said(msg::kCannotRegister, {""}), 2, {}},
      {Sjis("ﾝｱ,") + kLove + "\n" + kAi + "," + kLove + "\n",
       Said(msg::kCannotRegister, {Sjis("ﾝｱ")}), 2, {ai_love}},
      {kAi + "," + std::string(33, 'x') + "\n",
       Said(msg::kCannotRegister, {std::string(33, 'x')}), 2, {}},
      {Sjis("やまだ,") + kYamadaKanji + "," + kFamily + "\n" + kGakkoHira + "," + kSchool + "\n",
       "", 0, {kGakko + "," + kSchool + "," + kNone, kYamada + "," + kYamadaKanji + "," + kFamily}},
      {kHeader + kAi + "," + kLove + "," + kNoun + "\r\n", "", 0,
       {kAi + "," + kLove + "," + kNoun}},
      // DOS text: CR LF, CR anywhere, no last line feed, Ctrl-Z.
      {kAi + "," + kLove + "," + kNoun + "\r\n" + kGakko + "," + kSchool + "," + kFamily + "\r\n",
       "", 0, {kAi + "," + kLove + "," + kNoun, kGakko + "," + kSchool + "," + kFamily}},
      {Sjis("ｱ\rｲ,") + kLove + "\r," + kNoun.substr(0, 2) + "\r" + kNoun.substr(2), "", 0,
       {kAi + "," + kLove + "," + kNoun}},
      {kAi + "," + kLove + "\n" + kGakko + "," + kSchool + "," + kNoun, "", 0,
       {ai_love, kGakko + "," + kSchool + "," + kNoun}},
      {kAi + "," + kLove + "\n\x1A" + kGakko + "," + kSchool + "\n", "", 0, {ai_love}},
      {kAi + "," + kLove + "," + kNoun + "\x1A" + kGakko + "," + kSchool + "\n", "", 0,
       {kAi + "," + kLove + "," + kNoun}},
      // 100 bytes: a piece of 79 bytes and one of 21.
      {kAi + "," + kLove + "," + x73 + "ABCDEFGHI," + kSchool + "," + kNoun + "\n", "", 0,
       {"ABCDEFGHI," + kSchool + "," + kNoun, ai_love}},
      // 79 bytes and their line feed, then the next line as usual.
      {kAi + "," + kLove + "," + x73 + "\n" + kGakko + "," + kSchool + "\n", "", 0,
       {ai_love, kGakko + "," + kSchool + "," + kNone}},
      // A NUL byte ends its piece's text, and no more: at the start of the
      // file, at the start of a line's second piece, inside a piece.
      {std::string(1, '\0') + kAi + "," + kLove + "\n" + kGakko + "," + kSchool + "\n", "", 0,
       {kGakko + "," + kSchool + "," + kNone}},
      {kAi + "," + kLove + "," + x73 + std::string(1, '\0') + "," + kSchool + "\n" + kGakko + "," + kSchool +
           "\n",
       "", 0, {ai_love, kGakko + "," + kSchool + "," + kNone}},
      {kAi + std::string(1, '\0') + "," + kLove + "\n" + kGakko + "," + kSchool + "\n", "", 0,
       {kGakko + "," + kSchool + "," + kNone}},
      // The same word twice: nothing registered, the refusals so far printed.
      {kAi + "," + kLove + "\n" + kGakko + "," + kSchool + "\n" + kAi + "," + kLove + "\n", "", 1,
       {}, dup("3", kAi, kLove)},
      {Sjis("ﾝｱ,") + kLove + "\n" + kAi + "," + kLove + "\n" + Sjis("あい,") + kLove + ",\n" +
           Sjis("ｰ,") + kLove + "\n",
       Said(msg::kCannotRegister, {Sjis("ﾝｱ")}), 1, {}, dup("3", Sjis("あい"), kLove)},
  };
  Make({});
  const std::string empty = ReadBytes(dic_);
  for (const Case& c : cases) {
    WriteBytes(dic_, empty);
    WriteBytes(dir_ + "/words.txt", c.file);
    Outcome r = Run({"f", "-x", O(), "words.txt"});
    EXPECT_EQ(r.status, c.status) << c.file;
    EXPECT_EQ(r.out, c.out) << c.file;
    EXPECT_EQ(r.err, c.err) << c.file;
    std::string listed;
    for (const std::string& w : c.words) listed += w + "\r\n";
    EXPECT_EQ(Listed(), listed) << c.file;
    if (c.status == 1) {
      EXPECT_TRUE(ReadBytes(dic_) == empty) << c.file;
    }
  }
}

TEST_F(PopulatedTest, WordFileWithARegisteredWordRegistersNothing) {
  WriteBytes(dic_, Image(Learning()));
  WriteBytes(dir_ + "/words.txt",
             Sjis("# 2 words\nﾖﾐ,単語\n") + kAi + "," + kIndigo + "," + kFamily + "\n");
  Outcome r = Run({"f", O(), "words.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner + Said(msg::kRegFileDuplicate, {"words.txt", "3", kAi, kIndigo}));
  EXPECT_EQ(ReadBytes(dic_), Image(Learning()));
}

TEST_F(MarunoteTest, WordFileErrors) {
  Make({{kAi, kLove}});
  const std::string before = ReadBytes(dic_);
  const std::string missing = dir_ + "/none.txt";
  const std::string folder = dir_ + "/folder";
  std::filesystem::create_directory(folder);
  const std::string words = dir_ + "/words.txt";
  WriteBytes(words, kGakko + "," + kSchool + "\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"f", O()}, Usage("marunote")},
      {{"f", O(), "--", missing}, Said(msg::kRegFileCannotOpen, {missing})},
      {{"f", O(), "none.txt"}, Said(msg::kRegFileCannotOpen, {"none.txt"})},
      {{"f", O(), "--", folder}, Said(msg::kRegFileCannotRead, {folder})},
      {{"f", "-o:" + dir_ + "/NONE.DIC", "--", words},
       Said(msg::kDictReadCannotOpen, {dir_ + "/NONE.DIC"})},
  };
  for (Case& c : cases) {
    c.args.insert(c.args.begin() + 1, "-x");
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(ReadBytes(dic_), before) << c.err;
  }
}

// ---------------------------------------------------------------------------
// @

time_t Utc(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return ::timegm(&tm);
}

void SetMtime(const std::string& path, time_t t) {
  timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The report of @: the directory line, the number of words and the rate in
// whole and tenth percent, each field as it must read.
std::string Report(const std::string& line, const std::string& count, const std::string& whole,
                   const std::string& tenth) {
  return Said(msg::kStatusOpening) + line + Said(msg::kStatusCounts, {count, whole, tenth});
}

TEST_F(MarunoteTest, StatusReport) {
  const std::string mine = dir_ + "/MYWORDS.DIC";
  ASSERT_EQ(Run({"c", "-x", "-xc", "-o:" + mine}).status, 0);
  // 28 words with the reading ｱｲ: the first entry 2 + 22 + 4 bytes, the
  // other 27 each 32 + 4: 1000 bytes of the word area in all.
  std::string file = kAi + ",AAAAAAAAAA@\n";
  for (int i = 0; i < 27; ++i) {
    file += kAi + "," + std::string(15, 'W') + static_cast<char>('A' + i) + "\n";
  }
  WriteBytes(dir_ + "/w.txt", file);
  Outcome r = Run({"f", "-x", "-o:" + mine, "w.txt"});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const std::string image = ReadBytes(mine);
  ASSERT_EQ(image.substr(0x10, 2), ByteString({0xE8, 0x04}));  // end = 256 + 1000
  SetMtime(mine, Utc(1996, 3, 5, 14, 7, 33));

  r = Run({"@", "-o:" + mine});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner);
  EXPECT_EQ(r.out, Report("MYWORDS.DIC   32768 1996-03-05 14:07:32", "     28", "    6", "2"));
  // The directory shows local time.
  r = Run({"@", "-x", "-o:" + mine}, std::string(), {{"TZ", "JST-9"}});
  EXPECT_EQ(r.out, Report("MYWORDS.DIC   32768 1996-03-05 23:07:32", "     28", "    6", "2"));
  // @ never writes.
  EXPECT_EQ(ReadBytes(mine), image);
  struct stat st;
  ASSERT_EQ(::stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, Utc(1996, 3, 5, 14, 7, 33));

  // An empty dictionary, named through AIUSR with a relative path.
  Make({});
  SetMtime(dic_, Utc(2001, 12, 31, 23, 59, 59));
  r = Run({"@", "-x"}, std::string(), {{"AIUSR", "USER.DIC"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Report("USER.DIC      32768 2001-12-31 23:59:58", "      0", "    0", "0"));
}

TEST_F(MarunoteTest, StatusOfAnUnreadableDictionary) {
  const std::string missing = dir_ + "/MYWORDS.DIC";
  Outcome r = Run({"@", "-o:" + missing});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner + Said(msg::kDictReadCannotOpen, {missing}));
}

}  // namespace
