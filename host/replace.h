// The replacement of one file by a new one, as a lock file is committed:
// begun beside the file it replaces, written, then put in its place in one
// step, or rolled back by its destructor. At every instant the name holds
// the old file or the new one, and once Commit says so, the new one is on
// the medium, on a FAT card as on any other file system.
//
// The new file is made in the folder of the file it replaces, held open
// from the start, under a name no other command can have: "MN" and six
// random hexadecimal digits, ".TMP", a valid upper-case 8.3 name that
// takes one directory entry on FAT. Its owner holds a lock on it from the
// moment it is made until it is renamed into place or removed, and proves
// that the name is still its own once it holds the lock, so that a command
// clearing away what a stopped one left never removes a file that is being
// written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/file.h"
#include "host/status.h"

class Replacement {
 public:
  Replacement() = default;
  ~Replacement();  // rolls back what was not committed
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Finds the file `path` names and opens its folder: through symbolic links
  // at every part of the path, which stay, but not through a link that
  // another user owns in a folder that others may write and that is not
  // theirs (kDictForeignLink), as the kernel refuses in sticky folders: such
  // a link may have been put there to make the write go elsewhere. Removes
  // what stopped writers left in the folder (files of the new file's form,
  // of this user, that no running command holds and that are empty or begin
  // with `signature`), then makes the new file and locks it.
  Status Begin(const std::string& path, std::span<const std::uint8_t> signature);

  // The new file, open for writing.
  int handle() const { return file_.get(); }
  // Writes all of `bytes`.
  Status Write(std::span<const std::uint8_t> bytes);
  // Copies `size` bytes of the file open as `from`, from `offset` on, in
  // blocks: a file of any size costs no more memory than one block.
  Status CopyFrom(int from, long offset, long size);
  // Gives the new file everything else the file open as `from` carries: its
  // mode, owner and group (`like`), its extended attributes and access
  // control list, and on FAT its DOS attributes. kDictCannotKeepOwner or
  // kDictCannotKeepAttributes (naming the attribute) when one cannot be
  // kept.
  Status KeepAll(int from, const FileStatus& like);

  // Flushes the new file: all of it is on the disk before it is put in place.
  Status Flush();
  // Puts the flushed new file in place of `old`, the file that was
  // read and locked: by trading names with what is there and making sure
  // that what came out is `old` (put back, and kDictChanged, when it is
  // not), or, on a file system that cannot trade names, by a rename after a
  // last look. With none, puts it where no file is (a file that has come to
  // be there meanwhile is left, and the write fails). Then flushes the new
  // file again, which writes its directory entry on FAT, and its folder.
  // `held`, the handle that read `old`, is closed once the new file is in
  // place and before the flushes: FAT frees the old file's clusters when its
  // last handle goes, and only a flush after that writes them free.
  Status Commit(const FileStatus* old, FileHandle* held);

  // Whether `name` has the form of a file a write makes on its way (this
  // program's form or the one it had before).
  static bool IsTemporaryName(std::string_view name);

 private:
  Status OpenFolder(const std::string& path);
  void RemoveLeftovers(std::span<const std::uint8_t> signature);
  Status Create();
  Status PutInPlace(const FileStatus* old);
  void RollBack();
  std::string FolderShown() const;

  FileHandle folder_;       // the folder of the file replaced
  FileHandle file_;         // the new file, locked
  std::string folder_path_; // as the user named it, for messages
  std::string name_;        // of the file replaced, in `folder_`
  std::string temp_;        // of the new file, in `folder_`
  bool committed_ = false;
};
