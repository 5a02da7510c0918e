// The memory command i takes while it reads: a file is read as a stream,
// so what is live stays within a few MiB whatever the file's size, beyond
// the words kept. The files are made as they are read, never held whole.
// (Built alone: it replaces operator new to follow the live bytes.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/fake_file_system.h"
#include "wordset/import.h"

namespace {

// Live bytes, and their peak while a reading is followed.
std::size_t g_live = 0, g_peak = 0;

void* Allocate(std::size_t size) {
  auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (!p) throw std::bad_alloc();
  *p = size;
  g_live += size;
  if (g_live > g_peak) g_peak = g_live;
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}

void Free(void* q) noexcept {
  if (!q) return;
  auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(q) - sizeof(std::max_align_t));
  g_live -= *p;
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace {

// A disk of one file of `size` bytes: `line` over and over, or once and
// then 'x' to the end, made as each read asks for it.
class MadeFileSystem : public FakeFileSystem {
 public:
  MadeFileSystem(std::string line, std::size_t size, bool repeated)
      : line_(std::move(line)), size_(size), repeated_(repeated) {
    files["BIG.TXT"];  // there, with no bytes of its own
  }
  FileResult Read(int, std::span<std::uint8_t> buf) override {
    const std::size_t n = std::min(buf.size(), size_ - pos_);
    for (std::size_t i = 0; i < n; ++i, ++pos_)
      buf[i] = static_cast<std::uint8_t>(repeated_ ? line_[pos_ % line_.size()] : pos_ < line_.size() ? line_[pos_] : 'x');
    return FileResult::Of(static_cast<long>(n));
  }
  FileResult Seek(int, int method, long distance) override {
    const std::size_t base = method == kSeekSet ? 0 : method == kSeekCur ? pos_ : size_;
    pos_ = base + static_cast<std::size_t>(distance);
    return FileResult::Of(static_cast<long>(pos_));
  }

 private:
  std::string line_;
  std::size_t size_, pos_ = 0;
  bool repeated_;
};

constexpr std::size_t kMiB = 1024 * 1024;

struct Peak {
  Status status;
  std::size_t bytes;
  Import import;
};

Peak ImportOf(MadeFileSystem& fs) {
  FileSystemScope scope(fs);
  std::unique_ptr<UWS> set = UWS_New();
  std::unique_ptr<Import> import;
  EXPECT_TRUE(Import_New("BIG.TXT", import).ok());
  g_peak = g_live;
  const std::size_t before = g_live;
  Status st = Import_Read(*import, *set);
  return {st, g_peak - before, std::move(*import)};
}

TEST(StreamMemoryTest, AHugeLineIsNotKeptWhole) {
  MadeFileSystem fs("あい\t愛\t名詞\t", 32 * kMiB, false);
  Peak p = ImportOf(fs);
  EXPECT_TRUE(p.status.ok());
  EXPECT_LT(p.bytes, 2 * kMiB);
  ASSERT_EQ(p.import.records.size(), 1u);
  EXPECT_EQ(p.import.records.begin()->refusal.reason, Reason::kLineTooLong);
}

TEST(StreamMemoryTest, ManyLinesOfFewWordsKeepOnlyTheWords) {
  for (const char* line : {"あい\t愛\t名詞\t\n", "ｱｲ,愛,基名詞\r\n"}) {
    MadeFileSystem fs(line, 16 * kMiB, true);
    Peak p = ImportOf(fs);
    EXPECT_TRUE(p.status.ok()) << line;
    EXPECT_LT(p.bytes, 2 * kMiB) << line;
    EXPECT_EQ(p.import.added, 1) << line;
    EXPECT_GT(p.import.registered, 500000) << line;
  }
}

}  // namespace
