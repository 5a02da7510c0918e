// Command r as a user runs it: a dictionary of 400 words made by i of a
// word file, then lists of its words, in Mozc's TSV, removed from it. The
// console is the handheld's (LC_ALL=C) unless -u asks for the desktop's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/program_runner.h"
#include "app/program_testing.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/sjis_testing.h"

namespace {

using namespace program_runner;

constexpr int kWords = 400;

// The word of number `n`: its reading in the TSV (UTF-8) and its line as
// the word file and `l` have it.
std::string Letters(int n) { return {static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26)}; }
std::string TsvLine(int n) { return "か" + Letters(n) + "\t語\t名詞\t\n"; }
std::string WordLine(int n) { return Sjis("ｶ" + Letters(n) + ",語,基名詞") + "\r\n"; }

// The TSV of the words from `first` up to `last` (not included).
std::string TsvOf(int first, int last) {
  std::string text = "# user dictionary\n";
  for (int n = first; n < last; ++n) text += TsvLine(n);
  return text;
}

class RemoveTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::string file;
    for (int n = 0; n < kWords; ++n) file += WordLine(n);
    WriteBytes(dir_ + "/all.txt", file);
    ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
    Outcome i = Run({"i", "-x", O(), "all.txt"});
    ASSERT_EQ(i.status, 0) << i.err;
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteBytes(dir_ + "/" + name, bytes);
    return name;
  }
  // The lines `l` lists, each once.
  std::multiset<std::string> ListedLines() {
    std::multiset<std::string> lines;
    const std::string text = Listed();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      lines.insert(text.substr(at, end + 1 - at));
      at = end + 1;
    }
    return lines;
  }
};

// The last line of `text`, its line end with it.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.rfind('\n', text.size() - 2);
  return end == std::string::npos ? text : text.substr(end + 1);
}

std::string Summary(const std::string& file, int removed, int absent, int refused, int passed_over,
                    const std::string& tail = "") {
  return Said(msg::kRemoveSummary, {file, std::to_string(removed), std::to_string(absent),
                                    std::to_string(refused), std::to_string(passed_over)}) +
         tail + Said(msg::kImportSummaryEnd);
}

TEST_F(RemoveTest, HundredOfFourHundredRemovedLeavesThreeHundred) {
  const std::string file = Put("list.tsv", TsvOf(100, 200));
  const std::string before = ReadBytes(dic_);

  Outcome dry = Run({"r", "-x", "-n", O(), file});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.err, Summary(file, 100, 0, 0, 0,
                             Said(msg::kImportDryRun) + Said(msg::kImportFound, {Said(msg::kFormatTsv), Said(msg::kEncodingUtf8)})));
  EXPECT_EQ(ReadBytes(dic_), before);

  Outcome r = Run({"r", "-x", O(), file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, Summary(file, 100, 0, 0, 0));
  std::multiset<std::string> expected;
  for (int n = 0; n < kWords; ++n)
    if (n < 100 || n >= 200) expected.insert(WordLine(n));
  EXPECT_EQ(ListedLines(), expected);
  EXPECT_EQ(ListedLines().size(), 300u);
}

// What each list does to the dictionary and what the run answers: words
// that are not there are no fault, a refused line is exit status 2, a file
// that cannot be read writes nothing.
TEST_F(RemoveTest, ExitStatusAndSummary) {
  struct Case {
    const char* name;
    std::string bytes;  // none: the file is not there
    int status;
    int removed, absent, refused;
    bool present;  // whether the list's file is there
  };
  const std::string refused_line = "\t語\t名詞\t\n";  // no reading
  const Case cases[] = {
      {"all there", TsvOf(0, 10), 0, 10, 0, 0, true},
      {"none there", TsvOf(kWords, kWords + 10), 0, 0, 10, 0, true},
      {"given twice", TsvOf(0, 5) + TsvLine(3), 0, 5, 1, 0, true},
      {"a line refused", TsvOf(0, 10) + refused_line, 2, 10, 0, 1, true},
      {"not there", "", 1, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run({"c", "-x", "-xc", O()}).status, 0);
    ASSERT_EQ(Run({"i", "-x", O(), "all.txt"}).status, 0);
    const std::string before = ReadBytes(dic_);
    const std::string file = c.present ? Put("list.tsv", c.bytes) : "missing.tsv";
    Outcome r = Run({"r", "-x", O(), file});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.present) {
      EXPECT_EQ(LastLine(r.err), Summary(file, c.removed, c.absent, c.refused, 0));
    }
    EXPECT_EQ(ListedLines().size(), static_cast<std::size_t>(kWords - c.removed));
    if (c.removed == 0) {
      EXPECT_EQ(ReadBytes(dic_), before);
    }
  }
}

TEST_F(RemoveTest, DesktopConsoleSaysItAsALinuxTool) {
  const std::string file = Put("list.tsv", TsvOf(0, 3) + TsvOf(kWords, kWords + 2).substr(18));
  Outcome r = Run({"r", "-x", "-u", O(), file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, HostSaid(msg::kRemoveSummary, {file, "3", "2", "0", "0"}) + HostSaid(msg::kImportSummaryEnd));
  r = Run({"r", "-x", "-u", O()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.substr(0, HostSaid(msg::kNoFileNamed, {"r"}).size()), HostSaid(msg::kNoFileNamed, {"r"}));
}

}  // namespace
