// The command line as a user types it, run against the built program on
// both consoles: options and commands the program does not know, - for
// standard input, the missing dictionary, the answer of c, and what a
// closed pipe does. The handheld's Shift-JIS console (LC_ALL=C) keeps the
// DOS program's bytes; the desktop (UTF-8) console (LC_ALL=C.UTF-8) says more.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/program_runner.h"
#include "app/program_testing.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/sjis_testing.h"

namespace {

using namespace program_runner;

// The formats of e, as its messages name them.
const std::string kExportFormats = "mozc, msime, atok, kotoeri, gboard, gboard-zip, skk, skk-euc, words";

const std::map<std::string, std::string> kHost = {{"LC_ALL", "C.UTF-8"}};

class CommandLineTest : public ProgramTest {
 protected:
  Outcome RunHost(std::vector<std::string> args, std::string in = "") { return Run(std::move(args), in, kHost); }
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteBytes(dir_ + "/" + name, bytes);
    return name;
  }
};

std::string HandheldUsage() {
  return Said(msg::kUsage, {"marunote", "marunote", "marunote", "marunote", "marunote", "marunote", "marunote"});
}

std::string HostUsage() {
  return HostSaid(msg::kUsage, {"marunote", "marunote", "marunote", "marunote", "marunote", "marunote", "marunote",
                                "marunote", "marunote", "marunote", "marunote"}) +
         HostSaid(msg::kUsageHint, {"marunote"});
}

// -n and --dry-run on every command that writes: the same lines and exit
// status as the real run, on both consoles, and the dictionary byte for
// byte as it was; a new dictionary is not made. i's dry run ends with its
// own line, which says that nothing was written.
TEST_F(CommandLineTest, ADryRunSaysWhatTheRunWouldAndWritesNothing) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}});
  const std::string before = ReadBytes(dic_);
  Put("words.txt", Sjis("ｱｲ,愛\nｶﾜ,川\nﾔﾏﾀﾞ,山田,固苗字\n"));
  Put("new.txt", Sjis("ｱｲ,愛\n"));
  Put("words.tsv", "あい\t愛\t名詞\t\n");
  const std::string fresh = dir_ + "/NEW.DIC";
  struct Case {
    std::vector<std::string> args;  // UTF-8, without the dictionary
    std::string dictionary;         // the file named
  };
  const Case cases[] = {
      {{"a", "ｱｲ", "愛"}, dic_},
      {{"a", "ﾔﾏﾀﾞ", "山田", "固苗字"}, dic_},  // registered already: refused
      {{"d", "ﾔﾏﾀﾞ", "山田", "固苗字"}, dic_},
      {{"d", "ｱｲ", "愛"}, dic_},  // not there: refused
      {{"f", "new.txt"}, dic_},
      {{"f", "words.txt"}, dic_},  // one of them registered already
      {{"c", "-xc"}, dic_},
      {{"c", "-xc"}, fresh},
  };
  for (bool desktop : {false, true}) {
    const std::map<std::string, std::string> env = desktop ? kHost : std::map<std::string, std::string>{};
    for (const Case& c : cases) {
      for (const char* option : {"-n", "--dry-run"}) {
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(desktop ? a : Sjis(a));
        args.insert(args.begin() + 1, {"-x", "-o:" + c.dictionary});
        SCOPED_TRACE(std::string(desktop ? "UTF-8 console: " : "Shift-JIS console: ") + c.args[0] + " " +
                     (c.args.size() > 1 ? c.args[1] : "") + " " + option);
        std::vector<std::string> dry = args;
        dry.push_back(option);
        const Outcome tried = Run(dry, "", env);
        EXPECT_EQ(ReadBytes(dic_), before) << "a dry run wrote";
        EXPECT_FALSE(std::filesystem::exists(fresh)) << "a dry run made a dictionary";
        const Outcome real = Run(args, "", env);
        EXPECT_EQ(tried.status, real.status);
        EXPECT_EQ(tried.out, real.out);
        EXPECT_EQ(tried.err, real.err);
        WriteBytes(dic_, before);
        std::filesystem::remove(fresh);
      }
    }
  }
  const Outcome tried = Run({"i", "-x", O(), "-n", "words.tsv"}, "", kHost);
  EXPECT_EQ(tried.status, 0) << tried.err;
  EXPECT_EQ(ReadBytes(dic_), before);
}

// Each command takes the options and operands its row of the command table
// names. On the desktop console anything else is refused and named before
// the dictionary is read or written (exit 1); the handheld's console passes
// over it, as the DOS program did.
TEST_F(CommandLineTest, WhatACommandDoesNotTakeIsRefused) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}});
  const std::string before = ReadBytes(dic_);
  Put("w.txt", Sjis("ｱｲ,愛\n"));
  const std::vector<std::string> every_option = {"-xl", "-xc", "-n", "--dry-run"};
  struct Case {
    std::vector<std::string> args;   // UTF-8
    std::vector<std::string> takes;  // of every_option
    std::string extra;               // an operand one too many
  };
  const Case cases[] = {
      {{"l", "ﾄｳ"}, {"-xl"}, "ｵｵ"},
      {{"DEBUG", "ﾄｳ"}, {}, "ｵｵ"},
      {{"c", "-xc"}, {"-xc", "-n", "--dry-run"}, "x"},
      {{"@"}, {}, "x"},
      {{"a", "ｱｲ", "愛", "基名詞"}, {"-n", "--dry-run"}, "x"},
      {{"d", "ﾔﾏﾀﾞ", "山田", "固苗字"}, {"-n", "--dry-run"}, "x"},
      // f and i take every file they are given.
      {{"f", "w.txt"}, {"-n", "--dry-run"}, ""},
      {{"i", "w.txt"}, {"-n", "--dry-run"}, ""},
      {{"r", "w.txt"}, {"-n", "--dry-run"}, "w.txt"},
      {{"e", "mozc"}, {}, "x"},
  };
  for (const Case& c : cases) {
    const std::string& command = c.args[0];
    std::vector<std::vector<std::string>> refused;  // with what the desktop console names
    std::vector<std::string> named;
    for (const std::string& option : every_option) {
      if (std::find(c.takes.begin(), c.takes.end(), option) != c.takes.end()) continue;
      std::vector<std::string> args = c.args;
      args.push_back(option);
      refused.push_back(args);
      named.push_back(HostSaid(msg::kOptionNotTaken, {"-", option.substr(1), command}));
    }
    if (!c.extra.empty()) {
      std::vector<std::string> extra = c.args;
      extra.push_back(c.extra);
      refused.push_back(extra);
      named.push_back(HostSaid(msg::kOperandNotTaken, {command, c.extra}));
    }
    for (std::size_t k = 0; k < refused.size(); ++k) {
      std::vector<std::string> args = refused[k];
      args.insert(args.begin() + 1, {"-x", O()});
      SCOPED_TRACE(command + ": " + args.back());
      const Outcome host = RunHost(args);
      EXPECT_EQ(host.status, 1);
      EXPECT_EQ(host.out, "");
      EXPECT_EQ(host.err, named[k]);
      EXPECT_EQ(ReadBytes(dic_), before);
      // The handheld's console: what the DOS program did, with no word of it.
      std::vector<std::string> sjis;
      for (const std::string& a : args) sjis.push_back(a.starts_with("-o:") ? a : Sjis(a));
      const Outcome handheld = Run(sjis);
      EXPECT_EQ(handheld.err.find("does not apply"), std::string::npos);
      EXPECT_EQ(handheld.err.find("one operand too many"), std::string::npos);
      WriteBytes(dic_, before);
    }
  }
}

// An option that names nothing the program knows: the handheld's commands
// pass over it (with a warning on the desktop console), i and e refuse to run.
TEST_F(CommandLineTest, UnknownOptions) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}});
  const std::string before = ReadBytes(dic_);
  const std::string listed = Listed();
  auto ignored = [](std::string lead, std::string option) { return HostSaid(msg::kOptionIgnored, {lead, option}); };
  struct Case {
    std::vector<std::string> args, known;  // the command, and the same without what is ignored
    std::string host_err;  // what the desktop console says; the handheld's says nothing
  } cases[] = {
      {{"l", "-x", "-q"}, {"l", "-x"}, ignored("-", "q")},
      {{"l", "-x", "-xl", "-z"}, {"l", "-x", "-xl"}, ignored("-", "z")},
      {{"l", "/x", "/q", "--quiet"}, {"l", "/x"}, ignored("/", "q") + ignored("-", "-quiet")},
      {{"l", "-x", "-X", "-help"}, {"l", "-x"}, ignored("-", "X") + ignored("-", "help")},
      {{"l", "-x:1", "-u:1"}, {"l", "-x", "-xl", "-u"}, ""},  // names the program knows
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args, known = c.known;
    args.push_back(O());
    known.push_back(O());
    Outcome handheld = Run(args);
    EXPECT_EQ(handheld.status, 0) << c.args.back();
    EXPECT_EQ(handheld.err, "") << c.args.back();
    EXPECT_EQ(handheld.out, Run(known).out) << c.args.back();
    Outcome host = RunHost(args);
    EXPECT_EQ(host.status, 0) << c.args.back();
    EXPECT_EQ(host.err, c.host_err) << c.args.back();
    EXPECT_EQ(host.out, RunHost(known).out) << c.args.back();
  }
  // The desktop text of the warning, as a user reads it.
  EXPECT_EQ(RunHost({"l", "-x", O(), "-q"}).err, "marunote: warning: ignoring unknown option -q\n");
  const std::string words = Put("words.tsv", "すずき\t鈴木\t姓\t\n");
  struct Refused {
    std::vector<std::string> args;
    std::string option, command;
  } refused[] = {
      {{"i", "-m", words}, "m", "i"},
      {{"i", "-n", "--dryrun", words}, "-dryrun", "i"},
      {{"e", "-q", "mozc"}, "q", "e"},
      {{"e", "msime", "-z"}, "z", "e"},
  };
  for (const Refused& c : refused) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"-x", O()});
    Outcome handheld = Run(args);
    EXPECT_EQ(handheld.status, 1) << c.option;
    EXPECT_EQ(handheld.out, "") << c.option;
    EXPECT_EQ(handheld.err, Said(msg::kOptionRefused, {"-", c.option})) << c.option;
    Outcome host = RunHost(args);
    EXPECT_EQ(host.status, 1) << c.option;
    EXPECT_EQ(host.out, "") << c.option;
    EXPECT_EQ(host.err, HostSaid(msg::kOptionRefused, {"-", c.option, c.command})) << c.option;
    EXPECT_EQ(ReadBytes(dic_), before) << c.option;
  }
  EXPECT_EQ(RunHost({"i", "-x", O(), "-m", words}).err, "marunote: unknown option -m for i; nothing done\n");
  EXPECT_EQ(Listed(), listed);
}

// --dry-run is the long name of -n: the import is read, checked and said,
// and nothing is written.
TEST_F(CommandLineTest, DryRunWritesNothing) {
  Make({});
  const std::string before = ReadBytes(dic_);
  const std::string file = Put("export.txt", "すずき\t鈴木\t姓\t\nさとう\t佐藤\t姓\t\n");
  for (const char* option : {"--dry-run", "-n", "/n"}) {
    for (const auto& env : {std::map<std::string, std::string>{}, kHost}) {
      Outcome r = Run({"i", option, "-x", O(), file}, "", env);
      EXPECT_EQ(r.status, 0) << option << r.err;
      EXPECT_NE(r.err.find(std::string(env.empty() ? Said(msg::kImportDryRun) : HostSaid(msg::kImportDryRun))),
                std::string::npos)
          << option << r.err;
      EXPECT_EQ(ReadBytes(dic_), before) << option;
    }
  }
  ASSERT_EQ(Run({"i", "-x", O(), file}).status, 0);
  EXPECT_NE(ReadBytes(dic_), before);
}

// A command word that names no command is named on the desktop console, and
// the usage there lists every command and points at --help; e without a
// format lists the formats. The handheld's console says its usage as it did.
TEST_F(CommandLineTest, UnknownCommandsAndMissingOperands) {
  Make({});
  struct Case {
    std::vector<std::string> args;
    std::string host_line;
  } cases[] = {
      {{"list"}, HostSaid(msg::kUnknownCommand, {"list"})},
      {{"debug"}, HostSaid(msg::kUnknownCommand, {"debug"}) + HostSaid(msg::kDidYouMean, {"DEBUG"})},
      {{"DEBU"}, HostSaid(msg::kUnknownCommand, {"DEBU"}) + HostSaid(msg::kDidYouMean, {"DEBUG"})},
      {{"x"}, HostSaid(msg::kUnknownCommand, {"x"})},  // every one-letter word is one edit from a, d, ...
      {{"add", "やまだ", "山田"}, HostSaid(msg::kUnknownCommand, {"add"})},
      {{"e"}, HostSaid(msg::kExportNoFormat, {kExportFormats})},
      {{"a", "やまだ"}, ""},
      {{"f"}, HostSaid(msg::kNoFileNamed, {"f"})},
      {{"i"}, HostSaid(msg::kNoFileNamed, {"i"})},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"-x", O()});
    Outcome handheld = Run(args);
    EXPECT_EQ(handheld.status, 1) << c.args[0];
    EXPECT_EQ(handheld.err, HandheldUsage()) << c.args[0];
    Outcome host = RunHost(args);
    EXPECT_EQ(host.status, 1) << c.args[0];
    EXPECT_EQ(host.out, "") << c.args[0];
    EXPECT_EQ(host.err, c.host_line + HostUsage()) << c.args[0];
  }
  const std::string usage = HostUsage();
  for (const char* command : {" a ", " d ", " l ", " f ", " c ", " @ ", " DEBUG ", " i ", " e "})
    EXPECT_NE(usage.find(std::string("marunote") + command), std::string::npos) << command;
  EXPECT_EQ(RunHost({"list", "-x", O()}).err.substr(0, 30), "marunote: unknown command list");
  // With no dictionary named, the desktop console still names the command.
  Outcome unnamed = RunHost({"list", "-x"});
  EXPECT_EQ(unnamed.status, 1);
  EXPECT_EQ(unnamed.err, HostSaid(msg::kUnknownCommand, {"list"}) + usage);
  EXPECT_EQ(RunHost({"e", "-x", O()}).err.substr(0, 34), "marunote: e: which format? one of ");
  EXPECT_EQ(RunHost({"e", "-x", O(), "csv"}).err, HostSaid(msg::kExportUnknownFormat, {"csv", kExportFormats}));
}

// The command line's own faults each get their own line on the desktop
// console: -o with no name, a second -o (the first counts, as on the
// handheld), a format one edit from a known one. The handheld's console
// answers as the DOS program did.
TEST_F(CommandLineTest, CommandLineFaultsAreNamed) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}});
  const std::string other = dir_ + "/OTHER.DIC";
  Outcome empty = RunHost({"l", "-x", "-o:"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, HostSaid(msg::kEmptyDictionaryName));
  EXPECT_EQ(Run({"l", "-x", "-o:"}).err.find("-o names"), std::string::npos);
  Outcome twice = RunHost({"l", "-x", O(), "-o:" + other});
  EXPECT_EQ(twice.status, 0);
  EXPECT_EQ(twice.err, HostSaid(msg::kSecondDictionary, {dic_}));
  EXPECT_EQ(twice.out, RunHost({"l", "-x", O()}).out);
  EXPECT_EQ(Run({"l", "-x", O(), "-o:" + other}).err, "");
  struct Case {
    std::string format;
    std::string suggestion;  // none: no line
  } cases[] = {{"MOZC", "mozc"}, {"msim", "msime"}, {"mozcx", "mozc"}, {"tsv", ""}};
  for (const Case& c : cases) {
    Outcome r = RunHost({"e", "-x", O(), c.format});
    EXPECT_EQ(r.status, 1) << c.format;
    EXPECT_EQ(r.err, HostSaid(msg::kExportUnknownFormat, {c.format, kExportFormats}) +
                         (c.suggestion.empty() ? "" : HostSaid(msg::kDidYouMean, {c.suggestion})))
        << c.format;
  }
}

// a of a registered word and d of one that is not there: on the desktop
// console the line begins as every other does and names the dictionary;
// the handheld's keeps the DOS program's line.
TEST_F(CommandLineTest, RegisteredOrNotNamesTheDictionary) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}});
  struct Case {
    std::vector<std::string> args;  // UTF-8
    std::string desktop;
  } cases[] = {
      {{"a", "ﾔﾏﾀﾞ", "山田", "固苗字"}, "marunote: ﾔﾏﾀﾞ 山田 固苗字 is already registered in " + dic_ + "\n"},
      {{"d", "ｱｲ", "愛"}, "marunote: ｱｲ 愛 is not registered in " + dic_ + "; nothing deleted\n"},
      {{"d", "ﾔﾏﾀﾞ", "山田"}, "marunote: ﾔﾏﾀﾞ 山田 is registered only as 固苗字 in " + dic_ + "; nothing deleted\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args, sjis;
    args.insert(args.begin() + 1, {"-x", O()});
    for (const std::string& a : args) sjis.push_back(a.starts_with("-o:") ? a : Sjis(a));
    const Outcome desktop = RunHost(args), handheld = Run(sjis);
    EXPECT_EQ(desktop.status, 1);
    EXPECT_EQ(desktop.err, c.desktop);
    EXPECT_EQ(handheld.status, 1);
    EXPECT_EQ(handheld.err.substr(0, 14), "TApplication_C") << "the handheld's line";
  }
}

// Every failure, warning and summary the desktop console says begins with
// the program's name, as a Linux tool's do, never with the name of an
// operation inside it (those are the handheld's lines; a want of memory
// says the same line on both consoles and is not made here).
TEST_F(CommandLineTest, TheDesktopConsoleNamesNoInternalOperation) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), Sjis("固苗字")}});
  Put("junk.dic", std::string(32768, 'x'));
  Put("w.txt", "ab,c\nやまだ,山田,固苗字\n,x\n");
  Put("m.tsv", "あい\t愛\t名詞\n\t\t\n");
  const std::vector<std::vector<std::string>> runs = {
      {"l", "-x", "-o:NOPE.DIC"},          {"l", "-x", "-o:junk.dic"},
      {"a", "-x", O(), "やまだ", "山田", "固苗字"}, {"d", "-x", O(), "ｱｲ", "愛"},
      {"a", "-x", O(), "ん", "山"},          {"a", "-x", O(), "ｱｲ", "愛", "苗字"},
      {"f", "-x", O(), "w.txt"},            {"f", "-x", O(), "m.tsv"},
      {"i", "-x", O(), "m.tsv"},            {"i", "-x", "-n", O(), "w.txt"},
      {"i", "-x", O(), "nope.txt"},         {"e", "-x", O(), "mozk"},
      {"l", "-x", O(), "\xFF"},            {"x", "-x", O()},
      {"c", "-x", "-xc", "-o:sub/NEW.DIC"}, {"l", "-x", "-q", O()},
  };
  for (const std::vector<std::string>& args : runs) {
    const Outcome r = RunHost(args);
    std::size_t from = 0;
    for (std::size_t end; (end = r.err.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = r.err.substr(from, end - from);
      if (line.starts_with("usage: ") || line.starts_with("  ") || line.starts_with("Try ")) continue;
      EXPECT_TRUE(line.starts_with("marunote: ")) << args[0] << ": " << line;
      EXPECT_EQ(line.find("()"), std::string::npos) << args[0] << ": " << line;
    }
  }
}

// --help on the desktop console is the desktop usage and help, without the
// pointer at itself.
TEST_F(CommandLineTest, HelpOnTheDesktopConsole) {
  Outcome r = RunHost({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string usage = HostUsage();
  const std::string hint = HostSaid(msg::kUsageHint, {"marunote"});
  EXPECT_EQ(r.out, usage.substr(0, usage.size() - hint.size()) + HostSaid(msg::kHelp, {"AIUSR"}));
  EXPECT_NE(r.out.find("-n, --dry-run"), std::string::npos);
}

// --help names each of the 28 part-of-speech abbreviations, on both consoles.
TEST_F(CommandLineTest, HelpNamesEveryPartOfSpeech) {
  const std::string_view names[] = {
      msg::kPos0000, msg::kPos8008, msg::kPos4008, msg::kPos2008, msg::kPos1008, msg::kPos0808, msg::kPos0408,
      msg::kPos0208, msg::kPos8002, msg::kPos4002, msg::kPos2002, msg::kPos1002, msg::kPos0802, msg::kPos0402,
      msg::kPos0202, msg::kPos0102, msg::kPos0104, msg::kPos0204, msg::kPos0304, msg::kPos0404, msg::kPos0504,
      msg::kPos0604, msg::kPos0704, msg::kPos0804, msg::kPos0904, msg::kPos0A04, msg::kPos0B04, msg::kPos0C04};
  const std::string handheld = Run({"--help"}).out, desktop = RunHost({"--help"}).out;
  for (std::string_view name : names) {
    const std::string sjis(name);
    EXPECT_NE(handheld.find(sjis), std::string::npos) << Sjis_ToUtf8(sjis);
    EXPECT_NE(desktop.find(Sjis_ToUtf8(sjis)), std::string::npos) << Sjis_ToUtf8(sjis);
  }
}

// Without -o and AIUSR: the handheld's DOS hint, the desktop's shell.
TEST_F(CommandLineTest, MissingDictionary) {
  Outcome handheld = Run({"l"});
  EXPECT_EQ(handheld.status, 1);
  EXPECT_EQ(handheld.err, Said(msg::kNoDictionary, {"AIUSR"}));
  Outcome host = RunHost({"l"});
  EXPECT_EQ(host.status, 1);
  EXPECT_EQ(host.err, HostSaid(msg::kNoDictionary, {"AIUSR"}));
  EXPECT_NE(host.err.find("export AIUSR="), std::string::npos) << host.err;
}

// - is standard input for f and i on either console; ./- is the file of
// that name.
TEST_F(CommandLineTest, DashIsStandardInput) {
  Put("-", Sjis("ｻﾄｳ,佐藤,固苗字\r\n"));
  struct Case {
    std::vector<std::string> args;
    std::string in, listed;
  } cases[] = {
      {{"f", "-"}, Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n"), Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n")},
      {{"f", "--", "-"}, Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n"), Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n")},
      {{"f", "./-"}, Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n"), Sjis("ｻﾄｳ,佐藤,固苗字\r\n")},
      {{"i", "-"}, "やまだ\t山田\t姓\t\n", Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n")},
      {{"i", "-"}, "\xEF\xBB\xBFやまだ,山田,固苗字\n", Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n")},
      {{"i", "./-"}, "やまだ\t山田\t姓\t\n", Sjis("ｻﾄｳ,佐藤,固苗字\r\n")},
      // Judged as a file is, from the bytes a pipe gives: UTF-8 without a
      // mark on either console, lone carriage returns, UTF-16 by its NUL bytes.
      {{"f", "-"}, "やまだ,山田,固苗字\n", Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n")},
      {{"i", "-"}, "やまだ\t山田\t姓\t\rいぬ\t犬\t名詞\t\r", Sjis("ｲﾇ,犬,基名詞\r\nﾔﾏﾀﾞ,山田,固苗字\r\n")},
      {{"i", "-"}, Utf16("やまだ\t山田\t姓\t\r\n", true), Sjis("ﾔﾏﾀﾞ,山田,固苗字\r\n")},
  };
  for (const auto& env : {std::map<std::string, std::string>{}, kHost}) {
    for (const Case& c : cases) {
      Make({});
      std::vector<std::string> args = c.args;
      args.insert(args.begin() + 1, {"-x", O()});
      Outcome r = Run(args, c.in, env);
      EXPECT_EQ(r.status, 0) << c.args.back() << r.err;
      EXPECT_EQ(Listed(), c.listed) << c.args[0] << " " << c.args.back();
    }
  }
  // A refusal names standard input as it was given.
  Make({});
  Outcome r = Run({"f", "-x", O(), "-"}, Sjis("ﾔﾏﾀﾞ,山田\r\nｶﾞｯｺｳ,学校\r\nﾔﾏﾀﾞ,山田\r\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, Said(msg::kRegFileDuplicate, {"-", "3", Sjis("ﾔﾏﾀﾞ"), Sjis("山田")}));
}

// After its answer c says on the desktop console what it did; the handheld's
// console leaves the question as it is.
TEST_F(CommandLineTest, ClearSaysWhatItDid) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田")}});
  const std::string before = ReadBytes(dic_);
  const std::string question = HostSaid(msg::kClearQuestion);
  Outcome no = RunHost({"c", "-x", O()}, "n\n");
  EXPECT_EQ(no.status, 0);
  EXPECT_EQ(no.err, question + HostSaid(msg::kNotCleared, {dic_}));
  EXPECT_EQ(ReadBytes(dic_), before);
  Outcome handheld = Run({"c", "-x", O()}, "n\n");
  EXPECT_EQ(handheld.err, Said(msg::kClearQuestion));
  Outcome yes = RunHost({"c", "-x", O()}, "y\n");
  EXPECT_EQ(yes.status, 0);
  EXPECT_EQ(yes.err, question + "marunote: " + dic_ + ": cleared\n");
  EXPECT_EQ(Listed(), "");
  const std::string fresh = dir_ + "/NEW.DIC";
  // A file that is not there is made without the question whether to clear
  // it on the desktop console; the handheld's asks, as it did.
  Outcome made = RunHost({"c", "-x", "-o:" + fresh}, "");
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.err, HostSaid(msg::kMadeNew, {fresh}));
  std::filesystem::remove(fresh);
  Outcome asked = Run({"c", "-x", "-o:" + fresh}, "n\n");
  EXPECT_EQ(asked.err, Said(msg::kClearQuestion));
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(RunHost({"c", "-x", "-xc", O()}).err, "");  // nothing asked, nothing said
}

// A listing into a pipe whose reader has gone: the program ends quietly by
// SIGPIPE, as Unix tools do (the shell's status 141); started with SIGPIPE
// ignored, the write fails and the program says so, exit status 1.
TEST_F(CommandLineTest, ClosedPipe) {
  Make({{Sjis("ﾔﾏﾀﾞ"), Sjis("山田")}});
  auto into_closed_pipe = [&](bool ignore, std::string& err) {
    int out[2], errp[2];
    if (::pipe(out) != 0 || ::pipe(errp) != 0) return -1;
    ::close(out[0]);
    const std::string o = O();
    pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(SIGPIPE, ignore ? SIG_IGN : SIG_DFL);
      ::dup2(out[1], 1);
      ::dup2(errp[1], 2);
      ::close(out[1]);
      ::close(errp[0]);
      ::close(errp[1]);
      char* const envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
      const char* argv[] = {MARUNOTE_BIN, "l", "-x", o.c_str(), nullptr};
      ::execve(MARUNOTE_BIN, const_cast<char* const*>(argv), envp);
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(errp[1]);
    char buf[512];
    for (ssize_t n; (n = ::read(errp[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    ::close(errp[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFSIGNALED(st) ? 128 + WTERMSIG(st) : WEXITSTATUS(st);
  };
  std::string err;
  EXPECT_EQ(into_closed_pipe(false, err), 128 + SIGPIPE);
  EXPECT_EQ(err, "");
  err.clear();
  EXPECT_EQ(into_closed_pipe(true, err), 1);
  EXPECT_EQ(err, HostSaid(msg::kStdoutFailed, {std::strerror(EPIPE)}));
}

}  // namespace
