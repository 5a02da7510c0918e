#include "host/console.h"

#include <gtest/gtest.h>

#include "host/console_capture.h"
#include "host/host.h"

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
  // 登録不可: (Shift-JIS), then a raw operand that is already UTF-8.
  con::Say(con::kErr, "\x93\x6F\x98\x5E\x95\x73\x89\xC2: %s\n", {con::Raw("\xE3\x82\x84")});
  con::Put(con::kOut, "\xB6\xDE\n");  // ｶﾞ
  EXPECT_EQ(cap.err, "\xE7\x99\xBB\xE9\x8C\xB2\xE4\xB8\x8D\xE5\x8F\xAF: \xE3\x82\x84\n");
  EXPECT_EQ(cap.out, "\xEF\xBD\xB6\xEF\xBE\x9E\n");
}
