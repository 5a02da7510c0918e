#include "host/host.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// The locale variables set as given (the others unset) for one scope.
class LocaleEnvironment {
 public:
  explicit LocaleEnvironment(const std::map<std::string, std::string>& vars) {
    for (const char* name : kNames) {
      if (const char* v = std::getenv(name)) saved_[name] = v;
      ::unsetenv(name);
    }
    for (const auto& [name, value] : vars) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~LocaleEnvironment() {
    for (const char* name : kNames) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    std::setlocale(LC_CTYPE, "C");
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::map<std::string, std::string> saved_;
};

TEST(HostTest, LocaleModeFollowsTheCodesetOfTheLocale) {
  using Vars = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Vars vars;
    con::Mode mode;
  } cases[] = {
      {"Nothing", {}, con::Mode::kDos},
      {"C", {{"LC_ALL", "C"}}, con::Mode::kDos},
      {"Posix", {{"LANG", "POSIX"}}, con::Mode::kDos},
      {"CUtf8", {{"LC_ALL", "C.UTF-8"}}, con::Mode::kUtf8},
      {"CUtf8Lower", {{"LC_ALL", "C.utf8"}}, con::Mode::kUtf8},
      {"LangOnly", {{"LANG", "C.UTF-8"}}, con::Mode::kUtf8},
      {"CtypeBeforeLang", {{"LC_CTYPE", "C"}, {"LANG", "C.UTF-8"}}, con::Mode::kDos},
      {"AllBeforeCtype", {{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", "C"}}, con::Mode::kUtf8},
      {"EmptyAllIsUnset", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, con::Mode::kUtf8},
      {"NotInstalledUtf8", {{"LANG", "xx_XX.UTF-8@euro"}}, con::Mode::kUtf8},
      {"NotInstalledOther", {{"LANG", "xx_XX.SJIS"}}, con::Mode::kDos},
      {"NotInstalledWithoutCodeset", {{"LANG", "xx_XX"}}, con::Mode::kDos},
  };
  for (const Case& c : cases) {
    LocaleEnvironment env(c.vars);
    EXPECT_EQ(Host_LocaleMode(), c.mode) << c.name;
  }
}

}  // namespace
