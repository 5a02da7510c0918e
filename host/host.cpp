#include "host/host.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace {

// "UTF-8", "utf8" and the like, in any case.
bool IsUtf8Codeset(std::string_view codeset) {
  constexpr std::string_view kWant = "utf8";
  std::size_t k = 0;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (k == kWant.size() || c != kWant[k]) return false;
    ++k;
  }
  return k == kWant.size();
}

// The locale name that decides the character type, as setlocale looks for it.
std::string_view LocaleName() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "";
}

std::time_t SystemClock() { return std::time(nullptr); }

}  // namespace

Host Host_Default() {
  using std::chrono::seconds;
  return Host{&File_HostSystem(), &con::StandardSink(), con::Mode::kDos, kRomMarkerPath,
              std::nullopt, &Conv_HostPlatform(), LockWait{seconds(1), seconds(30)}, SystemClock};
}

Host& Host_Get() {
  static Host host = Host_Default();
  return host;
}

con::Mode Host_LocaleMode() {
  std::string_view codeset;
  if (std::setlocale(LC_CTYPE, "")) {
    codeset = ::nl_langinfo(CODESET);
  } else {
    std::string_view name = LocaleName();  // language_territory.codeset@modifier
    std::size_t dot = name.find('.');
    codeset = dot == std::string_view::npos ? "" : name.substr(dot + 1, name.find('@') - dot - 1);
  }
  return IsUtf8Codeset(codeset) ? con::Mode::kUtf8 : con::Mode::kDos;
}
