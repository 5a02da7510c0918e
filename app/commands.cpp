// The seven command handlers. Each works only through the application's
// command line, dictionary object and word set.
#include <memory>

#include "app/application.h"
#include "word/console.h"
#include "word/pos.h"
#include "wordset/regfile.h"

namespace {

constexpr std::string_view kCannotAdd = "\x93\x6F\x98\x5E\x95\x73\x89\xC2: ";     // 登録不可:
constexpr std::string_view kCannotDelete = "\x8D\xED\x8F\x9C\x95\x73\x89\xC2: ";  // 削除不可:

std::optional<std::string_view> Filter(const TApplication& app) {
  return Args_ParamCount(*app.args) >= 2 ? Args_GetParam(*app.args, 2) : std::nullopt;
}

// Reads the dictionary and builds the word that `a` or `d` names;
// none (after the refusal) when it cannot be had.
std::unique_ptr<UW> OperandWord(TApplication& app, std::string_view refusal) {
  if (!Dict_Read(*app.dict, *app.uws)) return nullptr;
  std::unique_ptr<UW> uw = UW_New();
  if (!uw) return nullptr;
  std::string_view kana = *Args_GetParam(*app.args, 2);
  std::string_view word = *Args_GetParam(*app.args, 3);
  if (!UW_SetKana(*uw, kana)) {
    con::PutMsg(con::kErr, refusal, kana);
    return nullptr;
  }
  if (!UW_SetWord(*uw, word)) {
    con::PutMsg(con::kErr, refusal, word);
    return nullptr;
  }
  if (Args_ParamCount(*app.args) >= 4) UW_SetPos(*uw, Pos_FromName(*Args_GetParam(*app.args, 4)));
  return uw;
}

}  // namespace

int TApplication_CmdList(TApplication& app) {
  if (!Dict_Read(*app.dict, *app.uws)) return 0;
  UWS_List(*app.uws, Filter(app), Args_HasOption(*app.args, "xl") ? 1 : 0);
  return 1;
}

int TApplication_CmdDebug(TApplication& app) {
  if (!Dict_Read(*app.dict, *app.uws)) return 0;
  UWS_Dump(*app.uws, Filter(app));
  return 1;
}

int TApplication_CmdAdd(TApplication& app) {
  if (Args_ParamCount(*app.args) < 3) return TApplication_Usage(app);
  std::unique_ptr<UW> uw = OperandWord(app, kCannotAdd);
  if (!uw) return 0;
  if (!UWS_AddItem(*app.uws, *uw)) return 0;
  if (!Dict_Write(*app.dict, *app.uws)) return 0;
  UW_Delete(std::move(uw));
  return 1;
}

int TApplication_CmdDelete(TApplication& app) {
  if (Args_ParamCount(*app.args) < 3) return TApplication_Usage(app);
  std::unique_ptr<UW> uw = OperandWord(app, kCannotDelete);
  if (!uw) return 0;
  UWS_DisableItem(*app.uws, *uw);
  if (!Dict_Write(*app.dict, *app.uws)) return 0;
  UW_Delete(std::move(uw));
  return 1;
}

int TApplication_CmdClear(TApplication& app) {
  if (!Args_HasOption(*app.args, "xc")) {
    // ユーザ登録単語をすべてクリアします(y/n):
    con::Put(con::kErr,
             "\x83\x86\x81\x5B\x83\x55\x93\x6F\x98\x5E\x92\x50\x8C\xEA\x82\xF0\x82\xB7\x82\xD7"
             "\x82\xC4\x83\x4E\x83\x8A\x83\x41\x82\xB5\x82\xDC\x82\xB7(y/n): ");
    int answer = con::ReadChar();
    if (answer != 'y' && answer != 'Y') return 1;
  }
  return Dict_Write(*app.dict, *app.uws);
}

int TApplication_CmdFile(TApplication& app) {
  if (Args_ParamCount(*app.args) < 2) return TApplication_Usage(app);
  if (!Dict_Read(*app.dict, *app.uws)) return 0;
  std::unique_ptr<RegFile> reader = RegFile_New(*Args_GetParam(*app.args, 2));
  if (!reader) return 0;
  if (!RegFile_Read(*reader, *app.uws)) return 0;
  if (!Dict_Write(*app.dict, *app.uws)) return 0;
  RegFile_Delete(std::move(reader));
  return 1;
}

int TApplication_CmdStatus(TApplication& app) {
  if (!Dict_Read(*app.dict, *app.uws)) return 0;
  return Dict_Status(*app.dict, *app.uws);
}
