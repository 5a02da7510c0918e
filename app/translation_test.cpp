// End to end: the desktop console in the locale's language. The built
// program finds the build's translations (po/) where MARUNOTE_LOCALEDIR
// points; under ja_JP.UTF-8 it says each line of standard error in
// Japanese, under C.UTF-8 or with LANGUAGE=en in English, byte for byte as
// without any translations, and standard output and the handheld's console
// never change with the language.
#include <stdlib.h>

#include <gtest/gtest.h>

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
     "marunote: やまだ 山田 固苗字 は T.DIC に登録済みです\n"},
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

class TranslationTest : public ::testing::TestWithParam<Case> {
 protected:
  // The program in a folder of its own, with a dictionary that holds
  // やまだ 山田 and a word file of one word and one refused line.
  Outcome Run(std::vector<std::string> args, Env env) {
    char tmpl[] = "/tmp/marunote_translation_XXXXXX";
    EXPECT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    WriteBytes(dir + "/words.txt", Sjis("がっこう,学校,基名詞\r\nﾝ,x\r\n"));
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
    inv.args = {args[0], "-x", "-o", "T.DIC"};
    inv.args.insert(inv.args.end(), args.begin() + 1, args.end());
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
};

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

class TranslationFolderTest : public TranslationTest {};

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
