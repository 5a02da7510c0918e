/*
 * Checks the import and export of dictionary text against literal expectations. The import tests
 * follow the path of a file: its first lines give a format and an encoding, a line is cut into
 * views of its fields, and an SKK entry then yields its candidates one at a time. The export tests
 * build one small set of words, write it in the various formats and compare the bytes. Most texts
 * stand here in UTF-8 and go through helpers into Shift-JIS, UTF-16LE or EUC-JP, since import
 * lines arrive in Shift-JIS and the exports differ in encoding. Most tests are tables run by one
 * loop, so a new case is one more row.
 */
#include "wordset/interchange.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "host/eucjp_testing.h"
#include "host/fake_file_system.h"
#include "host/messages.h"
#include "host/sjis_testing.h"
#include "host/utf16_testing.h"
#include "host/utf8.h"
#include "wordset/words_testing.h"

namespace {

// Changes only the ASCII letters A to Z: 'W' (0x57) becomes 'w' (0x77). Bytes from 0x80 up stay,
// so UTF-8 text survives, but a Shift-JIS second byte may fall within A to Z and would be changed;
// give it ASCII or UTF-8.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The word list's header as e writes it, its first line first.
const std::string kHeader = Sjis_ToUtf8(msg::kWordListHeader);

// Runs each text through a real TextReader over a fake file, so the encoding expected here is what
// the reader's finding and the format's own rule give together. Rows that differ in one detail
// mark the edges of a rule: DICUT11 is taken but DICUT10 is not, and the word list's signature
// counts on the first line but not on the second.
TEST(ImportDetectTest, FormatFromTheText) {
  using F = ImportFormat;
  using E = TextEncoding;
  // Relies on the word list standing at index 1 of PosFormats; if those rows are reordered, the
  // cases built from this signature test another format.
  const std::string signature(PosFormats[1].signature);
  // The EUC-JP bytes of あい and 愛, two for each character, spelled out because the literals of this
  // source are UTF-8.
  const std::string euc_ai = ByteString({0xA4, 0xA2, 0xA4, 0xA4}), euc_love = ByteString({0xB0, 0xA6});
  struct {
    const char* name;
    std::string text;
    F format;
    E encoding;
  } cases[] = {
      // A file of ASCII alone is Shift-JIS, the same text as UTF-8.
      {"WordListHeader", kHeader + "あい\t愛\t名詞\r\n", F::kWordList, E::kUtf8},
      {"WordListAnyCase", Lower(signature) + " 2010 Dictionary Tool\r\n", F::kWordList, E::kShiftJis},
      {"WordListNoTabs", signature + "\n", F::kWordList, E::kShiftJis},
      {"SignatureOnALaterLine", "# x\n" + signature + "\n", F::kWordFile, E::kShiftJis},
      {"WordListInShiftJis", signature + "\r\n" + Sjis("あい\t愛\t名詞\r\n"), F::kWordList, E::kShiftJis},
      {"AtokHeader", "!!ATOK_TANGO_TEXT_HEADER_1\nあい\t愛\t名詞*\n", F::kAtok, E::kUtf8},
      {"AtokHeaderAnyCase", "!!atok_tango_text_header\n", F::kAtok, E::kShiftJis},
      {"AtokDicut11", "!!DICUT11\n", F::kAtok, E::kShiftJis},
      {"AtokDicut12AnyCase", "!!dicut12 text\n", F::kAtok, E::kShiftJis},
      // Before version 11 ATOK wrote another layout, which no rule takes.
      {"AtokDicut10", "!!DICUT10\nあい\t愛\t名詞\n", F::kWordFile, E::kUtf8},
      {"AtokDicutWithoutVersion", "!!DICUT\n", F::kWordFile, E::kShiftJis},
      {"Gboard", "# Gboard Dictionary version:1\nあい\t愛\tja-JP\n", F::kGboard, E::kUtf8},
      {"GboardAnyCase", "# gboard dictionary VERSION:1\n", F::kGboard, E::kShiftJis},
      {"GboardOtherVersionIsTsv", "# Gboard Dictionary version:2\nあい\t愛\tja-JP\n", F::kTsv, E::kUtf8},
      {"Kotoeri", "\"あい\",\"愛\",\"普通名詞\"\n", F::kKotoeri, E::kUtf8},
      {"KotoeriOneQuote", "\"\n", F::kKotoeri, E::kShiftJis},
      {"QuotedWithATabIsTsv", "\"あい\"\t\"愛\"\t\"名詞\"\n", F::kTsv, E::kUtf8},
      {"QuoteOnALaterLine", "\n\"あい\",\"愛\",\"名詞\"\n", F::kWordFile, E::kUtf8},
      {"SkkCookieEucJp", ";; -*- mode: fundamental; coding: euc-jp -*-\n", F::kSkk, E::kEucJp},
      {"SkkCookieUtf8", ";; -*- coding: utf-8 -*-\n" + euc_ai + " /" + euc_love + "/\n", F::kSkk, E::kUtf8},
      {"SkkCookieAnyCase", ";; Coding: UTF-8-unix\n", F::kSkk, E::kUtf8},
      {"SkkEucJpWithoutCookie", ";; okuri-nasi entries.\n" + euc_ai + " /" + euc_love + "/\n", F::kSkk,
       E::kEucJp},
      {"SkkUtf8WithoutCookie", ";; okuri-nasi entries.\nあい /愛/\n", F::kSkk, E::kUtf8},
      {"SkkEntryFirst", euc_ai + " /" + euc_love + "/\n", F::kSkk, E::kEucJp},
      {"SkkEntryAfterBlanks", "\n\nあい /愛/藍;植物/\n", F::kSkk, E::kUtf8},
      {"SkkMarkBeforeCookie", "\xEF\xBB\xBF;; coding: euc-jp\nあい /愛/\n", F::kSkk, E::kUtf8},
      {"NoSkkEntryWithoutSlashes", "あい 愛\n", F::kWordFile, E::kUtf8},
      {"Tsv", "あい\t愛\t名詞\t\n", F::kTsv, E::kUtf8},
      {"TsvAfterCommentsAndBlanks", "# exported\n\n\r\nあい\t愛\t名詞\n", F::kTsv, E::kUtf8},
      {"TsvCommaInWritten", "あい\t愛,哀\t名詞\n", F::kTsv, E::kUtf8},
      {"WordFile", "ｱｲ,愛,基名詞\n", F::kWordFile, E::kUtf8},
      {"WordFileInShiftJis", Sjis("ｱｲ,愛,基名詞\r\n"), F::kWordFile, E::kShiftJis},
      {"WordFileTabInWritten", "ｱｲ,愛\t哀\n", F::kWordFile, E::kUtf8},
      {"WordFileAfterAComment", "# mine\nｱｲ,愛\n", F::kWordFile, E::kUtf8},
      {"WordFileHeader", "辞書保守ユーティリティ単語ファイル\nｱｲ,愛\n", F::kWordFile, E::kUtf8},
      {"Empty", "", F::kWordFile, E::kShiftJis},
      {"OnlyComments", "# a\tb\n", F::kWordFile, E::kShiftJis},
  };
  for (const auto& c : cases) {
    // A fresh file system for each case lets all of them use the name T without seeing an earlier
    // case's text. It is declared before the scope, the handle and the reader, so it is destroyed
    // after them.
    FakeFileSystem fs;
    fs.files["T"].assign(c.text.begin(), c.text.end());
    FileSystemScope scope(fs);
    FileHandle file(File_Open("T", kFileRead));
    // The reader needs a line rule before the format is known, so every case is cut by the TSV
    // rule, whatever format it turns out to be.
    TextReader text(file.get(), Import_Format(F::kTsv).lines);
    ASSERT_TRUE(text.Start());
    // No case expects UTF-16BE, so a detection that left the encoding unset would fail in every
    // row.
    ImportKind kind{F::kWordList, E::kUtf16Be};
    // An empty file and one of comments alone give kLine too: finding no deciding line is no
    // failure, and the word file is the answer then.
    EXPECT_EQ(Import_Detect(text, kind), ReadResult::kLine) << c.name;
    EXPECT_EQ(kind.format, c.format) << c.name;
    EXPECT_EQ(kind.encoding, c.encoding) << c.name;
  }
}

// Checks how each format cuts a line, with the expected fields given in the order kana, word, pos,
// comment. The same text can differ by format: a leading # makes a comment of a TSV line but is
// part of the reading in a word list, and a closing * is taken off the part of speech for ATOK but
// kept for TSV. Only one mark goes, so 名詞** leaves 名詞*.
TEST(ImportSplitLineTest, FieldsOfEachFormat) {
  using F = ImportFormat;
  using L = ImportLine;
  struct {
    F format;
    std::string line;
    L kind;
    LineFields fields;
    Reason not_taken = Reason::kNone;  // and the field it names: the reading, or `word`
  } cases[] = {
      {F::kTsv, "あい\t愛\t名詞\t基名詞", L::kWord, {"あい", "愛", "名詞", "基名詞"}},
      {F::kTsv, "あい\t愛\t名詞", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kTsv, "あい\t愛\t名詞\t", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kTsv, "あい\t愛\t名詞\tc\textra", L::kWord, {"あい", "愛", "名詞", "c"}},
      {F::kTsv, "\t\t", L::kWord, {"", "", "", ""}},
      {F::kTsv, " あい \t愛,哀\t名詞:ja", L::kWord, {" あい ", "愛,哀", "名詞:ja", ""}},
      {F::kTsv, "あい\t愛", L::kTooFewFields, {}},
      {F::kTsv, "あい", L::kTooFewFields, {}},
      {F::kTsv, "#あい\t愛\t名詞", L::kNoWord, {}},
      {F::kTsv, "!あい\t愛\t名詞", L::kWord, {"!あい", "愛", "名詞", ""}},
      {F::kTsv, "", L::kNoWord, {}},
      {F::kWordList, "!Format:WORDLIST", L::kNoWord, {}},
      {F::kWordList, "あい\t愛\t名詞", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kWordList, "あい\t愛\t名詞\t固苗字", L::kWord, {"あい", "愛", "名詞", "固苗字"}},
      {F::kWordList, "#あい\t愛\t名詞", L::kWord, {"#あい", "愛", "名詞", ""}},
      {F::kWordList, "", L::kNoWord, {}},
      {F::kWordFile, "ｱｲ,愛,基名詞", L::kWord, {"ｱｲ", "愛", "基名詞", ""}},
      {F::kWordFile, "ｱｲ,a,b,基名詞", L::kWord, {"ｱｲ", "a,b", "基名詞", ""}},
      {F::kWordFile, "ｱｲ,愛", L::kWord, {"ｱｲ", "愛", "", ""}},
      {F::kWordFile, "ｱｲ 愛", L::kTooFewFields, {}},
      {F::kWordFile, "#ｱｲ,愛", L::kNoWord, {}},
      {F::kWordFile, "辞書保守ユーティリティ単語ファイル", L::kNoWord, {}},
      {F::kWordFile, "", L::kNoWord, {}},
      {F::kAtok, "!!ATOK_TANGO_TEXT_HEADER_1", L::kNoWord, {}},
      {F::kAtok, "あい\t愛\t名詞*", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kAtok, "あい\t愛\t名詞$\tメモ", L::kWord, {"あい", "愛", "名詞", "メモ"}},
      {F::kAtok, "あい\t愛\t名詞＊", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kAtok, "あい\t愛\t名詞**", L::kWord, {"あい", "愛", "名詞*", ""}},
      {F::kAtok, "あい\t愛\t$", L::kWord, {"あい", "愛", "", ""}},
      {F::kAtok, "あい\t愛", L::kTooFewFields, {}},
      {F::kTsv, "あい\t愛\t名詞*", L::kWord, {"あい", "愛", "名詞*", ""}},
      {F::kGboard, "# Gboard Dictionary version:1", L::kNoWord, {}},
      {F::kGboard, "あい\t愛\tja-JP", L::kWord, {"あい", "愛", "", ""}},
      {F::kGboard, "あい\t愛", L::kWord, {"あい", "愛", "", ""}},
      {F::kGboard, "あい\t愛\tja-JP\tx", L::kWord, {"あい", "愛", "", "x"}},  // Mozc's comment
      {F::kGboard, "あい", L::kTooFewFields, {}},
      {F::kKotoeri, "\"あい\",\"愛\",\"普通名詞\"", L::kWord, {"あい", "愛", "普通名詞", ""}},
      {F::kKotoeri, " \"あい\" , \"愛,哀\",人名", L::kWord, {"あい", "愛,哀", "人名", ""}},
      {F::kKotoeri, "\"あい\"x,愛,名詞,余分", L::kWord, {"あい", "愛", "名詞", ""}},
      {F::kKotoeri, "\"あい\",\"愛\t\",\"名詞", L::kWord, {"あい", "愛\t", "名詞", ""}},
      {F::kKotoeri, "\"あい\",\"愛\",", L::kWord, {"あい", "愛", "", ""}},  // a comma begins a field
      {F::kKotoeri, "\"あい\",\"愛\"", L::kTooFewFields, {}},
      {F::kKotoeri, "// \"あい\",\"愛\",\"名詞\"", L::kNoWord, {}},
      {F::kKotoeri, "/\"あい\",\"愛\",\"名詞\"", L::kWord, {"/\"あい\"", "愛", "名詞", ""}},
      {F::kSkk, ";; okuri-nasi entries.", L::kNoWord, {}},
      {F::kSkk, "あい /愛/", L::kWord, {"あい", "", "", ""}},
      {F::kSkk, "あるk /歩/", L::kWord, {"あるk", "", "", ""}, Reason::kOkuriAri},
      {F::kSkk, "ai /AI/", L::kWord, {"ai", "", "", ""}},
      {F::kSkk, "アナ /穴/", L::kWord, {"アナ", "", "", ""}},  // ナ's second byte is a letter
      {F::kSkk, ">わたs /渡/", L::kWord, {">わたs", "", "", ""}, Reason::kOkuriAri},  // a suffix's
      {F::kSkk, "#かいs /#1回/", L::kWord, {"#かいs", "", "", ""}, Reason::kOkuriAri},
      {F::kSkk, "http /HTTP/", L::kWord, {"http", "", "", ""}},  // no kana before its letter
      {F::kSkk, "あ> /亜/", L::kWord, {"あ>", "", "", ""}, Reason::kSkkAffix},
      {F::kSkk, ">し /氏/", L::kWord, {">し", "", "", ""}, Reason::kSkkAffix},
      {F::kSkk, "#ねん /#1年/", L::kWord, {"#ねん", "", "", ""}, Reason::kSkkAffix},
      {F::kSkk, "かわ /川/ \t", L::kWord, {"かわ", "", "", ""}},  // blanks after the last / are none of it
      {F::kSkk, "かわ /川/x", L::kWord, {"かわ", "x", "", ""}, Reason::kAfterLastSlash},
      {F::kSkk, "かわ /川", L::kWord, {"かわ", "川", "", ""}, Reason::kAfterLastSlash},
      {F::kSkk, "あい 愛", L::kTooFewFields, {}},
      {F::kSkk, "あい", L::kTooFewFields, {}},
  };
  for (const auto& c : cases) {
    // The line as the reader hands it on: in Shift-JIS.
    const std::string line = Sjis(c.line);
    // Starts with stale text in the fields, so that a split which fills only some of them is
    // caught, as with an SKK entry, whose word, pos and comment must come back empty.
    LineFields got{"old", "old", "old", "old"};
    ASSERT_EQ(Import_SplitLine(c.format, TextLine{line, {}, 1, true, {}}, got), c.kind) << c.line;
    // The fields are compared for word lines only; for the other kinds this test asks nothing of
    // them.
    if (c.kind != L::kWord) continue;
    EXPECT_EQ(got.not_taken, c.not_taken) << c.line;
    if (c.not_taken != Reason::kNone) {
      // In a row refused for kAfterLastSlash the word column holds the text the reason must name,
      // not an expected word: "かわ /川/x" names x, and "かわ /川", which has no closing slash, names 川.
      // The other refusals name the reading.
      const std::string_view named = c.not_taken == Reason::kAfterLastSlash ? c.fields.word : c.fields.kana;
      EXPECT_EQ(got.not_taken_field, Sjis(named)) << c.line;
      EXPECT_EQ(got.kana, Sjis(c.fields.kana)) << c.line;
      // The word is not compared for a refused line, since its column may hold the named text
      // instead.
      continue;
    }
    EXPECT_EQ(got.kana, Sjis(c.fields.kana)) << c.line;
    EXPECT_EQ(got.word, Sjis(c.fields.word)) << c.line;
    EXPECT_EQ(got.pos, Sjis(c.fields.pos)) << c.line;
    EXPECT_EQ(got.comment, Sjis(c.fields.comment)) << c.line;
  }
  // A line of characters that Shift-JIS passes over is no empty line.
  const std::string empty;
  // Stands for a line whose one character, U+E0041, was dropped on the way to Shift-JIS: the text
  // is empty, but the list of unheld characters is not. Such a line must be counted as having too
  // few fields, not passed over as blank.
  const Unheld tag[] = {{0, 0xE0041, Unheld::kDropped}};
  LineFields got;
  // An SKK entry's candidates follow its reading; a Kotoeri field may hold
  // doubled quotes, which the field keeps for the reader to undo.
  const std::string skk = Sjis("あい /愛/藍;植物/");
  // The line is kept in a named string because the candidates are a view into it. The blank after
  // the reading belongs to neither part, and the candidates start at their first slash.
  ASSERT_EQ(Import_SplitLine(F::kSkk, TextLine{skk, {}, 1, true, {}}, got), L::kWord);
  EXPECT_EQ(got.candidates, Sjis("/愛/藍;植物/"));
  // The line reads "a","b""c","d". The split only drops the outer quotes and raises the flag,
  // because a view cannot turn two quotes into one.
  ASSERT_EQ(Import_SplitLine(F::kKotoeri, TextLine{"\"a\",\"b\"\"c\",\"d\"", {}, 1, true, {}}, got), L::kWord);
  EXPECT_EQ(got.word, "b\"\"c");
  EXPECT_TRUE(got.doubled_quotes);
  // The flag is still true from the split before, so this also checks that each split sets it
  // anew.
  ASSERT_EQ(Import_SplitLine(F::kKotoeri, TextLine{"\"a\",\"b\",\"d\",\"e\"\"\"", {}, 1, true, {}}, got), L::kWord);
  EXPECT_FALSE(got.doubled_quotes);  // only in a field that is not read
  EXPECT_EQ(Import_SplitLine(F::kTsv, TextLine{empty, tag, 1, true, {}}, got), L::kTooFewFields);
  EXPECT_EQ(Import_SplitLine(F::kWordFile, TextLine{empty, tag, 1, true, {}}, got), L::kTooFewFields);
  // The same empty text without a dropped character is a blank line, so the list alone makes the
  // difference from the two checks above.
  EXPECT_EQ(Import_SplitLine(F::kTsv, TextLine{empty, {}, 1, true, {}}, got), L::kNoWord);
  // A converted line's part of speech and comment as the file has them.
  const std::string sjis = Sjis("あい\t愛\t名詞:ja\t固苗字\tx"), utf8 = "あい\t愛\t名詞:ja\t固苗字\tx";
  // The same line in both encodings has to be cut at the same tabs. The comment is the fourth
  // field, and the fifth, x, is left out of it.
  ASSERT_EQ(Import_SplitLine(F::kTsv, TextLine{sjis, {}, 1, true, utf8}, got), L::kWord);
  EXPECT_EQ(got.pos, Sjis("名詞:ja"));
  EXPECT_EQ(got.pos_utf8, "名詞:ja");
  EXPECT_EQ(got.comment_utf8, "固苗字");
  // The Shift-JIS text is a temporary that ends with this statement, so pos and comment must not
  // be read afterwards; only the UTF-8 views are. The comment was 固苗字 after the split before, so
  // the empty result shows that it is cleared.
  ASSERT_EQ(Import_SplitLine(F::kTsv, TextLine{Sjis("あい\t愛\t名詞"), {}, 1, true, "あい\t愛\t名詞"}, got), L::kWord);
  EXPECT_EQ(got.pos_utf8, "名詞");
  EXPECT_EQ(got.comment_utf8, "");
  // The full-width ＄ takes two bytes in Shift-JIS and three in UTF-8, so the mark has to be taken
  // off each text by its own length.
  const std::string atok = Sjis("あい\t愛\t名詞＄"), kotoeri = Sjis("\"あ\",\"a\",\"人名\"");
  ASSERT_EQ(Import_SplitLine(F::kAtok, TextLine{atok, {}, 1, true, "あい\t愛\t名詞＄"}, got), L::kWord);
  EXPECT_EQ(got.pos, Sjis("名詞"));
  EXPECT_EQ(got.pos_utf8, "名詞");
  ASSERT_EQ(Import_SplitLine(F::kKotoeri, TextLine{kotoeri, {}, 1, true, "\"あ\",\"a\",\"人名\""}, got), L::kWord);
  EXPECT_EQ(got.pos_utf8, "人名");
}

// Takes candidates until none is left. A slash opens a candidate only if something follows it:
// "//a//" gives an empty one, a, and another empty one, while "/" gives none. A missing last slash
// still yields the candidate, as in "/a".
TEST(ImportNextCandidateTest, CandidatesOfAnSkkEntry) {
  // Holds copies of the views, so that a whole list of candidates can be compared in one step and
  // printed on its own.
  struct Got {
    Reason not_taken;
    std::string word, annotation;
    bool operator==(const Got&) const = default;
  };
  struct {
    std::string candidates;
    std::vector<Got> got;
  } cases[] = {
      {"/a/b/", {{Reason::kNone, "a", ""}, {Reason::kNone, "b", ""}}},
      {"/a;note/b;/", {{Reason::kNone, "a", "note"}, {Reason::kNone, "b", ""}}},
      {"//a//", {{Reason::kNone, "", ""}, {Reason::kNone, "a", ""}, {Reason::kNone, "", ""}}},
      {"/;only a note/", {{Reason::kNone, "", "only a note"}}},
      {"/a", {{Reason::kNone, "a", ""}}},
      {"/(concat \"a\\057b\")/(skk-current-date)/", {{Reason::kLispCandidate, "(concat \"a\\057b\")", ""},
                                                      {Reason::kLispCandidate, "(skk-current-date)", ""}}},
      // A program with its annotation, as e writes one; one whose string
      // holds a semicolon is a program all the same.
      {"/(concat \"a\\057b\");" + Sjis("無指定") + "/(f \";\")/", {{Reason::kLispCandidate, "(concat \"a\\057b\")", ""},
                                                      {Reason::kLispCandidate, "(f \";\")", ""}}},
      // A two-byte code whose second byte is a slash or a semicolon is
      // neither.
      {"/\x8E/\x8E;;\x8E;/b/", {{Reason::kNone, "\x8E/\x8E;", "\x8E;"}, {Reason::kNone, "b", ""}}},
      // Parentheses round text that no function names are a word.
      {"/(x/()/(1)/(ab", {{Reason::kNone, "(x", ""}, {Reason::kNone, "()", ""}, {Reason::kNone, "(1)", ""}, {Reason::kNone, "(ab", ""}}},
      {"/", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::string_view rest = c.candidates;
    std::vector<Got> got;
    // One candidate object serves all the calls, so each call must set every member: after
    // "a;note" the next candidate, "b;", has to come back with an empty annotation. The loop ends
    // only because each call shortens rest.
    for (SkkEntryCandidate candidate; Import_NextCandidate(rest, candidate);)
      got.push_back({candidate.not_taken, std::string(candidate.word), std::string(candidate.annotation)});
    EXPECT_EQ(got, c.got) << c.candidates;
  }
}

// Holds a set of three enabled words and a disabled one, together with a fixed time, so that whole
// files can be compared byte for byte.
class ExportTest : public ::testing::Test {
 protected:
  // Pins the time zone to UTC before any export, because headers print local time; tzset makes the
  // C library take up the changed variable. A call replaces the whole set, so a test may call it
  // again to start afresh.
  void SetUp() override {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    set_ = UWS_New();
    // The words are added out of dictionary order, やまだ before ABC, so the expected texts also show
    // that the export sorts them. The readings go in as half-width katakana and come out in
    // hiragana, except in the word file.
    Add(*set_, Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), 0x8008);
    Add(*set_, Sjis("ｳﾞｧｲｵﾘﾝ"), Sjis("ヴァイオリン"), 0x8002);
    Add(*set_, "ABC", Sjis("A~ｶﾞ"), 0x0000);
    Add(*set_, Sjis("ｹｽ"), Sjis("消す"), 0x0304);
    // The word is disabled by a match on its reading, written form and code together. 消す then
    // appears in none of the expected files, which is how these tests show that disabled words are
    // left out.
    UWS_DisableItem(*set_, *MakeWord(Sjis("ｹｽ"), Sjis("消す"), 0x0304));
  }
  // The export of the set, which must succeed.
  std::string Exported(ExportFormat format, std::string_view dict_path = "MY.DIC") {
    std::string text;
    const Status st = Export_Text(format, *set_, dict_path, kNow, text);
    // A fatal assertion cannot be used in a function that returns a value, so a failed export is
    // reported here and the comparison in the caller still runs.
    EXPECT_TRUE(st.ok()) << static_cast<int>(st.code);
    return text;
  }
  std::unique_ptr<UWS> set_;
  // The 3723 seconds are 1 hour, 2 minutes and 3 seconds (3600 + 120 + 3), whose single digits
  // show that the header pads with zeros.
  static constexpr std::time_t kNow = 1798761600 + 3723;  // 2027-01-01 01:02:03 UTC
};

// Codes 0x0000 and 0x8002 both come out as 名詞, so the part of speech alone could not bring them
// back; the abbreviation in the last column, 無指定 or 基名詞, tells them apart.
TEST_F(ExportTest, TsvByteForByte) {
  EXPECT_EQ(Exported(ExportFormat::kTsv),
            "ABC\tA~ｶﾞ\t名詞\t無指定\n"
            "ゔぁいおりん\tヴァイオリン\t名詞\t基名詞\n"
            "やまだ\t山田\t姓\t固苗字\n");
}

TEST_F(ExportTest, WordListHeaderAndLinesInUtf16) {
  // The first header line comes from the program's own message, while the rest is spelled out
  // here, so a change to the other header lines has to be made in this text too.
  EXPECT_EQ(Exported(ExportFormat::kWordList, "/home/me/辞書.DIC"),
            Utf16Bytes(u"\uFEFF" + Widen(FirstLine(kHeader)) +
                       u"\r\n"
                       u"!Version:\r\n"
                       u"!Format:WORDLIST\r\n"
                       u"!User Dictionary Name: /home/me/辞書.DIC\r\n"
                       u"!Output File Name:\r\n"
                       u"!DateTime: 2027/01/01 01:02:03\r\n"
                       u"\r\n"
                       u"ABC\tA~ｶﾞ\t名詞\t無指定\r\n"
                       u"ゔぁいおりん\tヴァイオリン\t名詞\t基名詞\r\n"
                       u"やまだ\t山田\t姓\t固苗字\r\n"));
  // A path that is no UTF-8 is the handheld's Shift-JIS.
  const std::string bytes = Exported(ExportFormat::kWordList, Sjis("辞書.DIC"));
  // Only the line with the name is looked for, since the rest of the file is compared above. The
  // path went in as Shift-JIS bytes and must come out as the same characters in UTF-16.
  EXPECT_NE(bytes.find(Utf16Bytes(u"Name: 辞書.DIC\r\n")), std::string::npos);
}

// The formats that i reads and e writes besides: each with its header,
// encoding and line ends, its names of the parts of speech, and the
// abbreviation where the format has a place for it.
TEST_F(ExportTest, EveryOtherFormatByteForByte) {
  // Added after the word with code 0x8008 but expected before it. SKK joins the two into one entry
  // with two candidates, told apart by their annotations.
  Add(*set_, Sjis("ﾔﾏﾀﾞ"), Sjis("山田"), 0x4008);  // a second word of one reading
  // The written form is a"/;\, which holds the characters that need care. Kotoeri doubles the
  // quote. SKK cannot have a bare slash or semicolon in a candidate, so it writes a concat
  // expression with their octal codes, \057 and \073, and a backslash before the quote and the
  // backslash.
  Add(*set_, Sjis("ｷｺﾞｳ"), "a\"/;\\", 0x0000);
  struct {
    ExportFormat format;
    std::string bytes;
  } cases[] = {
      {ExportFormat::kAtok, Utf16Bytes(u"\uFEFF!!ATOK_TANGO_TEXT_HEADER_1\r\n"
                                       u"ABC\tA~ｶﾞ\t固有一般\t無指定\r\n"
                                       u"ゔぁいおりん\tヴァイオリン\t名詞\t基名詞\r\n"
                                       u"きごう\ta\"/;\\\t固有一般\t無指定\r\n"
                                       u"やまだ\t山田\t固有人名\t固名前\r\n"
                                       u"やまだ\t山田\t固有人姓\t固苗字\r\n")},
      {ExportFormat::kKotoeri,
       "\"ABC\",\"A~ｶﾞ\",\"固有名詞\"\n"
       "\"ゔぁいおりん\",\"ヴァイオリン\",\"普通名詞\"\n"
       "\"きごう\",\"a\"\"/;\\\",\"固有名詞\"\n"
       "\"やまだ\",\"山田\",\"名\"\n"
       "\"やまだ\",\"山田\",\"姓\"\n"},
      {ExportFormat::kGboard,
       "# Gboard Dictionary version:1\n"
       "ABC\tA~ｶﾞ\tja-JP\t無指定\n"
       "ゔぁいおりん\tヴァイオリン\tja-JP\t基名詞\n"
       "きごう\ta\"/;\\\tja-JP\t無指定\n"
       "やまだ\t山田\tja-JP\t固名前\n"
       "やまだ\t山田\tja-JP\t固苗字\n"},
      // One entry for each reading, in the order of its bytes.
      {ExportFormat::kSkk,
       ";; -*- mode: fundamental; coding: utf-8 -*-\n"
       ";; okuri-ari entries.\n"
       ";; okuri-nasi entries.\n"
       "ABC /A~ｶﾞ;無指定/\n"
       "きごう /(concat \"a\\\"\\057\\073\\\\\");無指定/\n"
       "やまだ /山田;固名前/山田;固苗字/\n"
       "ゔぁいおりん /ヴァイオリン;基名詞/\n"},
      // The same in EUC-JP, ゔ of a reading as ヴ, which JIS X 0208 has.
      {ExportFormat::kSkkEucJp,
       EucJp(";; -*- mode: fundamental; coding: euc-jp -*-\n"
             ";; okuri-ari entries.\n"
             ";; okuri-nasi entries.\n"
             "ABC /A~ｶﾞ;無指定/\n"
             "きごう /(concat \"a\\\"\\057\\073\\\\\");無指定/\n"
             "やまだ /山田;固名前/山田;固苗字/\n"
             "ヴぁいおりん /ヴァイオリン;基名詞/\n")},
      {ExportFormat::kWordFile, Sjis("辞書保守ユーティリティ単語ファイル\r\n"
                                     "ABC,A~ｶﾞ,無指定\r\n"
                                     "ｳﾞｧｲｵﾘﾝ,ヴァイオリン,基名詞\r\n"
                                     "ｷｺﾞｳ,a\"/;\\,無指定\r\n"
                                     "ﾔﾏﾀﾞ,山田,固名前\r\n"
                                     "ﾔﾏﾀﾞ,山田,固苗字\r\n")},
  };
  // The SKK rows differ in order from the others: ゔ is E3 82 94 in UTF-8 and や is E3 82 84, so やまだ
  // comes first there, though dictionary order puts ゔ before き. In EUC-JP ヴ (A5 F4) also follows や
  // (A4 E4), so both SKK files keep one order.
  for (const auto& c : cases)
    EXPECT_EQ(Exported(c.format), c.bytes) << static_cast<int>(c.format);
}

// A written form may hold any two-byte code; one whose character would come
// back as another code, or that has none, is written in the notation that
// reads back as that code.
TEST_F(ExportTest, EveryCodeOfAWrittenFormIsWritten) {
  // Two codes of two bytes each, 0x8641 and 0x8790. The notation adds the code to U+F0000, which
  // gives U+F8641 and U+F8790 in the expected line.
  Add(*set_, Sjis("ﾅｲ"), ByteString({0x86, 0x41, 0x87, 0x90}), 0);
  EXPECT_EQ(Exported(ExportFormat::kTsv),
            "ABC\tA~ｶﾞ\t名詞\t無指定\n"
            "ゔぁいおりん\tヴァイオリン\t名詞\t基名詞\n"
            "ない\t\U000F8641\U000F8790\t名詞\t無指定\n"
            "やまだ\t山田\t姓\t固苗字\n");
}

// A written form EUC-JP has no code for (CP932's vendor row 13, the user-defined
// rows, a cell JIS X 0208 leaves empty) fails the export in EUC-JP with
// that form and its code, and nothing written; UTF-8 writes it.
TEST_F(ExportTest, EucJpRefusesWhatItCannotHold) {
  // The code is that of the first character EUC-JP cannot hold, not simply the first of the form:
  // in UserDefined, 0x889F (亜) can be written, so 0xF040 is reported.
  const struct {
    const char* name;
    std::string word;
    long code;
  } cases[] = {
      {"NecRow13", ByteString({0x87, 0x40}), 0x8740},
      {"UserDefined", ByteString({0x88, 0x9F, 0xF0, 0x40}), 0xF040},
      {"EmptyCell", ByteString({0x81, 0xAD}), 0x81AD},
      {"IbmRow", ByteString({0xFA, 0x40}), 0xFA40},
  };
  for (const auto& c : cases) {
    // Starts again from the fixture's words; otherwise the refused word of an earlier case would
    // still be in the set and could be the one reported.
    SetUp();
    Add(*set_, Sjis("ﾅｲ"), c.word, 0);
    // Begins with text in it, so that the check for an empty result shows the failed export
    // cleared it. Export_Text is called directly because Exported demands success.
    std::string text = "left";
    const Status st = Export_Text(ExportFormat::kSkkEucJp, *set_, "MY.DIC", kNow, text);
    EXPECT_EQ(st.code, Err::kExportNoEucJp) << c.name;
    EXPECT_EQ(st.number, c.code) << c.name;
    // The detail is the whole written form in Shift-JIS, including the characters that could have
    // been written.
    EXPECT_EQ(st.detail, c.word) << c.name;
    EXPECT_TRUE(text.empty()) << c.name;
    // The same set must export as SKK in UTF-8 with the form in it, which shows that the encoding
    // is what refuses the word, not the SKK format.
    EXPECT_NE(Exported(ExportFormat::kSkk).find(Sjis_ToUtf8(c.word)), std::string::npos) << c.name;
  }
}

}  // namespace
