// The command handlers: the handheld's seven, and the import and export of
// the desktop formats. Each works only through the application's command
// line, dictionary object and word set.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/listing.h"
#include "app/report.h"
#include "dict/dict.h"
#include "dict/index.h"
#include "host/file.h"
#include "host/console.h"
#include "host/host.h"
#include "host/messages.h"
#include "host/utf8.h"
#include "word/pos.h"
#include "wordset/import.h"
#include "wordset/interchange.h"
#include "wordset/regfile.h"

namespace {

using Conversion = std::optional<std::string> (*)(std::string_view);

// Reads the dictionary into the word set, writes it: false after the
// failure is said.
bool ReadDict(TApplication& app) { return Dict_ReadSaid(*app.dict, *app.uws, app.policy); }

// In a dry run the write is only checked: whether the words fit and the
// file may be replaced.
bool WriteDict(TApplication& app) {
  if (app.dry_run) return Dict_CheckSaid(*app.dict, *app.uws, app.policy);
  return Dict_WriteSaid(*app.dict, *app.uws, app.policy);
}

// A word typed on the command line in the program's own encoding: as it is,
// or UTF-8 converted by `convert` (Utf8_ToSjisReading for a reading); none
// when it cannot be.
std::optional<std::string> WordText(const Policy& policy, std::string_view typed, Conversion convert) {
  if (!policy.operands_in_utf8) return std::string(typed);
  return convert(typed);
}

// The reading filter of l and DEBUG (`command`, the command word): parameter
// 2, or none. False (after a message) when it cannot be converted, which
// only the UTF-8 console's operands can be.
bool Filter(const TApplication& app, std::string_view command,
            std::optional<std::string>& filter) {
  filter.reset();
  if (Args_ParamCount(*app.args) < 2) return true;
  std::string_view typed = *Args_GetParam(*app.args, 2);
  filter = WordText(app.policy, typed, Utf8_ToSjisReading);
  if (filter) return true;
  con::Say(con::kErr, msg::kNotShiftJisOperand, {con::Text(command), con::Shown(con::Raw(typed))});
  return false;
}

// The word that `a` or `d` names as it was typed: its operands, one space
// between them.
std::string Typed(const TApplication& app) {
  std::string typed;
  for (int pos = 2; pos <= std::min(4, Args_ParamCount(*app.args)); ++pos) {
    if (pos > 2) typed += ' ';
    typed += *Args_GetParam(*app.args, pos);
  }
  return typed;
}

// The abbreviations of `codes`, one space between them.
std::string PosNames(const std::vector<std::uint16_t>& codes) {
  std::string names;
  for (std::uint16_t code : codes) {
    if (!names.empty()) names += ' ';
    names += Pos_ToName(code);
  }
  return names;
}

// Reads the dictionary and builds the word that `a` or `d` names;
// none (after the refusal) when it cannot be had. A word to register needs
// a reading that a bucket of the word area can hold (KanaFor::kRegister):
// an empty one would be taken and then silently left out of the file. A part of speech that is
// none of the 28, and operands after it, are taken as the handheld's
// program took them, with a warning where the policy wants one.
std::unique_ptr<UW> OperandWord(TApplication& app, bool to_register) {
  if (!ReadDict(app)) return nullptr;
  std::unique_ptr<UW> uw = UW_New();
  if (!uw) {
    Report(Status::Memory(Err::kNoMemoryWord));
    return nullptr;
  }
  // Each operand is refused as it was typed, with the refusal of the rule
  // that refused it; parameter 2 is the reading.
  auto operand = [&](int pos, auto set) {
    std::string_view typed = *Args_GetParam(*app.args, pos);
    std::string sjis(typed);  // in the program's encoding
    Status st = Status::Ok();
    if (app.policy.operands_in_utf8)
      if (const Refusal why = RegFile_TypedText(typed, pos == 2, sjis)) st = Status::Refused(why);
    if (st.ok()) st = set(sjis);
    if (st.ok()) return true;
    Report(st);  // a want of memory has its own line first
    Report_TypedRefusal(app.policy, !to_register, typed, sjis, st);
    return false;
  };
  const KanaFor use = to_register ? KanaFor::kRegister : KanaFor::kLookUp;
  if (!operand(2, [&](std::string_view t) { return UW_SetKana(*uw, t, use); })) return nullptr;
  if (!operand(3, [&](std::string_view t) { return UW_SetWord(*uw, t); })) return nullptr;
  const int count = Args_ParamCount(*app.args);
  std::string pos_name;  // the part of speech in the program's encoding
  if (count >= 4 && !operand(4, [&](std::string_view t) {
        pos_name = t;
        UW_SetPos(*uw, Pos_FromName(t));
        return Status::Ok();
      }))
    return nullptr;
  if (!pos_name.empty() && !Pos_IsName(pos_name))
    Report_TypedPos(app.policy, *Args_GetParam(*app.args, 4), pos_name, !to_register);
  return uw;
}

}  // namespace

// The commands that only read let go of the dictionary once it is read: a
// listing that goes slowly into a pager holds up no one.
CommandResult TApplication_CmdList(TApplication& app) {
  if (!ReadDict(app)) return CommandResult::kFailed;
  Dict_Release(*app.dict);
  std::optional<std::string> filter;
  if (!Filter(app, "l", filter)) return CommandResult::kFailed;
  UWS_List(*app.uws, filter, Args_HasOption(*app.args, "xl") ? 1 : 0);
  return CommandResult::kDone;
}

CommandResult TApplication_CmdDebug(TApplication& app) {
  if (!ReadDict(app)) return CommandResult::kFailed;
  Dict_Release(*app.dict);
  std::optional<std::string> filter;
  if (!Filter(app, "DEBUG", filter)) return CommandResult::kFailed;
  UWS_Dump(*app.uws, filter);
  return CommandResult::kDone;
}

CommandResult TApplication_CmdAdd(TApplication& app) {
  if (Args_ParamCount(*app.args) < 3) return TApplication_Usage(app);
  std::unique_ptr<UW> uw = OperandWord(app, true);
  if (!uw) return CommandResult::kFailed;
  if (Status st = UWS_AddItem(*app.uws, *uw); st.kind == Status::kRefused) {
    con::Say(con::kErr, msg::kAlreadyRegistered,
             {con::Shown(con::Raw(Typed(app))), con::Shown(con::Raw(app.dict->filename))});
    return CommandResult::kFailed;
  } else if (!st.ok()) {
    Report(st);
    return CommandResult::kFailed;
  }
  if (!WriteDict(app)) return CommandResult::kFailed;
  return CommandResult::kDone;
}

CommandResult TApplication_CmdDelete(TApplication& app) {
  if (Args_ParamCount(*app.args) < 3) return TApplication_Usage(app);
  std::unique_ptr<UW> uw = OperandWord(app, false);
  if (!uw) return CommandResult::kFailed;
  if (!UWS_DisableItem(*app.uws, *uw)) {
    // Most often the part of speech was left out or mistyped: say which
    // ones the word has.
    std::vector<std::uint16_t> codes = UWS_CodesOf(*app.uws, *uw);
    // The dictionary comes last: the handheld's lines do not name it.
    const con::Field dictionary = con::Shown(con::Raw(app.dict->filename));
    if (codes.empty())
      con::Say(con::kErr, msg::kNotRegistered, {con::Shown(con::Raw(Typed(app))), dictionary});
    else
      con::Say(con::kErr, msg::kRegisteredAs,
               {con::Shown(con::Raw(Typed(app))), con::Text(PosNames(codes)), dictionary});
    return CommandResult::kFailed;
  }
  if (!WriteDict(app)) return CommandResult::kFailed;
  return CommandResult::kDone;
}

// c asks first, unless -xc; where the policy says so, it says what it did
// after an answer, where the handheld's program left its question without
// one.
CommandResult TApplication_CmdClear(TApplication& app) {
  const bool asked = !Args_HasOption(*app.args, "xc");
  const bool say = asked && app.policy.say_what_clear_did;
  const con::Field path = con::Shown(con::Raw(app.dict->filename));
  // Where the policy says so, a file that is not there is made without
  // the question whether to clear it; one that has come to be there by the
  // time it is locked is asked of then.
  const bool ask_first = asked && !(app.policy.make_new_without_asking && !Dict_Exists(*app.dict));
  auto answered_yes = [&] {
    con::Say(con::kErr, msg::kClearQuestion);
    const int answer = con::ReadAnswer();
    if (answer == 'y' || answer == 'Y') return true;
    if (say) con::Say(con::kErr, msg::kNotCleared, {path});
    return false;
  };
  if (ask_first && !answered_yes()) return CommandResult::kDone;
  // Asked first, locked after: an unanswered question holds up no one.
  if (!Dict_ClaimSaid(*app.dict, app.policy)) return CommandResult::kFailed;
  const bool found = app.dict->found;
  if (asked && !ask_first && found && !answered_yes()) return CommandResult::kDone;
  if (!WriteDict(app)) return CommandResult::kFailed;
  if (say) con::Say(con::kErr, found ? msg::kCleared : msg::kMadeNew, {path});
  return CommandResult::kDone;
}

// f and i read their file before they lock the dictionary, so that a slow
// or endless source holds up no other command, and merge what they read
// into the dictionary's words after; what they say comes after what the
// dictionary's read says, as it would if they had read the file after it.

CommandResult NoFileNamed(const TApplication& app) {
  if (app.policy.name_command_line_faults)
    con::Say(con::kErr, msg::kNoFileNamed, {con::Raw(*Args_GetParam(*app.args, 1))});
  return TApplication_Usage(app);
}

namespace {

// The exit status of f and i: every line taken, or refused lines among
// words that were written.
CommandResult Taken(int refused) { return refused > 0 ? CommandResult::kDoneWithRefusals : CommandResult::kDone; }

}  // namespace

CommandResult TApplication_CmdFile(TApplication& app) {
  const int count = Args_ParamCount(*app.args);
  if (count < 2) return NoFileNamed(app);
  std::unique_ptr<RegFile> reader;
  Status made = RegFile_New(*Args_GetParam(*app.args, 2), reader);
  for (int pos = 3; made.ok() && pos <= count; ++pos) made = RegFile_AddFile(*reader, *Args_GetParam(*app.args, pos));
  if (made.ok()) reader->every_duplicate = app.policy.list_every_duplicate;
  const Status read = made.ok() ? RegFile_Load(*reader) : made;
  if (!ReadDict(app)) return CommandResult::kFailed;
  if (app.dry_run) Dict_Release(*app.dict);
  if (!Report(made)) return CommandResult::kFailed;
  if (!Report_WordFile(app.policy, *reader, RegFile_Merge(*reader, read, *app.uws), app.dict->filename))
    return CommandResult::kFailed;
  // The refusals must have reached standard output before anything is
  // written; the program's end says that they did not.
  if (!con::Flush()) return CommandResult::kFailed;
  if (!WriteDict(app)) return CommandResult::kFailed;
  Report_WordFileSummary(app.policy, *reader);
  const CommandResult result = Taken(reader->refused);
  RegFile_Delete(std::move(reader));
  return result;
}

CommandResult TApplication_CmdStatus(TApplication& app) {
  if (!ReadDict(app)) return CommandResult::kFailed;
  Dict_Release(*app.dict);
  return DoneIf(Dict_StatusSaid(*app.dict, *app.uws));
}

namespace {

// i's reader of a file that is a user dictionary: 32768 bytes or more that
// begin with the signature; its words are read under a shared lock, as l
// reads them, which it gives up at once. Any other file is left to be read
// as text (no words, Ok).
Status ReadOtherDictionary(const std::string& path, std::unique_ptr<UWS>& words) {
  words.reset();
  {
    FileHandle file(File_Open(path, kFileRead));
    if (!file.is_open()) return Status::Ok();  // the text reader says why
    FileStatus st;
    std::array<std::uint8_t, kSignatureBytes> head{};
    if (!File_StatOpen(file.get(), st).ok() || st.size < static_cast<long>(kDictFileSize)) return Status::Ok();
    const FileResult read = File_Read(file.get(), head);
    if (!read.ok() || read.value != static_cast<long>(head.size()) || !Index_HasSignature(head)) return Status::Ok();
  }
  Status made;
  std::unique_ptr<Dict> dict = Dict_New(path, &made);
  if (!dict) return made;
  std::unique_ptr<UWS> read = UWS_New();
  if (!read) return Status::Memory(Err::kNoMemorySet);
  if (Status st = Dict_Read(*dict, *read); !st.ok()) return st;
  words = std::move(read);
  return Status::Ok();
}

// The same of standard input: its first bytes, peeked, tell a user
// dictionary (the signature, and 32768 bytes at least), whose header and
// word area are read from them as Dict_Read reads a file's; the rest of
// the input is left unread. Memory: the 32 KiB peeked.
Status ReadInputDictionary(PeekSource& input, std::unique_ptr<UWS>& words) {
  words.reset();
  if (!Index_HasSignature(input.Peek(kSignatureBytes))) return Status::Ok();
  const std::span<const std::uint8_t> bytes = input.Peek(kDictFileSize);
  if (bytes.size() < kDictFileSize) return Status::Ok();
  std::unique_ptr<Index> index = Index_New();
  if (!index) return Status::Memory(Err::kNoMemoryIndex);
  std::unique_ptr<UWS> read = UWS_New();
  if (!read) return Status::Memory(Err::kNoMemorySet);
  if (Status st = Index_Read(*index, bytes); !st.ok()) return st;
  if (Status st = Dict_ReadWords(*index, bytes.subspan(kHeaderSize, kLearningOffset - kHeaderSize), *read); !st.ok())
    return st;
  words = std::move(read);
  return Status::Ok();
}

}  // namespace

CommandResult TApplication_CmdImport(TApplication& app) {
  if (Args_ParamCount(*app.args) < 2) return NoFileNamed(app);
  const bool dry_run = app.dry_run;
  std::unique_ptr<Import> import;
  Status made = Import_New(*Args_GetParam(*app.args, 2), import);
  for (int pos = 3; made.ok() && pos <= Args_ParamCount(*app.args); ++pos)
    made = Import_AddFile(*import, *Args_GetParam(*app.args, pos));
  std::unique_ptr<UWS> words = made.ok() ? UWS_New() : nullptr;
  if (made.ok() && !words) made = Status::Memory(Err::kNoMemorySet);
  // --fit takes what fits of any number of new words; else more than any
  // word area holds stops the reading at once.
  const bool fit = Args_HasOption(*app.args, "-fit");
  Status read = made;
  if (made.ok()) {
    import->most_new = fit ? kMaxWords : kWordAreaMostWords;
    import->read_on = dry_run;
    import->keep_order = fit;
    import->read_dictionary = ReadOtherDictionary;
    import->read_input_dictionary = ReadInputDictionary;
    read = Import_Read(*import, *words);
  }
  if (!ReadDict(app)) return CommandResult::kFailed;
  if (dry_run) Dict_Release(*app.dict);
  if (!Report(made)) return CommandResult::kFailed;
  if (read.ok())
    read = fit ? Import_MergeFitting(*import, *words, *app.uws,
                                     [](const UWS& set) { return Dict_FitWords(set).first_over < 0; })
               : Import_Merge(*import, *words, *app.uws);
  words.reset();
  if (!Report_Import(app.policy, *import, read)) return CommandResult::kFailed;
  Report_ImportNotTaken(app.policy, *import);
  bool done = true;
  if (import->added > 0) done = WriteDict(app);
  const con::Message* tail = !done ? &msg::kImportNotWritten : dry_run ? &msg::kImportDryRun : nullptr;
  Report_ImportSummary(*import, tail, dry_run);
  // Words left out for want of room are the import's refusals; with none
  // taken, nothing was written.
  CommandResult result = done ? Taken(import->refused) : CommandResult::kFailed;
  if (done && !import->not_taken.empty())
    result = import->added > 0 ? CommandResult::kDoneWithRefusals : CommandResult::kFailed;
  Import_Delete(std::move(import));
  return result;
}

// The words that name e's formats, a comma and a space between them.
std::string ExportWords() {
  std::string words;
  for (const ExportFormatRow& row : Export_Formats()) {
    if (!words.empty()) words += ", ";
    words += Export_Word(row);
  }
  return words;
}

CommandResult TApplication_CmdExport(TApplication& app) {
  if (Args_ParamCount(*app.args) < 2) {
    if (app.policy.name_export_formats) con::Say(con::kErr, msg::kExportNoFormat, {con::Text(ExportWords())});
    return TApplication_Usage(app);
  }
  std::string_view word = *Args_GetParam(*app.args, 2);
  const ExportFormatRow* format = Export_Find(word);
  if (!format) {
    con::Say(con::kErr, msg::kExportUnknownFormat, {con::Raw(word), con::Text(ExportWords())});
    if (app.policy.suggest_near_names) {
      for (const ExportFormatRow& f : Export_Formats()) {
        if (!OneEditApart(word, Export_Word(f))) continue;
        con::Say(con::kErr, msg::kDidYouMean, {con::Text(Export_Word(f))});
        break;
      }
    }
    return CommandResult::kFailed;
  }
  if (!ReadDict(app)) return CommandResult::kFailed;
  Dict_Release(*app.dict);
  std::string text;
  if (!Report_Export(Export_Text(format->format, *app.uws, app.dict->filename, Host_Get().clock->Now(), text),
                     Export_Word(*format)))
    return CommandResult::kFailed;
  con::PutBytes(con::kOut, text);
  // Said after the bytes, below what the terminal made of them.
  if (app.policy.warn_utf16_on_terminal && format->encoding == TextEncoding::kUtf16Le && con::IsTerminal(con::kOut))
    con::Say(con::kErr, msg::kExportUtf16Terminal, {con::Text(Export_Word(*format))});
  return CommandResult::kDone;
}
