#include "word/rom.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {
std::string g_marker_path = kRomMarkerPath;
}

void Rom_SetMarkerPath(std::string path) { g_marker_path = std::move(path); }

int Rom_MarkerPresent() {
  // Opened, never read; O_NONBLOCK keeps a FIFO of that name from hanging us.
  int fd = ::open(g_marker_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  ::close(fd);
  return 1;
}

std::uint16_t Rom_PositionIn(const RomTable& table, std::string_view kana) {
  // Rows are in ascending byte order; string_view compares bytes unsigned.
  const std::string_view* first = table.rows;
  const std::string_view* last = table.rows + table.count;
  const std::string_view* at = std::lower_bound(first, last, kana);
  std::size_t before = static_cast<std::size_t>(at - first);
  // A single-character row is the first reading of the next position.
  bool single = at != last && *at == kana && kana.size() == 1;
  return static_cast<std::uint16_t>(8 + before + (single ? 1 : 0));
}

std::uint16_t Rom_Position(std::string_view kana) {
  return Rom_PositionIn(Rom_MarkerPresent() ? RomBoundsRev : RomBounds, kana);
}
