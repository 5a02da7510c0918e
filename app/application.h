// The application: what one run of the program owns, the console's policy
// decided at its start, the banner, the usage text and the dispatch of the
// command word to its handler.
#pragma once

#include <memory>

#include "app/args.h"
#include "app/policy.h"
#include "dict/dict.h"
#include "wordset/uws.h"

struct TApplication {
  std::unique_ptr<Dict> dict;
  std::unique_ptr<UWS> uws;
  std::unique_ptr<Args> args;
  Policy policy;  // of the console the run speaks on
};

inline constexpr const char* kDictEnvVar = "AIUSR";

// What a command came to: done, failed, or, for an import, done with the
// words it could take while it refused some lines. The program's exit
// status is made of it in one place (TApplication_Main).
enum class Outcome { kDone, kFailed, kDoneWithRefusals };

constexpr Outcome DoneIf(bool done) { return done ? Outcome::kDone : Outcome::kFailed; }

// The whole program: build, run, release; the exit status.
int TApplication_Main(int argc, const char* const* argv);

// The application; for --help, -h or --version one that holds only its
// command line (no dictionary is named or needed), which Run answers with
// the help text or the version on standard output.

std::unique_ptr<TApplication> TApplication_New(int argc, const char* const* argv);
Outcome TApplication_Run(TApplication& app);
void TApplication_Delete(std::unique_ptr<TApplication> app);
// The usage text, for a command line that names no command it can run.
Outcome TApplication_Usage(const TApplication& app);

Outcome TApplication_CmdList(TApplication& app);
Outcome TApplication_CmdDebug(TApplication& app);
Outcome TApplication_CmdClear(TApplication& app);
Outcome TApplication_CmdFile(TApplication& app);
Outcome TApplication_CmdAdd(TApplication& app);
Outcome TApplication_CmdDelete(TApplication& app);
Outcome TApplication_CmdStatus(TApplication& app);
Outcome TApplication_CmdImport(TApplication& app);
Outcome TApplication_CmdExport(TApplication& app);
