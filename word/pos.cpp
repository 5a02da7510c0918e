#include "word/pos.h"

const std::array<PosEntry, 28> PosTable = {{
    {0x0000, "\x96\xB3\x8E\x77\x92\xE8"},  // 無指定
    {0x8008, "\x8C\xC5\x95\x63\x8E\x9A"},  // 固苗字
    {0x4008, "\x8C\xC5\x96\xBC\x91\x4F"},  // 固名前
    {0x2008, "\x8C\xC5\x92\x6E\x96\xBC"},  // 固地名
    {0x1008, "\x8C\xC5\x92\x63\x91\xCC"},  // 固団体
    {0x0808, "\x8C\xC5\x89\xEF\x8E\xD0"},  // 固会社
    {0x0408, "\x8C\xC5\x8C\x9A\x95\xA8"},  // 固建物
    {0x0208, "\x8C\xC5\x8F\xA4\x95\x69"},  // 固商品
    {0x8002, "\x8A\xEE\x96\xBC\x8E\x8C"},  // 基名詞
    {0x4002, "\x8A\xEE\x83\x54\x95\xCF"},  // 基サ変
    {0x2002, "\x8A\xEE\x8C\x60\x97\x65"},  // 基形容
    {0x1002, "\x8A\xEE\x8C\x60\x93\xAE"},  // 基形動
    {0x0802, "\x8A\xEE\x95\x9B\x8E\x8C"},  // 基副詞
    {0x0402, "\x8A\xEE\x90\xDA\x91\xB1"},  // 基接続
    {0x0202, "\x8A\xEE\x8A\xB4\x93\xAE"},  // 基感動
    {0x0102, "\x8A\xEE\x98\x41\x91\xCC"},  // 基連体
    {0x0104, "\x93\xAE\x83\x4A\x82\x54"},  // 動カ５
    {0x0204, "\x93\xAE\x83\x4B\x82\x54"},  // 動ガ５
    {0x0304, "\x93\xAE\x83\x54\x82\x54"},  // 動サ５
    {0x0404, "\x93\xAE\x83\x5E\x82\x54"},  // 動タ５
    {0x0504, "\x93\xAE\x83\x69\x82\x54"},  // 動ナ５
    {0x0604, "\x93\xAE\x83\x6F\x82\x54"},  // 動バ５
    {0x0704, "\x93\xAE\x83\x7D\x82\x54"},  // 動マ５
    {0x0804, "\x93\xAE\x83\x89\x82\x54"},  // 動ラ５
    {0x0904, "\x93\xAE\x83\x41\x82\x54"},  // 動ア５
    {0x0A04, "\x93\xAE\x82\x50\x92\x69"},  // 動１段
    {0x0B04, "\x93\xAE\x83\x54\x95\xCF"},  // 動サ変
    {0x0C04, "\x93\xAE\x83\x4A\x95\xCF"},  // 動カ変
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
