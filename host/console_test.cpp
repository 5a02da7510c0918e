#include "host/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "host/console_capture.h"
#include "host/fake_host.h"
#include "host/host.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/sjis_testing.h"
#include "host/utf8.h"

TEST(ConsoleTest, DosModeSendsCrLfOnBothStreams) {
  ConsoleCapture cap;
  con::Say(con::kOut, MessageOf("a\nb\n"));
  con::Say(con::kErr, MessageOf("x: %s\n"), {con::Raw("p\nq")});
  con::Say(con::kOut, MessageOf("[%04x]\n"), {con::Num(0x8008)});
  EXPECT_EQ(cap.out, "a\r\nb\r\n[8008]\r\n");
  EXPECT_EQ(cap.err, "x: p\r\nq\r\n");
}

// Counts the writes that reach the sink.
class CountingSink : public ConsoleCapture {
 public:
  void Write(con::Stream s, std::string_view bytes) override {
    ++writes;
    ConsoleCapture::Write(s, bytes);
  }
  int writes = 0;
};

TEST(ConsoleTest, LineReachesTheSinkInOneWrite) {
  CountingSink cap;
  {
    con::Line line(con::kOut);
    line.Say(MessageOf("ab"));
    line.Say(MessageOf(",%s,"), {con::Raw("c\n")});
    line.Say(MessageOf("%04x\n"), {con::Num(0x8008)});
  }
  EXPECT_EQ(cap.out, "ab,c\r\n,8008\r\n");
  EXPECT_EQ(cap.writes, 1);
}

namespace {

// Says `text` on standard output as a message's literal or as a field of
// text or of the user's bytes.
enum class As { kLiteral, kText, kRaw };
void SayAs(As as, const std::string& text) {
  if (as == As::kLiteral)
    con::Say(con::kOut, MessageOf(text));
  else
    con::Say(con::kOut, MessageOf("%s"), {as == As::kText ? con::Text(text) : con::Raw(text)});
}

}  // namespace

TEST(ConsoleTest, LineLongerThanItsBufferGoesOutWhole) {
  // Line ends fall on every place of the buffer, a CR LF across its edge too.
  for (As as : {As::kLiteral, As::kText, As::kRaw})
    for (std::size_t lead = 0; lead < 3; ++lead) {
      CountingSink cap;
      std::string text(lead, 'x'), want(lead, 'x');
      for (int i = 0; i < 400; ++i) {
        text += "ab\n";
        want += "ab\r\n";
      }
      SayAs(as, text);
      EXPECT_EQ(cap.out, want) << lead;
      EXPECT_GT(cap.writes, 1) << lead;
    }
}

// Numbers come out as printf would write them, for every directive the
// catalogue may hold; a width of more than 63 (a translation may ask for
// 99) as one of 63, the number whole.
TEST(ConsoleTest, NumbersAsPrintfWritesThem) {
  const long values[] = {0, 1, -1, 7, 42, -42, 255, 0x8008, 65535, 123456789, -123456789,
                         std::numeric_limits<long>::max(), std::numeric_limits<long>::min()};
  const char* const flags[] = {"", "-", "0", "+", " ", "#", "-0", "+0", " 0", "#0", "-+", "- ", "-#", "+ "};
  const char* const widths[] = {"", "1", "2", "4", "7", "12", "25", "99"};
  for (const char* f : flags)
    for (const char* w : widths)
      for (char kind : {'d', 'x'})
        for (long v : values) {
          const std::string directive = std::string("%") + f + w;
          const std::string cut = std::string("%") + f + (std::string_view(w) == "99" ? "63" : w);
          char want[64];
          std::snprintf(want, sizeof want, (cut + "l" + kind).c_str(), v);
          ConsoleCapture cap;
          con::Say(con::kOut, MessageOf("<" + directive + kind + ">"), {con::Num(v)});
          EXPECT_EQ(cap.out, std::string("<") + want + ">") << directive << kind << " " << v;
        }
}

TEST(ConsoleTest, LongTextIsNotCut) {
  for (As as : {As::kLiteral, As::kText, As::kRaw}) {
    ConsoleCapture cap;
    SayAs(as, std::string(5000, '\n'));
    EXPECT_EQ(cap.out.size(), 10000u);
  }
}

TEST(ConsoleTest, Utf8ModeConvertsOwnTextButNotRawBytes) {
  ConsoleCapture cap;
  Host_Get().mode = con::Mode::kUtf8;
  // 登録不可 in Shift-JIS, then a raw operand that is already UTF-8.
  const std::string cannot_add = ByteString({0x93, 0x6F, 0x98, 0x5E, 0x95, 0x73, 0x89, 0xC2});
  con::Say(con::kErr, MessageOf(cannot_add + ": %s\n"), {con::Raw("や")});
  con::Say(con::kOut, MessageOf(ByteString({0xB6, 0xDE}) + "\n"));  // ｶﾞ
  EXPECT_EQ(cap.err, "登録不可: や\n");
  EXPECT_EQ(cap.out, "ｶﾞ\n");
}

TEST(ConsoleTest, Utf8ModeShowsCodesInTheirReadableNotation) {
  ConsoleCapture cap;
  Host_Get().mode = con::Mode::kUtf8;
  con::Say(con::kOut, MessageOf("%s\n"), {con::Text(ByteString({0x87, 0x90, 0x8E, 0x52, 0x82}))});
  EXPECT_EQ(cap.out, "\U000F8790山?\n");
}

TEST(ConsoleTest, FormatGivesTheUtf8ConsolesTextInAString) {
  ConsoleCapture cap;  // in either mode, nothing is printed
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8}) {
    Host_Get().mode = mode;
    EXPECT_EQ(con::Format(MessageOf(Sjis("辞書 %s %s [%04d] %x%%\n")),
                          {con::Raw("päth\n"), con::Text(Sjis("ｶﾞ")), con::Num(7), con::Num(255)}),
              "辞書 päth\n ｶﾞ [0007] ff%\n");
  }
  EXPECT_EQ(cap.out + cap.err, "");
}

TEST(ConsoleTest, PutBytesTranslatesNothing) {
  ConsoleCapture cap;
  const std::string bytes = ByteString({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0});
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8}) {
    Host_Get().mode = mode;
    con::PutBytes(con::kOut, bytes);
  }
  EXPECT_EQ(cap.out, bytes + bytes);
}

namespace {

// Says `message` on `line` with `fields`, four at most.
void SayWith(con::Line& line, const con::Message& message, std::span<const con::Field> f) {
  switch (f.size()) {
    case 0: line.Say(message); break;
    case 1: line.Say(message, {f[0]}); break;
    case 2: line.Say(message, {f[0], f[1]}); break;
    case 3: line.Say(message, {f[0], f[1], f[2]}); break;
    default: ASSERT_EQ(f.size(), 4u); line.Say(message, {f[0], f[1], f[2], f[3]});
  }
}

// What standard output receives from `say` on a line that already holds
// `before` bytes, on the console of `mode`.
template <typename SayFn>
std::string SaidAfter(con::Mode mode, std::size_t before, SayFn say) {
  static const MessageOf kBytes("%s");
  ConsoleCapture cap;
  Host_Get().mode = mode;
  {
    con::Line line(con::kOut);
    line.Say(kBytes, {con::Raw(std::string(before, 'x'))});
    say(line);
  }
  return cap.out;
}

// The text of `message` with `fields` on the console of `mode`, worked out
// the plain way: each %s takes the next field of text, each %d or %x the
// next number, as snprintf writes it into 64 bytes; on the Shift-JIS
// console every LF as CR LF, on the UTF-8 console the program's text
// converted and the user's bytes as they are.
std::string Expected(const con::Message& message, std::span<const con::Field> fields, con::Mode mode) {
  const bool dos = mode == con::Mode::kDos;
  auto own = [&](std::string_view text) { return dos ? OnConsole(text) : Sjis_ToUtf8(text); };
  std::size_t next_text = 0, next_number = 0;
  auto next = [&](std::size_t& at, bool number) -> const con::Field* {
    while (at < fields.size() && (fields[at].kind == con::Field::kNumber) != number) ++at;
    return at < fields.size() ? &fields[at++] : nullptr;
  };
  std::string out;
  for (const con::Segment& segment : message.segments()) {
    out += own(segment.text);
    if (segment.directive == con::Directive::kText) {
      if (const con::Field* f = next(next_text, false))
        out += f->kind == con::Field::kText ? own(f->bytes) : dos ? OnConsole(f->bytes) : std::string(f->bytes);
    } else if (segment.directive != con::Directive::kNone) {
      if (const con::Field* f = next(next_number, true)) {
        const con::NumberForm& n = segment.number;
        std::string format = "%";
        for (auto [on, flag] : {std::pair{n.left, '-'}, {n.zero, '0'}, {n.plus, '+'}, {n.space, ' '}, {n.alt, '#'}})
          if (on) format += flag;
        format += std::to_string(n.width) + "l" + (segment.directive == con::Directive::kHex ? "x" : "d");
        char buf[64];
        std::snprintf(buf, sizeof buf, format.c_str(), f->number);
        out += buf;
      }
    }
  }
  return out;
}

// Expects `message` with `fields` to print as worked out, after `before`
// bytes of the same line.
void ExpectAsWorkedOut(const con::Message& message, std::span<const con::Field> fields, con::Mode mode,
                       std::size_t before) {
  const std::string said = SaidAfter(mode, before, [&](con::Line& line) { SayWith(line, message, fields); });
  ASSERT_EQ(said, std::string(before, 'x') + Expected(message, fields, mode))
      << "message \"" << message.text() << "\" after " << before << " bytes";
}

}  // namespace

// A message prints as its text worked out by hand (see Expected below).
TEST(ConsoleTest, MessagePrintsAsWorkedOut) {
  static constexpr std::string_view kMessages[] = {
      "", "plain\n", ",%s,", "%s\n", "[%04x],[%04d],", "%d%% of %s", "%s and %-5d|", "cut %5x", "%%",
      "a literal of more than sixteen bytes\nbefore %d and after %s it\n"};
  const con::Field fields[] = {con::Num(0x8008), con::Text("ab"), con::Num(-7)};
  for (std::string_view text : kMessages) ExpectAsWorkedOut(MessageOf(text), fields, con::Mode::kDos, 0);
}

// The listing's codes, which are written without the general number
// layout, come out as printf writes them, at the edges of four digits and
// beyond.
TEST(ConsoleTest, FourDigitCodesAsPrintfWritesThem) {
  const MessageOf message("[%04x],[%04d],%s|");
  const long values[] = {-1, 0, 1, 9, 10, 15, 16, 99, 100, 999, 1000, 4095, 4096, 9999, 10000,
                         0x8008, 0xFFFF, 0x10000, std::numeric_limits<long>::min(),
                         std::numeric_limits<long>::max()};
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8})
    for (long x : values)
      for (long d : values) {
        const con::Field fields[] = {con::Num(x), con::Num(d), con::Text("ab")};
        ExpectAsWorkedOut(message, fields, mode, 0);
      }
}

// Whatever the fields (in the order the directives take them or not, too
// few, too many, long, holding line ends) and wherever the line stands in
// its buffer, a message prints as worked out.
TEST(ConsoleTest, MessageTakesItsFieldsWhereverTheLineStands) {
  static constexpr std::string_view kMessages[] = {"%s", ",%s,", "%s\n", "[%04x],[%04d],%s,%s\n", "%s %-3d%%%s\n"};
  const std::string long_text(40, 'y'), long_lines = "a\nb\n" + std::string(30, 'z') + "\n";
  const std::vector<con::Field> kFieldSets[] = {
      {},
      {con::Text("ab")},
      {con::Text("ab"), con::Raw("c\nd"), con::Text(long_text)},
      {con::Num(0x8008), con::Num(-7), con::Text("ab"), con::Raw(long_lines)},
      {con::Text("ab"), con::Num(0x8008), con::Raw(""), con::Num(7)},
      {con::Num(1), con::Num(2), con::Num(3), con::Num(4)},
      {con::Raw(long_lines), con::Raw(long_lines), con::Raw(long_lines), con::Raw(long_lines)},
  };
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8})
    for (std::string_view text : kMessages) {
      const MessageOf message(text);
      for (const std::vector<con::Field>& fields : kFieldSets)
        for (std::size_t before = 0; before < 1100; before += before < 380 || before > 560 ? 37 : 1)
          ExpectAsWorkedOut(message, fields, mode, before);
    }
}

// A field is copied with its line ends widened whatever its bytes: an LF at
// any place of a field of any length, any byte at any place of a short one.
TEST(ConsoleTest, FieldIsWidenedWhateverItsBytes) {
  const MessageOf message("<%s>");
  const char fillers[] = {'a', '\t', static_cast<char>(0x0B), '\0', static_cast<char>(0xFF), static_cast<char>(0x8A)};
  for (std::size_t n = 0; n <= 40; ++n)
    for (char filler : fillers)
      for (std::size_t at = 0; at <= n; ++at)  // at n: every byte is the filler
        for (int b = 0; b < 256; ++b) {
          if (at == n && b > 0) break;
          if (n > 17 && b != '\n' && b != 0) continue;
          std::string bytes(n, filler);
          if (at < n) bytes[at] = static_cast<char>(b);
          for (con::Field field : {con::Text(bytes), con::Raw(bytes)})
            ExpectAsWorkedOut(message, {{field}}, con::Mode::kDos, 0);
        }
  // Every pair of bytes.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      ExpectAsWorkedOut(message, {{con::Text(bytes)}}, con::Mode::kDos, 0);
    }
}

// Messages said one after the other on the same line, each with the fields
// it takes, print one after the other.
TEST(ConsoleTest, MessagesInTurnOnOneLine) {
  static constexpr std::string_view kCases[][3] = {
      {"%s", ",%s,", "%s\n"}, {"[%04x],[%04d],", "%s", ",%s\n"}, {"cut %5x", "%s", "!"},
      {"a\n", "", "b%%\n"},   {"", "%s", ""},                    {"%d|", "%x|", "%s"},
  };
  // The fields a message takes, in the order it takes them.
  auto fields_of = [](const con::Message& message) {
    std::vector<con::Field> fields;
    for (const con::Segment& p : message.segments()) {
      if (p.directive == con::Directive::kText) fields.push_back(con::Raw("r\n"));
      if (p.directive == con::Directive::kDecimal || p.directive == con::Directive::kHex)
        fields.push_back(con::Num(0x8008 + static_cast<long>(fields.size())));
    }
    return fields;
  };
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8})
    for (const auto& texts : kCases) {
      const MessageOf messages[] = {MessageOf(texts[0]), MessageOf(texts[1]), MessageOf(texts[2])};
      std::string want;
      const std::string said = SaidAfter(mode, 0, [&](con::Line& line) {
        for (const MessageOf& message : messages) {
          const std::vector<con::Field> fields = fields_of(message);
          SayWith(line, message, fields);
          want += Expected(message, fields, mode);
        }
      });
      EXPECT_EQ(said, want) << texts[0] << "|" << texts[1] << "|" << texts[2];
    }
}

// The answer is the first byte of one line of standard input; the rest of
// the input stays unread, and an input that ends or fails before a line
// feed still answers what it gave.
TEST(ConsoleTest, ReadAnswerTakesOneLineOfStandardInput) {
  struct Case {
    const char* name;
    std::string in;
    bool fails;  // the read after the last byte fails instead of ending
    int answer;
    std::string unread;
  } cases[] = {
      {"yes", "yes\nNEXT\n", false, 'y', "NEXT\n"},
      {"empty line", "\ny\n", false, '\n', "y\n"},
      {"no line end", "n", false, 'n', ""},
      {"nothing", "", false, -1, ""},
      {"fails after a byte", "Y", true, 'Y', ""},
      {"fails at once", "", true, -1, ""},
  };
  for (const Case& c : cases) {
    FakeInput input;
    input.bytes = c.in;
    input.fail_at_end = c.fails;
    HostScope scope;
    scope->input = &input;
    EXPECT_EQ(con::ReadAnswer(), c.answer) << c.name;
    EXPECT_EQ(input.Unread(), c.unread) << c.name;
  }
}

TEST(ConsoleTest, HostConsoleSaysTheHostTextWithTheFieldsItTakes) {
  const MessageOf dos("cannot open %s\n"), host("marunote: %s: cannot open: %s\n");
  const con::Message& d = dos;
  const con::Message both(d.text(), d.segments(), &static_cast<const con::Message&>(host));
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8}) {
    ConsoleCapture cap;
    Host_Get().mode = mode;
    // The handheld's text leaves out the reason the host's text gives.
    con::Say(con::kErr, both, {con::Raw("A.DIC"), con::Raw("No such file or directory")});
    EXPECT_EQ(cap.err, mode == con::Mode::kDos ? "cannot open A.DIC\r\n"
                                               : "marunote: A.DIC: cannot open: No such file or directory\n");
  }
}

TEST(ConsoleTest, ShownFieldIsCutAndEscapedOnTheHostConsoleOnly) {
  const MessageOf line("[%s]\n");
  const std::string long_name(60, 'a');
  struct Case {
    std::string bytes;
    bool text;  // the program's text, not the user's bytes
    std::string host;
  } cases[] = {
      {"a\nb\tc\x1B[31m", false, "a\\nb\\tc\\x1B[31m"},
      {"\xC2\x9B" "2J", false, "\\u009B2J"},
      {"\xFF\x82\xA0", false, "\\xFF\\x82\\xA0"},  // no UTF-8: escaped byte by byte
      {long_name, false, std::string(con::kShownChars, 'a') + "…"},
      {std::string(con::kShownChars, 'a'), false, std::string(con::kShownChars, 'a')},
      {Sjis("辞書\n"), true, "辞書\\n"},  // the program's text converted, then escaped
  };
  for (const Case& c : cases) {
    const con::Field field = c.text ? con::Text(c.bytes) : con::Raw(c.bytes);
    for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8}) {
      ConsoleCapture cap;
      Host_Get().mode = mode;
      con::Say(con::kErr, line, {con::Shown(field)});
      if (mode == con::Mode::kUtf8) {
        EXPECT_EQ(cap.err, "[" + c.host + "]\n") << c.host;
      } else {
        std::string widened;
        for (char ch : c.bytes) widened += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        EXPECT_EQ(cap.err, "[" + widened + "]\r\n") << c.host;
      }
    }
  }
}

namespace {

// A translation of the test's: one text for every msgid, counted.
const char* g_translation = nullptr;
int g_lookups = 0;
const char* TranslateAll(const char* msgid) {
  ++g_lookups;
  return g_translation ? g_translation : msgid;
}

struct TranslationCase {
  const char* name;
  const char* translation;  // of "marunote: %s: cleared\n"
  const char* said;         // on the desktop console; none: the English text
};

}  // namespace

// A translation is said only when it is UTF-8 and takes the message's
// fields, of the same kinds, in the same order; else the English text.
TEST(ConsoleTest, DesktopSaysATranslationOnlyOfTheSameFields) {
  const TranslationCase cases[] = {
      {"translated", "marunote: %s: クリアしました\n", "marunote: D: クリアしました\n"},
      {"percent_sign", "100%% %s\n", "100% D\n"},
      {"number_for_text", "marunote: %d\n", "marunote: D: cleared\n"},
      {"field_too_many", "%s %s\n", "marunote: D: cleared\n"},
      {"field_missing", "クリアしました\n", "marunote: D: cleared\n"},
      {"by_number", "%1$s: クリア\n", "D: クリア\n"},
      {"not_utf8", "\xFF %s\n", "marunote: D: cleared\n"},
      {"percent_at_end", "%s %", "marunote: D: cleared\n"},
  };
  for (const TranslationCase& c : cases) {
    ConsoleCapture cap;
    Host_Get().mode = con::Mode::kUtf8;
    Host_Get().translate = &TranslateAll;
    g_translation = c.translation;
    con::Say(con::kErr, msg::kCleared, {con::Raw("D")});
    EXPECT_EQ(cap.err, c.said) << c.name;
  }
  g_translation = nullptr;
}

// A translation may put the fields in its own order, naming each by its
// number in the message: the message's first directive takes the path, the
// second the seconds, whichever order the fields are given in (the
// handheld's text takes the seconds first). It still takes each of the
// message's fields, of the kind the message's directive there wants, and
// names them all by number or none.
TEST(ConsoleTest, DesktopSaysATranslationThatReordersTheFields) {
  const TranslationCase cases[] = {
      {"in_turn", "%s: %d 秒\n", "D: 30 秒\n"},
      {"reordered", "%2$d 秒待ちましたが %1$s は使われています\n", "30 秒待ちましたが D は使われています\n"},
      {"number_form", "[%2$-4d][%2$04d] %1$s\n", "[30  ][0030] D\n"},
      {"said_twice", "%1$s %1$s %2$d\n", "D D 30\n"},
      {"percent_sign", "%2$d%% %1$s\n", "30% D\n"},
      {"kind_swapped", "%1$d %2$s\n", nullptr},
      {"no_such_field", "%3$s %1$s %2$d\n", nullptr},
      {"field_left_out", "%2$d 秒\n", nullptr},
      {"mixed", "%2$d %s\n", nullptr},
      {"field_zero", "%0$s %2$d\n", nullptr},
      {"field_of_three_digits", "%100$s %1$s %2$d\n", nullptr},
  };
  const std::string english = "marunote: D: gave up after 30 s: another command still uses it\n";
  for (const TranslationCase& c : cases) {
    ConsoleCapture cap;
    Host_Get().mode = con::Mode::kUtf8;
    Host_Get().translate = &TranslateAll;
    g_translation = c.translation;
    con::Say(con::kErr, msg::kDictLockGaveUp, {con::Num(30), con::Raw("D")});
    EXPECT_EQ(cap.err, c.said ? c.said : english) << c.name;
  }
  g_translation = nullptr;
}

// The handheld's console, a file's text (Format) and a message said alike
// in every language (a listing's line) never look up a translation; a
// message given as a field is said in its translation.
TEST(ConsoleTest, TranslationsAreLookedUpOnlyForTheDesktopsWords) {
  ConsoleCapture cap;
  Host_Get().translate = &TranslateAll;
  g_translation = "単語ファイル";
  g_lookups = 0;
  Host_Get().mode = con::Mode::kDos;
  con::Say(con::kErr, msg::kCleared, {con::Raw("D")});
  Host_Get().mode = con::Mode::kUtf8;
  EXPECT_EQ(con::Format(msg::kFormatWordFile), "word file");
  con::Say(con::kOut, msg::kDumpLine, {con::Num(1), con::Num(2), con::Raw("a"), con::Raw("b")});
  con::Say(con::kOut, msg::kDumpCount, {con::Num(1)});
  EXPECT_EQ(g_lookups, 0);
  con::Say(con::kErr, msg::kWarning);
  EXPECT_EQ(g_lookups, 1);
  cap.err.clear();
  g_translation = nullptr;
  con::Say(con::kErr, MessageOf("(%s)"), {con::Text(msg::kFormatWordFile)});
  EXPECT_EQ(cap.err, "(word file)");
  cap.err.clear();
  g_translation = "単語ファイル";
  con::Say(con::kErr, MessageOf("(%s)"), {con::Text(msg::kFormatWordFile)});
  EXPECT_EQ(cap.err, "(単語ファイル)");
  g_translation = nullptr;
}
