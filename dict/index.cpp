#include "dict/index.h"

#include <algorithm>

#include "host/memory.h"

namespace {

std::uint16_t GetWord(const Index& index, std::size_t at) {
  return static_cast<std::uint16_t>(index.image[at] | index.image[at + 1] << 8);
}

void SetWord(Index& index, std::size_t at, std::uint16_t v) {
  index.image[at] = static_cast<std::uint8_t>(v & 0xFF);
  index.image[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

bool Index_HasSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignatureBytes &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) &&
         bytes[kSignature.size()] == 0;
}

std::unique_ptr<Index> Index_New() {
  auto index = Mem_New<Index>();
  if (!index) return nullptr;
  std::copy(kSignature.begin(), kSignature.end(), index->image.begin());
  for (std::size_t i = 0; i < 37; ++i) SetWord(*index, kTailField + 2 * i, 256);
  return index;
}

Status Index_Read(Index& index, std::span<const std::uint8_t> bytes) {
  // A short header is no header, whatever the image held before.
  if (bytes.size() < kHeaderSize || !Index_HasSignature(bytes)) return Status::Failed(Err::kNotUserDictionary);
  std::copy_n(bytes.begin(), kHeaderSize, index.image.begin());
  return Status::Ok();
}

std::uint16_t Index_GetOffset(const Index& index, int k) {
  return GetWord(index, kOffsetField + 2 * static_cast<std::size_t>(k));
}

void Index_SetOffset(Index& index, std::uint8_t k, std::uint16_t n) {
  if (k > 81) return;  // the 82 offset words end where the tail words begin
  SetWord(index, kOffsetField + 2 * std::size_t{k}, static_cast<std::uint16_t>(n + 256));
}

void Index_SetEnd(Index& index, std::uint16_t n) {
  SetWord(index, kEndField, static_cast<std::uint16_t>(n + 256));
}

float Index_Rate(const Index& index) {
  // The signed type lets an end below 256 come out negative instead of wrapping to a huge fill. A
  // stored 270 gives 14 bytes used, about 0.087 percent.
  auto used = static_cast<std::int16_t>(GetWord(index, kEndField) - 256);
  double rate = (100.0 * used) / static_cast<double>(kWordAreaSize);
  return static_cast<float>(rate);
}
