// Commands i and e as a user runs them: the desktop converters' user
// dictionaries written by the test, imported into dictionaries on disk,
// and the dictionaries exported and imported back. The console is the
// handheld's Shift-JIS one (LC_ALL=C); the files are UTF-8 and UTF-16LE
// whatever the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/program_runner.h"
#include "app/program_testing.h"
#include "dict/dict.h"
#include "dict/index.h"
#include "host/eucjp_testing.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/sjis_testing.h"
#include "host/utf16_testing.h"
#include "host/utf8.h"
#include "word/pos_map_testing.h"

namespace {

using namespace program_runner;

// The formats as command e names them.
const std::string kTsv = "mozc", kWordList = "msime";
// All of them, as e's messages name them.
const std::string kExportFormats = "mozc, msime, atok, kotoeri, gboard, gboard-zip, skk, skk-euc, words";

// One line of an import file and the word-file line that `l` must show
// for it once imported (empty: nothing is registered).
struct Line {
  std::string reading, written, pos, comment, listed;
};

std::string FileLine(std::string_view kana, std::string_view word, std::string_view abbreviation) {
  return Sjis(std::string(kana) + "," + std::string(word) + "," + std::string(abbreviation)) + "\r\n";
}

// Lines of one written form and distinct readings (`kana` and two letters),
// each with a name of the part-of-speech field and the abbreviation it gives.
std::vector<Line> NameLines(const std::string& kana, const std::string& half_kana,
                            const std::string& written,
                            std::initializer_list<std::pair<const char*, const char*>> names) {
  std::vector<Line> lines;
  int i = 0;
  for (const auto& [name, abbreviation] : names) {
    std::string letters{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)};
    ++i;
    lines.push_back({kana + letters, written, name, "", FileLine(half_kana + letters, written, abbreviation)});
  }
  return lines;
}

// Every name of the TSV export's column, the import-only names, the
// comment rule, names the map does not know, the two instructions, ゔ.
std::vector<Line> TsvLines() {
  std::vector<Line> lines = NameLines("か", "ｶ", "語", {
      {"名詞", "基名詞"},         {"姓", "固苗字"},           {"名", "固名前"},
      {"地名", "固地名"},         {"組織", "固団体"},         {"固有名詞", "無指定"},
      {"名詞サ変", "基サ変"},     {"形容詞", "基形容"},       {"名詞形動", "基形動"},
      {"副詞", "基副詞"},         {"接続詞", "基接続"},       {"感動詞", "基感動"},
      {"連体詞", "基連体"},       {"動詞カ行五段", "動カ５"}, {"動詞ガ行五段", "動ガ５"},
      {"動詞サ行五段", "動サ５"}, {"動詞タ行五段", "動タ５"}, {"動詞ナ行五段", "動ナ５"},
      {"動詞バ行五段", "動バ５"}, {"動詞マ行五段", "動マ５"}, {"動詞ラ行五段", "動ラ５"},
      {"動詞ワ行五段", "動ア５"}, {"動詞一段", "動１段"},     {"動詞サ変", "動サ変"},
      {"動詞カ変", "動カ変"},     {"人名", "固名前"},         {"社名", "固会社"},
      {"建築物", "固建物"},       {"物品", "固商品"},         {"副詞的名詞", "基名詞"},
      {"ざ変名詞", "無指定"},     {"形動名詞", "基形動"},     {"名詞:ja", "基名詞"},
      {"数", "無指定"},           {"動詞ハ行四段", "無指定"},
  });
  lines.push_back({"さんぷる", "見本", "名詞", "動サ変", FileLine("ｻﾝﾌﾟﾙ", "見本", "動サ変")});
  lines.push_back({"たわー", "塔", "固有名詞", "固建物", FileLine("ﾀﾜｰ", "塔", "固建物")});
  lines.push_back({"だめ", "駄目", "抑制単語", "", ""});
  lines.push_back({"おすすめ", "お勧め", "サジェストのみ", "基名詞", ""});
  lines.push_back({"ゔぃおら", "ヴィオラ", "名詞", "", FileLine("ｳﾞｨｵﾗ", "ヴィオラ", "基名詞")});
  lines.push_back({"ABCあ", "ＡＢＣ", "名詞", "", FileLine("ABCｱ", "ＡＢＣ", "基名詞")});
  return lines;
}

// Every name of the word-list export's column, and a comment.
std::vector<Line> WordListLines() {
  std::vector<Line> lines = NameLines("は", "ﾊ", "葉", {
      {"名詞", "基名詞"},     {"姓", "固苗字"},         {"名", "固名前"},     {"地名その他", "固地名"},
      {"固有名詞", "無指定"}, {"さ変名詞", "基サ変"},   {"形容詞", "基形容"}, {"形容動詞", "基形動"},
      {"副詞", "基副詞"},     {"接続詞", "基接続"},     {"感動詞", "基感動"}, {"連体詞", "基連体"},
      {"か行五段", "動カ５"}, {"が行五段", "動ガ５"},   {"さ行五段", "動サ５"}, {"た行五段", "動タ５"},
      {"な行五段", "動ナ５"}, {"ば行五段", "動バ５"},   {"ま行五段", "動マ５"}, {"ら行五段", "動ラ５"},
      {"あわ行五段", "動ア５"}, {"一段動詞", "動１段"},
  });
  lines.push_back({"べんきょう", "勉強", "名詞", "動サ変", FileLine("ﾍﾞﾝｷｮｳ", "勉強", "動サ変")});
  lines.push_back({"ゔぇにす", "ヴェニス", "地名その他", "", FileLine("ｳﾞｪﾆｽ", "ヴェニス", "固地名")});
  return lines;
}

// `l`'s word-file lines of `lines`, in any order.
std::vector<std::string> ListedLines(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const Line& l : lines)
    if (!l.listed.empty()) out.push_back(l.listed);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    out.push_back(text.substr(at, end + 1 - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  std::sort(out.begin(), out.end());
  return out;
}

class InterchangeTest : public ProgramTest {
 protected:
  // Writes `bytes` as the file `name` of the test's directory.
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteBytes(dir_ + "/" + name, bytes);
    return name;
  }
  // The summary of an import, with `tail` (its parts as said) before the
  // line end.
  std::string Summary(const std::string& file, int added, int registered, int refused,
                      int passed_over, const std::string& tail = "") {
    return Said(msg::kImportSummary, {file, std::to_string(added), std::to_string(registered),
                                      std::to_string(refused), std::to_string(passed_over)}) +
           tail + Said(msg::kImportSummaryEnd);
  }

};

std::string TsvText(const std::vector<Line>& lines) {
  std::string text = "# user dictionary\n";
  for (const Line& l : lines) text += l.reading + "\t" + l.written + "\t" + l.pos + "\t" + l.comment + "\n";
  return text;
}

// The word list as its exporter writes it: UTF-16LE after a mark, CR LF,
// the header, lines of three fields unless there is a comment.
std::string WordListBytes(const std::vector<Line>& lines) {
  std::string text = FirstLine(msg::kWordListHeader) +
                     "\r\n!Version:\r\n!Format:WORDLIST\r\n!User Dictionary Name: C:\\x.dic\r\n"
                     "!Output File Name: C:\\y.txt\r\n!DateTime: 2026/01/02 03:04:05\r\n\r\n";
  for (const Line& l : lines)
    text += l.reading + "\t" + l.written + "\t" + l.pos + (l.comment.empty() ? "" : "\t" + l.comment) + "\r\n";
  return Utf8_ToUtf16Le(text);
}

TEST_F(InterchangeTest, TsvImportedExactly) {
  Make({});
  const std::vector<Line> lines = TsvLines();
  Outcome r = Run({"i", "-x", O(), Put("user.tsv", TsvText(lines))});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  std::string notes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string number = std::to_string(i + 2);
    if (lines[i].pos == "数" || lines[i].pos == "動詞ハ行四段" || lines[i].pos == "ざ変名詞")
      notes += Said(msg::kImportPosNoClass, {"user.tsv", number, Sjis(lines[i].pos)});
    if (lines[i].listed.empty())
      notes += Said(msg::kImportInstruction, {"user.tsv", number, Sjis(lines[i].pos)});
  }
  EXPECT_EQ(r.err, notes + Summary("user.tsv", static_cast<int>(lines.size()) - 2, 0, 0, 2));
  EXPECT_EQ(SplitLines(Listed()), ListedLines(lines));
}

// The desktop console says the same notes in its own words, with the
// file's line GNU-style, and the summary as a Linux tool would.
TEST_F(InterchangeTest, NotesInTheHostsWords) {
  Make({});
  const std::string tsv = "# notes\nかく\t書く\t動詞ハ行四段\t\nだめ\t駄目\t抑制単語\t\nなぞ\t謎\t謎の品詞\t\n";
  Outcome r = Run({"i", "-x", "-u", O(), Put("n.tsv", tsv)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "marunote: n.tsv:2: warning: the handheld has no class for part of speech 動詞ハ行四段, stored as 無指定\n"
                   "marunote: n.tsv:3: 抑制単語 entry passed over: it is no word but an instruction to a converter\n"
                   "marunote: n.tsv:4: warning: unknown part of speech 謎の品詞, stored as 無指定\n"
                   "marunote: n.tsv: 2 new, 0 already registered, 0 refused, 1 passed over\n");
}

TEST_F(InterchangeTest, WordListImportedExactly) {
  Make({});
  const std::vector<Line> lines = WordListLines();
  Outcome r = Run({"i", "-x", O(), Put("user.txt", WordListBytes(lines))});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, Summary("user.txt", static_cast<int>(lines.size()), 0, 0, 0));
  EXPECT_EQ(SplitLines(Listed()), ListedLines(lines));
}

// Words already registered are counted, refused lines named with their
// numbers, and the rest merged into what the dictionary holds.
TEST_F(InterchangeTest, MergeIntoADictionaryThatHoldsSomeWords) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}, {Sjis("ｱｲ"), Sjis("愛"), Sjis("基名詞")}});
  const std::string tsv =
      "やまだ\t山田\t姓\t\n"
      "あい\t愛\t名詞\t\n"
      "あい\t藍\t名詞\t\n"
      "んー\t無\t名詞\t\n"
      "いぬ\t犬\n"
      "あい\t𠮷\t名詞\t\n"
      "いぬ\t犬\t名詞\t\n";
  Outcome r = Run({"i", "-x", O(), Put("more.tsv", tsv)});
  EXPECT_EQ(r.status, 2);  // written, with lines refused
  EXPECT_EQ(r.err, Said(msg::kImportRefused, {"more.tsv", "4", msg::kWhyKanaFirst, Sjis("んー")}) +
                       Said(msg::kImportRefused, {"more.tsv", "6", msg::kWhyNoShiftJis, "U+20BB7"}) +
                       Summary("more.tsv", 2, 2, 2, 1));
  EXPECT_EQ(Listed(), FileLine("ｱｲ", "愛", "基名詞") + FileLine("ｱｲ", "藍", "基名詞") +
                           FileLine("ｲﾇ", "犬", "基名詞") + FileLine("ﾔﾏﾀﾞ", "山田", "固苗字"));
}

// -n reads, checks and reports everything and writes nothing; its exit
// status says whether the import would succeed.
TEST_F(InterchangeTest, DryRunWritesNothing) {
  Make({{Sjis("ｱｲ"), Sjis("愛"), Sjis("基名詞")}});
  const std::string before = ReadBytes(dic_);
  const std::string file = Put("w.tsv", "いぬ\t犬\t名詞\t\nあい\t愛\t名詞\t\nん\t無\t名詞\t\n");
  Outcome r = Run({"i", "-x", "-n", O(), file});
  EXPECT_EQ(r.status, 2);  // it would write, with a line refused
  EXPECT_EQ(r.err, Said(msg::kImportRefused, {"w.tsv", "3", msg::kWhyKanaFirst, Sjis("ん")}) +
                       Summary("w.tsv", 1, 1, 1, 0,
                               Said(msg::kImportDryRun) + Said(msg::kImportFound, {msg::kFormatTsv, msg::kEncodingUtf8})));
  EXPECT_EQ(ReadBytes(dic_), before);
  r = Run({"i", "-x", "-n", O(), "none.tsv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Said(msg::kImportCannotOpen, {"none.tsv"}));
  EXPECT_EQ(ReadBytes(dic_), before);
  // Without -n the same file is written.
  r = Run({"i", "-x", O(), file});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Listed(), FileLine("ｱｲ", "愛", "基名詞") + FileLine("ｲﾇ", "犬", "基名詞"));
}

// Words that do not all fit the word area: nothing is written, with the
// full area's message and the summary, and the same with -n.
TEST_F(InterchangeTest, ImportThatOverflowsWritesNothing) {
  Make({{Sjis("ｱｲ"), Sjis("愛"), Sjis("基名詞")}});
  const std::string before = ReadBytes(dic_);
  // 2,000 entries of 10 bytes (a reading of 4, a written form of 2, the
  // codes): 10,000 in bucket A, which fits, and as many in B, which does
  // not; with the 8 of the word in bucket ｱ, 20,008.
  std::string tsv;
  for (int i = 0; i < 2000; ++i) {
    char reading[8];
    std::snprintf(reading, sizeof reading, "%c%03d", 'a' + i / 1000, i % 1000);
    tsv += std::string(reading) + "\t語\t名詞\t\n";
  }
  const std::string file = Put("many.tsv", tsv);
  const std::string full = Said(msg::kWordAreaFull, {dic_, "B", "20008", "16128"});
  struct {
    std::vector<std::string> options;
    std::string tail;
  } cases[] = {{{}, Said(msg::kImportNotWritten)},
               {{"-n"}, Said(msg::kImportNotWritten) + Said(msg::kImportFound, {msg::kFormatTsv, msg::kEncodingUtf8})}};
  for (const auto& c : cases) {
    std::vector<std::string> args{"i", "-x", O(), file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, full + Summary(file, 2000, 0, 0, 0, c.tail));
    EXPECT_EQ(ReadBytes(dic_), before);
  }
}

// --fit of more new words than fit: the first in the file's order that fit
// are written, the rest named (a line each on the desktop console, their
// count and the first on the handheld's) and the exit status is 2; -n says
// the same and writes nothing; without --fit nothing is written.
TEST_F(InterchangeTest, FitTakesTheFirstWordsThatFit) {
  // 2,000 entries of 10 bytes, bucket B's before bucket A's in the file:
  // with the 8 bytes of the word in bucket ｱ, 1,612 fit, the last of them
  // a611 (line 1,612); a word area taken in sorted order would hold all of
  // A's instead.
  const auto tsv_of = [](int lines) {
    std::string tsv;
    for (int i = 0; i < lines; ++i) {
      char reading[8];
      std::snprintf(reading, sizeof reading, "%c%03d", i < 1000 ? 'b' : 'a', i % 1000);
      tsv += std::string(reading) + "\t語\t名詞\t\n";
    }
    return tsv;
  };
  constexpr int kFit = 1612;
  const std::string file = Put("many.tsv", tsv_of(2000));
  // What the words that fit make, imported alone; with the next line too
  // they would not fit.
  Make({{Sjis("ｱｲ"), Sjis("愛"), Sjis("基名詞")}});
  const std::string before = ReadBytes(dic_);
  ASSERT_EQ(Run({"i", "-x", O(), Put("fit.tsv", tsv_of(kFit))}).status, 0);
  const std::string filled = ReadBytes(dic_);
  WriteBytes(dic_, before);
  ASSERT_EQ(Run({"i", "-x", O(), Put("over.tsv", tsv_of(kFit + 1))}).status, 1);
  ASSERT_EQ(ReadBytes(dic_), before);

  std::string each_left;  // the desktop console's lines of the words left out
  for (int i = kFit; i < 2000; ++i) {
    const std::string reading = "a" + std::to_string(i % 1000);
    each_left += HostSaid(msg::kImportNotTaken, {file, std::to_string(i + 1), reading, "語"});
  }
  const std::string left = std::to_string(2000 - kFit);
  const std::string handheld_summary = Summary(file, kFit, 0, 0, 0, Said(msg::kImportNotTakenCount, {left}));
  const std::string desktop_summary =
      HostSaid(msg::kImportSummary, {file, std::to_string(kFit), "0", "0", "0"}) +
      HostSaid(msg::kImportNotTakenCount, {left});
  const std::string found = Said(msg::kImportFound, {msg::kFormatTsv, msg::kEncodingUtf8});
  const std::string first_left =
      Said(msg::kImportNotTakenFirst, {left, file, std::to_string(kFit + 1), "a612", Sjis("語")});
  struct {
    std::vector<std::string> options;
    int status;
    std::string err;
    const std::string& after;
  } cases[] = {
      {{"--fit", "-s"}, 2, first_left + handheld_summary, filled},
      {{"--fit", "-u"}, 2, each_left + desktop_summary + "\n", filled},
      {{"--fit", "-s", "-n"}, 2,
       first_left + Summary(file, kFit, 0, 0, 0, Said(msg::kImportNotTakenCount, {left}) + Said(msg::kImportDryRun) + found),
       before},
      {{"-s"}, 1, Said(msg::kWordAreaFull, {dic_, "B", "20008", "16128"}) +
                      Summary(file, 2000, 0, 0, 0, Said(msg::kImportNotWritten)),
       before},
  };
  for (const auto& c : cases) {
    WriteBytes(dic_, before);
    std::vector<std::string> args{"i", "-x", O(), file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome r = Run(args);
    const std::string name = c.options.back();
    EXPECT_EQ(r.status, c.status) << name;
    EXPECT_EQ(r.err, c.err) << name;
    EXPECT_TRUE(ReadBytes(dic_) == c.after) << name;
  }
  // The filled area is one that Dict_Check lays out again.
  WriteBytes(dic_, filled);
  std::unique_ptr<Dict> dict = Dict_New(dic_);
  std::unique_ptr<UWS> words = UWS_New();
  ASSERT_TRUE(Dict_Read(*dict, *words).ok());
  EXPECT_EQ(UWS_GetCount(*words), kFit + 1);
  EXPECT_TRUE(Dict_Check(*dict, *words).ok());
}

// i of another user dictionary file, or of one on standard input, merges
// its words as any import does, on both consoles: the words in common
// count as registered, -n writes nothing and names the file a user
// dictionary.
TEST_F(InterchangeTest, AnotherDictionaryIsMerged) {
  Make({{Sjis("ｱｲ"), Sjis("愛"), Sjis("基名詞")}, {Sjis("ｲﾇ"), Sjis("犬"), Sjis("基名詞")},
        {Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}});
  const std::string backup_bytes = ReadBytes(dic_);
  const std::string backup_file = Put("BACKUP.DIC", backup_bytes);
  Make({{Sjis("ｱｲ"), Sjis("愛"), Sjis("基名詞")}, {Sjis("ﾈｺ"), Sjis("猫"), Sjis("基名詞")}});
  const std::string before = ReadBytes(dic_);
  for (const std::string& backup : {backup_file, std::string("-")}) {
    const std::string in = backup == "-" ? backup_bytes : std::string();
    const std::string found = Said(msg::kImportFoundDictionary, {backup});
    struct {
      std::vector<std::string> options;
      int status;
      std::string err;
    } cases[] = {
        {{"-s", "-n"}, 0, Summary(backup, 2, 1, 0, 0, Said(msg::kImportDryRun) + found)},
        {{"-u", "-n"}, 0,
         HostSaid(msg::kImportSummary, {backup, "2", "1", "0", "0"}) + HostSaid(msg::kImportDryRun) +
             HostSaid(msg::kImportFoundDictionary, {backup}) + "\n"},
        {{"-s"}, 0, Summary(backup, 2, 1, 0, 0)},
        {{"-u"}, 0, HostSaid(msg::kImportSummary, {backup, "2", "1", "0", "0"}) + "\n"},
    };
    for (const auto& c : cases) {
      WriteBytes(dic_, before);
      std::vector<std::string> args{"i", "-x", O(), backup};
      args.insert(args.end(), c.options.begin(), c.options.end());
      Outcome r = Run(args, in);
      const std::string name = backup + " " + c.options.front() + (c.options.size() > 1 ? " -n" : "");
      EXPECT_EQ(r.status, c.status) << name;
      EXPECT_EQ(r.err, c.err) << name;
      if (c.options.size() > 1) {
        EXPECT_TRUE(ReadBytes(dic_) == before) << name;
      } else {
        EXPECT_EQ(Listed(), FileLine("ｱｲ", "愛", "基名詞") + FileLine("ｲﾇ", "犬", "基名詞") +
                                FileLine("ﾈｺ", "猫", "基名詞") + FileLine("ﾔﾏﾀﾞ", "山田", "固苗字"))
            << name;
      }
    }
    // Read again, every word is registered already and nothing is written.
    const std::string merged = ReadBytes(dic_);
    Outcome r = Run({"i", "-x", O(), backup}, in);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, Summary(backup, 0, 3, 0, 0));
    EXPECT_TRUE(ReadBytes(dic_) == merged);
    // A file that begins with the signature but is shorter than a dictionary
    // is read as text.
    const std::string short_file = backup == "-" ? backup : Put("SHORT.DIC", before.substr(0, 1000));
    r = Run({"i", "-x", "-n", O(), short_file}, before.substr(0, 1000));
    EXPECT_EQ(r.err.find(Said(msg::kImportFoundDictionary, {short_file})), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(Said(msg::kImportFound, {msg::kFormatWordFile, msg::kEncodingShiftJis})), std::string::npos)
        << r.err;
  }
}

// Seven cells of JIS X 0208 have other code points in EUC-JIS-2004 (as
// glibc's EUC-JISX0213 reads them) than in CP932: 1-29 ―, 1-33 〜, 1-34 ‖,
// 1-61 −, 1-81 ¢, 1-82 £, 2-44 ¬. A cell is stored by its row and cell in
// every EUC and Shift-JIS file, so each is the same handheld code whatever
// the file's set; UTF-8 text of either set's code points comes to it too,
// as Windows' converters store them.
TEST_F(InterchangeTest, CellsOfOtherCodePointsInJis2004StoreTheirCp932Code) {
  struct Cell {
    std::string euc, code;            // the cell's EUC pair and its CP932 code
    std::string_view jis2004, cp932;  // the character's code point in each set, in UTF-8
  };
  const Cell cells[] = {
      {"\xA1\xBD", "\x81\x5C", "\u2014", "\u2015"},  // 1-29
      {"\xA1\xC1", "\x81\x60", "\u301C", "\uFF5E"},  // 1-33
      {"\xA1\xC2", "\x81\x61", "\u2016", "\u2225"},  // 1-34
      {"\xA1\xDD", "\x81\x7C", "\u2212", "\uFF0D"},  // 1-61
      {"\xA1\xF1", "\x81\x91", "\u00A2", "\uFFE0"},  // 1-81
      {"\xA1\xF2", "\x81\x92", "\u00A3", "\uFFE1"},  // 1-82
      {"\xA2\xCC", "\x81\xCA", "\u00AC", "\uFFE2"},  // 2-44
  };
  const std::string readings[] = {"か", "き", "く", "け", "こ", "さ", "し"};
  const std::string stored[] = {"ｶ", "ｷ", "ｸ", "ｹ", "ｺ", "ｻ", "ｼ"};
  struct {
    const char* name;
    std::string cookie;
    std::string (*reading)(const std::string&);
    std::string (*written)(const Cell&);
  } files[] = {
      {"EucJp", "euc-jp", [](const std::string& r) { return EucJp(r); }, [](const Cell& c) { return c.euc; }},
      {"EucJis2004", "euc-jis-2004", [](const std::string& r) { return EucJp(r); }, [](const Cell& c) { return c.euc; }},
      {"ShiftJis2004", "shift_jis-2004", [](const std::string& r) { return Sjis(r); },
       [](const Cell& c) { return c.code; }},
      {"Cp932", "cp932", [](const std::string& r) { return Sjis(r); }, [](const Cell& c) { return c.code; }},
      {"Utf8OfJis2004", "utf-8", [](const std::string& r) { return r; },
       [](const Cell& c) { return std::string(c.jis2004); }},
      {"Utf8OfCp932", "utf-8", [](const std::string& r) { return r; },
       [](const Cell& c) { return std::string(c.cp932); }},
  };
  std::string listed;
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    EXPECT_EQ(Sjis(std::string(cells[i].cp932)), cells[i].code) << i;  // the table's own CP932 code
    listed += Sjis(stored[i]) + "," + cells[i].code + "," + Sjis("無指定") + "\r\n";
  }
  for (const auto& f : files) {
    std::string bytes = ";; -*- coding: " + f.cookie + " -*-\n";
    for (std::size_t i = 0; i < std::size(cells); ++i) bytes += f.reading(readings[i]) + " /" + f.written(cells[i]) + "/\n";
    Make({});
    const Outcome r = Run({"i", "-x", O(), Put("cells.txt", bytes)});
    EXPECT_EQ(r.status, 0) << f.name << r.err;
    EXPECT_EQ(r.err, Summary("cells.txt", 7, 0, 0, 0)) << f.name;
    EXPECT_EQ(Listed(), listed) << f.name;
  }
}

// i -n names an empty file as empty, on both consoles, alone or among
// others: it has no format or encoding to name. A file of one empty line,
// or of a byte-order mark alone, has what the reader found.
TEST_F(InterchangeTest, DryRunNamesAnEmptyFileEmpty) {
  Make({});
  const std::string empty = Put("empty.txt", ""), tsv = Put("in.tsv", "あい\t愛\t名詞\n");
  const std::string mark = Put("mark.txt", ByteString({0xEF, 0xBB, 0xBF})), blank = Put("blank.txt", "\n");
  for (const bool host : {false, true}) {
    auto say = [host](const con::Message& m, std::initializer_list<std::string_view> fields) {
      return host ? HostSaid(m, fields) : Said(m, fields);
    };
    struct {
      std::vector<std::string> files;
      std::string found;  // the end of the summary
    } cases[] = {
        {{empty}, say(msg::kImportFoundEmpty, {empty})},
        {{tsv, empty},
         say(msg::kImportFoundOf, {tsv, msg::kFormatTsv, msg::kEncodingUtf8}) + say(msg::kImportFoundEmpty, {empty})},
        {{mark}, say(msg::kImportFound, {msg::kFormatWordFile, msg::kEncodingUtf8})},
        {{blank}, say(msg::kImportFound, {msg::kFormatWordFile, msg::kEncodingShiftJis})},
    };
    for (const auto& c : cases) {
      std::vector<std::string> args{"i", "-x", "-n", host ? "-u" : "-s", O()};
      args.insert(args.end(), c.files.begin(), c.files.end());
      const Outcome r = Run(args);
      EXPECT_EQ(r.status, 0) << c.files.front() << host;
      EXPECT_TRUE(r.err.ends_with(c.found + say(msg::kImportSummaryEnd, {}))) << c.files.front() << host << r.err;
    }
  }
}

TEST_F(InterchangeTest, CommandLineFaults) {
  Make({});
  const std::string before = ReadBytes(dic_);
  const std::string usage_tail = Said(msg::kUsage, {"marunote", "marunote", "marunote", "marunote",
                                                    "marunote", "marunote", "marunote"});
  struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"i"}, usage_tail},
      {{"e"}, usage_tail},
      {{"e", "MOZC"}, Said(msg::kExportUnknownFormat, {"MOZC", kExportFormats})},
      {{"e", "csv"}, Said(msg::kExportUnknownFormat, {"csv", kExportFormats})},
      {{"i", "missing.txt"}, Said(msg::kImportCannotOpen, {"missing.txt"})},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"-x", O()});
    Outcome r = Run(args);
    EXPECT_EQ(r.status, 1) << args[0] << " " << args.back();
    EXPECT_EQ(r.out, "") << args.back();
    EXPECT_EQ(r.err, c.err) << args.back();
    EXPECT_EQ(ReadBytes(dic_), before);
  }
}

TEST_F(InterchangeTest, TsvExportByteForByte) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")},
        {Sjis("ｳﾞｧｲｵﾘﾝ"), Sjis("ヴァイオリン"), Sjis("基名詞")},
        {"CD", Sjis("CDﾌﾟﾚｰﾔｰ"), ""},
        {Sjis("ﾍﾞﾝｷｮｳ"), Sjis("勉強"), Sjis("動サ変")}});
  const std::string expected =
      "CD\tCDﾌﾟﾚｰﾔｰ\t名詞\t無指定\n"
      "ゔぁいおりん\tヴァイオリン\t名詞\t基名詞\n"
      "べんきょう\t勉強\t動詞サ変\t動サ変\n"
      "やまだ\t山田\t姓\t固苗字\n";
  for (const char* console : {"-x", "-u"}) {  // the file's bytes whatever the console
    Outcome r = Run({"e", "-x", console, O(), kTsv});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected) << console;
  }
}

TEST_F(InterchangeTest, WordListExportHeaderAndLines) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}, {Sjis("ﾍﾞﾝｷｮｳ"), Sjis("勉強"), Sjis("動サ変")}});
  Outcome r = Run({"e", O(), kWordList});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, Said(msg::kBanner, {msg::kVersionNumber}));
  // The bytes, but for those of the time, which is the clock's.
  const std::string before = Utf16Bytes(u"\uFEFF" + Widen(FirstLine(msg::kWordListHeader)) +
                                        u"\r\n!Version:\r\n!Format:WORDLIST\r\n!User Dictionary Name: " +
                                        Widen(dic_) + u"\r\n!Output File Name:\r\n!DateTime: ");
  const std::string after = Utf16Bytes(
      u"\r\n\r\n"
      u"べんきょう\t勉強\tサ変動詞\t動サ変\r\n"
      u"やまだ\t山田\t姓\t固苗字\r\n");
  const std::size_t time_bytes = 2 * std::string_view("2026/12/31 23:59:59").size();
  ASSERT_EQ(r.out.size(), before.size() + time_bytes + after.size());
  EXPECT_EQ(r.out.substr(0, before.size()), before);
  EXPECT_EQ(r.out.substr(before.size() + time_bytes), after);
  std::string time;
  for (std::size_t i = before.size(); i < before.size() + time_bytes; i += 2) {
    EXPECT_EQ(r.out[i + 1], '\0');
    time += r.out[i];
  }
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(2\d{3}/\d\d/\d\d \d\d:\d\d:\d\d)"))) << time;
}

// The program's own word file gives i exactly the words that f registers
// of it, read by the same rules: carriage returns dropped wherever they
// stand, Ctrl-Z the end, pieces of 79 bytes (each a line of its own), a
// piece's text ending at a NUL, in any of the encodings.
TEST_F(InterchangeTest, WordFileImportedAsCommandFRegistersIt) {
  const std::string header = Said(msg::kWordFileHeader);
  struct {
    const char* name;
    std::string file;
    std::string listed;  // by l afterwards
    int i_status = 0;    // 2 where i refuses a line, of which f says only the line
  } cases[] = {
      {"LineOf79BytesThenAWord", std::string(79, 'Z') + Sjis("ｱｲ,藍\r\n"), FileLine("ｱｲ", "藍", "無指定")},
      {"CarriageReturnInTheReading", Sjis("ｱ\rｲ,藍\r\n"), FileLine("ｱｲ", "藍", "無指定")},
      {"CarriageReturnsEverywhere", Sjis("ﾔﾏ\rﾀﾞ,山\r\r田,固苗\r字\r\n"), FileLine("ﾔﾏﾀﾞ", "山田", "固苗字")},
      {"CtrlZEndsTheFile", Sjis("ｱｲ,愛\r\n") + "\x1A" + Sjis("ﾈｺ,猫\r\n"), FileLine("ｱｲ", "愛", "無指定")},
      // A comment is passed over whole, however many pieces it takes.
      {"LongCommentIsNoWord", "#" + std::string(78, 'x') + Sjis("ｲﾇ,犬\r\n"), ""},
      {"LineOf100Bytes", Sjis("ｱｲ,愛,") + std::string(73, 'x') + Sjis("ABCDEFGHI,学校,基名詞\n"),
       FileLine("ABCDEFGHI", "学校", "基名詞") + FileLine("ｱｲ", "愛", "無指定")},
      {"NulEndsAPiece", Sjis("ｱｲ") + std::string(1, '\0') + Sjis(",愛\nｶﾞｯｺｳ,学校\n"),
       FileLine("ｶﾞｯｺｳ", "学校", "無指定")},
      {"ListingWithRefusedAndPassedOverLines", header + Sjis("ﾝｱ,愛\r\nno comma\r\nあい,愛,基名詞\r\n"),
       FileLine("ｱｲ", "愛", "基名詞"), 2},
      {"Utf8WithAMark", "\uFEFFゔぁいおりん,ヴァイオリン\r\nあ\rい,愛\r\n" + std::string(80, 'y') + "\n",
       FileLine("ｱｲ", "愛", "無指定") + FileLine("ｳﾞｧｲｵﾘﾝ", "ヴァイオリン", "無指定")},
      {"Utf16", Utf8_ToUtf16Le("やまだ,山田,固苗字\r\n" + std::string(79, 'z') + "い\rぬ,犬\r\n"),
       FileLine("ｲﾇ", "犬", "無指定") + FileLine("ﾔﾏﾀﾞ", "山田", "固苗字")},
  };
  const std::string by_f = dir_ + "/F.DIC", by_i = dir_ + "/I.DIC";
  for (const auto& c : cases) {
    const std::string file = Put("words.txt", c.file);
    for (const std::string& dic : {by_f, by_i}) ASSERT_EQ(Run({"c", "-x", "-xc", "-o:" + dic}).status, 0);
    Outcome f = Run({"f", "-x", "-o:" + by_f, file});
    Outcome i = Run({"i", "-x", "-o:" + by_i, file});
    EXPECT_EQ(f.status, c.i_status) << c.name << f.err;
    EXPECT_EQ(i.status, c.i_status) << c.name << i.err;
    EXPECT_TRUE(ReadBytes(by_i) == ReadBytes(by_f)) << c.name;
    Outcome l = Run({"l", "-x", "-o:" + by_i});
    EXPECT_EQ(l.out, header + c.listed) << c.name;
  }
}

// Every name of the part-of-speech map, in a TSV file and in a word list
// (half-width where MS-IME writes it so), comes to the class it is nearest
// to, with a note where the handheld has no such class or the entry is
// passed over; what it registered, e then i into an empty dictionary give
// back byte for byte.
TEST_F(InterchangeTest, EveryNameOfTheMapThroughImportAndExport) {
  const std::vector<PosNameCase> named = PosNameCases();
  std::vector<PosNameCase> cases = named;
  std::vector<std::string> ids;  // ATOK's, each as the name it stands for
  for (std::size_t i = 0; i < std::size(kAtokIdNames); ++i) ids.push_back(std::to_string(i + 1));
  for (std::size_t i = 0; i < ids.size(); ++i)
    for (const PosNameCase& c : named)
      if (c.name == kAtokIdNames[i]) cases.push_back({ids[i], c.kind, c.abbreviation});
  // A name nobody has, and names as MS-IME writes them, half- and full-width.
  cases.insert(cases.end(), {{"謎の品詞", PosImport::kUnknown, "無指定"},
                             {"形容詞ｶﾞﾙ", PosImport::kMapped, "基形容"},
                             {"形容動詞ﾀﾙ", PosImport::kNoClass, "無指定"},
                             {"副詞ﾄさ変", PosImport::kMapped, "基副詞"},
                             {"丁寧１接頭語", PosImport::kNoClass, "無指定"},
                             {"後置助数詞＋", PosImport::kNoClass, "無指定"},
                             {"ｻｼﾞｪｽﾄのみ", PosImport::kInstruction, ""}});
  const std::map<PosImport::Kind, con::Message> notes_of = {{PosImport::kUnknown, msg::kImportUnknownPos},
                                                            {PosImport::kNoClass, msg::kImportPosNoClass},
                                                            {PosImport::kDiscarded, msg::kImportPosDiscarded},
                                                            {PosImport::kInstruction, msg::kImportInstruction}};

  for (const std::string& format : {kTsv, kWordList}) {
    Make({});
    std::vector<Line> lines;
    std::string notes;
    const std::string file = format == kTsv ? "all.tsv" : "all.txt";
    const int first = format == kTsv ? 2 : 8;  // the number of the first word's line
    int taken = 0;
    for (const PosNameCase& c : cases) {
      const int n = static_cast<int>(lines.size());
      const std::string letters{static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26)};
      const bool registered = !c.abbreviation.empty();
      taken += registered;
      lines.push_back({"か" + letters, "語", std::string(c.name), "",
                       registered ? FileLine("ｶ" + letters, "語", c.abbreviation) : ""});
      if (notes_of.count(c.kind))
        notes += Said(notes_of.at(c.kind), {file, std::to_string(first + n), Sjis(c.name)});
    }
    Outcome r = Run({"i", "-x", O(), Put(file, format == kTsv ? TsvText(lines) : WordListBytes(lines))});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, notes + Summary(file, taken, 0, 0, static_cast<int>(lines.size()) - taken)) << format;
    EXPECT_EQ(SplitLines(Listed()), ListedLines(lines)) << format;

    const std::string imported = ReadBytes(dic_);
    for (const std::string& back : {kTsv, kWordList}) {
      Outcome e = Run({"e", "-x", O(), back});
      ASSERT_EQ(e.status, 0) << e.err;
      const std::string copy = dir_ + "/COPY.DIC";
      ASSERT_EQ(Run({"c", "-x", "-xc", "-o:" + copy}).status, 0);
      Outcome i = Run({"i", "-x", "-o:" + copy, Put("export." + back, e.out)});
      EXPECT_EQ(i.err, Summary("export." + back, taken, 0, 0, 0)) << format << " " << back;
      EXPECT_TRUE(ReadBytes(copy) == imported) << format << " " << back;
    }
  }
}

// For each of the 28 parts of speech (and readings and written forms of
// every kind, two-byte codes that UTF-8 cannot tell apart included), e to
// each format and then i into an empty dictionary give the same file.
TEST_F(InterchangeTest, ExportThenImportGivesTheSameFile) {
  const char* abbreviations[] = {
      "無指定", "固苗字", "固名前", "固地名", "固団体", "固会社", "固建物", "固商品", "基名詞", "基サ変",
      "基形容", "基形動", "基副詞", "基接続", "基感動", "基連体", "動カ５", "動ガ５", "動サ５", "動タ５",
      "動ナ５", "動バ５", "動マ５", "動ラ５", "動ア５", "動１段", "動サ変", "動カ変"};
  std::vector<std::vector<std::string>> words;
  for (const char* a : abbreviations) {
    words.push_back({Sjis("ｶﾝｼﾞ"), Sjis("漢字"), Sjis(a)});  // one reading, 28 parts of speech
    words.push_back({Sjis("ｳﾞｧｰｽ") + std::to_string(words.size()), Sjis("ｳﾞｧ~!"), Sjis(a)});
  }
  words.push_back({Sjis("ｱｦｧﾝ"), Sjis("①㈱～＼"), Sjis("固会社")});
  words.push_back({Sjis("ﾀﾞﾞﾊﾟﾟ"), "A B,C", Sjis("基副詞")});
  // Quotes and commas, which Kotoeri's CSV quotes, and codes whose second
  // byte is a quote, a comma, a slash, a semicolon or a blank (0x8E22,
  // 0x8E2C, 0x8E2F, 0x8E3B, 0x8E20), which are none of them.
  words.push_back({Sjis("ｸｵｰﾄ"), "\"a,\"\"b,\"", Sjis("基名詞")});
  words.push_back({Sjis("ｺｰﾄﾞ"), ByteString({0x8E, 0x22, 0x8E, 0x2C, 0x8E, 0x2F, 0x8E, 0x3B, 0x8E, 0x20, 0x82, 0xA0}),
                   Sjis("基名詞")});
  // The words that EUC-JP holds: all but those of CP932's vendor row 13, the
  // codes above and those that UTF-8 cannot tell apart, shared with another
  // code or without a character.
  std::vector<std::vector<std::string>> in_euc = words;
  in_euc.erase(in_euc.end() - 4);  // ①㈱～＼
  in_euc.pop_back();
  words.push_back({Sjis("ｲｺｰﾙ"), ByteString({0x87, 0x90, 0xED, 0x40, 0x86, 0x41}), Sjis("基名詞")});
  const struct {
    std::string format;
    const std::vector<std::vector<std::string>>* words;
  } formats[] = {{kTsv, &words},      {kWordList, &words}, {"atok", &words},       {"kotoeri", &words},
                 {"gboard", &words},  {"gboard-zip", &words}, {"skk", &words},      {"skk-euc", &in_euc},
                 {"words", &words}};
  const std::vector<std::vector<std::string>>* made = nullptr;
  std::string original;
  for (const auto& [format, held] : formats) {
    if (held != made) {  // e leaves the dictionary as it is
      Make(*held);
      original = ReadBytes(dic_);
      made = held;
    }
    Outcome e = Run({"e", "-x", O(), format});
    ASSERT_EQ(e.status, 0) << e.err;
    const std::string file = Put("export." + format, e.out);
    const std::string copy = dir_ + "/COPY.DIC";
    ASSERT_EQ(Run({"c", "-x", "-xc", "-o:" + copy}).status, 0);
    Outcome i = Run({"i", "-x", "-o:" + copy, file});
    EXPECT_EQ(i.status, 0) << format << " " << i.err;
    EXPECT_EQ(i.err, Summary(file, static_cast<int>(held->size()), 0, 0, 0)) << format;
    EXPECT_TRUE(ReadBytes(copy) == original) << format;
  }
}

// e skk-euc of a written form that EUC-JP has no code for fails on either
// console, naming the form as l shows it and its code, and writes nothing;
// e skk writes it.
TEST_F(InterchangeTest, EucJpExportOfAFormItCannotHold) {
  Make({{Sjis("ｲﾇ"), Sjis("犬"), Sjis("基名詞")}, {Sjis("ﾅｲ"), Sjis("①亜"), Sjis("基名詞")}});
  const struct {
    const char* console;
    std::string err;
  } cases[] = {
      {"-s", Said(msg::kExportNoEucJp, {"skk-euc", Sjis("①亜"), "8740"})},
      {"-u", HostSaid(msg::kExportNoEucJp, {"skk-euc", "①亜", "8740"})},
  };
  for (const auto& c : cases) {
    Outcome e = Run({"e", "-x", c.console, O(), "skk-euc"});
    EXPECT_EQ(e.status, 1) << c.console;
    EXPECT_EQ(e.out, "") << c.console;
    EXPECT_EQ(e.err, c.err) << c.console;
  }
  Outcome e = Run({"e", "-x", O(), "skk"});
  EXPECT_EQ(e.status, 0);
  EXPECT_NE(e.out.find("①亜"), std::string::npos);
}

// Each format in the encodings its converters write: i -n names the format
// and encoding it found and writes nothing, i then registers the words, on
// either console.
TEST_F(InterchangeTest, EveryFormatInItsEncodings) {
  const std::string yamada = FileLine("ﾔﾏﾀﾞ", "山田", "固苗字"), taro = FileLine("ﾀﾛｳ", "太郎", "固名前");
  const std::string inu = FileLine("ｲﾇ", "犬", "無指定"), inu_noun = FileLine("ｲﾇ", "犬", "基名詞");
  struct {
    const char* name;
    std::string bytes;
    std::string_view format, encoding;
    int added;
    std::string listed;  // in the order of l
  } cases[] = {
      {"WordListUtf16Le", Utf8_ToUtf16Le("\uFEFF!Microsoft IME Dictionary Tool\r\nやまだ\t山田\t姓\r\n"),
       msg::kFormatWordList, msg::kEncodingUtf16Le, 1, yamada},
      {"WordListShiftJis", Sjis("!Microsoft IME Dictionary Tool\r\nやまだ\t山田\t姓\r\n"), msg::kFormatWordList,
       msg::kEncodingShiftJis, 1, yamada},
      {"AtokUtf16Le", Utf8_ToUtf16Le("\uFEFF!!ATOK_TANGO_TEXT_HEADER_1\r\nやまだ\t山田\t姓*\r\nいぬ\t犬\t名詞$\r\n"),
       msg::kFormatAtok, msg::kEncodingUtf16Le, 2, inu_noun + yamada},
      {"AtokShiftJis", Sjis("!!DICUT11\r\n!コメント\r\nやまだ\t山田\t姓\r\n"), msg::kFormatAtok,
       msg::kEncodingShiftJis, 1, yamada},
      {"KotoeriUtf8", "\"たろう\",\"太郎\",\"人名\"\n// c\n\"やまだ\",\"山田\",\"姓\"\n", msg::kFormatKotoeri,
       msg::kEncodingUtf8, 2, taro + yamada},
      {"GboardUtf8", "# Gboard Dictionary version:1\nいぬ\t犬\tja-JP\n", msg::kFormatGboard, msg::kEncodingUtf8, 1,
       inu},
      {"MozcTsvUtf8", "# x\nやまだ\t山田\t姓\t\n", msg::kFormatTsv, msg::kEncodingUtf8, 1, yamada},
      {"MozcTsvUtf16Be", Utf16("\uFEFFやまだ\t山田\t姓\t\n", false), msg::kFormatTsv, msg::kEncodingUtf16Be, 1,
       yamada},
      {"SkkEucJp", EucJp(";; -*- coding: euc-jp -*-\nいぬ /犬/\n"), msg::kFormatSkk, msg::kEncodingEucJp, 1, inu},
      {"SkkEucJpWithoutCookie", EucJp(";; okuri-nasi entries.\nいぬ /犬/\n"), msg::kFormatSkk, msg::kEncodingEucJp,
       1, inu},
      {"SkkUtf8", ";; -*- coding: utf-8 -*-\nいぬ /犬/\n", msg::kFormatSkk, msg::kEncodingUtf8, 1, inu},
      {"WordFileShiftJis", Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n"), msg::kFormatWordFile, msg::kEncodingShiftJis, 1, yamada},
  };
  for (const auto& c : cases) {
    Make({});
    const std::string before = ReadBytes(dic_);
    const std::string file = Put("words.txt", c.bytes);
    Outcome n = Run({"i", "-x", "-n", O(), file});
    EXPECT_EQ(n.status, 0) << c.name << n.err;
    EXPECT_EQ(n.err, Summary(file, c.added, 0, 0, 0,
                             Said(msg::kImportDryRun) + Said(msg::kImportFound, {c.format, c.encoding})))
        << c.name;
    EXPECT_TRUE(ReadBytes(dic_) == before) << c.name;
    for (const char* console : {"-s", "-u"}) {
      Make({});
      Outcome r = Run({"i", "-x", console, O(), file});
      EXPECT_EQ(r.status, 0) << c.name << console << r.err;
      EXPECT_EQ(Listed(), c.listed) << c.name << console;
    }
  }
}

// A dry run of a file with more new words than any dictionary holds reads
// it to its end: every refusal and note is said, then how many words are
// too many, on either console; the real import stops at the first word too
// many and says that alone. Nothing is written either way.
TEST_F(InterchangeTest, DryRunOfTooManyWordsTellsEverything) {
  Make({});
  const std::string before = ReadBytes(dic_);
  const int words = kWordAreaMostWords + 12;
  std::string tsv = "ん\t語\t名詞\t\n";  // 1: refused
  for (int i = 0; i < words; ++i) tsv += "か" + std::to_string(i) + "\t語\t名詞\t\n";
  tsv += "かお\t(^^)\t顔文字\t\n";  // the last: a note
  const std::string file = Put("many.tsv", tsv);
  const std::string last = std::to_string(words + 2);
  const std::string too_many = std::to_string(words + 1 - kWordAreaMostWords);
  struct {
    const char* console;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"-s", {"i", "-x", "-s", "-n", O(), file},
       Said(msg::kImportRefused, {file, "1", msg::kWhyKanaFirst, Sjis("ん")}) +
           Said(msg::kImportPosNoClass, {file, last, Sjis("顔文字")}) +
           Said(msg::kImportTooManyWordsRead, {file, too_many})},
      {"-u", {"i", "-x", "-u", "-n", O(), file},
       "marunote: many.tsv:1: no reading begins with ん: ん\n" +
           HostSaid(msg::kImportPosNoClass, {file, last, "顔文字"}) +
           HostSaid(msg::kImportTooManyWordsRead, {file, too_many})},
      {"-s", {"i", "-x", "-s", O(), file},
       Said(msg::kImportTooManyWords, {file, std::to_string(kWordAreaMostWords)})},
  };
  for (const auto& c : cases) {
    Outcome r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.console;
    EXPECT_EQ(r.err, c.err) << c.console;
    EXPECT_TRUE(ReadBytes(dic_) == before) << c.console;
  }
}

// An SKK dictionary's notes, and the comments that the summary counts: an
// annotation of a new word, and a comment that is no abbreviation.
TEST_F(InterchangeTest, SkkNotesAndCommentsNotKept) {
  Make({});
  const std::string skk = EucJp(
      ";; -*- coding: euc-jp -*-\n"
      "あるk /歩/\n"
      "きょう /今日;today/(skk-current-date)/\n");
  Outcome r = Run({"i", "-x", O(), Put("SKK-JISYO", skk)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, Said(msg::kImportOkuriAri, {"SKK-JISYO", "2", Sjis("あるk")}) +
                       Said(msg::kImportLispCandidate, {"SKK-JISYO", "3", "(skk-current-date)"}) +
                       Summary("SKK-JISYO", 1, 0, 0, 2, Said(msg::kImportCommentLost, {"1"})));
  EXPECT_EQ(Listed(), FileLine("ｷｮｳ", "今日", "無指定"));
  r = Run({"i", "-x", O(), Put("c.tsv", "あい\t愛\t名詞\tメモ\nいぬ\t犬\t名詞\t基名詞\n")});
  EXPECT_EQ(r.err, Summary("c.tsv", 2, 0, 0, 0, Said(msg::kImportCommentLost, {"1"})));
  // A word the dictionary holds already is no new word: its comment is not
  // counted, though the file is read before the dictionary.
  r = Run({"i", "-x", O(), Put("d.tsv", "あい\t愛\t名詞\tメモ\nうし\t牛\t名詞\tメモ\n")});
  EXPECT_EQ(r.err, Summary("d.tsv", 1, 1, 0, 0, Said(msg::kImportCommentLost, {"1"})));
}

// The exit status of i, and of i -n for what i would do: 0 when every line
// was taken, was there already or was passed over by rule; 2 when lines were
// refused (the rest written); 1 when nothing was written for a failure.
TEST_F(InterchangeTest, ExitStatusTable) {
  const std::string good = "いぬ\t犬\t名詞\t\n", refused = "ん\t無\t名詞\t\n";
  struct {
    const char* name;
    std::string file;  // absent: no such file
    bool dry_run;
    int status;
    bool written;
  } cases[] = {
      {"EveryLineTaken", good, false, 0, true},
      {"AlreadyRegistered", "あい\t愛\t名詞\t\n", false, 0, false},
      {"PassedOverByRule", "だめ\t駄目\t抑制単語\t\nいぬ\t犬\nねこ\t猫\t数\t\n", false, 0, true},
      {"SkkPassedOverByRule", EucJp(";; coding: euc-jp\nあるk /歩/\nきょう /(skk-today)/\n"), false, 0, false},
      {"SomeRefused", good + refused, false, 2, true},
      {"AllRefused", refused, false, 2, false},
      {"NoTextRefused", "\uFEFF" + Sjis("いぬ\t犬\t名詞\n") + "ねこ\t猫\t名詞\n", false, 2, true},
      {"NoFile", "", false, 1, false},
      {"DryRunEveryLineTaken", good, true, 0, false},
      {"DryRunAlreadyRegistered", "あい\t愛\t名詞\t\n", true, 0, false},
      {"DryRunSomeRefused", good + refused, true, 2, false},
      {"DryRunAllRefused", refused, true, 2, false},
      {"DryRunNoFile", "", true, 1, false},
  };
  for (const auto& c : cases) {
    Make({{Sjis("ｱｲ"), Sjis("愛"), Sjis("基名詞")}});
    const std::string before = ReadBytes(dic_);
    std::filesystem::remove(dir_ + "/in.txt");
    if (!std::string_view(c.name).ends_with("NoFile")) Put("in.txt", c.file);
    std::vector<std::string> args{"i", "-x", O(), "in.txt"};
    if (c.dry_run) args.push_back("-n");
    Outcome r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.name << r.err;
    EXPECT_EQ(ReadBytes(dic_) != before, c.written) << c.name;
  }
}

// One small file for each way a file has gone wrong before: what the
// import counts, its exit status, and the words it stores (README, "What
// an import counts").
TEST_F(InterchangeTest, SmallFilesOfPastFaults) {
  std::string kanji;
  for (int i = 0; i < 2000; ++i) kanji += "字";
  const std::string row47 = ByteString({0xCF, 0xF2});  // 﨑 of EUC-JIS-2004
  struct {
    const char* name;
    std::string bytes;
    int status, added, refused, passed_over;
    std::string listed;
    std::string tail = "";  // of the summary
  } cases[] = {
      // An SKK entry ends at its last slash: blanks after it are none of
      // it, and other text refuses the entry.
      {"SkkBlanksAfterLastSlash", ";; coding: utf-8\nかわ /川/ \nやま /山/\t\n", 0, 2, 0, 0,
       FileLine("ｶﾜ", "川", "無指定") + FileLine("ﾔﾏ", "山", "無指定")},
      {"SkkTextAfterLastSlash", ";; coding: utf-8\nかわ /川/x\nやま /山\n", 2, 0, 2, 0, ""},
      {"SkkNoCandidate", ";; coding: utf-8\nかわ //\n", 2, 0, 1, 0, ""},
      // A lead byte before a control byte is no character, as at the end.
      {"ShiftJisLeadByteBeforeTab", ByteString({0x82, 0xA9, '\t', 0x90, 0xEC, 0x88, '\t', 0x96, 0xBC, 0x8E, 0x8C, '\n'}),
       2, 0, 1, 0, ""},
      {"ShiftJisLeadByteAtLineEnd", Sjis("かわ\t川\t名詞\t") + "\x88\n", 2, 0, 1, 0, ""},
      // A first line longer than the reader keeps is refused, and the file
      // stays of the format its start shows.
      {"SkkLongFirstLine", "あ /" + kanji + "/\nか /蚊/\n", 2, 1, 1, 0, FileLine("ｶ", "蚊", "無指定")},
      {"KotoeriLongFirstLine", "\"あ\",\"" + kanji + "\",\"名詞\"\n\"か\",\"蚊\",\"名詞\"\n", 2, 1, 1, 0,
       FileLine("ｶ", "蚊", "基名詞")},
      // A comma always begins a field.
      {"KotoeriEmptyLastField", "\"か\",\"蚊\",\"名詞\"\n\"せ\",\"世\",\n", 0, 2, 0, 0,
       FileLine("ｶ", "蚊", "基名詞") + FileLine("ｾ", "世", "無指定")},
      // A comment of characters Shift-JIS lacks is a comment all the same.
      {"CommentWithoutForm", "あい\t藍\t名詞\t😀\n", 0, 1, 0, 0, FileLine("ｱｲ", "藍", "基名詞"),
       Said(msg::kImportCommentLost, {"1"})},
      // Comment lines are passed over whole, bytes that are no text and all.
      {"EucJpCommentWithBadBytes", EucJp(";; coding: euc-jp\n") + ";; \xFF\xA4\n" + EucJp("かわ /川/\n"), 0, 1, 0, 0,
       FileLine("ｶﾜ", "川", "無指定")},
      {"ShiftJisCommentWithBadBytes", "# \xFF\n" + Sjis("かわ\t川\t名詞\t\n"), 0, 1, 0, 0, FileLine("ｶﾜ", "川", "基名詞")},
      // ゔ has no Shift-JIS form: a written form of it alone is refused
      // with that reason, as one that holds it among other characters.
      // Okuri-ari is okuri-ari, marked or not; affix and numeric entries
      // are passed over; letters alone are no okurigana.
      {"SkkOkuriAriMarked", EucJp(";; coding: euc-jp\n>わたs /渡/\n#かいs /#1回/\nあるk /歩/\n"), 0, 0, 0, 3, ""},
      {"SkkAffixAndNumeric", ";; coding: utf-8\n>し /氏/\nあ> /亜/\n#ねん /#1年/\n", 0, 0, 0, 3, ""},
      {"SkkLettersAreNoOkurigana", ";; coding: utf-8\nhttp /HTTP/\n", 0, 1, 0, 0, FileLine("HTTP", "HTTP", "無指定")},
      // An abbreviation with a character that Shift-JIS lacks is none of
      // the 28, though the rest of it is one.
      {"WordFileNoFormInAbbreviation", "か,蚊,基名詞🍣\n", 0, 1, 0, 0, FileLine("ｶ", "蚊", "無指定")},
      // A character beyond JIS X 0208 is refused, never stored as another.
      {"EucJis2004BeyondJis0208", ";; coding: euc-jis-2004\n" + EucJp("あかさき /赤") + row47 + EucJp("/赤崎/\n"), 2, 1,
       1, 0, FileLine("ｱｶｻｷ", "赤崎", "無指定")},
  };
  for (const auto& c : cases) {
    Make({});
    Outcome r = Run({"i", "-x", O(), Put("in.txt", c.bytes)});
    EXPECT_EQ(r.status, c.status) << c.name << r.err;
    const std::string summary = Summary("in.txt", c.added, 0, c.refused, c.passed_over, c.tail);
    EXPECT_TRUE(r.err.ends_with(summary)) << c.name << r.err;
    EXPECT_EQ(Listed(), c.listed) << c.name;
  }
  // ゔ has no Shift-JIS form (ヴ does, and a reading takes ゔ as ヴ): a word
  // file's line with it in its written form is refused with that reason,
  // as a desktop format's line is, and the reading goes on; never passed
  // over in silence.
  const std::pair<const char*, const char*> no_form[] = {
      {"ab,ゔ\n", "U+3094"}, {"ゔぁ,ゔ\n", "U+3094"}, {"ab,aゔ\n", "aU+3094"}};
  for (const auto& [bytes, field] : no_form) {
    Make({});
    Outcome r = Run({"i", "-x", O(), Put("in.txt", std::string(bytes) + "か,蚊\n")});
    EXPECT_EQ(r.status, 2) << bytes;
    EXPECT_EQ(r.err, Said(msg::kImportRefused, {"in.txt", "1", Filled(msg::kWhyNoShiftJis), field}) +
                         Summary("in.txt", 1, 0, 1, 0))
        << bytes;
    EXPECT_EQ(Listed(), FileLine("ｶ", "蚊", "無指定")) << bytes;
  }
}

}  // namespace

// A line that begins with # is a comment, whatever its length and bytes:
// f and i pass it over whole on either console, a word after it is read.
TEST_F(InterchangeTest, CommentIsPassedOverWhole) {
  const std::string long_comment = "# " + std::string(297, 'x') + ", see notes,ERE\n";  // 300 bytes and more
  struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"Long", long_comment + "あい,愛\n"},
      {"NoShiftJis", "# 私の単語 🍣\nあい,愛\n"},
      {"LongNoShiftJis", "# 🍣" + std::string(200, 'y') + "🍣,x\nあい,愛\n"},
  };
  for (const auto& c : cases) {
    const std::string file = Put("w.txt", c.file);
    for (const char* console : {"-s", "-u"}) {
      for (const char* command : {"f", "i"}) {
        Make({});
        const Outcome r = Run({command, "-x", console, O(), file});
        EXPECT_EQ(r.status, 0) << c.name << " " << command << console << r.err;
        EXPECT_EQ(Listed(), Sjis("ｱｲ,愛,無指定\r\n")) << c.name << " " << command << console;
      }
    }
  }
}

// f and i take each file named, and standard input, in order: every word
// of each, a refusal named with its own file and line, one summary.
TEST_F(InterchangeTest, EveryFileOperandIsTaken) {
  Put("a.tsv", "いぬ\t犬\t名詞\n");
  Put("b.txt", Sjis("ﾈｺ,猫\r\nﾝｱ,x\r\n"));
  const std::string in = Sjis("ﾄﾘ,鳥\r\n");
  const std::string words = Sjis("ｲﾇ,犬,基名詞\r\nﾄﾘ,鳥,無指定\r\nﾈｺ,猫,無指定\r\n");
  for (const char* console : {"-s", "-u"}) {
    Make({});
    const Outcome i = Run({"i", "-x", console, O(), "a.tsv", "b.txt", "-"}, in);
    EXPECT_EQ(i.status, 2) << console << i.err;
    EXPECT_EQ(Listed(), words) << console;
    if (std::string(console) == "-u") {
      EXPECT_EQ(i.err, "marunote: b.txt:2: " + HostSaid(msg::kWhyKanaFirst, {"ﾝ"}) + ": ﾝｱ\n" +
                           HostSaid(msg::kImportSummary, {"a.tsv, b.txt, -", "3", "0", "1", "0"}) +
                           HostSaid(msg::kImportSummaryEnd));
    } else {
      EXPECT_EQ(i.err, Said(msg::kImportRefused, {"b.txt", "2", Filled(msg::kWhyKanaFirst), Sjis("ﾝｱ")}) +
                           Summary("a.tsv, b.txt, -", 3, 0, 1, 0));
    }
  }
  Put("c.txt", Sjis("ｲﾇ,犬,基名詞\r\n"));
  for (const char* console : {"-s", "-u"}) {
    Make({});
    const Outcome f = Run({"f", "-x", console, O(), "c.txt", "b.txt", "-"}, in);
    EXPECT_EQ(f.status, 2) << console << f.err;
    EXPECT_EQ(Listed(), words) << console;
    if (std::string(console) == "-u") {
      EXPECT_EQ(f.err, "marunote: b.txt:2: " + HostSaid(msg::kWhyKanaFirst, {"ﾝ"}) + ": ﾝｱ\n" +
                           HostSaid(msg::kRegFileSummary, {"c.txt, b.txt, -", "3", "1"}));
    } else {
      EXPECT_EQ(f.out, Said(msg::kCannotRegister, {Sjis("ﾝｱ")}));
    }
  }
}

// README's table of what f and i make of the same files: the words, the
// exit status, and for f of another format the line that says how to
// import it, nothing written.
TEST_F(InterchangeTest, FileAndImportTellOneStory) {
  const std::string skk_euc = ";; -*- coding: euc-jp -*-\n;; okuri-nasi entries.\n\xA4\xA4\xA4\xCC /\xB8\xA4/\n";
  struct {
    const char* name;
    std::string file;
    int f_status, i_status;
    const char* other = nullptr;  // what f says the file is, in the catalogue's names
    const char* encoding = nullptr;
  } cases[] = {
      {"WordFile", Sjis("ﾈｺ,猫\r\n"), 0, 0},
      {"Refused", Sjis("ﾈｺ,猫\r\nﾝｱ,x\r\n"), 2, 2},
      {"Registered", Sjis("ﾈｺ,猫\r\nｱｲ,愛\r\n"), 1, 0},
      {"MozcTsv", "ねこ\t猫\t名詞\t\n", 1, 0, "Mozc TSV", "UTF-8"},
      {"MsIme", "!Microsoft IME Dictionary Tool\nねこ\t猫\t名詞\n", 1, 0, "MS-IME", "UTF-8"},
      {"SkkEucJp", skk_euc, 1, 0, "SKK", "EUC-JP"},
  };
  for (const auto& c : cases) {
    const std::string file = Put("in.txt", c.file);
    for (const char* console : {"-s", "-u"}) {
      const bool host = std::string(console) == "-u";
      Make({{Sjis("ｱｲ"), Sjis("愛")}});
      const std::string before = ReadBytes(dic_);
      const Outcome f = Run({"f", "-x", console, O(), file});
      EXPECT_EQ(f.status, c.f_status) << c.name << console << f.err;
      if (c.f_status == 1) {
        EXPECT_TRUE(ReadBytes(dic_) == before) << c.name << console;
      }
      if (c.other) {
        const con::Message& m = msg::kRegFileOtherFormat;
        EXPECT_EQ(f.err, host ? HostSaid(m, {file, c.other, c.encoding, file}) : Said(m, {file, c.other, c.encoding, file}))
            << c.name << console;
      }
      if (host && std::string(c.name) == "Registered") {
        EXPECT_TRUE(f.err.ends_with(HostSaid(msg::kRegFileMergeHint, {dic_, file}))) << f.err;
      }
      const std::string by_f = Listed();
      Make({{Sjis("ｱｲ"), Sjis("愛")}});
      const Outcome i = Run({"i", "-x", console, O(), file});
      EXPECT_EQ(i.status, c.i_status) << c.name << console << i.err;
      // Where f took the file, i took the same words.
      if (c.f_status != 1) {
        EXPECT_EQ(Listed(), by_f) << c.name << console;
      }
    }
  }
}
