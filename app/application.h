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

// A handler answers 1 when it is done and 0 when it failed; an import also
// this, when it took what it could but refused some lines: exit status 2.
inline constexpr int kCmdRefusedLines = 2;

// The whole program: build, run, release; the exit status.
int TApplication_Main(int argc, const char* const* argv);

// The application; for --help, -h or --version one that holds only its
// command line (no dictionary is named or needed), which Run answers with
// the help text or the version on standard output.

std::unique_ptr<TApplication> TApplication_New(int argc, const char* const* argv);
int TApplication_Run(TApplication& app);
void TApplication_Delete(std::unique_ptr<TApplication> app);
int TApplication_Usage(const TApplication& app);

int TApplication_CmdList(TApplication& app);
int TApplication_CmdDebug(TApplication& app);
int TApplication_CmdClear(TApplication& app);
int TApplication_CmdFile(TApplication& app);
int TApplication_CmdAdd(TApplication& app);
int TApplication_CmdDelete(TApplication& app);
int TApplication_CmdStatus(TApplication& app);
int TApplication_CmdImport(TApplication& app);
int TApplication_CmdExport(TApplication& app);
