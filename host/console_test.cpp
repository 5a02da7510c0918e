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
#include "host/sjis_testing.h"

TEST(ConsoleTest, DosModeSendsCrLfOnBothStreams) {
  ConsoleCapture cap;
  con::Put(con::kOut, "a\nb\n");
  con::Say(con::kErr, "x: %s\n", {con::Raw("p\nq")});
  con::Say(con::kOut, "[%04x]\n", {con::Num(0x8008)});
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

TEST(ConsoleTest, LineReachesTheSinkInOnePiece) {
  CountingSink cap;
  {
    con::Line line(con::kOut);
    line.Put("ab");
    line.Say(",%s,", {con::Raw("c\n")});
    line.Say("%04x\n", {con::Num(0x8008)});
  }
  EXPECT_EQ(cap.out, "ab,c\r\n,8008\r\n");
  EXPECT_EQ(cap.writes, 1);
}

TEST(ConsoleTest, LineLongerThanItsRoomGoesOutWhole) {
  // Line ends fall on every place of the room, a CR LF across its edge too.
  for (std::size_t lead = 0; lead < 3; ++lead) {
    CountingSink cap;
    std::string text(lead, 'x'), want(lead, 'x');
    for (int i = 0; i < 400; ++i) {
      text += "ab\n";
      want += "ab\r\n";
    }
    con::Put(con::kOut, text);
    EXPECT_EQ(cap.out, want) << lead;
    EXPECT_GT(cap.writes, 1) << lead;
  }
}

// Numbers come out as printf would write them, for every directive the
// catalogue may hold.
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
          char want[64];
          std::snprintf(want, sizeof want, (directive + "l" + kind).c_str(), v);
          ConsoleCapture cap;
          con::Say(con::kOut, "<" + directive + kind + ">", {con::Num(v)});
          EXPECT_EQ(cap.out, std::string("<") + want + ">") << directive << kind << " " << v;
        }
}

// A message taken apart at compile time prints as the same message does.
TEST(ConsoleTest, FormPrintsAsItsMessage) {
  static constexpr std::string_view kMessages[] = {
      "", "plain\n", ",%s,", "%s\n", "[%04x],[%04d],", "%d%% of %s", "%s and %-5d|", "cut %0", "%%"};
  static constexpr con::Form kForms[] = {con::Form(kMessages[0]), con::Form(kMessages[1]),
                                         con::Form(kMessages[2]), con::Form(kMessages[3]),
                                         con::Form(kMessages[4]), con::Form(kMessages[5]),
                                         con::Form(kMessages[6]), con::Form(kMessages[7]),
                                         con::Form(kMessages[8])};
  for (std::size_t i = 0; i < std::size(kMessages); ++i) {
    std::string by_message;
    {
      ConsoleCapture said;
      con::Say(con::kOut, kMessages[i], {con::Num(0x8008), con::Text("ab"), con::Num(-7)});
      by_message = said.out;
    }
    {
      ConsoleCapture cap;
      con::Line(con::kOut).Say(kForms[i], {con::Num(0x8008), con::Text("ab"), con::Num(-7)});
      EXPECT_EQ(cap.out, by_message) << kMessages[i];
    }
  }
}

TEST(ConsoleTest, LongTextIsNotCut) {
  ConsoleCapture cap;
  std::string text(5000, '\n');
  con::Put(con::kOut, text);
  EXPECT_EQ(cap.out.size(), 10000u);
}

TEST(ConsoleTest, Utf8ModeConvertsOwnTextButNotRawBytes) {
  ConsoleCapture cap;
  Host_Get().mode = con::Mode::kUtf8;
  // 登録不可 in Shift-JIS, then a raw operand that is already UTF-8.
  const std::string cannot_add = ByteString({0x93, 0x6F, 0x98, 0x5E, 0x95, 0x73, 0x89, 0xC2});
  con::Say(con::kErr, cannot_add + ": %s\n", {con::Raw("や")});
  con::Put(con::kOut, ByteString({0xB6, 0xDE}) + "\n");  // ｶﾞ
  EXPECT_EQ(cap.err, "登録不可: や\n");
  EXPECT_EQ(cap.out, "ｶﾞ\n");
}

TEST(ConsoleTest, Utf8ModeShowsCodesInTheirReadableNotation) {
  ConsoleCapture cap;
  Host_Get().mode = con::Mode::kUtf8;
  con::Say(con::kOut, "%s\n", {con::Text(ByteString({0x87, 0x90, 0x8E, 0x52, 0x82}))});
  EXPECT_EQ(cap.out, "\U000F8790山?\n");
}

TEST(ConsoleTest, FormatGivesTheUtf8ConsolesTextInAString) {
  ConsoleCapture cap;  // in either mode, nothing is printed
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8}) {
    Host_Get().mode = mode;
    EXPECT_EQ(con::Format(Sjis("辞書 %s %s [%04d] %x%%\n"),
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

// Says `what` (a message or a form) on `line` with `fields`, four at most.
template <typename What>
void SayWith(con::Line& line, const What& what, std::span<const con::Field> f) {
  switch (f.size()) {
    case 0: line.Say(what); break;
    case 1: line.Say(what, {f[0]}); break;
    case 2: line.Say(what, {f[0], f[1]}); break;
    case 3: line.Say(what, {f[0], f[1], f[2]}); break;
    default: ASSERT_EQ(f.size(), 4u); line.Say(what, {f[0], f[1], f[2], f[3]});
  }
}

// What standard output receives from `say` on a line that already holds
// `before` bytes, on the console of `mode`.
template <typename SayFn>
std::string SaidAfter(con::Mode mode, std::size_t before, SayFn say) {
  ConsoleCapture cap;
  Host_Get().mode = mode;
  {
    con::Line line(con::kOut);
    line.Put(std::string(before, 'x'));
    say(line);
  }
  return cap.out;
}

// Expects the form of `message` to print as the message does, with the
// same fields, after `before` bytes of the same line.
void ExpectFormAsMessage(const con::Form& form, std::string_view message, std::span<const con::Field> fields,
                         con::Mode mode, std::size_t before) {
  const std::string by_message = SaidAfter(mode, before, [&](con::Line& line) { SayWith(line, message, fields); });
  const std::string by_form = SaidAfter(mode, before, [&](con::Line& line) { SayWith(line, form, fields); });
  ASSERT_EQ(by_form, by_message) << "message \"" << message << "\" after " << before << " bytes";
}

}  // namespace

// The listing's codes, which a form writes without the general number
// layout, come out as the message writes them, at the edges of four digits
// and beyond.
TEST(ConsoleTest, FormWritesFourDigitCodesAsItsMessage) {
  static constexpr std::string_view kMessage = "[%04x],[%04d],%s|";
  static constexpr con::Form kForm{kMessage};
  const long values[] = {-1, 0, 1, 9, 10, 15, 16, 99, 100, 999, 1000, 4095, 4096, 9999, 10000,
                         0x8008, 0xFFFF, 0x10000, std::numeric_limits<long>::min(),
                         std::numeric_limits<long>::max()};
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8})
    for (long x : values)
      for (long d : values) {
        const con::Field fields[] = {con::Num(x), con::Num(d), con::Text("ab")};
        ExpectFormAsMessage(kForm, kMessage, fields, mode, 0);
      }
}

// Whatever the fields (in the order the directives take them or not, too
// few, too many, long, holding line ends) and wherever the line stands in
// its room, a form prints as its message.
TEST(ConsoleTest, FormTakesItsFieldsAsItsMessage) {
  static constexpr std::string_view kMessages[] = {"%s", ",%s,", "%s\n", "[%04x],[%04d],%s,%s\n", "%s %-3d%%%s\n"};
  static constexpr con::Form kForms[] = {con::Form(kMessages[0]), con::Form(kMessages[1]), con::Form(kMessages[2]),
                                         con::Form(kMessages[3]), con::Form(kMessages[4])};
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
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
      for (const std::vector<con::Field>& fields : kFieldSets)
        for (std::size_t before = 0; before < 1100; before += before < 380 || before > 560 ? 37 : 1)
          ExpectFormAsMessage(kForms[i], kMessages[i], fields, mode, before);
}

// A field is copied with its line ends widened whatever its bytes: an LF at
// any place of a field of any length, and any byte at any place of the
// short fields that are copied a word at a time.
TEST(ConsoleTest, FormWidensItsFieldsAsItsMessage) {
  static constexpr std::string_view kMessage = "<%s>";
  static constexpr con::Form kForm(kMessage);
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
            ExpectFormAsMessage(kForm, kMessage, {{field}}, con::Mode::kDos, 0);
        }
  // Every pair of bytes: the shortest field copied in words.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      ExpectFormAsMessage(kForm, kMessage, {{con::Text(bytes)}}, con::Mode::kDos, 0);
    }
}

// A form of several messages prints as the messages said one after the
// other on the same line, each with the fields it takes.
TEST(ConsoleTest, FormOfMessagesPrintsAsTheMessagesInTurn) {
  static constexpr std::string_view kCases[][3] = {
      {"%s", ",%s,", "%s\n"}, {"[%04x],[%04d],", "%s", ",%s\n"}, {"cut %0", "%s", "!"},
      {"a\n", "", "b%%\n"},   {"", "%s", ""},                    {"%d|", "%x|", "%s"},
  };
  static constexpr con::Form kForms[] = {
      con::Form{kCases[0][0], kCases[0][1], kCases[0][2]}, con::Form{kCases[1][0], kCases[1][1], kCases[1][2]},
      con::Form{kCases[2][0], kCases[2][1], kCases[2][2]}, con::Form{kCases[3][0], kCases[3][1], kCases[3][2]},
      con::Form{kCases[4][0], kCases[4][1], kCases[4][2]}, con::Form{kCases[5][0], kCases[5][1], kCases[5][2]},
  };
  // The fields a message takes, in the order it takes them.
  auto fields_of = [](std::string_view message) {
    std::vector<con::Field> fields;
    for (std::size_t from = 0; from < message.size();) {
      const con::Piece p = con::NextPiece(message, from);
      if (p.kind == 's') fields.push_back(con::Raw("r\n"));
      if (p.kind == 'd' || p.kind == 'x') fields.push_back(con::Num(0x8008 + static_cast<long>(fields.size())));
    }
    return fields;
  };
  for (con::Mode mode : {con::Mode::kDos, con::Mode::kUtf8})
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
      std::vector<con::Field> all;
      const std::string in_turn = SaidAfter(mode, 0, [&](con::Line& line) {
        for (std::string_view message : kCases[i]) {
          const std::vector<con::Field> fields = fields_of(message);
          SayWith(line, message, fields);
          all.insert(all.end(), fields.begin(), fields.end());
        }
      });
      const std::string at_once = SaidAfter(mode, 0, [&](con::Line& line) { SayWith(line, kForms[i], all); });
      EXPECT_EQ(at_once, in_turn) << kCases[i][0] << "|" << kCases[i][1] << "|" << kCases[i][2];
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
