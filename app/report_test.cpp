// The reporter: every error code the layers answer has its line, said with
// its subject and number on standard error; what is no failure says nothing;
// the records of the readers of f and i are said as those commands say them.
#include "app/report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "host/console_capture.h"
#include "host/fake_file_system.h"
#include "host/file.h"
#include "host/host.h"
#include "host/messages.h"
#include "host/messages_testing.h"
#include "host/sjis_testing.h"
#include "wordset/words_testing.h"

namespace {

constexpr Err kLastErr = Err::kNoMemoryImport;

TEST(ReportTest, EveryCodeHasALineOfItsOwn) {
  std::set<std::string_view> lines;
  for (int c = 1; c <= static_cast<int>(kLastErr); ++c) {
    std::string_view line = Status_Line(static_cast<Err>(c));
    EXPECT_FALSE(line.empty()) << c;
    EXPECT_TRUE(lines.insert(line).second) << "two codes share a line: " << c;
  }
  EXPECT_TRUE(Status_Line(Err::kNone).text().empty());
}

// The desktop console speaks as a Linux tool of every failure but a want of
// memory, whose diagnostics are the same lines on both consoles.
TEST(ReportTest, EveryFailureButMemoryHasADesktopText) {
  for (int c = 1; c <= static_cast<int>(kLastErr); ++c) {
    const con::Message& line = Status_Line(static_cast<Err>(c));
    if (c >= static_cast<int>(Err::kNoMemoryWork)) {
      EXPECT_EQ(line.Desktop().text(), line.text()) << line.text();
    } else {
      EXPECT_NE(line.Desktop().text(), line.text()) << line.text();
      EXPECT_TRUE(line.Desktop().text().starts_with("marunote: ")) << line.Desktop().text();
    }
  }
}

// A dictionary that is not there gets, on the desktop console, how to make
// one; one that cannot be opened for another reason does not.
TEST(ReportTest, MissingDictionaryGetsAHintOnTheDesktopConsole) {
  std::unique_ptr<Dict> dict = Dict_New("NOPE.DIC");
  const Status missing = File_FailedWith(Err::kDictReadCannotOpen, ENOENT);
  const Status denied = File_FailedWith(Err::kDictReadCannotOpen, EACCES);
  struct {
    con::Mode mode;
    const Policy& policy;
    const Status& status;
    std::string err;
  } cases[] = {
      {con::Mode::kUtf8, kDesktopPolicy, missing,
       "marunote: NOPE.DIC: cannot open: No such file or directory\n"
       "marunote: to make a new one: marunote c -xc -o:NOPE.DIC\n"},
      {con::Mode::kUtf8, kDesktopPolicy, denied, "marunote: NOPE.DIC: cannot open: Permission denied\n"},
      {con::Mode::kDos, kHandheldPolicy, missing, Said(msg::kDictReadCannotOpen, {"NOPE.DIC"})},
  };
  for (const auto& c : cases) {
    ConsoleCapture cap;
    Host_Get().mode = c.mode;
    EXPECT_EQ(Report_Dict(c.policy, *dict, c.status), 0);
    EXPECT_EQ(cap.err, c.err);
  }
}

TEST(ReportTest, AFailureIsSaidWithItsSubjectAndNumber) {
  struct Case {
    Status status;
    std::string subject;
    std::string out, err;
    int answer;
  } cases[] = {
      {Status::Ok(), "X.DIC", "", "", 1},
      {Status::Refused(), "X.DIC", "", "", 0},
      {Status::Failed(Err::kDictReadCannotOpen), "X.DIC", "", Said(msg::kDictReadCannotOpen, {"X.DIC"}), 0},
      {Status::Failed(Err::kDictLockGaveUp, 30), "X.DIC", "", Said(msg::kDictLockGaveUp, {"30", "X.DIC"}), 0},
      {Status::Memory(Err::kNoMemorySetItem, 7), "", "", Said(msg::kNoMemorySetItem, {"7"}), 0},
      {Status::Memory(Err::kNoMemoryDictFilename), "", "", Said(msg::kNoMemoryDictFilename), 0},
  };
  for (const Case& c : cases) {
    ConsoleCapture cap;
    EXPECT_EQ(Report(c.status, c.subject), c.answer) << c.err;
    EXPECT_EQ(cap.out, c.out);
    EXPECT_EQ(cap.err, c.err);
  }
}

// Each failure of the dictionary's read, claim and write is said on each
// console with its subject, what else it names and the system's reason.
// @ of a dictionary whose status cannot be read once it is read says why
// and prints no directory line of zeros.
TEST(ReportTest, StatusThatCannotBeReadPrintsNoLineOfZeros) {
  FakeFileSystem disk;
  FileSystemScope scope(disk);
  std::unique_ptr<Dict> dict = Dict_New("MY.DIC");
  std::unique_ptr<UWS> set = UWS_New();
  ASSERT_TRUE(Dict_Write(*dict, *set).ok());
  ASSERT_TRUE(Dict_Read(*dict, *set).ok());
  Dict_Release(*dict);
  disk.files.erase("MY.DIC");  // removed meanwhile
  ConsoleCapture console;
  EXPECT_FALSE(Dict_StatusSaid(*dict, *set));
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(console.err, Said(msg::kFileInfoCannotRead, {"MY.DIC"}));
}

TEST(ReportTest, DictionaryFailuresAreSaidOnBothConsoles) {
  auto failed = [](Err code, int error = 0, std::string detail = {}) {
    Status st = File_FailedWith(code, error);
    st.detail = std::move(detail);
    return st;
  };
  struct Case {
    Status status;
    std::string handheld, desktop;
  };
  const Case cases[] = {
      {failed(Err::kNotUserDictionary), Said(msg::kNotUserDictionary),
       "marunote: MY.DIC: not a user dictionary\n"},
      {failed(Err::kDictReadBroken), Said(msg::kDictReadBroken, {"MY.DIC"}),
       "marunote: MY.DIC: not a user dictionary: its word area is broken\n"},
      {failed(Err::kDictNotRegular), Said(msg::kDictNotRegular, {"MY.DIC"}),
       "marunote: MY.DIC: not a regular file, so no user dictionary\n"},
      {failed(Err::kDictReadCannotRead, EIO), Said(msg::kDictReadCannotRead, {"MY.DIC"}),
       "marunote: MY.DIC: cannot read: Input/output error\n"},
      {failed(Err::kNotDictionaryLeft), Said(msg::kNotDictionaryLeft, {"MY.DIC"}),
       "marunote: MY.DIC: not a user dictionary; left as it is\n"},
      {failed(Err::kDictWriteCannotOpen, ENOENT), Said(msg::kDictWriteCannotOpen, {"MY.DIC"}),
       "marunote: MY.DIC: cannot write: No such file or directory\n"},
      {failed(Err::kDictWriteCannotWrite, ENOSPC), Said(msg::kDictWriteCannotWrite, {"MY.DIC"}),
       "marunote: MY.DIC: cannot write: No space left on device\n"},
      {failed(Err::kDictWriteCannotRead, EIO), Said(msg::kDictWriteCannotRead, {"MY.DIC"}),
       "marunote: MY.DIC: cannot read: Input/output error\n"},
      {failed(Err::kDictCannotKeepOwner, EPERM), Said(msg::kDictCannotKeepOwner, {"MY.DIC"}),
       "marunote: MY.DIC: cannot give the new file the mode, owner and group of the old: Operation not permitted; "
       "nothing written\n"},
      {failed(Err::kDictFolderRefused, EIO, "."), Said(msg::kDictFolderRefused, {"MY.DIC", "."}),
       "marunote: MY.DIC: cannot write: the folder . refuses a new file: Input/output error; nothing written\n"},
      {failed(Err::kDictLockGaveUp, 0), Said(msg::kDictLockGaveUp, {"0", "MY.DIC"}),
       "marunote: MY.DIC: gave up after 0 s: another command still uses it\n"},
      {failed(Err::kDictCannotLock, ENOLCK), Said(msg::kDictCannotLock, {"MY.DIC"}),
       "marunote: MY.DIC: cannot lock: No locks available\n"},
      {failed(Err::kDictTempCannotLock, ENOLCK, "/mnt"), Said(msg::kDictTempCannotLock, {"MY.DIC", "/mnt"}),
       "marunote: MY.DIC: cannot write: cannot lock its new file in the folder /mnt: No locks available; nothing "
       "written\n"},
      {failed(Err::kDictTempInTheWay, EEXIST, "MN00AB12.TMP"), Said(msg::kDictTempInTheWay, {"MY.DIC", "MN00AB12.TMP"}),
       "marunote: MY.DIC: cannot write: files are in the way of a new file, the last MN00AB12.TMP; nothing written\n"},
      {failed(Err::kDictCannotKeepAttributes, EPERM, "DOS attributes"),
       Said(msg::kDictCannotKeepAttributes, {"MY.DIC", "DOS attributes"}),
       "marunote: MY.DIC: cannot give the new file the DOS attributes of the old: Operation not permitted; nothing "
       "written\n"},
      {failed(Err::kDictAttributesNotKept, EPERM, "DOS attributes"),
       Said(msg::kDictAttributesNotKept, {"MY.DIC", "DOS attributes"}),
       "marunote: MY.DIC: written, but without the DOS attributes of the old file: Operation not permitted\n"},
      {failed(Err::kDictNotFlushed, EIO), Said(msg::kDictNotFlushed, {"MY.DIC"}),
       "marunote: MY.DIC: written, but could not be flushed to the disk: Input/output error\n"},
      {failed(Err::kDictFolderNotFlushed, EIO), Said(msg::kDictFolderNotFlushed, {"MY.DIC"}),
       "marunote: MY.DIC: written, but its folder could not be flushed to the disk: Input/output error\n"},
      {failed(Err::kFileInfoCannotRead, ENOENT), Said(msg::kFileInfoCannotRead, {"MY.DIC"}),
       "marunote: MY.DIC: cannot read its status: No such file or directory\n"},
  };
  std::unique_ptr<Dict> dict = Dict_New("MY.DIC");
  for (const Case& c : cases) {
    HostScope scope;
    for (const bool desktop : {false, true}) {
      Host_Get().mode = desktop ? con::Mode::kUtf8 : con::Mode::kDos;
      ConsoleCapture cap;
      EXPECT_EQ(Report_Dict(desktop ? kDesktopPolicy : kHandheldPolicy, *dict, c.status), 0);
      EXPECT_EQ(cap.err, desktop ? c.desktop : c.handheld);
    }
  }
}

// A long wait for the lock is said once, on each console in its words.
TEST(ReportTest, ALongWaitIsSaidOnBothConsoles) {
  std::unique_ptr<Dict> dict = Dict_New("MY.DIC");
  HostScope scope;
  for (const bool desktop : {false, true}) {
    Host_Get().mode = desktop ? con::Mode::kUtf8 : con::Mode::kDos;
    ConsoleCapture cap;
    Report_Waiting(*dict);
    EXPECT_EQ(cap.err, desktop ? "marunote: MY.DIC: waiting for another command that uses it\n"
                               : Said(msg::kDictLockWaiting, {"MY.DIC"}));
  }
}

// Words that do not fit are said with the first index character that does
// not fit and the bytes against the room, as the write measured them.
TEST(ReportTest, AFullWordAreaSaysWhereAndByHowMuch) {
  std::unique_ptr<Dict> dict = Dict_New("MY.DIC");
  dict->fit.first_over = 1;  // index character 1
  dict->fit.needed = 16200;
  dict->fit.room = 16127;
  ConsoleCapture cap;
  EXPECT_EQ(Report_Dict(kHandheldPolicy, *dict, Status::Failed(Err::kWordAreaFull)), 0);
  EXPECT_EQ(cap.err, Said(msg::kWordAreaFull, {"MY.DIC", "1", "16200", "16127"}));
  ConsoleCapture other;
  EXPECT_EQ(Report_Dict(kHandheldPolicy, *dict, Status::Failed(Err::kDictChanged)), 0);
  EXPECT_EQ(other.err, Said(msg::kDictChanged, {"MY.DIC"}));
  // The desktop console says by how much in plain words.
  ConsoleCapture host;
  Host_Get().mode = con::Mode::kUtf8;
  EXPECT_EQ(Report_Dict(kDesktopPolicy, *dict, Status::Failed(Err::kWordAreaFull)), 0);
  EXPECT_EQ(host.err,
            "marunote: MY.DIC: the words from index character 1 on need 16200 bytes, there is room for 16127: "
            "over by 73; nothing written\n");
}

// A field as a file has it: Shift-JIS text, and what it does not hold.
FileField Field(std::string_view utf8, std::vector<Unheld> unheld = {}) { return {Sjis(utf8), std::move(unheld)}; }

// A record of `line`, refused or noted for `reason`, with what the reason
// names as the rule that refused it would have filled it in.
// A word registered already, as the word file has it, on `line`.
FileWord Duplicate(const std::string& kana, const std::string& word, int line) {
  return {{}, {line}, {Sjis(kana), {}}, {Sjis(word), {}}};
}

LineRecord Rec(int line, Reason reason, FileField field, long number = 0, std::size_t at = 0, std::size_t size = 0) {
  return {{line}, {reason, number, at, size}, std::move(field)};
}

// Each note and refusal of an import is one line on standard error, in the
// records' order, its field in Shift-JIS and each character that Shift-JIS
// does not hold as itself as U+XXXX (one passed over, as nothing); then
// the failure, if any.
TEST(ReportTest, ImportRecordsAndFailure) {
  Import import;
  import.files = {"IN.TXT"};
  const LineRecord lines[] = {
      Rec(7, Reason::kInstruction, Field("抑制単語")),
      Rec(8, Reason::kUnknownPos, Field("顔文字")),
      Rec(9, Reason::kKanaLong, Field("ながいながいながいながいよみ")),
      Rec(10, Reason::kKanaFirst, Field("んが")),
      Rec(11, Reason::kNoShiftJis, Field("野", {{0, 0x20BB7, Unheld::kNoForm}})),
      Rec(12, Reason::kEmptyField, Field("\t空\t名詞\t")),
      Rec(13, Reason::kKanaEmpty, Field("", {{0, 0xE0041, Unheld::kDropped}, {0, 0xE0042, Unheld::kDropped}})),
      Rec(14, Reason::kWordLong, Field("漢字漢字漢字漢字漢字漢字漢字漢字漢")),
      Rec(15, Reason::kWordEmpty, Field("x")),
      Rec(16, Reason::kKanaChar, Field("漢")),
      // ゔ, held in a reading as ヴ, is shown as the file has it.
      Rec(17, Reason::kKanaLong, Field("ヴぁいおりんヴぁいおりん", {{0, 0x3094, Unheld::kAsReading},
                                                                        {12, 0x3094, Unheld::kAsReading}})),
      Rec(18, Reason::kNoShiftJis, Field("かん", {{4, 0xD55C, Unheld::kNoForm}, {4, 0xAD6D, Unheld::kNoForm}})),
      // A line refused whole is said without a field.
      Rec(19, Reason::kNotUtf8, {}),
      Rec(20, Reason::kNotUtf16, {}),
      Rec(21, Reason::kNotShiftJis, {}),
      Rec(22, Reason::kLineTooLong, {}),
      Rec(23, Reason::kNotEucJp, {}),
  };
  for (const LineRecord& r : lines) import.records.Add(r);
  auto refused = [](int line, std::string_view why, std::string_view field) {
    return Said(msg::kImportRefused, {"IN.TXT", std::to_string(line), why, field});
  };
  const std::string records =
      Said(msg::kImportInstruction, {"IN.TXT", "7", Sjis("抑制単語")}) +
      Said(msg::kImportUnknownPos, {"IN.TXT", "8", Sjis("顔文字")}) +
      refused(9, msg::kWhyKanaLong, Sjis("ながいながいながいながいよみ")) +
      refused(10, msg::kWhyKanaFirst, Sjis("んが")) + refused(11, msg::kWhyNoShiftJis, "U+20BB7" + Sjis("野")) +
      refused(12, msg::kWhyEmptyField, Sjis("\t空\t名詞\t")) + refused(13, msg::kWhyKanaEmpty, "") +
      refused(14, msg::kWhyWordLong, Sjis("漢字漢字漢字漢字漢字漢字漢字漢字漢")) +
      refused(15, msg::kWhyWordEmpty, "x") + refused(16, msg::kWhyKanaChar, Sjis("漢")) +
      refused(17, msg::kWhyKanaLong, "U+3094" + Sjis("ぁいおりん") + "U+3094" + Sjis("ぁいおりん")) +
      refused(18, msg::kWhyNoShiftJis, Sjis("かん") + "U+D55CU+AD6D") +
      Said(msg::kImportRefusedLine, {"IN.TXT", "19", msg::kWhyNotUtf8}) +
      Said(msg::kImportRefusedLine, {"IN.TXT", "20", msg::kWhyNotUtf16}) +
      Said(msg::kImportRefusedLine, {"IN.TXT", "21", msg::kWhyNotShiftJis}) +
      Said(msg::kImportRefusedLine, {"IN.TXT", "22", msg::kWhyLineTooLong}) +
      Said(msg::kImportRefusedLine, {"IN.TXT", "23", msg::kWhyNotEucJp});
  struct {
    const char* name;
    Status status;
    int result;
    std::string after;
  } cases[] = {
      {"Read", Status::Ok(), 1, ""},
      {"TooManyNewWords", Status::Failed(Err::kImportTooManyWords, 2688), 0,
       Said(msg::kImportTooManyWords, {"IN.TXT", "2688"})},
      {"TooManyWords", Status::Failed(Err::kTooManyWords), 0, Said(msg::kTooManyWords)},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_EQ(Report_Import(kHandheldPolicy, import, c.status), c.result) << c.name;
    EXPECT_EQ(console.err, records + c.after) << c.name;
    EXPECT_EQ(console.out, "") << c.name;
  }
}

// On the handheld's console command f's refusals go to standard output,
// one line with each field as the file has it (a character Shift-JIS lacks,
// for which nothing stands, by its code point); what stops the reading (the
// first word registered already) goes to standard error; a note on an
// abbreviation is not said.
TEST(ReportTest, WordFileRefusalsAndWhatStopsIt) {
  RegFile reader;
  reader.files = {"words.txt"};
  for (const LineRecord& r : {Rec(5, Reason::kKanaFirst, Field("ﾝｱ")),
                    Rec(6, Reason::kWordEmpty, Field("")),
                    Rec(7, Reason::kNotPosName, Field("固名字")),
                    Rec(8, Reason::kKanaLong, Field("ヴぁいおりんヴぁいおりん", {{0, 0x3094, Unheld::kAsReading}})),
                    Rec(8, Reason::kNotUtf8, {}),
                    Rec(9, Reason::kNotShiftJis, {}),
                    Rec(10, Reason::kNoShiftJis, Field("", {{0, 0x3094, Unheld::kNoForm}}))})
    reader.records.Add(r);
  const std::string refusals = Said(msg::kCannotRegister, {Sjis("ﾝｱ")}) + Said(msg::kCannotRegister, {""}) +
                               Said(msg::kCannotRegister, {Sjis("ヴぁいおりんヴぁいおりん")}) +
                               Said(msg::kRegFileRefusedLine, {"words.txt", "8", msg::kWhyNotUtf8}) +
                               Said(msg::kRegFileRefusedLine, {"words.txt", "9", msg::kWhyNotShiftJis}) +
                               Said(msg::kCannotRegister, {"U+3094"});
  RegFile duplicate = reader;
  duplicate.duplicates = {Duplicate("あい", "愛", 9)};
  struct {
    const char* name;
    const RegFile& reader;
    Status status;
    int result;
    std::string err;
  } cases[] = {
      {"Read", reader, Status::Ok(), 1, ""},
      {"Duplicate", duplicate, Status::Refused(), 0,
       Said(msg::kRegFileDuplicate, {"words.txt", "9", Sjis("あい"), Sjis("愛")})},
      {"CannotRead", reader, Status::Failed(Err::kRegFileCannotRead), 0,
       Said(msg::kRegFileCannotRead, {"words.txt"})},
      {"Memory", reader, Status::Memory(Err::kNoMemorySetItem, 12), 0, Said(msg::kNoMemorySetItem, {"12"})},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    Host_Get().mode = con::Mode::kDos;
    EXPECT_EQ(Report_WordFile(kHandheldPolicy, c.reader, c.status, "USER.DIC"), c.result) << c.name;
    EXPECT_EQ(console.out, refusals) << c.name;
    EXPECT_EQ(console.err, c.err) << c.name;
    Report_WordFileSummary(kHandheldPolicy, c.reader);
    EXPECT_EQ(console.err, c.err) << c.name << ": no summary on the handheld's console";
  }
}

// On the desktop console every refusal names the file and line and says why,
// with what the reason names; a note on an abbreviation is a warning with
// the one it was likely meant as; the words registered already come in the
// file's order among them, and the last line refuses the file. All of it on
// standard error, each field cut and escaped.
TEST(ReportTest, WordFileOnTheDesktopConsole) {
  RegFile reader;
  reader.files = {"w\x1B.txt"};
  const std::string long_field(60, 'A');
  const LineRecord lines[] = {
      Rec(2, Reason::kKanaFirst, Field("んが"), 0, 0, 2),
      Rec(3, Reason::kNotPosName, Field("固名字")),
      Rec(3, Reason::kNotPosName, Field("姓")),
      Rec(5, Reason::kKanaLong, Field("ながいながいながいながいながいよみ"), 17),
      Rec(6, Reason::kNoShiftJis, Field("すし", {{4, 0x1F363, Unheld::kNoForm}}), 0x1F363),
      Rec(7, Reason::kKanaChar, Field("あ漢"), 0, 2, 2),
      Rec(8, Reason::kWordEmpty, Field("")),
      Rec(9, Reason::kWordLong, Field(long_field)),
      Rec(10, Reason::kEmptyField, Field("\t空\t")),
  };
  for (const LineRecord& r : lines) reader.records.Add(r);
  reader.duplicates = {Duplicate("あい", "愛", 1), Duplicate("あい", "愛\n", 4)};
  reader.refused = 6;
  const std::string file = "w\\x1B.txt";
  const std::string records =
      "marunote: " + file + ":1: あい,愛: already registered, or given earlier in the file\n"
      "marunote: " + file + ":2: no reading begins with ん: んが\n"
      "marunote: " + file + ":3: warning: unknown part of speech 固名字, stored as 無指定 (did you mean 固苗字?)\n"
      "marunote: " + file + ":3: warning: unknown part of speech 姓, stored as 無指定\n"
      "marunote: " + file + ":4: あい,愛\\n: already registered, or given earlier in the file\n"
      "marunote: " + file + ":5: reading of 17 bytes, longer than 16: ながいながいながいながいながいよみ\n"
      "marunote: " + file + ":6: no Shift-JIS form for U+1F363: すしU+1F363\n"
      "marunote: " + file + ":7: no reading holds 漢: あ漢\n"
      "marunote: " + file + ":8: written form without a character\n"
      "marunote: " + file + ":9: written form longer than 16 characters: " + std::string(48, 'A') + "…\n"
      "marunote: " + file + ":10: empty field: \\t空\\t\n";
  struct {
    const char* name;
    Status status;
    int result;
    std::string after;
  } cases[] = {
      {"Refused", Status::Refused(), 0,
       "marunote: " + file + ": 2 already registered, 6 refused; nothing registered\n" +
           Filled(msg::kRegFileMergeHint, {"USER.DIC", file})},
      {"Memory", Status::Memory(Err::kNoMemorySetItem, 12), 0, HostSaid(msg::kNoMemorySetItem, {"12"})},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    Host_Get().mode = con::Mode::kUtf8;
    EXPECT_EQ(Report_WordFile(kDesktopPolicy, reader, c.status, "USER.DIC"), c.result) << c.name;
    EXPECT_EQ(console.out, "") << c.name;
    EXPECT_EQ(console.err, records + c.after) << c.name;
  }
  ConsoleCapture console;
  Host_Get().mode = con::Mode::kUtf8;
  reader.added = 12;
  Report_WordFileSummary(kDesktopPolicy, reader);
  EXPECT_EQ(console.err, "marunote: " + file + ": 12 registered, 6 refused\n");
}

// On the desktop console a line refused whole, of f or of i, says why with
// the file and line on standard error, as every refusal there does.
TEST(ReportTest, LinesRefusedWholeOnTheDesktopConsole) {
  const std::vector<LineRecord> records = {Rec(2, Reason::kNotUtf8, {}),
                                           Rec(3, Reason::kNotUtf16, {}),
                                           Rec(4, Reason::kNotShiftJis, {}),
                                           Rec(5, Reason::kNotEucJp, {}),
                                           Rec(6, Reason::kLineTooLong, {}, 4096)};
  const std::string said =
      "marunote: in.txt:2: not UTF-8 text\n"
      "marunote: in.txt:3: not UTF-16 text\n"
      "marunote: in.txt:4: bytes that are no Shift-JIS text (the file was taken as Shift-JIS)\n"
      "marunote: in.txt:5: bytes that are no EUC-JP text\n"
      "marunote: in.txt:6: line longer than 4096 bytes, more than any word takes\n";
  RegFile reader;
  reader.files = {"in.txt"};
  for (const LineRecord& r : records) reader.records.Add(r);
  Import import;
  import.files = {"in.txt"};
  for (const LineRecord& r : records) import.records.Add(r);
  ConsoleCapture console;
  Host_Get().mode = con::Mode::kUtf8;
  EXPECT_EQ(Report_WordFile(kDesktopPolicy, reader, Status::Ok(), "USER.DIC"), 1);
  EXPECT_EQ(console.err, said);
  console.err.clear();
  EXPECT_EQ(Report_Import(kDesktopPolicy, import, Status::Ok()), 1);
  EXPECT_EQ(console.err, said);
  EXPECT_EQ(console.out, "");
}

// A word typed for a or d: refused with the command's line on the handheld's
// console, with why on the desktop console; a part of speech that is none
// of the 28 is warned of on the desktop console only.
TEST(ReportTest, TypedWordRefusalsAndWarnings) {
  struct {
    const char* name;
    con::Mode mode;
    void (*say)(const Policy&);
    std::string err;
  } cases[] = {
      {"RegisterOnHandheld", con::Mode::kDos,
       [](const Policy& p) { Report_TypedRefusal(p, false, Sjis("ん"), Sjis("ん"), Status::Refused({Reason::kKanaFirst, 0, 0, 2})); },
       Said(msg::kCannotRegister, {Sjis("ん")})},
      {"DeleteOnHandheld", con::Mode::kDos,
       [](const Policy& p) { Report_TypedRefusal(p, true, "x", "x", Status::Refused({Reason::kWordEmpty})); },
       Said(msg::kCannotDelete, {"x"})},
      {"WarningsOnHandheld", con::Mode::kDos,
       [](const Policy& p) {
         Report_TypedPos(p, Sjis("固名字"), Sjis("固名字"), false);
       },
       ""},
      {"RegisterOnDesktop", con::Mode::kUtf8,
       [](const Policy& p) { Report_TypedRefusal(p, false, "んが", Sjis("んが"), Status::Refused({Reason::kKanaFirst, 0, 0, 2})); },
       "marunote: cannot register: no reading begins with ん: んが\n"},
      {"DeleteOnDesktop", con::Mode::kUtf8,
       [](const Policy& p) { Report_TypedRefusal(p, true, "寿司🍣", Sjis("寿司"), Status::Refused({Reason::kNoShiftJis, 0x1F363})); },
       "marunote: cannot delete: no Shift-JIS form for U+1F363: 寿司🍣\n"},
      {"EmptyOnDesktop", con::Mode::kUtf8,
       [](const Policy& p) { Report_TypedRefusal(p, false, "", "", Status::Refused({Reason::kKanaEmpty})); },
       "marunote: cannot register: reading without a character\n"},
      {"NoUtf8OnDesktop", con::Mode::kUtf8,
       [](const Policy& p) { Report_TypedRefusal(p, false, "\xFF", "\xFF", Status::Refused({Reason::kNotUtf8})); },
       "marunote: cannot register: not UTF-8 text: \\xFF\n"},
      {"WarningsOnDesktop", con::Mode::kUtf8,
       [](const Policy& p) {
         Report_TypedPos(p, "動カ5", Sjis("動カ5"), false);
         Report_TypedPos(p, "苗字", Sjis("苗字"), true);
       },
       "marunote: warning: unknown part of speech 動カ5, stored as 無指定 (did you mean 動カ５?)\n"
       "marunote: warning: unknown part of speech 苗字, taken as 無指定 (did you mean 固苗字?)\n"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    Host_Get().mode = c.mode;
    c.say(c.mode == con::Mode::kUtf8 ? kDesktopPolicy : kHandheldPolicy);
    EXPECT_EQ(console.out, "") << c.name;
    EXPECT_EQ(console.err, c.err) << c.name;
  }
}

TEST(ReportTest, ImportSummaryLine) {
  FakeFileSystem fs;
  FileSystemScope files(fs);
  const std::string bytes = "あい\t愛\t名詞\nいぬ\t犬\t名詞\nx\n";
  fs.files["IN.TXT"].assign(bytes.begin(), bytes.end());
  std::unique_ptr<UWS> set = UWS_New();
  Add(*set, Sjis("ｱｲ"), Sjis("愛"), 0x8002);
  std::unique_ptr<Import> import;
  ASSERT_TRUE(Import_New("IN.TXT", import).ok());
  ASSERT_TRUE(Import_Read(*import, *set).ok());
  ConsoleCapture console;
  Report_ImportSummary(*import, &msg::kImportDryRun, false);
  const std::string counts = Said(msg::kImportSummary, {"IN.TXT", "1", "1", "0", "1"});
  EXPECT_EQ(console.err, counts + Said(msg::kImportDryRun) + Said(msg::kImportSummaryEnd));
  // With the comments that no word keeps, and the format and encoding found.
  console.err.clear();
  import->comments_lost = 3;
  Report_ImportSummary(*import, nullptr, true);
  EXPECT_EQ(console.err, counts + Said(msg::kImportCommentsLost, {"3"}) +
                             Said(msg::kImportFound, {msg::kFormatTsv, msg::kEncodingUtf8}) +
                             Said(msg::kImportSummaryEnd));
}

}  // namespace
