// Gboard's zip through the import: the zip that Export_GboardZip makes
// reads as its dictionary.txt does, and each broken or hostile zip is
// refused with its own failure and leaves no record. The zips of the
// hostile cases are put together byte by byte, stored (not deflated), so
// that each holds exactly the fault it shows.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "host/console_capture.h"
#include "host/fake_file_system.h"
#include "host/fake_host.h"
#include "host/host.h"
#include "host/zip_source.h"
#include "host/zip_write.h"
#include "wordset/import.h"

namespace {

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void Le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
}

struct Entry {
  std::string name, data;
  bool encrypted = false;
};

// A zip of stored entries, with its central directory.
std::string StoredZip(const std::vector<Entry>& entries) {
  std::string zip, central;
  for (const Entry& e : entries) {
    const std::uint32_t at = static_cast<std::uint32_t>(zip.size()), crc = Crc32(e.data);
    const std::uint32_t size = static_cast<std::uint32_t>(e.data.size()), flags = e.encrypted ? 1 : 0;
    zip += "PK\3\4";
    Le(zip, 20, 2), Le(zip, flags, 2), Le(zip, 0, 2), Le(zip, 0, 4), Le(zip, crc, 4);
    Le(zip, size, 4), Le(zip, size, 4), Le(zip, static_cast<std::uint32_t>(e.name.size()), 2), Le(zip, 0, 2);
    zip += e.name + e.data;
    central += "PK\1\2";
    Le(central, 20, 2), Le(central, 20, 2), Le(central, flags, 2), Le(central, 0, 2), Le(central, 0, 4);
    Le(central, crc, 4), Le(central, size, 4), Le(central, size, 4);
    Le(central, static_cast<std::uint32_t>(e.name.size()), 2), Le(central, 0, 2), Le(central, 0, 2);
    Le(central, 0, 2), Le(central, 0, 2), Le(central, 0, 4), Le(central, at, 4);
    central += e.name;
  }
  const std::uint32_t at = static_cast<std::uint32_t>(zip.size());
  zip += central + "PK\5\6";
  Le(zip, 0, 4), Le(zip, static_cast<std::uint32_t>(entries.size()), 2);
  Le(zip, static_cast<std::uint32_t>(entries.size()), 2), Le(zip, static_cast<std::uint32_t>(central.size()), 4);
  Le(zip, at, 4), Le(zip, 0, 2);
  return zip;
}

const std::string kGboardText =
    "# Gboard Dictionary version:1\n"
    "やまだ\t山田\tja-JP\n"
    "すずき\t鈴木\tja-JP\n"
    "\t空\tja-JP\n";  // no reading: refused

using Word = std::tuple<std::string, std::string, std::uint16_t>;

class ZipImportTest : public ::testing::Test {
 protected:
  // Imports `bytes` as IN.ZIP, or from standard input, into a new set: its
  // status; the words and the import in words_ and import_.
  Status Read(const std::string& bytes, bool from_input = false) {
    fs_.files["IN.ZIP"].assign(bytes.begin(), bytes.end());
    FakeInput input;
    input.bytes = bytes;
    HostScope scope;
    scope->input = &input;
    set_ = UWS_New();
    EXPECT_TRUE(Import_New(from_input ? "-" : "IN.ZIP", import_).ok());
    const Status st = Import_Read(*import_, *set_);
    words_.clear();
    for (const UWView& w : UWS_AllWords(*set_)) words_.emplace_back(w.Kana, w.Word, w.Code);
    return st;
  }

  FakeFileSystem fs_;
  FileSystemScope files_{fs_};
  ConsoleCapture console_;
  std::unique_ptr<UWS> set_;
  std::unique_ptr<Import> import_;
  std::vector<Word> words_;
};

// From a file and from standard input alike.
TEST_F(ZipImportTest, GboardZipReadsAsItsDictionaryTxt) {
  for (const bool from_input : {false, true}) {
    SCOPED_TRACE(from_input ? "standard input" : "file");
    ASSERT_TRUE(Read(kGboardText, from_input).ok());
    const std::vector<Word> from_text = words_;
    const int refused = import_->refused;
    const std::optional<std::string> zip = Export_GboardZip(kGboardText, 0);
    ASSERT_TRUE(zip);
    ASSERT_TRUE(Read(*zip, from_input).ok());
    EXPECT_EQ(words_, from_text);
    EXPECT_EQ(words_.size(), 2u);
    EXPECT_EQ(import_->refused, refused);
    ASSERT_EQ(import_->kinds.size(), 1u);
    EXPECT_EQ(import_->kinds[0].format, ImportFormat::kGboard);
    // Other entries beside it, before it, are passed over.
    ASSERT_TRUE(Read(StoredZip({{"README", "x"}, {"dictionary.txt", kGboardText}}), from_input).ok());
    EXPECT_EQ(words_, from_text);
    EXPECT_EQ(console_.err, "");  // the layer says nothing
  }
}

TEST_F(ZipImportTest, BrokenAndHostileZipsAreRefused) {
  std::vector<Entry> many;
  for (int n = 0; n <= kMaxZipEntries; ++n) many.push_back({"f" + std::to_string(n), "x"});
  many.push_back({"dictionary.txt", kGboardText});
  const std::string good = StoredZip({{"dictionary.txt", kGboardText}});
  // Lines of a Gboard file, one byte more than an entry may unpack to.
  std::string huge = "# Gboard Dictionary version:1\n";
  while (static_cast<long>(huge.size()) <= kMaxZipEntryBytes) huge += "やまだ\t山田\tja-JP\n";
  struct {
    const char* name;
    std::string zip;
    Err code;
    std::string detail;
  } cases[] = {
      {"no dictionary.txt", StoredZip({{"other.txt", kGboardText}}), Err::kImportZipNoEntry, "dictionary.txt"},
      {"a folder of the name", StoredZip({{"dictionary.txt/", ""}}), Err::kImportZipNoEntry, "dictionary.txt"},
      {"a step up", StoredZip({{"../dictionary.txt", kGboardText}}), Err::kImportZipPathOut, "../dictionary.txt"},
      {"absolute", StoredZip({{"/etc/passwd", "x"}}), Err::kImportZipPathOut, "/etc/passwd"},
      {"a DOS path", StoredZip({{"C:\\dictionary.txt", "x"}}), Err::kImportZipPathOut, "C:/dictionary.txt"},  // as libarchive names it
      {"too many entries", StoredZip(many), Err::kImportZipTooManyEntries, ""},
      {"encrypted", StoredZip({{"dictionary.txt", kGboardText, true}}), Err::kImportZipEncrypted, "dictionary.txt"},
      {"cut short", good.substr(0, good.size() / 2), Err::kImportZipBroken, ""},
      {"a bomb", *Export_GboardZip(huge, 0), Err::kImportZipTooLarge, "dictionary.txt"},
  };
  for (const auto& c : cases) {
    for (const bool from_input : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (from_input ? ", standard input" : ", file"));
      const Status st = Read(c.zip, from_input);
      EXPECT_EQ(st.code, c.code);
      if (!c.detail.empty()) {
        EXPECT_EQ(st.detail, c.detail);
      }
      EXPECT_TRUE(import_->records.empty());
      EXPECT_TRUE(words_.empty());
      EXPECT_EQ(fs_.OpenHandles(), 0u);
    }
  }
}

// A read of standard input that fails inside the zip is the input's
// failure, as for a text.
TEST_F(ZipImportTest, ReadFailureOfStandardInputInTheZip) {
  FakeInput input;
  input.bytes = StoredZip({{"dictionary.txt", kGboardText}});
  input.bytes.resize(input.bytes.size() / 2);
  input.fail_at_end = true;
  HostScope scope;
  scope->input = &input;
  set_ = UWS_New();
  ASSERT_TRUE(Import_New("-", import_).ok());
  EXPECT_EQ(Import_Read(*import_, *set_).code, Err::kImportCannotRead);
}

TEST_F(ZipImportTest, ReadFailureOfTheZipIsTheFilesReason) {
  fs_.fail_read_at = 2;  // the peek at its start, libarchive's first block, then this
  std::string big = "# Gboard Dictionary version:1\n";
  while (big.size() < 64 * 1024) big += "やまだ\t山田\tja-JP\n";
  const Status st = Read(StoredZip({{"dictionary.txt", big}}));
  EXPECT_EQ(st.code, Err::kImportCannotRead);
  EXPECT_EQ(st.error, EIO);
}

}  // namespace
