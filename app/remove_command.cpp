// Command r: removes every word that a file names, the file in any format
// that command i reads. It reads as i does (the file before the dictionary
// is locked, its refusals and notes said as i says them) and takes out of
// the dictionary exactly the words that i of the same file would have put
// in, part of speech and all: r of a file undoes i of it.
#include <memory>

#include "app/application.h"
#include "app/report.h"
#include "host/console.h"
#include "host/messages.h"
#include "wordset/import.h"
#include "wordset/remove.h"

CommandResult TApplication_CmdRemove(TApplication& app) {
  if (Args_ParamCount(*app.args) < 2) return NoFileNamed(app);
  const bool dry_run = app.dry_run;
  std::unique_ptr<Import> import;
  Status made = Import_New(*Args_GetParam(*app.args, 2), import);
  std::unique_ptr<UWS> named = made.ok() ? UWS_New() : nullptr;
  if (made.ok() && !named) made = Status::Memory(Err::kNoMemorySet);
  Status read = made;
  // A list names words to take out, not to make room for: it is bound
  // only by what a set holds (kMaxWords), not by the word area.
  if (made.ok()) read = Import_Read(*import, *named);
  if (!Dict_ReadSaid(*app.dict, *app.uws, app.policy)) return CommandResult::kFailed;
  if (dry_run) Dict_Release(*app.dict);
  if (!Report(made)) return CommandResult::kFailed;
  Removal removal;
  if (read.ok()) removal = Remove_Words(*import, *named, *app.uws);
  named.reset();
  if (!Report_Import(app.policy, *import, read)) return CommandResult::kFailed;
  bool done = true;
  if (removal.removed > 0)
    done = dry_run ? Dict_CheckSaid(*app.dict, *app.uws, app.policy) : Dict_WriteSaid(*app.dict, *app.uws, app.policy);
  const con::Message* tail = !done ? &msg::kImportNotWritten : dry_run ? &msg::kImportDryRun : nullptr;
  Report_RemoveSummary(*import, removal, tail, dry_run);
  const CommandResult result = !done                 ? CommandResult::kFailed
                               : import->refused > 0 ? CommandResult::kDoneWithRefusals
                                                     : CommandResult::kDone;
  Import_Delete(std::move(import));
  return result;
}
