// The host's services in one record: what the handheld's MS-DOS gave the
// program and this POSIX host supplies instead. Everything above this layer
// reaches the console, standard input, the disk, the marker file, the
// environment, the clock and the converter driver through the record that
// Host_Get() answers.
//
// A test that replaces a service does it for one scope, with HostScope:
//
//   HostScope scope;
//   scope->files = &fake;   // put back, with every other field, at the end
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "host/console.h"
#include "host/conv_platform.h"
#include "host/file.h"
#include "host/marker.h"

// How long a command waits for another one that holds the dictionary.
struct LockWait {
  std::chrono::milliseconds notice;   // a wait this long is said once on standard error
  std::chrono::milliseconds give_up;  // then the command fails
};

// The variables of the process's environment.
class Environment {
 public:
  virtual ~Environment() = default;
  // The value of variable `name`, or none when it is not set; it stays as
  // long as the environment is not changed.
  virtual std::optional<std::string_view> Get(std::string_view name) const = 0;
};

// Time as the program reads it: the date and time of day, and for waits a
// clock that only goes forward, with a sleep measured on it.
class Clock {
 public:
  virtual ~Clock() = default;
  // The time now: the date an export is stamped with.
  virtual std::time_t Now() const = 0;
  // The date and time of day `t` is in the system's time zone, or none
  // when it cannot be told. A fake clock keeps the system's calendar.
  virtual std::optional<std::tm> Local(std::time_t t) const;
  virtual std::chrono::steady_clock::time_point Steady() const = 0;
  virtual void Sleep(std::chrono::steady_clock::duration d) = 0;
};

struct Host {
  FileSystem* files;       // the dictionary, word files, a file's status, the marker
  con::Sink* console;      // where finished console bytes go
  con::Mode mode;          // the handheld's Shift-JIS console or the desktop's UTF-8
                           // (the program sets it from the locale at start-up)
  std::string marker;      // the path whose presence selects the revised ROM table
  // Whether `marker` was there when the command first looked (host/marker.h);
  // empty until then. A test that changes `marker` empties it too.
  std::optional<bool> marker_seen;
  ConvPlatform* conv;      // the resident converter's interrupts
  LockWait lock_wait;      // for the dictionary's lock
  con::Source* input;      // standard input: the answer to a question
  const Environment* environment;  // where AIUSR and the locale are looked up
  Clock* clock;            // the date of an export, the waits for the lock
  // The desktop console's translations (gettext's, by the locale), or none:
  // English. Never asked on the handheld's console.
  con::Translate* translate = nullptr;
};

// The host's own services: the POSIX disk and standard streams, the marker
// "C:\UNIKBROM.REV" in the current folder, a platform without a driver, a
// wait of at most 30 s for the dictionary, said after 1 s, the process's
// environment, the system's clocks.
Host Host_Default();
// The record in force.
Host& Host_Get();

// The console mode of the locale the record's environment names: UTF-8 when
// the codeset of its character type is UTF-8, else the handheld's Shift-JIS
// (the C and POSIX locales included). A locale this system lacks counts by
// the codeset its name gives ("ja_JP.UTF-8"). Sets the process's LC_CTYPE:
// for the program's start-up, not for tests of other things, which set the
// mode by scope.
con::Mode Host_LocaleMode();

// The desktop console's translations into the language of the process's
// locale (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG, as gettext reads them),
// by glibc's gettext from marunote.mo under `locale_dir`/LANG/LC_MESSAGES;
// none where the process's LC_MESSAGES cannot be set. Sets it: for the
// program's start-up. A language without a .mo, or a .mo that cannot be
// read, is English.
con::Translate* Host_LocaleTranslation(const std::string& locale_dir);

// Saves the whole record and restores it when the scope ends.
class HostScope {
 public:
  HostScope() : saved_(Host_Get()) {}
  ~HostScope() { Host_Get() = saved_; }
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;
  Host* operator->() { return &Host_Get(); }

 private:
  Host saved_;
};
