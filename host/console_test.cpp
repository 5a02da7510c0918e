#include "host/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "host/console_capture.h"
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
