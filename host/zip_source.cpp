/*
 * Finds one named regular file in a zip and gives out its unpacked bytes as a stream. Opening
 * walks the entry headers in file order until the name matches and leaves libarchive at that
 * entry's data, which later Read calls unpack. libarchive pulls the raw zip through a callback,
 * from a handle or a source, whose state the entry owns. A read error noted there wins over
 * libarchive's own message when a failure is reported.
 */
#include "host/zip_source.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cerrno>
#include <string>

#include "host/file.h"

struct ZipEntry::Input {
  int handle = -1;
  con::Source* source = nullptr;  // instead of the handle: standard input
  int error = 0;        // why the file's last read failed
  bool failed = false;  // a read failed
  // Lent to libarchive by pointer, so it has to outlive the callback that fills it.
  std::array<std::uint8_t, 8192> block;
};

namespace {

constexpr std::uint8_t kLocalHeader[] = {'P', 'K', 3, 4};
static_assert(sizeof kLocalHeader == kZipSignatureBytes);

la_ssize_t ReadBlock(archive* a, void* data, const void** buf) {
  auto& in = *static_cast<ZipEntry::Input*>(data);
  const FileResult read =
      in.source ? FileResult::Of(in.source->Read(in.block)) : File_Read(in.handle, std::span(in.block));
  if (!read.ok() || read.value < 0) {
    in.error = read.error;
    in.failed = true;
    archive_set_error(a, read.error, "cannot read");
    return -1;
  }
  *buf = in.block.data();
  return read.value;
}

// A name that would lead out of the zip's folder: absolute, a drive, a
// backslash (a DOS path) or a step up.
bool LeadsOut(std::string_view name) {
  // An empty name counts as leading out too, which also covers an entry whose path libarchive
  // cannot give.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      (name.size() > 1 && name[1] == ':'))
    return true;
  // Compares whole parts between slashes: "a/../b" gives "a", then "..", and is refused, while
  // "a..b" passes. The last part is checked as well, as in "a/..".
  for (std::size_t at = 0; at <= name.size();) {
    std::size_t end = name.find('/', at);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(at, end - at) == "..") return true;
    at = end + 1;
  }
  return false;
}

Status Failed(Err code, std::string_view detail, long number = 0) {
  Status st = Status::Failed(code, number);
  st.detail = detail;
  return st;
}

// The failure of a zip that libarchive cannot read, in its words.
Status Broken(archive* a, const ZipEntry::Input& in) {
  if (in.failed) return File_FailedWith(Err::kImportCannotRead, in.error);
  const char* said = archive_error_string(a);
  return Failed(Err::kImportZipBroken, said ? said : "");
}

}  // namespace

// The body runs before the members are destroyed, so input_ is still there while libarchive
// closes.
ZipEntry::~ZipEntry() {
  if (archive_) archive_read_free(archive_);
}

Status Zip_Is(int handle, bool& is_zip) {
  is_zip = false;
  const FileResult at = File_Seek(handle, kSeekCur, 0);
  // A pipe is answered as no zip before a byte is taken from it, so its text is still whole for
  // the caller.
  if (!at.ok()) return at.error == ESPIPE ? Status::Ok() : File_FailedWith(Err::kImportCannotRead, at.error);
  std::uint8_t first[sizeof kLocalHeader];
  const FileResult read = File_Read(handle, std::span(first));
  if (!read.ok()) return File_FailedWith(Err::kImportCannotRead, read.error);
  const FileResult back = File_Seek(handle, kSeekSet, at.value);
  if (!back.ok()) return File_FailedWith(Err::kImportCannotRead, back.error);
  // A file shorter than the signature gives a shorter span, which is no zip rather than a failure.
  is_zip = Zip_Begins(std::span(first).first(static_cast<std::size_t>(read.value)));
  return Status::Ok();
}

bool Zip_Begins(std::span<const std::uint8_t> first) {
  return first.size() >= sizeof kLocalHeader &&
         std::equal(std::begin(kLocalHeader), std::end(kLocalHeader), first.begin());
}

Status Zip_OpenEntry(int handle, std::string_view name, std::unique_ptr<ZipEntry>& entry) {
  return ZipEntry::Open(handle, nullptr, name, entry);
}

Status Zip_OpenEntry(con::Source& source, std::string_view name, std::unique_ptr<ZipEntry>& entry) {
  return ZipEntry::Open(-1, &source, name, entry);
}

Status ZipEntry::Open(int handle, con::Source* source, std::string_view name, std::unique_ptr<ZipEntry>& entry) {
  std::unique_ptr<ZipEntry> zip(new (std::nothrow) ZipEntry());
  if (!zip) return Status::Memory(Err::kNoMemoryImport);
  // On the heap, so that the address given to libarchive holds when the entry's ownership moves to
  // the caller.
  zip->input_.reset(new (std::nothrow) ZipEntry::Input());
  zip->archive_ = archive_read_new();
  if (!zip->input_ || !zip->archive_) return Status::Memory(Err::kNoMemoryImport);
  archive* a = zip->archive_;
  zip->input_->handle = handle;
  zip->input_->source = source;
  // The streaming reader reads the entries in the file's order and keeps
  // none of the zip's directory: what it holds after the entry costs
  // nothing.
  if (archive_read_support_format_zip_streamable(a) != ARCHIVE_OK ||
      archive_read_open(a, zip->input_.get(), nullptr, ReadBlock, nullptr) != ARCHIVE_OK)
    return Broken(a, *zip->input_);
  for (int n = 0;; ++n) {
    archive_entry* e = nullptr;
    const int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_EOF) return Failed(Err::kImportZipNoEntry, name);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return Broken(a, *zip->input_);
    // Checked after the end of the zip: the 64th entry (n = 63) may still match, and a 65th header
    // is refused whatever its name.
    if (n >= kMaxZipEntries) return Status::Failed(Err::kImportZipTooManyEntries, kMaxZipEntries);
    const char* path = archive_entry_pathname(e);
    const std::string_view entry_name = path ? path : "";
    if (LeadsOut(entry_name)) return Failed(Err::kImportZipPathOut, entry_name);
    if (entry_name != name) continue;
    if (archive_entry_filetype(e) != AE_IFREG) return Failed(Err::kImportZipNoEntry, name);
    if (archive_entry_is_encrypted(e)) return Failed(Err::kImportZipEncrypted, name);
    // Refuses early when the header tells the size; a streamed zip may leave it unset, so Read
    // counts the bytes as well.
    if (archive_entry_size_is_set(e) && archive_entry_size(e) > kMaxZipEntryBytes)
      return Failed(Err::kImportZipTooLarge, name, kMaxZipEntryBytes);
    zip->name_ = entry_name;
    entry = std::move(zip);
    return Status::Ok();
  }
}

long ZipEntry::Read(std::span<std::uint8_t> buf) {
  // A failure is final: later calls answer -1 without touching libarchive again.
  if (!failure_.ok()) return -1;
  // One byte more than the entry may hold tells that it holds more.
  const std::size_t room = static_cast<std::size_t>(kMaxZipEntryBytes - unpacked_ + 1);
  // With all 8388608 bytes unpacked, room is 1: a result of 0 is the proper end, and one more byte
  // makes the entry too large.
  const la_ssize_t n = archive_read_data(archive_, buf.data(), std::min(buf.size(), room));
  if (n < 0) {
    failure_ = Broken(archive_, *input_);
    return -1;
  }
  unpacked_ += n;
  if (unpacked_ > kMaxZipEntryBytes) {
    failure_ = Failed(Err::kImportZipTooLarge, name_, kMaxZipEntryBytes);
    return -1;
  }
  return static_cast<long>(n);
}
