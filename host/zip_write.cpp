/*
 * Builds a one-entry zip in memory: libarchive passes its output to Append, which collects it in
 * the string that is returned. A failure at any step gives no value, and the two deleters free the
 * handles on each way out.
 */
#include "host/zip_write.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "host/zip_source.h"

namespace {

// Returning `n` tells libarchive that the whole block was taken.
la_ssize_t Append(archive*, void* data, const void* buf, size_t n) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buf), n);
  return static_cast<la_ssize_t>(n);
}

struct ArchiveFree {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

}  // namespace

std::optional<std::string> Export_GboardZip(std::string_view text, std::time_t now) {
  std::string zip;
  // Declared after `zip`, so destroyed before it: freeing an archive that was not closed can still
  // call Append.
  std::unique_ptr<archive, ArchiveFree> a(archive_write_new());
  std::unique_ptr<archive_entry, EntryFree> e(archive_entry_new());
  if (!a || !e) return std::nullopt;
  // No padding of the last block: the zip is exactly its bytes.
  if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
      archive_write_zip_set_compression_deflate(a.get()) != ARCHIVE_OK ||
      archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
      archive_write_open(a.get(), &zip, nullptr, Append, nullptr) != ARCHIVE_OK)
    return std::nullopt;
  const std::string name(kGboardZipEntry);
  archive_entry_set_pathname(e.get(), name.c_str());
  archive_entry_set_filetype(e.get(), AE_IFREG);
  archive_entry_set_perm(e.get(), 0644);
  archive_entry_set_size(e.get(), static_cast<la_int64_t>(text.size()));
  archive_entry_set_mtime(e.get(), now, 0);
  if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK ||
      archive_write_data(a.get(), text.data(), text.size()) != static_cast<la_ssize_t>(text.size()) ||
      archive_write_close(a.get()) != ARCHIVE_OK)
    return std::nullopt;
  // Complete only after the close above, which writes the zip's central directory behind the
  // entry.
  return zip;
}
