#include "app/application.h"
#include "app/report.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "app/conv.h"
#include "host/host.h"
#include "host/memory.h"
#include "host/messages.h"
#include "word/text.h"

namespace {

using Handler = CommandResult (*)(TApplication&);

// Each command locks the dictionary: the ones that only read it, so that
// others may read along; the ones that write it, for themselves alone. The
// commands the handheld never had refuse an option the program does not
// know, where the handheld's own pass over it as the DOS program did. Each
// says what it takes: its options (besides those every command takes and
// the requests for help and the version) and how many operands after the
// command word at most; where the policy says so, anything else is refused.
struct Command {
  std::string_view word;
  Handler handler;
  int locking;
  std::span<const std::string_view> options;
  int most_operands;
  bool strict = false;
};

// Taken by every command: the dictionary, the banner and the console.
constexpr std::string_view kEveryCommand[] = {"o", "x", "u", "s"};
constexpr std::string_view kListOptions[] = {"xl"};
constexpr std::string_view kWriteOptions[] = {"n", "-dry-run"};
constexpr std::string_view kClearOptions[] = {"xc", "n", "-dry-run"};
constexpr std::string_view kImportOptions[] = {"n", "-dry-run", "-fit"};

// f and i read each file they are given.
constexpr int kAnyNumber = std::numeric_limits<int>::max();

constexpr Command kCommands[] = {
    {"l", TApplication_CmdList, kLockShared, kListOptions, 1},
    {"DEBUG", TApplication_CmdDebug, kLockShared, {}, 1},
    {"c", TApplication_CmdClear, kLockExclusive, kClearOptions, 0},
    {"f", TApplication_CmdFile, kLockExclusive, kWriteOptions, kAnyNumber},
    {"a", TApplication_CmdAdd, kLockExclusive, kWriteOptions, 3},
    {"d", TApplication_CmdDelete, kLockExclusive, kWriteOptions, 3},
    {"@", TApplication_CmdStatus, kLockShared, {}, 0},
    {"i", TApplication_CmdImport, kLockExclusive, kImportOptions, kAnyNumber, true},
    {"e", TApplication_CmdExport, kLockShared, {}, 1, true},
    {"r", TApplication_CmdRemove, kLockExclusive, kWriteOptions, 1, true},
};

}  // namespace

// Whether `typed` may have been meant as `known`: a name of two letters or
// more (one-letter names are all one edit apart) that differs by at most
// one letter put in, left out or changed, case aside (debug for DEBUG,
// mozk for mozc). The command words and formats are ASCII.
bool OneEditApart(std::string_view typed, std::string_view known) {
  if (known.size() < 2) return false;
  return WithinOneEdit(typed, known, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

namespace {

// The command of command word `word`, or none.
const Command* FindCommand(std::string_view word) {
  for (const Command& c : kCommands)
    if (c.word == word) return &c;
  return nullptr;
}

// The usage text, its every line naming the program (the desktop's text names
// it in more lines than the handheld's).
void SayUsage(con::Stream s, const Args& args) {
  const con::Field prog = con::Raw(Args_GetProgram(args));
  con::Say(s, msg::kUsage, {prog, prog, prog, prog, prog, prog, prog, prog, prog, prog, prog});
}

// The help text and the version: asked for before any dictionary.
CommandResult Help(TApplication& app) {
  SayUsage(con::kOut, *app.args);
  con::Say(con::kOut, msg::kHelp, {con::Text(kDictEnvVar)});
  return CommandResult::kDone;
}

CommandResult Version(TApplication&) {
  con::Say(con::kOut, msg::kVersion, {con::Text(msg::kVersionNumber)});
  return CommandResult::kDone;
}

// The handler of --help, -h or --version, or none.
Handler InfoRequest(const Args& args) {
  if (Args_HasOption(args, "-help") || Args_HasOption(args, "h")) return Help;
  if (Args_HasOption(args, "-version")) return Version;
  return nullptr;
}

// The console that -u or -s asks for, the first of them that is given, else
// the one the locale chose; and its policy. The one place where the run asks
// which console it speaks on.
Policy DecideConsole(const Args& args) {
  const int u = Args_FindOption(args, "u"), s = Args_FindOption(args, "s");
  if (u >= 0 && (s < 0 || u < s)) Host_Get().mode = con::Mode::kUtf8;
  if (s >= 0 && (u < 0 || s < u)) Host_Get().mode = con::Mode::kDos;
  return con::OnDesktop() ? kDesktopPolicy : kHandheldPolicy;
}

// A Shift-JIS console that the locale chose, not -s, on a terminal, which
// most likely shows UTF-8: one line, in ASCII, which reads alike on both,
// says how to have the desktop console.
void NoteConsole(const TApplication& app) {
  if (app.policy.note_shift_jis_locale && !Args_HasOption(*app.args, "s") && con::IsTerminal(con::kErr))
    con::Say(con::kErr, msg::kConsoleNotUtf8);
}

// The options that the program does not know: each passed over, with a
// warning where the policy wants one; for a strict `command` the first
// refuses it, on either console. False when refused.
bool CheckOptions(const Policy& policy, const Args& args, const Command* command) {
  for (std::size_t i = 0; i < args.option.size(); ++i) {
    if (Args_IsKnownOption(args, i)) {
      if (!command || !policy.refuse_what_commands_do_not_take || Args_OptionAnswers(args, i, kEveryCommand) ||
          Args_OptionAnswers(args, i, command->options))
        continue;
      con::Say(con::kErr, msg::kOptionNotTaken,
               {con::Raw(std::string_view(args.lead).substr(i, 1)), con::Shown(con::Raw(args.option[i])),
                con::Text(command->word)});
      return false;
    }
    const con::Field lead = con::Raw(std::string_view(args.lead).substr(i, 1));
    const con::Field option = con::Shown(con::Raw(args.option[i]));
    if (command && command->strict) {
      con::Say(con::kErr, msg::kOptionRefused, {lead, option, con::Text(command->word)});
      return false;
    }
    if (policy.warn_unknown_options) con::Say(con::kErr, msg::kOptionIgnored, {lead, option});
  }
  return true;
}

// The handler of a command word that names no command, where the policy
// did not name it first: the usage text, as the DOS program gave.
CommandResult UnknownCommand(TApplication& app) { return TApplication_Usage(app); }

// Runs the handler; a want of memory that no operation of its own reported
// ends the command as a failure with one diagnostic line.
CommandResult RunHandler(Handler handler, TApplication& app) {
  try {
    return handler(app);
  } catch (const std::bad_alloc&) {
    con::Say(con::kErr, msg::kNoMemoryWork);
    return CommandResult::kFailed;
  }
}

// The exit status of a run that came to `result`: 0 done, 1 failed, 2 for
// an import or removal that refused some lines (the help text says so).
int ExitStatus(CommandResult result) {
  switch (result) {
    case CommandResult::kDone: return 0;
    case CommandResult::kFailed: return 1;
    case CommandResult::kDoneWithRefusals: return 2;
  }
  return 1;
}

}  // namespace

int TApplication_Main(int argc, const char* const* argv) {
  Host_Get().marker_seen.reset();  // each run is one command: it looks for the marker afresh
  std::unique_ptr<TApplication> app = TApplication_New(argc, argv);
  if (!app) {
    con::Flush();
    return ExitStatus(CommandResult::kFailed);
  }
  CommandResult result = TApplication_Run(*app);
  TApplication_Delete(std::move(app));
  // What the listings printed must have reached standard output.
  if (!con::Flush()) {
    con::Say(con::kErr, msg::kStdoutFailed, {con::Raw(File_Reason(con::OutputError()))});
    result = CommandResult::kFailed;
  }
  return ExitStatus(result);
}

std::unique_ptr<TApplication> TApplication_New(int argc, const char* const* argv) {
  auto app = Mem_New<TApplication>();
  if (!app) {
    con::Say(con::kErr, msg::kNoMemoryApplication);
    return nullptr;
  }
  app->args = Args_New(argc, argv);
  if (!app->args) {
    // Args_New says nothing of its own; the run still ends with a diagnostic.
    con::Say(con::kErr, msg::kNoMemoryArgs);
    return nullptr;
  }
  app->policy = DecideConsole(*app->args);
  NoteConsole(*app);
  // --help and --version answer whatever command stands beside them.
  const bool info = InfoRequest(*app->args) != nullptr;
  const Command* command = info ? nullptr : FindCommand(Args_GetParam(*app->args, 1).value_or(""));
  if (!CheckOptions(app->policy, *app->args, command)) return nullptr;
  if (command && app->policy.refuse_what_commands_do_not_take &&
      Args_ParamCount(*app->args) - 1 > command->most_operands) {
    con::Say(con::kErr, msg::kOperandNotTaken,
             {con::Text(command->word), con::Shown(con::Raw(*Args_GetParam(*app->args, command->most_operands + 2)))});
    return nullptr;
  }
  if (info) return app;  // no dictionary needed
  if (Args_ParamCount(*app->args) < 1) {
    TApplication_Usage(*app);
    return nullptr;
  }
  // A command that is not known needs no dictionary: where the policy
  // says so, it is named before one is looked for.
  if (app->policy.name_unknown_command_first && !FindCommand(Args_GetParam(*app->args, 1).value_or(""))) {
    const std::string_view word = Args_GetParam(*app->args, 1).value_or("");
    con::Say(con::kErr, msg::kUnknownCommand, {con::Shown(con::Raw(word))});
    if (app->policy.suggest_near_names) {
      const auto near = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const Command& c) { return OneEditApart(word, c.word); });
      if (near != std::end(kCommands)) con::Say(con::kErr, msg::kDidYouMean, {con::Text(near->word)});
    }
    TApplication_Usage(*app);
    return nullptr;
  }
  std::string_view path;
  if (Args_HasOption(*app->args, "o")) {
    path = Args_GetOption(*app->args, "o").value_or("");
    if (app->policy.name_command_line_faults) {
      if (path.empty()) {
        con::Say(con::kErr, msg::kEmptyDictionaryName);
        return nullptr;
      }
      // The first one counts, as on the handheld.
      if (Args_CountOption(*app->args, "o") > 1)
        con::Say(con::kErr, msg::kSecondDictionary, {con::Shown(con::Raw(path))});
    }
  } else if (std::optional<std::string_view> env = Host_Get().environment->Get(kDictEnvVar)) {
    path = *env;
  } else {
    con::Say(con::kErr, msg::kNoDictionary, {con::Text(kDictEnvVar)});
    return nullptr;
  }
  Status made;
  app->dict = Dict_New(path, &made);
  if (!app->dict) {
    Report(made);
    return nullptr;
  }
  app->uws = UWS_New();
  if (!app->uws) {
    Report(Status::Memory(Err::kNoMemorySet));
    return nullptr;
  }
  return app;
}

CommandResult TApplication_Run(TApplication& app) {
  if (Handler info = InfoRequest(*app.args)) return RunHandler(info, app);
  if (!Args_HasOption(*app.args, "x")) {
    con::Say(con::kErr, msg::kBanner, {con::Text(msg::kVersionNumber)});
  }
  const bool resident = Conv_IsResident(kConvInterrupt, kConvDriverName);
  ConvBlocks conv;
  int conv_state = 0;
  if (resident) {
    Conv_CallE0(conv);
    conv_state = Conv_CallE8(conv);
  }
  Handler handler = UnknownCommand;
  if (const Command* c = FindCommand(Args_GetParam(*app.args, 1).value_or(""))) {
    handler = c->handler;
    // A dry run only reads: it shares the dictionary and lets go of it
    // once it is read, yet learns as a writer does whether it may write.
    app.dry_run = Args_HasOption(*app.args, "n") || Args_HasOption(*app.args, "-dry-run");
    app.dict->writes = c->locking == kLockExclusive;
    app.dict->locking = app.dry_run ? kLockShared : c->locking;
  }
  const CommandResult result = RunHandler(handler, app);
  if (resident) {
    if (conv_state != 2) Conv_CallE7(conv);
    Conv_CallE1(conv);
  }
  return result;
}

void TApplication_Delete(std::unique_ptr<TApplication> app) {
  if (!app) return;
  app->uws.reset();
  app->dict.reset();
  app->args.reset();
}

CommandResult TApplication_Usage(const TApplication& app) {
  SayUsage(con::kErr, *app.args);
  if (app.policy.hint_help_after_usage)
    con::Say(con::kErr, msg::kUsageHint, {con::Raw(Args_GetProgram(*app.args))});
  return CommandResult::kFailed;
}
