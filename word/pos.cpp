#include "word/pos.h"

#include "host/messages.h"

const std::array<PosEntry, 28> PosTable = {{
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

std::string_view Pos_ToName(std::uint16_t code) {
  for (const PosEntry& e : PosTable)
    if (e.code == code) return e.name;
  return PosTable[0].name;
}

std::uint16_t Pos_FromName(std::string_view name) {
  for (const PosEntry& e : PosTable)
    if (e.name == name) return e.code;
  return 0;
}
