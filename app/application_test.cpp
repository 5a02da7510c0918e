// The program run in-process on a host record of the test's own: a console
// whose streams are terminals or not, standard input that the test holds,
// and the console mode the locale would have chosen.
#include "app/application.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/console_capture.h"
#include "host/fake_host.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/sjis_testing.h"

namespace {

int Main(std::vector<std::string> words) {
  words.insert(words.begin(), "marunote");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  return TApplication_Main(static_cast<int>(words.size()), argv.data());
}

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "application_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    dic_ = dir_ + "/USER.DIC";
    ConsoleCapture quiet;
    ASSERT_EQ(Main({"-x", "c", "-xc", O()}), 0);
    ASSERT_EQ(Main({"-x", "a", O(), Sjis("ｱｲ"), Sjis("愛")}), 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string O() const { return "-o:" + dic_; }

  std::string dir_, dic_;
};

// The Shift-JIS console on a terminal, chosen by the locale rather than by
// -s, gets one line that says how to have UTF-8; nowhere else.
TEST_F(ApplicationTest, NoteOfAShiftJisConsoleOnATerminal) {
  struct Case {
    const char* name;
    con::Mode mode;  // as the locale chose it
    bool err_terminal;
    std::vector<std::string> options;
    bool note;
  } cases[] = {
      {"LocaleOnTerminal", con::Mode::kDos, true, {}, true},
      {"NoBanner", con::Mode::kDos, true, {"-x"}, true},
      {"AskedForShiftJis", con::Mode::kDos, true, {"-s"}, false},
      {"AskedForUtf8", con::Mode::kDos, true, {"-u"}, false},
      {"Utf8Locale", con::Mode::kUtf8, true, {}, false},
      {"Utf8LocaleAndS", con::Mode::kUtf8, true, {"-s"}, false},
      {"NotATerminal", con::Mode::kDos, false, {}, false},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    console.err_terminal = c.err_terminal;
    Host_Get().mode = c.mode;
    std::vector<std::string> words{"--version"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Main(words), 0) << c.name;
    EXPECT_EQ(console.err, c.note ? Said(msg::kConsoleNotUtf8) : "") << c.name;
    EXPECT_FALSE(console.out.empty()) << c.name;
  }
  // Before anything else the run says, and in ASCII, which every terminal shows.
  ConsoleCapture console;
  console.err_terminal = true;
  EXPECT_EQ(Main({"l", O()}), 0);
  EXPECT_EQ(console.err, Said(msg::kConsoleNotUtf8) + Said(msg::kBanner, {msg::kVersionNumber}));
  for (char c : std::string_view(msg::kConsoleNotUtf8)) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

// The word list is UTF-16: on a terminal it shows as noise, which the desktop
// console says after it.
TEST_F(ApplicationTest, WordListToATerminal) {
  struct Case {
    const char* name;
    con::Mode mode;
    bool out_terminal;
    std::string format;
    bool warned;
  } cases[] = {
      {"Terminal", con::Mode::kUtf8, true, "msime", true},
      {"Redirected", con::Mode::kUtf8, false, "msime", false},
      {"Tsv", con::Mode::kUtf8, true, "mozc", false},
      {"ShiftJisConsole", con::Mode::kDos, true, "msime", false},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    console.out_terminal = c.out_terminal;
    Host_Get().mode = c.mode;
    EXPECT_EQ(Main({"-x", "e", O(), c.format}), 0) << c.name;
    EXPECT_NE(console.out, "") << c.name;
    EXPECT_EQ(console.err, c.warned ? HostSaid(msg::kExportUtf16Terminal, {"msime"}) : "") << c.name;
  }
}

// - names the standard input of the host record, for f and for i.
TEST_F(ApplicationTest, DashReadsStandardInput) {
  const std::string kDups = Sjis("ｱｲ,愛\r\n");
  struct Case {
    std::vector<std::string> words;
    std::string input;
    std::string listed;  // the words after it, as l lists them
  } cases[] = {
      {{"f", "-"}, Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n"), Sjis("ｱｲ,愛,無指定\r\nﾔﾏﾀﾞ,山田,固苗字\r\n")},
      {{"i", "-"}, "やまだ\t山田\t姓\t\n", Sjis("ｱｲ,愛,無指定\r\nﾔﾏﾀﾞ,山田,固苗字\r\n")},
      {{"i", "-n", "-"}, "やまだ\t山田\t姓\t\n", Sjis("ｱｲ,愛,無指定\r\n")},
  };
  const std::string header = Said(msg::kWordFileHeader);
  for (const Case& c : cases) {
    {
      ConsoleCapture quiet;
      ASSERT_EQ(Main({"-x", "c", "-xc", O()}), 0);
      ASSERT_EQ(Main({"-x", "a", O(), Sjis("ｱｲ"), Sjis("愛")}), 0);
    }
    ConsoleCapture console;
    FakeInput input;
    input.bytes = c.input;
    Host_Get().input = &input;
    std::vector<std::string> words{"-x", O()};
    words.insert(words.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(Main(words), 0) << c.words[0] << console.err;
    EXPECT_EQ(input.Unread(), "") << c.words[0];
    ConsoleCapture listing;
    ASSERT_EQ(Main({"-x", "l", O()}), 0);
    EXPECT_EQ(listing.out, header + c.listed) << c.words[0];
  }
}

// Standard input that fails is a read error of the file it stands for.
TEST_F(ApplicationTest, StandardInputThatFails) {
  const std::string before = [&] {
    ConsoleCapture quiet;
    Main({"-x", "l", O()});
    return quiet.out;
  }();
  struct Case {
    std::string command;
    std::string err;
  } cases[] = {
      {"f", Said(msg::kRegFileCannotRead, {"-"})},
      {"i", Said(msg::kImportCannotRead, {"-"})},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    FakeInput input;
    input.fail_at_end = true;
    Host_Get().input = &input;
    EXPECT_EQ(Main({"-x", c.command, O(), "-"}), 1) << c.command;
    EXPECT_EQ(console.err, c.err) << c.command;
    ConsoleCapture listing;
    Main({"-x", "l", O()});
    EXPECT_EQ(listing.out, before) << c.command;
  }
}

}  // namespace
