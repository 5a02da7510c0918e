#include "host/host.h"

#include <langinfo.h>
#include <libintl.h>

#include <clocale>
#include <ctime>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

// "UTF-8", "utf8" and the like, in any case.
bool IsUtf8Codeset(std::string_view codeset) {
  constexpr std::string_view kWant = "utf8";
  std::size_t k = 0;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The test of k comes first: in "utf8x" the x finds k at 4, and kWant[4] would be past the
    // end.
    if (k == kWant.size() || c != kWant[k]) return false;
    ++k;
  }
  // A name that stops early is no match: "UTF" leaves k at 3, an empty one at 0.
  return k == kWant.size();
}

// The locale name that decides the character type, as setlocale looks for
// it: the first of the variables that is set and not empty.
std::string_view LocaleName(const Environment& env) {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (std::optional<std::string_view> v = env.Get(var); v && !v->empty()) return *v;
  return "";
}

class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string_view> Get(std::string_view name) const override {
    // getenv needs a terminated string, which a string_view need not be.
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return v;
  }
};

class SystemClock : public Clock {
 public:
  std::time_t Now() const override { return std::time(nullptr); }
  std::chrono::steady_clock::time_point Steady() const override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::steady_clock::duration d) override { std::this_thread::sleep_for(d); }
};

// The domain of the desktop console's translations: marunote.mo.
constexpr char kTextDomain[] = "marunote";

const char* Gettext(const char* msgid) { return ::dgettext(kTextDomain, msgid); }

ProcessEnvironment g_environment;
SystemClock g_clock;

}  // namespace

std::optional<std::tm> Clock::Local(std::time_t t) const {
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return std::nullopt;
  return tm;
}

Host Host_Default() {
  using std::chrono::seconds;
  return Host{.files = &File_HostSystem(),
              .console = &con::StandardSink(),
              .mode = con::Mode::kDos,
              .marker = kRomMarkerPath,
              .marker_seen = std::nullopt,
              .conv = &Conv_HostPlatform(),
              .lock_wait = LockWait{seconds(1), seconds(30)},
              .input = &con::StandardSource(),
              .environment = &g_environment,
              .clock = &g_clock};
}

Host& Host_Get() {
  static Host host = Host_Default();
  return host;
}

con::Mode Host_LocaleMode() {
  const std::string locale(LocaleName(*Host_Get().environment));
  std::string_view codeset;
  // An empty name becomes "C", because setlocale would take "" as an order to read the process's
  // own variables, past the record's environment.
  if (std::setlocale(LC_CTYPE, locale.empty() ? "C" : locale.c_str())) {
    codeset = ::nl_langinfo(CODESET);
  } else {
    std::string_view name = locale;  // language_territory.codeset@modifier
    std::size_t dot = name.find('.');
    // In "xx_XX.UTF-8@euro" the dot is at 5 and the @ at 11, so 5 characters are taken; without an
    // @ the count is huge and substr stops at the end.
    codeset = dot == std::string_view::npos ? "" : name.substr(dot + 1, name.find('@') - dot - 1);
  }
  return IsUtf8Codeset(codeset) ? con::Mode::kUtf8 : con::Mode::kDos;
}

con::Translate* Host_LocaleTranslation(const std::string& locale_dir) {
  if (!std::setlocale(LC_MESSAGES, "")) return nullptr;
  // The translations come out in UTF-8, the desktop console's character
  // set, whatever LC_CTYPE says: converting them would take iconv's modules,
  // which a static program cannot load.
  if (!::bindtextdomain(kTextDomain, locale_dir.c_str()) || !::bind_textdomain_codeset(kTextDomain, "UTF-8"))
    return nullptr;
  return &Gettext;
}
