// The reporter: every error code the layers answer has its line, said with
// its subject and number on standard error; what is no failure says nothing.
#include "app/report.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/console_capture.h"
#include "host/messages.h"
#include "host/messages_testing.h"

namespace {

constexpr Err kLastErr = Err::kNoMemoryImport;

TEST(ReportTest, EveryCodeHasALineOfItsOwn) {
  std::set<std::string_view> lines;
  for (int c = 1; c <= static_cast<int>(kLastErr); ++c) {
    std::string_view line = Status_Line(static_cast<Err>(c));
    EXPECT_FALSE(line.empty()) << c;
    EXPECT_TRUE(lines.insert(line).second) << "two codes share a line: " << c;
  }
  EXPECT_TRUE(Status_Line(Err::kNone).empty());
}

TEST(ReportTest, AFailureIsSaidWithItsSubjectAndNumber) {
  struct Case {
    Status status;
    std::string subject;
    std::string out, err;
    int answer;
  } cases[] = {
      {Status::Ok(), "X.DIC", "", "", 1},
      {Status::Refused(), "X.DIC", "", "", 0},
      {Status::Failed(Err::kDictReadCannotOpen), "X.DIC", "", Said(msg::kDictReadCannotOpen, {"X.DIC"}), 0},
      {Status::Failed(Err::kDictLockGaveUp, 30), "X.DIC", "", Said(msg::kDictLockGaveUp, {"30", "X.DIC"}), 0},
      {Status::Memory(Err::kNoMemorySetItem, 7), "", "", Said(msg::kNoMemorySetItem, {"7"}), 0},
      {Status::Memory(Err::kNoMemoryDictFilename), "", "", Said(msg::kNoMemoryDictFilename), 0},
  };
  for (const Case& c : cases) {
    ConsoleCapture cap;
    EXPECT_EQ(Report(c.status, c.subject), c.answer) << c.err;
    EXPECT_EQ(cap.out, c.out);
    EXPECT_EQ(cap.err, c.err);
  }
}

// Words that do not fit are said with the first index character that does
// not fit and the bytes against the room, as the write measured them.
TEST(ReportTest, AFullWordAreaSaysWhereAndByHowMuch) {
  std::unique_ptr<Dict> dict = Dict_New("MY.DIC");
  dict->fit.first_over = 1;  // index character 1
  dict->fit.needed = 16200;
  dict->fit.room = 16127;
  ConsoleCapture cap;
  EXPECT_EQ(Report_Dict(*dict, Status::Failed(Err::kWordAreaFull)), 0);
  EXPECT_EQ(cap.err, Said(msg::kWordAreaFull, {"MY.DIC", "1", "16200", "16127"}));
  ConsoleCapture other;
  EXPECT_EQ(Report_Dict(*dict, Status::Failed(Err::kDictChanged)), 0);
  EXPECT_EQ(other.err, Said(msg::kDictChanged, {"MY.DIC"}));
}

}  // namespace
