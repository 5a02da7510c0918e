/*
 * Tests the header functions on images in memory, with no file opened. Setter results are checked
 * against raw bytes or an independent word reader as well as through the getters, so a matching
 * mistake in setter and getter would still show. Refused input is compared with a copy of the
 * image taken beforehand, to prove that nothing was written.
 */
#include "dict/index.h"
#include "host/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fake_file_system.h"
#include "host/console_capture.h"
#include "host/messages_testing.h"

namespace {

const std::string kNotUserDictionary = Said(msg::kNotUserDictionary);

std::uint16_t WordAt(const Index& index, std::size_t at) {
  return static_cast<std::uint16_t>(index.image[at] | index.image[at + 1] << 8);
}

// A valid header image: signature, then ascending filler.
std::vector<std::uint8_t> GoodHeader() {
  std::vector<std::uint8_t> h(kHeaderSize);
  // The factor 7 is odd, so all 256 filler bytes differ and a shifted or partial copy cannot
  // match. Values wrap: byte 36 is 253 and byte 37 is 4.
  for (std::size_t i = 0; i < h.size(); ++i) h[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::copy(kSignature.begin(), kSignature.end(), h.begin());
  // The filler leaves 85 here, which would fail the signature check.
  h[12] = 0;
  return h;
}

TEST(IndexTest, NewHeaderHasSignatureAndTailWords) {
  auto index = Index_New();
  ASSERT_TRUE(index);
  const std::vector<std::uint8_t> sig = {0x4E, 0x45, 0x43, 0x41, 0x49, 0x20, 0x20, 0x20,
                                         0x2E, 0x53, 0x59, 0x53, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(index->image.begin(), index->image.begin() + 16), sig);
  for (std::size_t i = 0; i < 37; ++i) EXPECT_EQ(WordAt(*index, kTailField + 2 * i), 256) << i;
  EXPECT_EQ(kTailField + 2 * 37, kHeaderSize);
}

TEST(IndexTest, OffsetsAndEndCarryTheHeaderBias) {
  auto index = Index_New();
  Index_SetEnd(*index, 14);
  EXPECT_EQ(Index_GetEnd(*index), 270);
  EXPECT_EQ(index->image[0x10], 0x0E);
  EXPECT_EQ(index->image[0x11], 0x01);
  Index_SetOffset(*index, 0, 0);
  Index_SetOffset(*index, 37, 14);
  EXPECT_EQ(Index_GetOffset(*index, 0), 256);
  EXPECT_EQ(Index_GetOffset(*index, 37), 270);
  EXPECT_EQ(WordAt(*index, 0x12 + 2 * 37), 270);
  // The end of the word area: 16128 + 256 is 0x4000, where the learning area starts.
  Index_SetOffset(*index, 80, 16128);
  EXPECT_EQ(Index_GetOffset(*index, 80), 0x4000);
}

TEST(IndexTest, SetOffsetNeverReachesTheTailWords) {
  auto index = Index_New();
  // The last valid slot: 0x1234 + 256 is 0x1334, stored low byte first at 0xB4, just below the
  // tail words at 0xB6.
  Index_SetOffset(*index, 81, 0x1234);
  EXPECT_EQ(index->image[0xB4], 0x34);
  EXPECT_EQ(index->image[0xB5], 0x13);
  const auto before = index->image;
  // Slot 82 would land on 0xB6, the first tail word. 255 is the largest value the parameter can
  // hold.
  for (int k : {82, 100, 255}) Index_SetOffset(*index, static_cast<std::uint8_t>(k), 0x5555);
  EXPECT_EQ(index->image, before);
}

TEST(IndexTest, RateIsPercentOfTheWordArea) {
  struct Case {
    std::uint16_t used;
    float rate;
  };
  const Case cases[] = {
      {0, 0.0f},
      {1000, static_cast<float>(6.2003968253968254)},  // 100000 / 16128
      {8064, 50.0f},
      {16128, 100.0f},
  };
  auto index = Index_New();
  for (const Case& c : cases) {
    Index_SetEnd(*index, c.used);
    EXPECT_EQ(Index_Rate(*index), c.rate) << c.used;
  }
  index->image[0x10] = 0;  // end 0: 256 bytes below the area, a negative fill
  index->image[0x11] = 0;
  EXPECT_LT(Index_Rate(*index), 0.0f);
}

TEST(IndexTest, ReadTakesAGoodHeaderWholeBytes13To15Included) {
  std::vector<std::uint8_t> header = GoodHeader();
  header[13] = 0xAA;
  header[14] = 0xBB;
  header[15] = 0xCC;
  std::vector<std::uint8_t> file = header;
  // The 44 extra bytes show that a longer file is accepted and that what follows the header is
  // ignored.
  file.resize(300, 0x77);
  auto index = Index_New();
  ASSERT_TRUE(Index_Read(*index, file).ok());
  EXPECT_EQ(std::vector<std::uint8_t>(index->image.begin(), index->image.end()), header);
}

TEST(IndexTest, ReadRefusesWhatIsNoUserDictionaryHeader) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  std::vector<Case> cases;
  auto byte12 = GoodHeader();
  byte12[12] = ' ';
  cases.push_back({"byte 12 not zero", byte12});
  auto lower = GoodHeader();
  lower[0] = 'n';
  cases.push_back({"wrong case", lower});
  auto dots = GoodHeader();
  dots[8] = '_';
  cases.push_back({"other signature", dots});
  cases.push_back({"empty file", {}});
  // These 12 bytes lack the closing zero, one short of what the signature check needs.
  cases.push_back({"signature only", std::vector<std::uint8_t>(kSignature.begin(), kSignature.end())});
  auto short_header = GoodHeader();
  // The signature is intact here, so the length test alone must refuse it.
  short_header.resize(255);
  cases.push_back({"255 bytes", short_header});

  for (const Case& c : cases) {
    auto index = Index_New();  // already carries the signature: must not count
    const auto before = index->image;
    const Status st = Index_Read(*index, c.file);
    EXPECT_EQ(st.kind, Status::kFailed) << c.name;
    EXPECT_EQ(st.code, Err::kNotUserDictionary) << c.name;
    EXPECT_EQ(index->image, before) << c.name;
  }
}

TEST(IndexTest, NotUserDictionaryMessage) {
  EXPECT_EQ(Said(Status_Line(Err::kNotUserDictionary)), kNotUserDictionary);
}

}  // namespace
