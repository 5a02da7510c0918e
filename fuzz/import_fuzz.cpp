// An import file of any bytes through Import_Read (command i's reader: a
// zip's dictionary.txt, Gboard's export as it comes, through libarchive; the
// encodings, EUC-JP among them, the format detection, the line parsers of
// every format: word list, ATOK, Kotoeri, Gboard, TSV, SKK and the word
// file) into a word set that already holds a word, on a disk held in
// memory. The read ends by itself with 1 or 0 and no file left open; it
// finds the format and encoding that detection finds; every word taken in
// is in its stored form with one of the 28 codes, the counts add up, the
// notes of SKK entries come from SKK files only; a word file gives what
// command f registers of it. Then the set is exported in every desktop
// format but SKK's (whose programs, for a / or ; of a written form, i
// passes over), Gboard's zip among them, and each export imports into an
// empty set as exactly the same words, with nothing refused, passed over
// or counted twice.
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "app/report.h"
#include "fuzz/fuzz_support.h"
#include "host/console_capture.h"
#include "host/utf8.h"
#include "host/zip_source.h"
#include "word/pos.h"
#include "word/text.h"
#include "wordset/import.h"
#include "wordset/interchange.h"
#include "wordset/regfile.h"
#include "wordset/regfile_testing.h"
#include "word/text_testing.h"

namespace {

using Key = std::tuple<std::string, std::string, std::uint16_t>;

std::vector<Key> Keys(const UWS& set) {
  std::vector<Key> keys;
  for (const UWView& uw : UWS_AllWords(set)) keys.emplace_back(uw.Kana, uw.Word, uw.Code);
  return keys;
}

bool KnownCode(std::uint16_t code) {
  for (const PosEntry& e : PosTable)
    if (e.code == code) return true;
  return false;
}

// Reads `bytes` as an import file into `set`, and says what command i says
// of it.
int Read(MemFileSystem& fs, const std::string& bytes, UWS& set, std::unique_ptr<Import>& import) {
  fs.files["in.txt"].assign(bytes.begin(), bytes.end());
  FUZZ_CHECK(Import_New("in.txt", import).ok());
  int r = Report_Import(kHandheldPolicy, *import, Import_Read(*import, set));
  FUZZ_CHECK(r == 0 || r == 1);
  FUZZ_CHECK(fs.OpenCount() == 0);
  return r;
}

// The format and encoding that i finds in the file in.txt, or in the
// dictionary.txt of a zip.
ImportKind Kind() {
  FileHandle file(File_Open("in.txt", kFileRead));
  bool is_zip = false;
  FUZZ_CHECK(Zip_Is(file.get(), is_zip).ok());
  std::unique_ptr<ZipEntry> zip;
  if (is_zip) FUZZ_CHECK(Zip_OpenEntry(file.get(), kGboardZipEntry, zip).ok());
  const LineRule first = Import_Format(ImportFormat::kTsv).lines;
  TextReader text = zip ? TextReader(*zip, first) : TextReader(file.get(), first);
  ImportKind kind;
  FUZZ_CHECK(text.Start() && Import_Detect(text, kind) == ReadResult::kLine);
  return kind;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemFileSystem fs;
  UseFileSystem use(&fs);
  ConsoleCapture console;

  std::unique_ptr<UWS> set = UWS_New();
  std::unique_ptr<UW> ai = UW_New();
  FUZZ_CHECK(set && ai && UW_SetKana(*ai, "AI") && UW_SetWord(*ai, "ai"));
  FUZZ_CHECK(UWS_AddItem(*set, *ai));

  std::unique_ptr<Import> import;
  if (!Read(fs, std::string(reinterpret_cast<const char*>(data), size), *set, import)) {
    FUZZ_CHECK(!console.err.empty());  // a failed read says why
    return 0;
  }
  FUZZ_CHECK(import->added == UWS_GetCount(*set) - 1);
  FUZZ_CHECK(import->added >= 0 && import->registered >= 0 && import->refused >= 0 &&
             import->passed_over >= 0);
  FUZZ_CHECK(import->comments_lost >= 0 && import->comments_lost <= import->added);
  const ImportKind kind = Kind();
  FUZZ_CHECK(import->kinds.size() == 1 && import->kinds[0].format == kind.format &&
             import->kinds[0].encoding == kind.encoding);
  const bool jis_file = kind.encoding == TextEncoding::kEucJp || kind.set == JisSet::kJis2004;
  for (const LineRecord& r : import->records) {
    if (r.refusal.reason == Reason::kOkuriAri || r.refusal.reason == Reason::kLispCandidate ||
        r.refusal.reason == Reason::kSkkAffix || r.refusal.reason == Reason::kAfterLastSlash)
      FUZZ_CHECK(kind.format == ImportFormat::kSkk);
    if (r.refusal.reason == Reason::kNotJis0208) FUZZ_CHECK(jis_file);
  }
  for (const UWView& uw : UWS_AllWords(*set)) {
    FUZZ_CHECK(!uw.Kana.empty());
    FUZZ_CHECK(Kana_ToStored(uw.Kana) == uw.Kana);
    FUZZ_CHECK(uw.Word.size() >= 2 && uw.Word.size() <= kMaxWordBytes && uw.Word.size() % 2 == 0);
    for (std::size_t i = 0; i < uw.Word.size(); i += 2)
      FUZZ_CHECK(IsLeadByte(static_cast<std::uint8_t>(uw.Word[i])));
    // An EUC file holds no code of the notation (host/utf8.h): none of its
    // words shows as one.
    if (jis_file) {
      const std::string shown = Sjis_ToUtf8(Word_ToDisplay(uw.Word));
      for (std::size_t at = 0; at < shown.size();) {
        std::uint32_t cp = 0;
        const int n = Utf8_CharAt(std::string_view(shown).substr(at), cp);
        FUZZ_CHECK(n > 0 && cp < kCodeNotationBase);
        at += static_cast<std::size_t>(n);
      }
    }
    FUZZ_CHECK(KnownCode(uw.Code));
  }

  // A word file gives the words that command f registers of it, on the
  // console that takes files as i does, wherever f registers them (not one
  // that i read from a zip, whose bytes f reads as they are).
  if (kind.format == ImportFormat::kWordFile && !Zip_Begins(std::span(data, size))) {
    HostScope scope;
    scope->mode = con::Mode::kUtf8;
    std::unique_ptr<UWS> by_f = UWS_New();
    std::unique_ptr<RegFile> reader;
    FUZZ_CHECK(by_f && UWS_AddItem(*by_f, *ai) && RegFile_New("in.txt", reader).ok());
    if (RegFile_Read(*reader, *by_f).ok()) FUZZ_CHECK(Keys(*by_f) == Keys(*set));
  }

  for (ExportFormat format : {ExportFormat::kTsv, ExportFormat::kWordList, ExportFormat::kAtok, ExportFormat::kKotoeri,
                              ExportFormat::kGboard, ExportFormat::kGboardZip, ExportFormat::kWordFile}) {
    std::string exported;
    FUZZ_CHECK(Export_Text(format, *set, "fuzz.dic", 0, exported).ok());
    std::vector<Key> expected = Keys(*set);
    std::unique_ptr<UWS> back = UWS_New();
    FUZZ_CHECK(back);
    std::unique_ptr<Import> again;
    console.err.clear();
    FUZZ_CHECK(Read(fs, exported, *back, again) == 1);
    FUZZ_CHECK(console.err.empty());
    FUZZ_CHECK(again->refused == 0 && again->passed_over == 0 && again->registered == 0);
    FUZZ_CHECK(Keys(*back) == expected);
  }
  return 0;
}
