// The one text file of a zip, read as a stream: Gboard exports its user
// dictionary as a zip that holds dictionary.txt, and the import reads that
// file from the zip as it reads any text file (host/text_reader.h takes
// this source as it takes standard input). The zip is read through
// libarchive's streaming zip reader, from a file-layer handle, and never
// put on disk. Memory stays bounded whatever the zip holds: only the
// entries before the one wanted are looked at, at most kMaxZipEntries of
// them, and no more than kMaxZipEntryBytes of the entry are unpacked, so a
// zip bomb costs what a text file of that size does. A name that is a path
// out of the zip, an encrypted entry, a second entry of the wanted name or
// a zip that cannot be read is refused with its own failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/console.h"
#include "host/status.h"

// The entries a zip may hold before the wanted one; and the bytes the
// wanted one may unpack to: far more than the words any dictionary (or a
// set of kMaxWords words) takes as lines of Gboard's file.
inline constexpr int kMaxZipEntries = 64;
inline constexpr long kMaxZipEntryBytes = 8L * 1024 * 1024;

// The name of Gboard's file in its zip.
inline constexpr std::string_view kGboardZipEntry = "dictionary.txt";

struct archive;

class ZipEntry final : public con::Source {
 public:
  ZipEntry(const ZipEntry&) = delete;
  ZipEntry& operator=(const ZipEntry&) = delete;
  ~ZipEntry() override;

  // The unpacked bytes: the count, 0 at the end of the entry, -1 when the
  // zip cannot be read on (Failure says why).
  long Read(std::span<std::uint8_t> buf) override;
  // Why Read answered -1; Ok before.
  const Status& Failure() const { return failure_; }

  struct Input;  // what libarchive's callbacks read from

 private:
  // The zip read from the file-layer handle `handle`, or from `source`
  // where it is not null.
  static Status Open(int handle, con::Source* source, std::string_view name, std::unique_ptr<ZipEntry>& entry);
  friend Status Zip_OpenEntry(int handle, std::string_view name, std::unique_ptr<ZipEntry>& entry);
  friend Status Zip_OpenEntry(con::Source& source, std::string_view name, std::unique_ptr<ZipEntry>& entry);
  ZipEntry() = default;

  archive* archive_ = nullptr;
  std::unique_ptr<Input> input_;
  std::string name_;  // of the entry, for its failure
  long unpacked_ = 0;
  Status failure_;
};

// Whether the file of `handle`, a file-layer handle open for reading at
// its start, begins as a zip does (a local file header), into `is_zip`;
// it is left at its start. A file that cannot seek (a pipe) is read as
// text. Ok, or the failure of the read or seek (kImportCannotRead).
Status Zip_Is(int handle, bool& is_zip);

// The entry `name` of the zip of `handle` (at its start; it stays the
// caller's to close), ready to be read: Ok, or the zip's failure
// (kImportZip... with the entry's name in the detail where it has one).
Status Zip_OpenEntry(int handle, std::string_view name, std::unique_ptr<ZipEntry>& entry);
// The same of the zip that `source` gives from its start (standard input,
// which cannot seek); `source` must outlive the entry.
Status Zip_OpenEntry(con::Source& source, std::string_view name, std::unique_ptr<ZipEntry>& entry);

// Whether `first`, the first bytes of a file (kZipSignatureBytes of them
// are enough), begin as a zip does: a local file header.
inline constexpr std::size_t kZipSignatureBytes = 4;
bool Zip_Begins(std::span<const std::uint8_t> first);
