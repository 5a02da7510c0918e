#include <string>

#include "app/application.h"
#include "host/host.h"

#ifndef MARUNOTE_LOCALEDIR
#error "MARUNOTE_LOCALEDIR must name the folder of the installed translations"
#endif

int main(int argc, char** argv) {
  Host& host = Host_Get();
  // The console speaks the locale's character set, as on DOS it spoke the
  // machine's code page; -u and -s override it (TApplication_New).
  host.mode = Host_LocaleMode();
  // The desktop console speaks the locale's language where the installed
  // translations have it. MARUNOTE_LOCALEDIR names another folder of them:
  // the build's, for its tests (po/CMakeLists.txt).
  const std::optional<std::string_view> dir = host.environment->Get("MARUNOTE_LOCALEDIR");
  host.translate = Host_LocaleTranslation(dir && !dir->empty() ? std::string(*dir) : MARUNOTE_LOCALEDIR);
  return TApplication_Main(argc, argv);
}
