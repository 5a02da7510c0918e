#include "app/args.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/sjis_testing.h"

namespace {

using Words = std::vector<std::string>;

std::unique_ptr<Args> Make(const Words& words) {
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  return Args_New(static_cast<int>(words.size()), argv.data());
}

TEST(ArgsTest, SplitsWordsIntoParametersAndOptions) {
  struct Case {
    Words argv;
    Words params;
    Words options;
  } cases[] = {
      {{"marunote", "a", "-x", Sjis("ﾖﾐ"), "/o:A:\\USER.DIC", Sjis("単語")},
       {"a", Sjis("ﾖﾐ"), Sjis("単語")},
       {"x", "o:A:\\USER.DIC"}},
      {{"marunote"}, {}, {}},
      // A lone - is a parameter (standard input), a lone / an empty option;
      // an empty parameter.
      {{"marunote", "-", "/", ""}, {"-", ""}, {""}},
      {{"marunote", "-X", "/xl", "--x"}, {}, {"X", "xl", "-x"}},
      // -- ends the options; a second -- is a parameter like any word after it.
      {{"marunote", "-x", "f", "--", "/home/me/words.txt", "-o:A", "--"},
       {"f", "/home/me/words.txt", "-o:A", "--"},
       {"x"}},
      {{"marunote", "--"}, {}, {}},
      {{"marunote", "l", "---"}, {"l"}, {"--"}},
      // A word beginning with / whose name part holds another / is a path.
      {{"marunote", "f", "/home/me/words.txt", "/x", "/o:/home/me/MY.DIC", "/tmp", "//"},
       {"f", "/home/me/words.txt", "//"},
       {"x", "o:/home/me/MY.DIC", "tmp"}},
      {{"marunote", "/a/b=c", "/a=b/c", "/:/x", "-x/y"}, {"/a/b=c"}, {"a=b/c", ":/x", "x/y"}},
      // -o on its own takes the next word, whatever it is, as its value.
      {{"marunote", "l", "-o", "MY.DIC", "/o", "/home/me/MY.DIC", "-o", "-x", "-x"},
       {"l"},
       {"o:MY.DIC", "o:/home/me/MY.DIC", "o:-x", "x"}},
      {{"marunote", "l", "-o"}, {"l"}, {"o"}},  // no next word: the bare option
      {{"marunote", "-o:", "X", "-O", "Y", "-ox", "Z"}, {"X", "Y", "Z"}, {"o:", "O", "ox"}},
      {{"marunote", "--", "-o", "X"}, {"-o", "X"}, {}},
  };
  for (const Case& c : cases) {
    auto args = Make(c.argv);
    ASSERT_TRUE(args);
    EXPECT_EQ(args->param, c.params);
    EXPECT_EQ(args->option, c.options);
    EXPECT_EQ(Args_ParamCount(*args), static_cast<int>(c.params.size()));
  }
}

TEST(ArgsTest, ProgramName) {
  struct Case {
    std::string argv0, program;
  } cases[] = {
      {"A:\\BIN\\TOOL.EXE", "TOOL.EXE"},
      {"A:TOOL.EXE", "A:TOOL.EXE"},
      {"TOOL.EXE", "TOOL.EXE"},
      {"/usr/local/bin/marunote", "marunote"},
      {"build/marunote", "marunote"},
      {"a/b\\c", "c"},
      {"a\\b/c", "c"},
      {"A:\\BIN\\", ""},
      // The scan does not skip second bytes: 表 is 95 5C, so A:\表示.EXE ends
      // the directory inside 表 and leaves 示.EXE.
      {"A:\\" + Sjis("表示.EXE"), Sjis("示.EXE")},
  };
  for (const Case& c : cases) {
    auto args = Make({c.argv0, "l"});
    ASSERT_TRUE(args);
    EXPECT_EQ(Args_GetProgram(*args), c.program) << c.argv0;
  }
}

TEST(ArgsTest, GetParamCountsFromOne) {
  auto args = Make({"marunote", "-x", "a", Sjis("ﾖﾐ"), "-o:X", Sjis("単語")});
  ASSERT_TRUE(args);
  EXPECT_EQ(Args_GetParam(*args, 1), "a");
  EXPECT_EQ(Args_GetParam(*args, 2), Sjis("ﾖﾐ"));
  EXPECT_EQ(Args_GetParam(*args, 3), Sjis("単語"));
  EXPECT_EQ(Args_GetParam(*args, 4), std::nullopt);
  EXPECT_EQ(Args_GetParam(*args, 0), std::nullopt);
  EXPECT_EQ(Args_GetParam(*args, -1), std::nullopt);

  auto none = Make({"marunote"});
  ASSERT_TRUE(none);
  EXPECT_EQ(Args_GetParam(*none, 1), std::nullopt);
}

// Option lookups: for each command line, the answers for a name.
TEST(ArgsTest, OptionRules) {
  const auto kNone = std::optional<std::string>();
  struct Case {
    Words options;  // the words after the program name
    std::string name;
    int index;                          // Args_FindOption
    std::optional<std::string> value;   // Args_GetOption
  } cases[] = {
      {{"/o:A:\\USER.DIC"}, "o", 0, "A:\\USER.DIC"},  // only the first colon separates
      {{"-o=A:\\USER.DIC"}, "o", 0, "A:\\USER.DIC"},
      {{"-o=A=B:C"}, "o", 0, "A=B:C"},
      {{"-o:A=B"}, "o", 0, "A=B"},
      {{"-o"}, "o", 0, kNone},  // present, without a value
      {{"-o:"}, "o", 0, ""},
      {{"-o="}, "o", 0, ""},
      {{"/x"}, "x", 0, kNone},
      {{"-X"}, "x", -1, kNone},  // case counts
      {{"-xl"}, "xl", 0, kNone},
      {{"-xl"}, "x", -1, kNone},
      {{"-x"}, "xl", -1, kNone},
      {{"-x"}, "xc", -1, kNone},
      {{"-x"}, "", -1, kNone},
      {{"-x:1"}, "x", 0, "1"},  // the name part is a prefix of each of them
      {{"-x:1"}, "xl", 0, "1"},
      {{"-x:1"}, "xc", 0, "1"},
      {{"-x:1"}, "o", -1, kNone},
      {{"-xl:1"}, "x", -1, kNone},
      {{"-ox:A"}, "o", -1, kNone},
      {{"-o:A.DIC", "-o:B.DIC"}, "o", 0, "A.DIC"},  // the first matching option wins
      {{"-x", "-o:B.DIC"}, "o", 1, "B.DIC"},
      {{"-o", "-o:B.DIC"}, "o", 0, "-o:B.DIC"},  // the next word is the value
      {{"-x:1", "-x"}, "x", 0, "1"},
      {{"-xl", "-x:2"}, "xl", 0, kNone},
      // An empty name part answers every name of the handheld's and shadows
      // what follows; the desktop's names answer only their own name part.
      {{"-:V", "-o:B.DIC"}, "o", 0, "V"},
      {{"-=", "-x"}, "x", 0, ""},
      {{"-:V"}, "xc", 0, "V"},
      {{"-:V"}, "anything", -1, kNone},
      {{"-:V", "-u"}, "u", 1, kNone},
      {{"-=", "-s"}, "s", 1, kNone},
      {{"-:"}, "-help", -1, kNone},
      {{"-u:1"}, "u", 0, "1"},
      {{"-ux:1"}, "u", -1, kNone},
      {{"-uv"}, "u", -1, kNone},
      {{"--help"}, "-help", 0, kNone},
      {{"-h=x"}, "h", 0, "x"},
      {{"--help"}, "h", -1, kNone},
      {{"/"}, "x", -1, kNone},  // empty text without separator: the empty name only
      {{"/"}, "", 0, kNone},
      {{"-"}, "", -1, kNone},  // a parameter
      {{"l", "-o:A"}, "o", 0, "A"},  // parameters do not count
      {{"--", "-o:A"}, "o", -1, kNone},
      {{}, "o", -1, kNone},
  };
  for (const Case& c : cases) {
    Words argv{"marunote"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    auto args = Make(argv);
    ASSERT_TRUE(args);
    std::string what = c.name + " in";
    for (const std::string& o : c.options) what += " " + o;
    EXPECT_EQ(Args_FindOption(*args, c.name), c.index) << what;
    EXPECT_EQ(Args_HasOption(*args, c.name), c.index >= 0 ? 1 : 0) << what;
    std::optional<std::string_view> v = Args_GetOption(*args, c.name);
    EXPECT_EQ(v.has_value(), c.value.has_value()) << what;
    if (v && c.value) {
      EXPECT_EQ(*v, *c.value) << what;
    }
  }
}

// An option is known when it answers a name the program looks up, by the
// rules of Args_FindOption; its leading character is kept to name it.
TEST(ArgsTest, KnownOptions) {
  struct Case {
    std::string word;
    bool known;
  } cases[] = {
      {"-o:A.DIC", true}, {"-x", true},       {"/xl", true},       {"-xc", true},
      {"-x:1", true},     {"-:", true},       {"-u", true},        {"-s", true},
      {"-n", true},       {"--dry-run", true}, {"-h", true},       {"--help", true},
      {"--version", true}, {"-u:1", true},    {"-q", false},       {"-xl-z", false},
      {"-z", false},      {"-m", false},      {"/X", false},       {"-help", false},
      {"-dry-run", false}, {"/", false},      {"-ux:1", false},    {"--n", false},
  };
  for (const Case& c : cases) {
    auto args = Make({"marunote", "l", c.word});
    ASSERT_TRUE(args);
    ASSERT_EQ(args->option.size(), 1u) << c.word;
    EXPECT_EQ(Args_IsKnownOption(*args, 0), c.known) << c.word;
    EXPECT_EQ(args->lead + args->option[0], c.word) << c.word;
  }
}

TEST(ArgsTest, ValueIsAViewIntoTheStoredOption) {
  std::string word = "-o:A:\\USER.DIC";
  auto args = Make({"marunote", word});
  ASSERT_TRUE(args);
  word.assign(word.size(), '#');  // the Args keeps its own copy
  std::optional<std::string_view> v = Args_GetOption(*args, "o");
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, "A:\\USER.DIC");
  EXPECT_EQ(v->data(), args->option[0].data() + 2);
}

}  // namespace
