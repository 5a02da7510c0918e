/*
 * Checks how the console mode follows from the locale variables and how the marker file is looked
 * for. The tests put fakes into the host record through HostScope, so the outcome does not hang on
 * the variables or the disk of the machine that runs them.
 */
#include "host/host.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "host/fake_file_system.h"
#include "host/fake_host.h"

namespace {

TEST(HostTest, LocaleModeFollowsTheCodesetOfTheLocale) {
  using Vars = decltype(FakeEnvironment::vars);
  // The "C.UTF-8" rows hold whether or not the system has that locale: if setlocale refuses the
  // name, the part after its dot gives the same codeset.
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
    HostScope scope;
    FakeEnvironment env;
    env.vars = c.vars;
    scope->environment = &env;
    EXPECT_EQ(Host_LocaleMode(), c.mode) << c.name;
  }
  // HostScope restores the record but not the process's LC_CTYPE, which Host_LocaleMode() has
  // changed.
  std::setlocale(LC_CTYPE, "C");
}

// The marker is looked for on the record's file system, once a command, and
// the handle it was opened with is closed again.
TEST(HostTest, MarkerIsOpenedOnTheFileSystemOfTheRecord) {
  for (bool there : {false, true}) {
    FakeFileSystem disk;
    if (there) disk.files["MARK"];
    HostScope scope;
    scope->files = &disk;
    scope->marker = "MARK";
    // An answer kept from before would be given back without a look at the fake disk.
    scope->marker_seen.reset();
    EXPECT_EQ(Host_MarkerPresent(), there ? 1 : 0);
    // The second call must answer from marker_seen, so the log still shows a single open.
    EXPECT_EQ(Host_MarkerPresent(), there ? 1 : 0);
    const std::vector<std::string> opened{"open MARK 0", "close"};
    // A failed open leaves no handle, hence no "close" when the marker is absent.
    EXPECT_EQ(disk.log, there ? opened : std::vector<std::string>{"open MARK 0"}) << there;
    EXPECT_EQ(disk.OpenHandles(), 0u);
  }
}

}  // namespace
