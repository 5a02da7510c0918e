// The word-area codec: Dict_EncodeWords, Dict_ReadWords, Dict_DecodeBucket.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "dict/dict.h"
#include "host/status_testing.h"
#include "host/messages.h"
#include "host/fake_file_system.h"
#include "host/console_capture.h"
#include "host/sjis_testing.h"
#include "word/rom.h"
#include "host/messages_testing.h"
#include "wordset/words_testing.h"

namespace {

const std::string kAi = Sjis("ｱｲ");
// The three written forms sort as 88A4, 88A7 (kMeet) and 9795 (kIndigo), which is the order the
// expected bytes below list them in under one shared reading.
const std::string kLove = Sjis("愛");
const std::string kIndigo = Sjis("藍");
const std::string kMeet = Sjis("逢");
constexpr std::uint16_t kNoun = 0x8002;      // 基名詞
constexpr std::uint16_t kSurname = 0x8008;   // 固苗字

using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Disable(UWS& set, const std::string& kana, const std::string& word, std::uint16_t code) {
  UWS_DisableItem(set, *MakeWord(kana, word, code));
}

// The words of a set as (reading, written form, code), enabled ones only.
using Entry = std::tuple<std::string, std::string, std::uint16_t>;
// Copies the texts out of the views into strings and keeps the order of the set, so comparing two
// results checks the order of the words as well as their content.
std::vector<Entry> Enabled(const UWS& set) {
  std::vector<Entry> out;
  for (const UWView& uw : UWS_Words(set)) out.emplace_back(uw.Kana, uw.Word, uw.Code);
  return out;
}

// Reads a low-byte-first word straight from the header image, so the stored bytes are checked
// without going through the Index accessors.
std::uint16_t HeaderWord(const Index& index, std::size_t at) {
  return static_cast<std::uint16_t>(index.image[at] | index.image[at + 1] << 8);
}

// A Dict with its word area laid out from `set`.
struct Encoded {
  std::unique_ptr<Dict> dict = Dict_New("mem");
  std::unique_ptr<std::array<std::uint8_t, kWordAreaSize>> area =
      std::make_unique<std::array<std::uint8_t, kWordAreaSize>>();
  std::string err;  // what the encoder printed

  // Uses EXPECT rather than ASSERT because a fatal assertion returns from its function, which a
  // constructor does not allow. A failed encoding is therefore reported, but the object still
  // comes to exist.
  explicit Encoded(const UWS& set) {
    area->fill(0xEE);  // the encoder must leave no stale byte
    ConsoleCapture cap;
    EXPECT_TRUE(Dict_EncodeWords(*dict, set, Dict_FitWords(set), *area).ok());
    err = cap.err;
  }
  const Index& index() const { return *dict->index; }
  // The end field counts from the start of the file, so the 256 bytes of the header come off. An
  // end of 270 means 14 bytes of entries.
  std::size_t used() const { return Index_GetEnd(index()) - 256u; }
  Bytes Used() const { return Bytes(area->begin(), area->begin() + static_cast<long>(used())); }
  // Together with the 0xEE fill in the constructor this proves that the encoder cleared the area
  // behind the last entry, not that it happened to be zero before.
  bool RestIsZero() const {
    return std::all_of(area->begin() + static_cast<long>(used()), area->end(),
                       [](std::uint8_t b) { return b == 0; });
  }
};

// What the decoder answered, as one value to compare: read, broken, the file
// ends inside the described area, or the file layer failed.
constexpr int kWordsRead = 1;
constexpr int kWordsBroken = 0;
// Covers refused ranges too: Dict_ReadWords gives the same code for an index whose ranges are
// invalid and for a file that ends inside a range.
constexpr int kWordsShort = -2;
constexpr int kWordsReadError = -1;
// Whatever is not singled out here counts as broken, a full word set included, so a test that must
// tell those apart has to look at the code itself.
int Outcome(const Status& st) {
  if (st.ok()) return kWordsRead;
  if (st.code == Err::kNotUserDictionary) return kWordsShort;
  if (st.code == Err::kDictReadCannotRead) return kWordsReadError;
  return kWordsBroken;
}

// Reads the word area `area` described by `index` back from a file of that
// header and area, as Dict_Read does: a whole area makes a whole file.
int ReadBack(const Index& index, const Bytes& area, UWS& set, FakeFileSystem& fs) {
  Bytes file(index.image.begin(), index.image.end());
  file.insert(file.end(), area.begin(), area.end());
  // Dict_Read goes on to the learning area after the words and refuses a file without it, so a
  // whole word area is padded with zeros to the full file size. A shorter area is left short on
  // purpose, and the max keeps an oversized one from being cut.
  if (area.size() >= kWordAreaSize) file.resize(std::max(file.size(), kDictFileSize), 0);
  fs.files["d"] = file;
  FileSystemScope scope(fs);
  auto dict = Dict_New("d");
  fs.log.clear();
  // Counting restarts here, so that read 0 in `fail_read_at` and `short_read_at` is the first read
  // of Dict_Read. The fault settings themselves are left as the caller made them.
  fs.reads = 0;
  return Outcome(Dict_Read(*dict, set));
}

// For tests that need no faults: the whole area goes into the file, zeros behind the entries
// included.
int ReadBack(const Encoded& e, UWS& set) {
  FakeFileSystem fs;
  return ReadBack(e.index(), Bytes(e.area->begin(), e.area->end()), set, fs);
}

// n words of 52 bytes each (16-byte reading, 32-byte written form) whose
// readings begin with `first`.
void AddLargest(UWS& set, char first, int n) {
  // An entry takes 16 + 32 + 2 + 2 = 52 bytes. The padded number makes the readings differ within
  // one call, so none is left out and n words take exactly 52 * n bytes.
  for (int i = 0; i < n; ++i) {
    // Sixteen characters and the terminating zero: `first` and fifteen digits.
    char kana[17];
    std::snprintf(kana, sizeof kana, "%c%015d", first, i);
    std::string word;
    for (int j = 0; j < 16; ++j) word += kLove;
    Add(set, kana, word, kNoun);
  }
}

TEST(CodecTest, ExampleBucketByteForByteWithItsHeader) {
  auto set = UWS_New();
  Add(*set, kAi, kIndigo, kSurname);  // added out of order on purpose
  Add(*set, kAi, kLove, kNoun);
  Encoded e(*set);
  // The first entry takes 2 + 2 + 2 + 2 = 8 bytes. The second leaves out its reading and takes 6,
  // which makes 14.
  EXPECT_EQ(e.Used(), (Bytes{0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00, 0x97, 0x95, 0x08, 0x80,
                             0x4D, 0x00}));
  EXPECT_TRUE(e.RestIsZero());
  EXPECT_EQ(e.err, "");
  // 256 for the header and 14 for the entries.
  EXPECT_EQ(HeaderWord(e.index(), kEndField), 270);
  // ｱ is bucket 36: its range starts at 256 and ends where bucket 37 starts, at 270. The empty
  // buckets before it sit at 256 and those after it at 270.
  for (int k = 0; k <= 81; ++k)
    EXPECT_EQ(Index_GetOffset(e.index(), k), k <= 36 ? 256 : 270) << "offset " << k;
  // Encoding a set must leave these 37 words as a new header has them.
  for (std::size_t i = 0; i < 37; ++i) EXPECT_EQ(HeaderWord(e.index(), kTailField + 2 * i), 256);

  auto back = UWS_New();
  ASSERT_EQ(ReadBack(e, *back), kWordsRead);
  EXPECT_EQ(Enabled(*back), Enabled(*set));
}

TEST(CodecTest, EmptySetMakesTheNewHeaderAndReadsBackEmpty) {
  auto set = UWS_New();
  Encoded e(*set);
  // With no entries the offsets and the end all stay at 256, so encoding an empty set changes
  // nothing in a new header from 0x10 on.
  for (std::size_t at = 0x10; at < kHeaderSize; at += 2) EXPECT_EQ(HeaderWord(e.index(), at), 256) << at;
  EXPECT_EQ(e.used(), 0u);
  EXPECT_TRUE(e.RestIsZero());
  FakeFileSystem fs;
  auto back = UWS_New();
  // A described length of zero means no bucket is decoded, so the zeros of the area are not taken
  // for entries.
  EXPECT_EQ(ReadBack(e.index(), Bytes(kWordAreaSize, 0), *back, fs), kWordsRead);
  EXPECT_EQ(UWS_GetCount(*back), 0);
}

TEST(CodecTest, ReadingIsLeftOutAfterAnEqualReadingOfAnEnabledWord) {
  struct Case {
    const char* name;
    // Disables the word that would have carried the reading, to show that the next enabled word
    // then carries it.
    bool disable_first;
    Bytes bytes;
  };
  // The position bytes follow the built-in dictionary: 77 for ｱｲ in either
  // table; that of ｱｲｳ as the table in use gives it.
  ASSERT_EQ(Rom_Position(kAi), 77);
  const std::uint16_t aiu = Rom_Position(Sjis("ｱｲｳ"));
  // The position is stored low byte first, like the code.
  const auto lo = static_cast<std::uint8_t>(aiu & 0xFF), hi = static_cast<std::uint8_t>(aiu >> 8);
  const Case cases[] = {
      {"three alike", false,
       {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00, 0x88, 0xA7, 0x02, 0x80, 0x4D, 0x00, 0x97, 0x95,
        0x08, 0x80, 0x4D, 0x00, 0xB1, 0xB2, 0xB3, 0x88, 0xA4, 0x00, 0x00, lo, hi}},
      {"first disabled", true,
       {0xB1, 0xB2, 0x88, 0xA7, 0x02, 0x80, 0x4D, 0x00, 0x97, 0x95, 0x08, 0x80, 0x4D, 0x00, 0xB1, 0xB2,
        0xB3, 0x88, 0xA4, 0x00, 0x00, lo, hi}},
  };
  for (const Case& c : cases) {
    auto set = UWS_New();
    Add(*set, kAi, kLove, kNoun);
    Add(*set, kAi, kMeet, kNoun);
    Add(*set, kAi, kIndigo, kSurname);
    // Its reading begins with ｱｲ but is not equal to it, so it is written in full: 3 + 2 + 2 + 2 =
    // 9 bytes. The zero low byte of its code still ends the written form, being a control byte.
    Add(*set, Sjis("ｱｲｳ"), kLove, 0);  // code 0
    // The encoder compares a reading with that of the last entry it wrote. With 愛 gone, 逢 becomes
    // the first entry and must bring ｱｲ along, so 29 bytes become 23 and not 21.
    if (c.disable_first) Disable(*set, kAi, kLove, kNoun);
    Encoded e(*set);
    EXPECT_EQ(e.Used(), c.bytes) << c.name;
    auto back = UWS_New();
    ASSERT_EQ(ReadBack(e, *back), kWordsRead) << c.name;
    EXPECT_EQ(Enabled(*back), Enabled(*set)) << c.name;
  }
}

TEST(CodecTest, RoundTripsKeepEveryWordAndEveryByte) {
  struct Word {
    std::string kana, word;
    std::uint16_t code;
    bool disabled;
  };
  struct Case {
    const char* name;
    std::vector<Word> words;
  };
  std::vector<Case> cases;
  {
    Case every{"every index character, one-byte readings", {}};
    // The low byte of a code is what ends the written form, so the values chosen have low bytes 0,
    // 2, 4 and 8, which are all control bytes.
    std::uint16_t codes[] = {0x0000, 0x8008, 0x8002, 0x0104, 0x0C04, 0x0102};
    // One word in each of the 80 buckets, so no range is empty and each offset must move on from
    // the one before.
    for (std::size_t k = 0; k < IndexChars.size(); ++k)
      every.words.push_back({std::string(1, IndexChars[k]), kLove, codes[k % 6], false});
    cases.push_back(every);
  }
  // ｶﾞ and ｶﾞｲ share a bucket but not a reading, while ｱｲ and 9 lie in others. The reading is thus
  // left out, renewed inside a bucket and renewed at a bucket's start.
  cases.push_back({"shared readings across buckets",
                   {{kAi, kLove, kNoun, false},
                    {kAi, kIndigo, kSurname, false},
                    {kAi, kIndigo, 0, false},  // differs by code only
                    {Sjis("ｶﾞ"), kLove, kNoun, false},
                    {Sjis("ｶﾞ"), kMeet, kNoun, false},
                    {Sjis("ｶﾞｲ"), kLove, kNoun, false},
                    {"9", kMeet, 0, false}}});
  // Z leaves its bucket with no enabled word, which must give a range of length zero, and ｱｲ loses
  // the word that came first.
  cases.push_back({"disabled words",
                   {{kAi, kLove, kNoun, true},
                    {kAi, kIndigo, kSurname, false},
                    {"Z", kLove, 0, true},  // a bucket left empty
                    {Sjis("ﾜ"), kLove, 0, false}}});
  cases.push_back({"largest fields and narrow characters",
                   {{Sjis("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ"), std::string(16, 'a'), 0x8008, false},
                    {"ABC123", Sjis("ＡＢ"), 0x0000, false}}});

  for (const Case& c : cases) {
    auto set = UWS_New();
    for (const Word& w : c.words) Add(*set, w.kana, w.word, w.code);
    for (const Word& w : c.words)
      if (w.disabled) Disable(*set, w.kana, w.word, w.code);
    Encoded e(*set);
    EXPECT_EQ(e.err, "") << c.name;
    EXPECT_TRUE(e.RestIsZero()) << c.name;

    // Each bucket holds exactly the words of its index character, the first
    // of them with its reading.
    for (std::size_t k = 0; k < IndexChars.size(); ++k) {
      std::size_t from = Index_GetOffset(e.index(), static_cast<int>(k)) - 256u;
      std::size_t to = Index_GetOffset(e.index(), static_cast<int>(k) + 1) - 256u;
      // Fatal, because `to - from` is unsigned and would wrap to a huge length if the offsets went
      // down.
      ASSERT_LE(from, to) << c.name;
      // A fresh set for each bucket shows that a bucket can be decoded alone, without the reading
      // of the one before.
      auto bucket = UWS_New();
      if (from < to) {
        EXPECT_EQ(e.area->at(from), static_cast<std::uint8_t>(IndexChars[k])) << c.name << " " << k;
        EXPECT_EQ(Dict_DecodeBucket(std::span(e.area->data() + from, to - from), *bucket), kWordsRead);
      }
      // Enabled words of the whole set, picked by the first byte of the reading. The readings in
      // these cases are not empty, so `front()` is defined.
      std::vector<Entry> expected;
      for (const Entry& w : Enabled(*set))
        if (std::get<0>(w).front() == IndexChars[k]) expected.push_back(w);
      EXPECT_EQ(Enabled(*bucket), expected) << c.name << " bucket " << k;
    }

    auto back = UWS_New();
    ASSERT_EQ(ReadBack(e, *back), kWordsRead) << c.name;
    EXPECT_EQ(Enabled(*back), Enabled(*set)) << c.name;
    // Encoding what was read back must give the same bytes and header. Disabled words are absent
    // from the second set, so this also shows that they left no trace in the first encoding.
    Encoded again(*back);
    EXPECT_EQ(again.Used(), e.Used()) << c.name;
    EXPECT_EQ(again.index().image, e.index().image) << c.name;
  }
}

TEST(CodecTest, WordWithoutIndexCharacterIsNotWritten) {
  auto set = UWS_New();
  auto empty_reading = UW_New();
  // The set accepts a word with an empty reading, but such a word belongs to no bucket, so the
  // encoder passes it over without an error.
  ASSERT_EQ(UW_SetKana(*empty_reading, ""), 1);
  ASSERT_EQ(UW_SetWord(*empty_reading, kLove), 1);
  ASSERT_EQ(UWS_AddItem(*set, *empty_reading), 1);
  Add(*set, kAi, kLove, kNoun);
  Encoded e(*set);
  // The 8 bytes of ｱｲ 愛 alone, starting at the first byte of the area.
  EXPECT_EQ(e.used(), 8u);
  EXPECT_EQ(e.area->at(0), 0xB1);
}

// Words that do not all fit are refused whole: the area and the header stay
// as they were, and the fit names the first bucket that does not fit and
// the bytes against the room. The last bucket may not end at the end of the
// area, so an exact fill ending with ﾛ fits and the same ending with ﾜ does
// not.
TEST(CodecTest, WordsThatDoNotFitAreRefusedWhole) {
  struct Case {
    const char* name;
    void (*fill)(UWS&);
    int first_over;  // -1: they fit
    // `needed` sums all the buckets, even those after the first that does not fit. `room` is one
    // byte less than the area as soon as the last bucket holds a word.
    std::size_t needed, room;
  };
  const Case cases[] = {
      {"ｶ alone outgrows the area",
       [](UWS& set) {
         // The first two words take 7 and 8 bytes. With the 16640 of ｶ the sum passes 16128 in
         // bucket 41, which is the one reported. The room is 16127 nevertheless, because ﾜ is not
         // empty.
         Add(set, "0", kLove, kNoun);
         Add(set, kAi, kLove, kNoun);
         AddLargest(set, SjisByte("ｶ"), 320);  // 16640 bytes
         Add(set, Sjis("ﾜ"), kLove, kNoun);
       },
       41, 7 + 8 + 16640 + 7, 16127},
      {"ﾛ fills to 16128",
       [](UWS& set) {
         // The 8 bytes of ﾛｱ 愛 bring 16120 to exactly 16128, allowed because the last bucket is
         // empty.
         AddLargest(set, 'A', 310);  // 16120 bytes
         Add(set, Sjis("ﾛｱ"), kLove, kNoun);
       },
       -1, 16128, 16128},
      {"ﾜ fills to 16128",
       [](UWS& set) {
         // The same sum as with ﾛ, but now the last bucket would end at the end of the area, so
         // one byte is lacking.
         AddLargest(set, 'A', 310);
         Add(set, Sjis("ﾜｱ"), kLove, kNoun);
       },
       79, 16128, 16127},
      {"ﾜ ends at 16127",
       [](UWS& set) {
         // A one-byte reading makes the entry 7 bytes, and 16120 + 7 = 16127 just fits.
         AddLargest(set, 'A', 310);
         Add(set, Sjis("ﾜ"), kLove, kNoun);
       },
       -1, 16127, 16127},
      {"ﾜ after a full area",
       [](UWS& set) {
         AddLargest(set, 'A', 310);
         Add(set, Sjis("ﾛｱ"), kLove, kNoun);
         Add(set, Sjis("ﾜ"), kLove, kNoun);  // 7 bytes more
       },
       79, 16135, 16127},
  };
  // The expected values of `first_over` rest on these two places in IndexChars, so nothing below
  // is worth running if they move.
  ASSERT_EQ(IndexChars.find(SjisByte("ｶ")), 41u);
  ASSERT_EQ(IndexChars.find(SjisByte("ﾜ")), 79u);
  for (const Case& c : cases) {
    auto set = UWS_New();
    c.fill(*set);
    const WordAreaFit fit = Dict_FitWords(*set);
    EXPECT_EQ(fit.first_over, c.first_over) << c.name;
    EXPECT_EQ(fit.needed, c.needed) << c.name;
    EXPECT_EQ(fit.room, c.room) << c.name;

    auto dict = Dict_New("mem");
    // A copy of the header from before the encoding, to compare with after a refusal.
    const Index before = *dict->index;
    auto area = std::make_unique<std::array<std::uint8_t, kWordAreaSize>>();
    area->fill(0xEE);
    ConsoleCapture cap;
    const Status st = Dict_EncodeWords(*dict, *set, Dict_FitWords(*set), *area);
    EXPECT_EQ(cap.err, "") << c.name << ": the codec prints nothing";
    // Dict_EncodeWords looks at the fit before it clears the area or sets an offset, so the 0xEE
    // fill and the header must both have survived.
    if (c.first_over >= 0) {
      EXPECT_EQ(st.code, Err::kWordAreaFull) << c.name;
      EXPECT_EQ(dict->index->image, before.image) << c.name;
      EXPECT_TRUE(std::all_of(area->begin(), area->end(), [](std::uint8_t b) { return b == 0xEE; }))
          << c.name;
      continue;
    }
    ASSERT_TRUE(st.ok()) << c.name;
    EXPECT_EQ(Index_GetEnd(*dict->index) - 256u, c.needed) << c.name;
    // Encodes once more into a whole area of its own, which the reading back needs.
    Encoded e(*set);
    auto back = UWS_New();
    ASSERT_EQ(ReadBack(e, *back), kWordsRead) << c.name;
    EXPECT_EQ(Enabled(*back), Enabled(*set)) << c.name;
  }
}

TEST(CodecTest, DecodeBucketEdgeCases) {
  struct Case {
    const char* name;
    Bytes bytes;
    int result;
    std::vector<Entry> words;
  };
  // One byte over the 16 that a reading may take.
  const std::string k17(17, '1');
  Bytes long_reading = B(k17 + kLove);
  long_reading.insert(long_reading.end(), {0x02, 0x80, 0, 0});
  Bytes long_word = B(kAi);
  // Seventeen two-byte codes make 34 bytes, over the limit of 32.
  for (int i = 0; i < 17; ++i) long_word.insert(long_word.end(), {0x88, 0xA4});
  long_word.insert(long_word.end(), {0x02, 0x80, 0, 0});
  // A range may end early without being broken. In B1 B2 88 A4 02 the code's missing high byte
  // counts as 0, giving 0x0002, and the missing position does not matter. If the range ends before
  // a control byte, as in B1 B2 88 A4 97, the unfinished entry is dropped and the result is still
  // a success.
  const Case cases[] = {
      {"range ends after the code", {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80}, kWordsRead, {{kAi, kLove, kNoun}}},
      {"range ends at the control byte", {0xB1, 0xB2, 0x88, 0xA4, 0x02}, kWordsRead, {{kAi, kLove, 0x0002}}},
      {"range ends in the written form", {0xB1, 0xB2, 0x88, 0xA4, 0x97}, kWordsRead, {}},
      {"range ends in the reading", {0xB1, 0xB2}, kWordsRead, {}},
      {"second entry cut short",
       {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00, 0x97, 0x95},
       kWordsRead,
       {{kAi, kLove, kNoun}}},
      {"shared reading",
       {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00, 0x97, 0x95, 0x08, 0x80, 0x4D, 0x00},
       kWordsRead,
       {{kAi, kLove, kNoun}, {kAi, kIndigo, kSurname}}},
      {"new reading after one", {0xB1, 0x88, 0xA4, 0, 0, 0, 0, 0xB2, 0x88, 0xA4, 0, 0, 0, 0},
       kWordsRead, {{Sjis("ｱ"), kLove, 0}, {Sjis("ｲ"), kLove, 0}}},
      {"code 0", {0x41, 0x88, 0xA4, 0x00, 0x00, 0x4D, 0x00}, kWordsRead, {{"A", kLove, 0}}},
      {"control byte 0x7F ends the written form", {0x41, 0x88, 0xA4, 0x7F, 0x01}, kWordsRead,
       {{"A", kLove, 0x017F}}},
      {"reading 17 bytes", long_reading, kWordsBroken, {}},
      {"written form 34 bytes", long_word, kWordsBroken, {}},
      {"equal entries", {0x41, 0x88, 0xA4, 0, 0, 0, 0, 0x88, 0xA4, 0, 0, 0, 0}, kWordsBroken,
       {{"A", kLove, 0}}},
      {"reading begins with ﾝ", {0xDD, 0x88, 0xA4, 0, 0, 0, 0}, kWordsBroken, {}},
      {"control byte in a reading", {0x41, 0x01, 0x88, 0xA4, 0, 0, 0, 0}, kWordsBroken, {}},
  };
  for (const Case& c : cases) {
    auto set = UWS_New();
    ConsoleCapture cap;
    EXPECT_EQ(Dict_DecodeBucket(c.bytes, *set), c.result) << c.name;
    // Entries decoded before a failure stay in the set: the second of two equal entries is
    // refused, but the first remains.
    EXPECT_EQ(Enabled(*set), c.words) << c.name;
    EXPECT_EQ(cap.err, "") << c.name << ": the codec prints nothing of its own";
  }
}

TEST(CodecTest, StoredPositionsAreIgnoredAndRewritten) {
  // The positions 0x7FFF and 0 are both wrong for ｱｲ. The byte 0x7F would end a written form, but
  // the decoder steps over code and position by their length, so it does no harm here.
  const Bytes stored = {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0xFF, 0x7F, 0x97, 0x95, 0x08, 0x80, 0x00, 0x00};
  auto set = UWS_New();
  ASSERT_EQ(Dict_DecodeBucket(stored, *set), kWordsRead);
  // Decoding discards the stored values, so the set supplies the built-in position instead, and
  // encoding then writes 77 for both words.
  for (const UWView& uw : UWS_AllWords(*set)) EXPECT_EQ(uw.Position, Rom_Position(kAi));
  Encoded e(*set);
  EXPECT_EQ(e.Used(), (Bytes{0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00, 0x97, 0x95, 0x08, 0x80,
                             0x4D, 0x00}));
}

TEST(CodecTest, ReadWordsTakesTheRangesByTheirLengths) {
  auto set = UWS_New();
  Add(*set, "1", kLove, 0);
  Add(*set, kAi, kLove, kNoun);
  Add(*set, kAi, kIndigo, kSurname);
  Encoded e(*set);
  FakeFileSystem fs;
  auto back = UWS_New();
  // The unmoved index is read first, to show that the area itself is good.
  ASSERT_EQ(ReadBack(e.index(), Bytes(e.area->begin(), e.area->end()), *back, fs), kWordsRead);

  // Only the lengths count: the same ranges moved by 100 read the same.
  Index moved = e.index();
  // Index_GetOffset includes the 256 bytes of the header and Index_SetOffset takes an offset
  // without them, hence the subtraction before the shift.
  for (int k = 0; k <= 81; ++k)
    Index_SetOffset(moved, static_cast<std::uint8_t>(k), Index_GetOffset(e.index(), k) - 256 + 100);
  auto again = UWS_New();
  ASSERT_EQ(ReadBack(moved, Bytes(e.area->begin(), e.area->end()), *again, fs), kWordsRead);
  EXPECT_EQ(Enabled(*again), Enabled(*set));
}

TEST(CodecTest, ReadWordsRefusesBadRanges) {
  struct Case {
    const char* name;
    // In the last-range case offset 80 is 16384, which fills the 16128 bytes exactly, and offset
    // 81 adds the one byte too many.
    std::vector<std::pair<int, std::uint16_t>> offsets;  // k, stored word; the rest 256
  };
  std::vector<Case> cases = {
      {"a range decreases", {{10, 200}}},
      {"the end below the start", {{80, 100}, {81, 100}}},
      {"one range larger than the area", {{80, 256 + 16129}, {81, 256 + 16129}}},
      {"ranges add up to more than the area", {{40, 8256}, {41, 8256}, {80, 16385}, {81, 16385}}},
      {"last range runs past the area", {{80, 16384}, {81, 16385}}},
      {"16-bit wrap", {{0, 0xFF00}, {1, 0xFF00}}},
  };
  for (const Case& c : cases) {
    Index index = *Index_New();
    for (int k = 0; k <= 81; ++k) Index_SetOffset(index, static_cast<std::uint8_t>(k), 0);
    for (auto [k, word] : c.offsets) {
      // Written into the image directly, low byte first, since Index_SetOffset adds the header's
      // 256 and these cases give the stored words themselves.
      index.image[kOffsetField + 2 * k] = static_cast<std::uint8_t>(word & 0xFF);
      index.image[kOffsetField + 2 * k + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    EXPECT_EQ(Dict_RangesValid(index), 0) << c.name;
    FakeFileSystem fs;
    auto set = UWS_New();
    // More bytes than the word area holds, so the refusal cannot come from a file that is too
    // short.
    Bytes area(kWordAreaSize + 2000, 0x41);
    EXPECT_EQ(ReadBack(index, area, *set, fs), kWordsShort) << c.name;
    // The ranges are checked as a whole before any bucket is decoded, so the set must still be
    // empty.
    EXPECT_EQ(UWS_GetCount(*set), 0) << c.name;
  }
}

TEST(CodecTest, ReadWordsAcceptsRangesFillingTheWholeArea) {
  Index index = *Index_New();
  // Bucket 10 gets the whole area and the others have length zero. The sum equals the limit, which
  // is allowed.
  for (int k = 0; k <= 81; ++k) Index_SetOffset(index, static_cast<std::uint8_t>(k), k <= 10 ? 0 : 16128);
  ASSERT_EQ(Dict_RangesValid(index), 1);
  // One range of 16128 bytes of a single reading byte: no entry ends.
  FakeFileSystem fs;
  auto set = UWS_New();
  // The scan for a lead byte runs to the end of the range and finds none, which counts as success
  // with no word added.
  EXPECT_EQ(ReadBack(index, Bytes(kWordAreaSize, 0x41), *set, fs), kWordsRead);
}

TEST(CodecTest, ReadWordsReportsAShortFileAndAReadError) {
  auto set = UWS_New();
  Add(*set, "1", kLove, 0);
  Add(*set, kAi, kLove, kNoun);
  Encoded e(*set);
  struct Case {
    const char* name;
    // With 10 bytes the first range, 7 long, is whole, but the second needs 8 and finds 3, so one
    // word is read.
    std::size_t area_bytes;  // of the file after the header
    // The number of the read to disturb, counted from 0; -1 disturbs none.
    int fail_read, short_read;
    int result;
    int words;
  };
  const Case cases[] = {
      {"file ends inside the second range", 10, -1, -1, kWordsShort, 1},
      {"file ends before the first range", 0, -1, -1, kWordsShort, 0},
      // The header and the word area come in one read: one byte short cuts
      // only the last byte of the area, after both ranges.
      {"short read", kWordAreaSize, -1, 0, kWordsShort, 2},
      {"read error", kWordAreaSize, 0, -1, kWordsReadError, 0},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    Bytes area(e.area->begin(), e.area->begin() + static_cast<long>(c.area_bytes));
    // Words decoded before the failure stay in the set, which is why a failed read can leave 1 or
    // 2 of them here.
    auto back = UWS_New();
    fs.fail_read_at = c.fail_read;
    fs.short_read_at = c.short_read;
    EXPECT_EQ(ReadBack(e.index(), area, *back, fs), c.result) << c.name;
    EXPECT_EQ(UWS_GetCount(*back), c.words) << c.name;
  }
}

TEST(CodecTest, AFullWordSetStopsTheDecoding) {
  auto set = UWS_New();
  auto uw = UW_New();
  ASSERT_EQ(UW_SetWord(*uw, kLove), 1);
  // Fills the set to its limit with one written form and the readings 0 to 32766, which are all
  // different, so none is refused as equal.
  for (int i = 0; i < kMaxWords; ++i) {
    ASSERT_EQ(UW_SetKana(*uw, std::to_string(i)), 1);
    ASSERT_EQ(UWS_AddItem(*set, *uw), 1) << i;
  }
  ASSERT_EQ(UWS_GetCount(*set), 32767);
  ConsoleCapture cap;
  // An equal word is still refused silently.
  ASSERT_EQ(UW_SetKana(*uw, "0"), 1);
  EXPECT_EQ(UWS_AddItem(*set, *uw), 0);
  EXPECT_EQ(cap.err, "");

  // A well-formed entry that is not yet in the set, so the limit is the one reason left to refuse
  // it.
  const Bytes bucket = {0xB1, 0xB2, 0x88, 0xA4, 0x02, 0x80, 0x4D, 0x00};
  const Status st = Dict_DecodeBucket(bucket, *set);
  EXPECT_EQ(Outcome(st), kWordsBroken);
  // Outcome cannot tell a full set from a broken area. The decoder turns just refusals into the
  // broken code and passes this one on, so the line for the user must name the real cause.
  EXPECT_EQ(Said(Status_Line(st.code)), Said(msg::kTooManyWords));
  EXPECT_EQ(UWS_GetCount(*set), 32767);
  EXPECT_FALSE(Holds(*set, *MakeWord(kAi, kLove, kNoun)));
}

}  // namespace
