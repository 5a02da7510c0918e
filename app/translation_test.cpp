// End to end: the desktop console in the locale's language. The built
// program finds the build's translations (po/) where MARUNOTE_LOCALEDIR
// points; under ja_JP.UTF-8 it says each line of standard error in
// Japanese, under C.UTF-8 or with LANGUAGE=en in English, byte for byte as
// without any translations, and standard output and the handheld's console
// never change with the language.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/program_runner.h"
#include "host/sjis_testing.h"

#ifndef MARUNOTE_BUILD_LOCALEDIR
#error "MARUNOTE_BUILD_LOCALEDIR must name the build's folder of translations"
#endif

namespace {

using namespace program_runner;
using Env = std::map<std::string, std::string>;

constexpr char kStrace[] = "/usr/bin/strace";

// Whether the system has the Japanese locale (tools/install-deps.sh makes it).
bool HaveJapaneseLocale() {
  const char* saved = ::setlocale(LC_CTYPE, nullptr);
  const std::string before = saved ? saved : "C";
  const bool have = ::setlocale(LC_CTYPE, "ja_JP.UTF-8") != nullptr;
  ::setlocale(LC_CTYPE, before.c_str());
  return have;
}

struct Case {
  const char* name;
  std::vector<std::string> args;  // after the command word's -o and -x
  std::string japanese_err;       // standard error under ja_JP.UTF-8
};

// A failure, a warning, a refusal of a file's line with its summary, the
// usage text of an unknown command, and a refusal of a typed word.
const Case kCases[] = {
    {"failure", {"a", "やまだ", "山田", "固苗字"},
     "marunote: T.DIC に やまだ 山田 固苗字 は登録済みです\n"},
    {"warning", {"a", "かわ", "川", "固ZZ"}, "marunote: 警告: 知らない品詞略称 固ZZ、無指定として登録\n"},
    {"file_line_and_summary", {"f", "words.txt"},
     "marunote: words.txt:2: ﾝ で始まる読みはない: ﾝ\nmarunote: words.txt: 1 語を登録、1 行を受け付けず\n"},
    {"typed_refusal", {"a", "ん", "山"}, "marunote: 登録できません: ん で始まる読みはない: ん\n"},
    {"usage",
     {"zz"},
     "marunote: zz というコマンドはありません\n"
     "使い方: marunote コマンド [パラメータ]... [-o 辞書] [-x] [-u|-s]\n"
     "  marunote a 読み 単語 [品詞]       単語を登録する\n"
     "  marunote d 読み 単語 [品詞]       単語を削除する\n"
     "  marunote l [-xl] [読み]           単語を表示する (-xl: 読みやすい一覧にする)\n"
     "  marunote f [-n] 単語ファイル...   単語ファイルの単語をすべて登録する\n"
     "  marunote c [-xc]                  辞書をクリアする、または新しく作る\n"
     "  marunote @                        辞書ファイル、登録単語数、登録率を表示する\n"
     "  marunote DEBUG [読み]             品詞コードと位置をつけて単語を表示する\n"
     "  marunote i [-n] [--fit] ファイル...\n"
     "                              デスクトップのユーザ辞書、単語ファイルか別の辞書を取り込む\n"
     "  marunote r [-n] ファイル          そのようなファイルにある単語をすべて削除する\n"
     "  marunote e 形式                   単語を標準出力に書き出す: mozc、msime、\n"
     "                                    atok、kotoeri、gboard、gboard-zip (Gboard の zip)、\n"
     "                                    skk、skk-euc (EUC-JP の SKK 辞書)、words\n"
     "詳しくは 'marunote --help' を実行してください。\n"},
    {"listing", {"l"}, ""},
    {"dump", {"DEBUG"}, ""},
};

class TranslationRunner : public ::testing::Test {
 protected:
  // The command word, -x, -o T.DIC and the rest of `args`, in the folder
  // RunAsGiven makes.
  Outcome Run(std::vector<std::string> args, Env env) {
    std::vector<std::string> given = {args[0], "-x", "-o", "T.DIC"};
    given.insert(given.end(), args.begin() + 1, args.end());
    return RunAsGiven(std::move(given), std::move(env));
  }
  // The program in a folder of its own, with a dictionary that holds
  // やまだ 山田, a word file of one word and one refused line, and files
  // whose reading has something to say: a word file that repeats a
  // registered word, a Mozc TSV and an SKK dictionary with a line of each
  // note, a zip that is none and a file with bytes of no encoding.
  Outcome RunAsGiven(std::vector<std::string> args, Env env) {
    char tmpl[] = "/tmp/marunote_translation_XXXXXX";
    EXPECT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    WriteBytes(dir + "/words.txt", Sjis("がっこう,学校,基名詞\r\nﾝ,x\r\n"));
    WriteBytes(dir + "/dup.txt", Sjis("がっこう,学校,基名詞\r\nやまだ,山田,固苗字\r\n"));
    WriteBytes(dir + "/in.tsv",
               "かわ\t川\tZZ\t\nいち\t一\t数\t\nしぬ\t死ぬ\tナ変動詞\t\nだめ\t駄目\t抑制単語\t\n"
               "ん\t山\t名詞\t\nながいよみながいよみながいよみながいよみ\t長\t名詞\t\n");
    WriteBytes(dir + "/SKK-JISYO",
               ";; -*- coding: utf-8 -*-\nあるk /歩/\n>し /氏/\nきょう /(skk-current-date)/\nいぬ /犬/x\n");
    WriteBytes(dir + "/bad.zip", "PK\x03\x04garbage");
    WriteBytes(dir + "/bad.txt", "\xA4\xA4\xFF\xFF\tx\n");
    Invocation setup;
    setup.cwd = dir;
    setup.env = {{"LC_ALL", "C.UTF-8"}};
    setup.args = {"c", "-x", "-xc", "-o", "T.DIC"};
    EXPECT_EQ(Spawn(setup).status, 0);
    setup.args = {"a", "-x", "-o", "T.DIC", "やまだ", "山田", "固苗字"};
    EXPECT_EQ(Spawn(setup).status, 0);
    Invocation inv;
    inv.argv0 = "marunote";
    inv.cwd = dir;
    inv.env = std::move(env);
    inv.args = std::move(args);
    if (!trace_.empty()) {  // strace writes the files the program opens into trace_
      inv.program = kStrace;
      inv.argv0 = "strace";
      const char* asan = std::getenv("ASAN_OPTIONS");  // LeakSanitizer cannot work under strace
      inv.env["ASAN_OPTIONS"] = std::string(asan && *asan ? asan + std::string(":") : "") + "detect_leaks=0";
      std::vector<std::string> traced = {"-f", "-qq", "-e", "trace=open,openat", "-o", trace_, MARUNOTE_BIN};
      traced.insert(traced.end(), inv.args.begin(), inv.args.end());
      inv.args = std::move(traced);
    }
    Outcome r = Spawn(inv);
    std::filesystem::remove_all(dir);
    return r;
  }
  static Env With(Env env) {
    env["MARUNOTE_LOCALEDIR"] = MARUNOTE_BUILD_LOCALEDIR;
    return env;
  }
  // As the program spoke before it had translations.
  static Env Untranslated(Env env) {
    env["MARUNOTE_LOCALEDIR"] = "/nonexistent";
    return env;
  }
  std::string trace_;  // where strace writes what a run opens; none: no strace
};

class TranslationTest : public TranslationRunner, public ::testing::WithParamInterface<Case> {};

TEST_P(TranslationTest, JapaneseUnderAJapaneseLocaleEnglishElse) {
  const Case& c = GetParam();
  if (!HaveJapaneseLocale()) GTEST_SKIP() << "no ja_JP.UTF-8 locale (tools/install-deps.sh makes it as root)";
  const Outcome english = Run(c.args, Untranslated({{"LC_ALL", "C.UTF-8"}}));
  const Outcome japanese = Run(c.args, With({{"LANG", "ja_JP.UTF-8"}}));
  EXPECT_EQ(japanese.err, c.japanese_err);
  EXPECT_EQ(japanese.out, english.out) << "standard output changed with the language";
  EXPECT_EQ(japanese.status, english.status);
  for (const Env& env : {With({{"LC_ALL", "C.UTF-8"}}), With({{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en"}}),
                         Untranslated({{"LANG", "ja_JP.UTF-8"}})}) {
    const Outcome r = Run(c.args, env);
    EXPECT_EQ(r.err, english.err) << c.name;
    EXPECT_EQ(r.out, english.out) << c.name;
  }
  // The handheld's console, asked for under a Japanese locale, has no
  // translations.
  std::vector<std::string> dos = c.args;
  dos.insert(dos.begin() + 1, "-s");
  const Outcome handheld = Run(dos, Untranslated({{"LC_ALL", "C"}}));
  const Outcome asked = Run(dos, With({{"LANG", "ja_JP.UTF-8"}}));
  EXPECT_EQ(asked.err, handheld.err);
  EXPECT_EQ(asked.out, handheld.out);
}

INSTANTIATE_TEST_SUITE_P(Commands, TranslationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What a line of standard error may hold in Latin letters under a Japanese
// locale: the program's name, the names of commands, options, formats and
// variables, and the names of other programs and character sets.
const char* const kNames[] = {"marunote", "AIUSR", "export", "DEBUG", "help", "fit", "xl", "xc", "mozc",
                              "msime", "atok", "kotoeri", "gboard", "skk", "words", "Mozc", "TSV", "SKK",
                              "Lisp", "UTF", "JIS", "zip", "Gboard", "euc", "EUC", "JP"};

struct FailureCase {
  const char* name;
  std::vector<std::string> args;    // as given, after the command word and -x
  std::vector<std::string> system;  // texts of the system or a library, and data as the line shows it
};

// Failures, refusals, warnings and notes of every command, as standard
// error says them: each line is Japanese but for the user's data (the
// command's operands), names and the system's reasons.
const FailureCase kFailures[] = {
    {"not_registered", {"d", "-o", "T.DIC", "かわ", "川"}, {}},
    {"registered_as_another", {"d", "-o", "T.DIC", "やまだ", "山田", "固名前"}, {}},
    {"unknown_abbreviation_near_one", {"a", "-n", "-o", "T.DIC", "かわ", "川", "固名"}, {}},
    {"written_form_too_long", {"a", "-o", "T.DIC", "かわ", "ああああああああああああああああああ"}, {}},
    {"no_shift_jis_form", {"a", "-o", "T.DIC", "かわ", "😀"}, {}},
    {"operand_not_utf8", {"a", "-o", "T.DIC", "\xFF", "川"}, {"\\xFF"}},
    {"reading_too_long", {"a", "-o", "T.DIC", "ながいよみながいよみながいよみながいよみ", "川"}, {}},
    {"empty_reading", {"a", "-o", "T.DIC", "", "川"}, {}},
    {"unknown_option_ignored", {"l", "-o", "T.DIC", "-q"}, {}},
    {"unknown_option_refused", {"i", "-o", "T.DIC", "-q", "in.tsv"}, {}},
    {"option_not_taken", {"l", "-o", "T.DIC", "-xc"}, {}},
    {"operand_too_many", {"@", "-o", "T.DIC", "extra"}, {}},
    {"no_dictionary", {"l"}, {}},
    {"empty_dictionary_name", {"l", "-o", ""}, {}},
    {"second_dictionary", {"l", "-o", "T.DIC", "-o", "T.DIC"}, {}},
    {"missing_dictionary", {"l", "-o", "NONE.DIC"}, {"No such file or directory"}},
    {"not_a_dictionary", {"l", "-o", "words.txt"}, {}},
    {"not_a_regular_file", {"l", "-o", "."}, {}},
    {"not_cleared_other_file", {"c", "-xc", "-o", "words.txt"}, {}},
    {"no_file_named", {"f", "-o", "T.DIC"}, {}},
    {"word_file_missing", {"f", "-o", "T.DIC", "none.txt"}, {"No such file or directory"}},
    {"word_file_registered", {"f", "-o", "T.DIC", "dup.txt"}, {}},
    {"word_file_of_another_format", {"f", "-o", "T.DIC", "in.tsv"}, {}},
    {"import_notes", {"i", "-n", "-o", "T.DIC", "in.tsv"}, {"ZZ"}},
    {"import_skk_notes", {"i", "-n", "-o", "T.DIC", "SKK-JISYO"}, {"(skk-current-date)"}},
    {"import_bytes_of_no_encoding", {"i", "-n", "-o", "T.DIC", "bad.txt"}, {}},
    {"import_broken_zip", {"i", "-n", "-o", "T.DIC", "bad.zip"}, {"Truncated ZIP file header"}},
    {"import_folder", {"i", "-n", "-o", "T.DIC", "."}, {"Is a directory"}},
    {"remove_summary", {"r", "-n", "-o", "T.DIC", "in.tsv"}, {"ZZ"}},
    {"export_unknown_format", {"e", "-o", "T.DIC", "zz"}, {}},
    {"export_no_format", {"e", "-o", "T.DIC"}, {}},
};

// The words of `text` in Latin letters, of two letters or more.
std::vector<std::string> LatinWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      word += c;
      continue;
    }
    if (word.size() >= 2) words.push_back(word);
    word.clear();
  }
  return words;
}

// The words of `line` in Latin letters that are no word of `allowed` nor a
// name of kNames.
std::vector<std::string> EnglishWords(std::string_view line, const std::vector<std::string>& allowed) {
  std::vector<std::string> known(std::begin(kNames), std::end(kNames));
  for (const std::string& text : allowed)
    for (std::string& word : LatinWords(text)) known.push_back(std::move(word));
  std::vector<std::string> words = LatinWords(line);
  std::erase_if(words,
                [&](const std::string& w) { return std::find(known.begin(), known.end(), w) != known.end(); });
  return words;
}

class FailureTranslationTest : public TranslationRunner, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTranslationTest, EveryLineOfStandardErrorIsJapanese) {
  const FailureCase& c = GetParam();
  if (!HaveJapaneseLocale()) GTEST_SKIP() << "no ja_JP.UTF-8 locale (tools/install-deps.sh makes it as root)";
  std::vector<std::string> args = c.args;
  args.insert(args.begin() + 1, "-x");
  const Outcome english = RunAsGiven(args, Untranslated({{"LC_ALL", "C.UTF-8"}}));
  const Outcome japanese = RunAsGiven(args, With({{"LC_ALL", "ja_JP.UTF-8"}}));
  ASSERT_FALSE(japanese.err.empty()) << "the case says nothing";
  std::vector<std::string> allowed = c.system;
  allowed.insert(allowed.end(), args.begin(), args.end());
  for (std::string_view rest = japanese.err; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    const std::vector<std::string> words = EnglishWords(line, allowed);
    EXPECT_TRUE(words.empty()) << "English left in: " << line << " (" << words.front() << ")";
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  EXPECT_NE(japanese.err, english.err);
  EXPECT_EQ(japanese.out, english.out) << "standard output changed with the language";
  EXPECT_EQ(japanese.status, english.status);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailureTranslationTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

class TranslationFolderTest : public TranslationRunner {};

// --help goes to standard output, and is translated: it is no data.
TEST_F(TranslationFolderTest, HelpIsTranslated) {
  if (!HaveJapaneseLocale()) GTEST_SKIP() << "no ja_JP.UTF-8 locale (tools/install-deps.sh makes it as root)";
  const Outcome english = Run({"--help"}, Untranslated({{"LC_ALL", "C.UTF-8"}}));
  const Outcome japanese = Run({"--help"}, With({{"LANG", "ja_JP.UTF-8"}}));
  EXPECT_EQ(japanese.status, 0);
  EXPECT_TRUE(english.out.find("\nOptions (/ may stand for -;") != std::string::npos) << english.out;
  EXPECT_TRUE(japanese.out.find("\nオプション (- の代わりに / でもよく、") != std::string::npos) << japanese.out;
  EXPECT_TRUE(japanese.out.find("  1  失敗したので何も書き込まなかった") != std::string::npos) << japanese.out;
  EXPECT_EQ(Run({"--help"}, With({{"LC_ALL", "C.UTF-8"}})).out, english.out);
}

// A listing says nothing that is translated, so it costs gettext nothing:
// under a Japanese locale, l and DEBUG open no translations, where a
// command that fails opens them to say so.
TEST_F(TranslationFolderTest, ListingsOpenNoTranslations) {
  if (!HaveJapaneseLocale()) GTEST_SKIP() << "no ja_JP.UTF-8 locale (tools/install-deps.sh makes it as root)";
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "no strace";
  char tmpl[] = "/tmp/marunote_trace_XXXXXX";
  const int fd = ::mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  ::close(fd);
  trace_ = tmpl;
  const struct {
    std::vector<std::string> args;
    bool translated;
  } cases[] = {
      {{"l"}, false},
      {{"l", "-xl"}, false},
      {{"DEBUG"}, false},
      {{"a", "やまだ", "山田", "固苗字"}, true},
  };
  for (const auto& c : cases) {
    const Outcome r = Run(c.args, With({{"LC_ALL", "ja_JP.UTF-8"}}));
    EXPECT_EQ(r.status, c.translated ? 1 : 0) << c.args[0] << r.err;
    const std::string opened = ReadBytes(trace_);
    EXPECT_EQ(opened.find("marunote.mo") != std::string::npos, c.translated) << c.args[0] << ":\n" << opened;
  }
  std::filesystem::remove(trace_);
}

// A .mo that is no catalogue is passed over without a word: English.
TEST_F(TranslationFolderTest, BrokenTranslationsAreEnglish) {
  if (!HaveJapaneseLocale()) GTEST_SKIP() << "no ja_JP.UTF-8 locale (tools/install-deps.sh makes it as root)";
  char tmpl[] = "/tmp/marunote_locale_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  std::filesystem::create_directories(dir + "/ja/LC_MESSAGES");
  WriteBytes(dir + "/ja/LC_MESSAGES/marunote.mo", std::string("\xDE\x12\x04\x95 not a catalogue", 20));
  const Outcome english = Run({"a", "ん", "山"}, Untranslated({{"LC_ALL", "C.UTF-8"}}));
  const Outcome broken = Run({"a", "ん", "山"}, {{"LANG", "ja_JP.UTF-8"}, {"MARUNOTE_LOCALEDIR", dir}});
  std::filesystem::remove_all(dir);
  EXPECT_EQ(broken.err, english.err);
  EXPECT_EQ(broken.status, english.status);
}

}  // namespace
