#include "host/console.h"

#include <gtest/gtest.h>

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
