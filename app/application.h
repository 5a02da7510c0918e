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
  // -n or --dry-run: a command that writes reads, checks and says all that
  // the real run would, and writes nothing.
  bool dry_run = false;
};

inline constexpr const char* kDictEnvVar = "AIUSR";

// What a command came to: done, failed, or, for an import, done with the
// words it could take while it refused some lines. The program's exit
// status is made of it in one place (TApplication_Main).
enum class CommandResult { kDone, kFailed, kDoneWithRefusals };

constexpr CommandResult DoneIf(bool done) { return done ? CommandResult::kDone : CommandResult::kFailed; }

// Whether `typed` may have been meant as the command word or format
// `known` (said as "did you mean" where the policy wants it).
bool OneEditApart(std::string_view typed, std::string_view known);

// The whole program: build, run, release; the exit status.
int TApplication_Main(int argc, const char* const* argv);

// The application; for --help, -h or --version one that holds only its
// command line (no dictionary is named or needed), which Run answers with
// the help text or the version on standard output.

std::unique_ptr<TApplication> TApplication_New(int argc, const char* const* argv);
CommandResult TApplication_Run(TApplication& app);
void TApplication_Delete(std::unique_ptr<TApplication> app);
// The usage text, for a command line that names no command it can run.
CommandResult TApplication_Usage(const TApplication& app);

CommandResult TApplication_CmdList(TApplication& app);
CommandResult TApplication_CmdDebug(TApplication& app);
CommandResult TApplication_CmdClear(TApplication& app);
CommandResult TApplication_CmdFile(TApplication& app);
CommandResult TApplication_CmdAdd(TApplication& app);
CommandResult TApplication_CmdDelete(TApplication& app);
CommandResult TApplication_CmdStatus(TApplication& app);
CommandResult TApplication_CmdImport(TApplication& app);
CommandResult TApplication_CmdExport(TApplication& app);
CommandResult TApplication_CmdRemove(TApplication& app);
// f, i or r without a file: said where the policy wants it, then the usage.
CommandResult NoFileNamed(const TApplication& app);
