// The floor of a command that writes the dictionary: the bare work of a
// write that survives a crash, with nothing of the program in it. Reads the
// 32768 bytes of SRC, writes them to a new file in the folder of DST,
// flushes it, renames it over DST, flushes it again (on FAT that writes its
// directory entry) and flushes the folder.
//
//   write_floor SRC DST
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Fail(const char* what) {
  std::perror(what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: write_floor SRC DST\n", stderr);
    return 2;
  }
  static char image[32768];
  int src = ::open(argv[1], O_RDONLY);
  if (src < 0 || ::read(src, image, sizeof image) != static_cast<ssize_t>(sizeof image)) return Fail(argv[1]);
  ::close(src);
  const std::string dst = argv[2];
  const std::size_t slash = dst.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : dst.substr(0, slash + 1);
  const std::string temp = folder + "/.floor.tmp";
  int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return Fail(temp.c_str());
  if (::write(out, image, sizeof image) != static_cast<ssize_t>(sizeof image) || ::fsync(out) != 0)
    return Fail("write");
  if (::rename(temp.c_str(), dst.c_str()) != 0) return Fail("rename");
  if (::fsync(out) != 0) return Fail("fsync");
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) return Fail(folder.c_str());
  ::close(dir);
  ::close(out);
  return 0;
}
