#include "wordset/line_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void ExpectSame(const LineRecord& got, const LineRecord& want, std::size_t i) {
  EXPECT_EQ(got.origin.line, want.origin.line) << i;
  EXPECT_EQ(got.origin.file, want.origin.file) << i;
  EXPECT_EQ(got.refusal.reason, want.refusal.reason) << i;
  EXPECT_EQ(got.refusal.number, want.refusal.number) << i;
  EXPECT_EQ(got.refusal.at, want.refusal.at) << i;
  EXPECT_EQ(got.refusal.size, want.refusal.size) << i;
  EXPECT_EQ(got.field.text, want.field.text) << i;
  ASSERT_EQ(got.field.unheld.size(), want.field.unheld.size()) << i;
  for (std::size_t u = 0; u < want.field.unheld.size(); ++u) {
    EXPECT_EQ(got.field.unheld[u].at, want.field.unheld[u].at) << i;
    EXPECT_EQ(got.field.unheld[u].code_point, want.field.unheld[u].code_point) << i;
    EXPECT_EQ(got.field.unheld[u].kind, want.field.unheld[u].kind) << i;
  }
}

// Records come back as they were added, in their order, whatever their
// fields hold: none, bytes of every value, unheld characters at either end.
TEST(LineRecordsTest, ReadBackInOrder) {
  const std::vector<LineRecord> records = {
      {{1, 0}, {Reason::kNotUtf8}, {}},
      {{7, 2}, {Reason::kKanaLong, 18}, {"\x82\xa0\x00\xff,", {}}},
      {{4096, 1},
       {Reason::kNoShiftJis, 0x1F363, 2, 4},
       {"ab", {{0, 0x3094, Unheld::kAsReading}, {2, 0x1F363, Unheld::kNoForm}}}},
      {{2147483647, 3}, {Reason::kNotJis0208, kUnheldBytes | 0x8FA2A1}, {"", {{0, 0xE0041, Unheld::kDropped}}}},
  };
  LineRecords packed;
  EXPECT_TRUE(packed.empty());
  for (const LineRecord& r : records) packed.Add(r);
  EXPECT_EQ(packed.size(), records.size());
  std::size_t i = 0;
  for (const LineRecord& r : packed) {
    ASSERT_LT(i, records.size());
    ExpectSame(r, records[i], i);
    ++i;
  }
  EXPECT_EQ(i, records.size());
  packed.clear();
  EXPECT_TRUE(packed.empty());
  EXPECT_TRUE(packed.begin() == packed.end());
}

// A part of a line is kept as its field: its unheld characters placed in
// the field, not in the line.
TEST(LineRecordsTest, PartIsKeptAsItsField) {
  const std::vector<Unheld> unheld = {{3, 0x3094, Unheld::kNoForm}, {5, 0xD55C, Unheld::kNoForm}};
  const TextPart part{"xyz", unheld, 3};
  LineRecords packed;
  packed.Add({9, 1}, {Reason::kNoShiftJis, 0x3094}, part);
  ExpectSame(*packed.begin(), LineRecord{{9, 1}, {Reason::kNoShiftJis, 0x3094}, FileField_Of(part)}, 0);
  EXPECT_EQ(packed.begin()->field.unheld[1].at, 2u);
}

}  // namespace
