#include "app/application.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include "app/conv.h"
#include "word/console.h"
#include "word/memory.h"

namespace {

using Handler = int (*)(TApplication&);

struct Command {
  std::string_view word;
  Handler handler;
};

constexpr Command kCommands[] = {
    {"l", TApplication_CmdList},  {"DEBUG", TApplication_CmdDebug}, {"c", TApplication_CmdClear},
    {"f", TApplication_CmdFile},  {"a", TApplication_CmdAdd},       {"d", TApplication_CmdDelete},
    {"@", TApplication_CmdStatus},
};

// Runs the handler; a want of memory that no operation of its own reported
// ends the command as a failure with one diagnostic line.
int RunHandler(Handler handler, TApplication& app) {
  try {
    return handler(app);
  } catch (const std::bad_alloc&) {
    Mem_Report("TApplication_Run(): Not enough memory for work\n");
    return 0;
  }
}

}  // namespace

int TApplication_Main(int argc, const char* const* argv) {
  std::unique_ptr<TApplication> app = TApplication_New(argc, argv);
  if (!app) {
    con::Flush();
    return 1;
  }
  int result = TApplication_Run(*app);
  TApplication_Delete(std::move(app));
  con::Flush();
  return result ? 0 : 1;
}

std::unique_ptr<TApplication> TApplication_New(int argc, const char* const* argv) {
  auto app = Mem_New<TApplication>("TApplication_New(): Not enough memory for self\n");
  if (!app) return nullptr;
  app->args = Args_New(argc, argv);
  if (!app->args) {
    // Args_New says nothing of its own; the run still ends with a diagnostic.
    Mem_Report("TApplication_New(): Not enough memory for args\n");
    return nullptr;
  }
  if (Args_HasOption(*app->args, "u")) con::SetMode(con::Mode::kUtf8);
  if (Args_ParamCount(*app->args) < 1) {
    TApplication_Usage(*app);
    return nullptr;
  }
  std::string_view path;
  if (Args_HasOption(*app->args, "o")) {
    path = Args_GetOption(*app->args, "o").value_or("");
  } else if (const char* env = std::getenv(kDictEnvVar)) {
    path = env;
  } else {
    con::Put(con::kErr,
             "\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA"
             "\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x44\n");  // ユーザ辞書が指定されていません．
    con::Put(con::kErr, " (\x8E\x77\x92\xE8\x95\xFB\x96\x40 1) -o:\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91\n");
    con::Put(con::kErr, " (\x8E\x77\x92\xE8\x95\xFB\x96\x40 2) set ");
    con::Put(con::kErr, kDictEnvVar);
    con::Put(con::kErr, "=\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91\n");
    return nullptr;
  }
  app->dict = Dict_New(path);
  if (!app->dict) return nullptr;
  app->uws = UWS_New();
  if (!app->uws) return nullptr;
  return app;
}

int TApplication_Run(TApplication& app) {
  if (!Args_HasOption(*app.args, "x")) {
    con::Put(con::kErr, kTitle);
    con::Put(con::kErr, "\n");
  }
  const bool resident = Conv_IsResident(kConvInterrupt, kConvDriverName);
  int conv_state = 0;
  if (resident) {
    Conv_CallE0();
    conv_state = Conv_CallE8();
  }
  Handler handler = [](TApplication& a) { return TApplication_Usage(a); };
  std::string_view word = Args_GetParam(*app.args, 1).value_or("");
  for (const Command& c : kCommands) {
    if (c.word == word) {
      handler = c.handler;
      break;
    }
  }
  int result = RunHandler(handler, app);
  if (resident) {
    if (conv_state != 2) Conv_CallE7();
    Conv_CallE1();
  }
  return result;
}

void TApplication_Delete(std::unique_ptr<TApplication> app) {
  if (!app) return;
  UWS_Delete(std::move(app->uws));
  Dict_Delete(std::move(app->dict));
  Args_Delete(std::move(app->args));
}

int TApplication_Usage(const TApplication& app) {
  std::string_view prog = Args_GetProgram(*app.args);
  // Each line but the second names the program.
  static constexpr std::string_view kLines[][2] = {
      {"usage: ", " {adlfc@} [-o:\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91][-x] [...]\n"},
      {"---------------------------------------------------------------------\n", ""},
      {"  \x93\x6F\x98\x5E       : ",
       " a [-o:\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91][-x]      \xD6\xD0 \x92\x50\x8C\xEA "
       "[\x95\x69\x8E\x8C\x97\xAA\x8F\xCC]\n"},
      {"  \x8D\xED\x8F\x9C       : ",
       " d [-o:\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91][-x]      \xD6\xD0 \x92\x50\x8C\xEA "
       "[\x95\x69\x8E\x8C\x97\xAA\x8F\xCC]\n"},
      {"  \x95\x5C\x8E\xA6       : ",
       " l [-o:\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91][-x][-xl][\xD6\xD0]\n"},
      {"  \x88\xEA\x8A\x87\x93\x6F\x98\x5E   : ",
       " f [-o:\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91][-x]      "
       "\x93\x6F\x98\x5E\x92\x50\x8C\xEA\x83\x74\x83\x40\x83\x43\x83\x8B\n"},
      {"  \x83\x4E\x83\x8A\x83\x41     : ", " c [-o:\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91][-x][-xc]\n"},
      {"  \x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58 : ", " @ [-o:\x83\x86\x81\x5B\x83\x55\x8E\xAB\x8F\x91][-x]\n"},
  };
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    con::Put(con::kErr, kLines[i][0]);
    if (i == 1) continue;
    con::PutRaw(con::kErr, prog);
    con::Put(con::kErr, kLines[i][1]);
  }
  return 0;
}
