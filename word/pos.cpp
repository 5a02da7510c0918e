#include "word/pos.h"

#include <algorithm>
#include <vector>

#include "host/messages.h"
#include "host/sjis.h"
#include "word/text.h"

namespace {

constexpr std::array<PosEntry, 28> kRows = {{
    {0x0000, msg::kPos0000},
    {0x8008, msg::kPos8008},
    {0x4008, msg::kPos4008},
    {0x2008, msg::kPos2008},
    {0x1008, msg::kPos1008},
    {0x0808, msg::kPos0808},
    {0x0408, msg::kPos0408},
    {0x0208, msg::kPos0208},
    {0x8002, msg::kPos8002},
    {0x4002, msg::kPos4002},
    {0x2002, msg::kPos2002},
    {0x1002, msg::kPos1002},
    {0x0802, msg::kPos0802},
    {0x0402, msg::kPos0402},
    {0x0202, msg::kPos0202},
    {0x0102, msg::kPos0102},
    {0x0104, msg::kPos0104},
    {0x0204, msg::kPos0204},
    {0x0304, msg::kPos0304},
    {0x0404, msg::kPos0404},
    {0x0504, msg::kPos0504},
    {0x0604, msg::kPos0604},
    {0x0704, msg::kPos0704},
    {0x0804, msg::kPos0804},
    {0x0904, msg::kPos0904},
    {0x0A04, msg::kPos0A04},
    {0x0B04, msg::kPos0B04},
    {0x0C04, msg::kPos0C04},
}};

// An abbreviation's six bytes as one number.
constexpr std::uint64_t NameKey(std::string_view name) {
  std::uint64_t key = 0;
  for (char c : name) key = key << 8 | static_cast<std::uint8_t>(c);
  return key;
}

constexpr std::size_t kNameBytes = 6;  // three two-byte characters
static_assert(std::all_of(kRows.begin(), kRows.end(),
                          [](const PosEntry& e) { return e.name.size() == kNameBytes; }));

struct NameRow {
  std::uint64_t key;
  std::uint16_t code;
};

// The rows by abbreviation, each abbreviation's first row first: a name is
// found by a bisection instead of a comparison with every row.
constexpr std::array<NameRow, 28> kByName = [] {
  std::array<NameRow, 28> t{};
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    // Insertion, behind every row of an equal key: the order stays stable.
    std::size_t at = i;
    for (const std::uint64_t key = NameKey(kRows[i].name); at > 0 && t[at - 1].key > key; --at)
      t[at] = t[at - 1];
    t[at] = {NameKey(kRows[i].name), kRows[i].code};
  }
  return t;
}();

}  // namespace

const std::array<PosEntry, 28> PosTable = kRows;

std::string_view Pos_ToName(std::uint16_t code) {
  for (const PosEntry& e : PosTable)
    if (e.code == code) return e.name;
  return PosTable[0].name;
}

std::uint16_t Pos_FromName(std::string_view name) {
  if (name.size() != kNameBytes) return 0;
  const std::uint64_t key = NameKey(name);
  auto at = std::lower_bound(kByName.begin(), kByName.end(), key,
                             [](const NameRow& r, std::uint64_t k) { return r.key < k; });
  return at != kByName.end() && at->key == key ? at->code : 0;
}

bool Pos_IsName(std::string_view name) {
  return std::any_of(PosTable.begin(), PosTable.end(), [&](const PosEntry& e) { return e.name == name; });
}

namespace {

// The characters of a Shift-JIS text, each as its bytes.
std::vector<std::string_view> CharsOf(std::string_view text) {
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = IsLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

}  // namespace

std::optional<std::uint16_t> Pos_Nearest(std::string_view text) {
  // Folded, no abbreviation has more than four characters, and folding
  // makes no text shorter: a text of more than five characters (ten bytes)
  // is farther than one from each.
  if (text.size() > 10) return std::nullopt;
  const std::string folded = Kana_Fold(text);
  const std::vector<std::string_view> typed = CharsOf(folded);
  std::optional<std::uint16_t> near;
  for (const PosEntry& e : PosTable) {
    const std::string name = Kana_Fold(e.name);
    if (name == folded) return e.code;
    // Not equal, so within one edit is one apart.
    if (!near && WithinOneEdit(typed, CharsOf(name))) near = e.code;
  }
  return near;
}
