#include "app/application.h"
#include "host/host.h"

int main(int argc, char** argv) {
  // The console speaks the locale's character set, as on DOS it spoke the
  // machine's code page; -u and -s override it (TApplication_New).
  Host_Get().mode = Host_LocaleMode();
  return TApplication_Main(argc, argv);
}
