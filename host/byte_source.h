// The bytes of a file of the file layer, or of standard input, in blocks:
// the buffered input below the reader of lines (host/text_reader.h), as
// Lua's ZIO is below its lexer. It reads a block at a time, so memory does
// not grow with the file; it keeps what it reads from a point on, up to
// kMaxKeptBytes, so that a reader that had to look at a file's first lines
// to know how to read it can read them again (Rewind); and a file that can
// seek can be read once more from its start, for a judgement of all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/console.h"

// What a source keeps at most for a rewind; reading stops there (as at the
// end) until it comes.
inline constexpr std::size_t kMaxKeptBytes = 64 * 1024;

class ByteSource {
 public:
  // `handle` is a file-layer handle open for reading, at the start of the
  // file; it stays the caller's to close.
  explicit ByteSource(int handle) : handle_(handle) {}
  // Standard input, which cannot be read twice.
  explicit ByteSource(con::Source& input) : input_(&input) {}
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // Reads the first block; false when the file cannot be read (a read, or a
  // seek of a file that can seek, fails).
  bool Start();
  // Whether the file can be read again from its start (not a pipe).
  bool CanReadAgain() const { return start_ >= 0; }
  // Back to the start of the file, to read it once more; false when the
  // seek fails.
  bool ReadAgain();
  // How many bytes are still to come, for a file that can be read again:
  // those of the block not yet taken and those of the file after it. None
  // where that cannot be told; a seek back that fails is a failed read.
  std::optional<std::size_t> Left();

  // The bytes of the block not yet taken; the next block when none are
  // left; empty at the end of the file or after a read error.
  std::string_view Pending() {
    if (at_ == len_) Fill();
    return {reinterpret_cast<const char*>(data_) + at_, len_ - at_};
  }
  void Take(std::size_t n) { at_ += n; }
  // The next byte, taken or left to come; none at the end or on an error.
  std::optional<std::uint8_t> Next() {
    if (at_ == len_ && !Fill()) return std::nullopt;
    return data_[at_++];
  }
  std::optional<std::uint8_t> Peek() {
    if (at_ == len_ && !Fill()) return std::nullopt;
    return data_[at_];
  }
  // Whether a read failed: what ended the bytes was no end of the file.
  bool Failed() const { return state_ == State::kFailed; }
  // The system's reason (an errno value) for the read or seek of the file
  // that failed last; 0 when none has, or for standard input.
  int ReadError() const { return error_; }

  // Keeps what is read from here on, until Rewind.
  void Keep();
  // Back to where Keep was called; what was kept comes from memory.
  void Rewind();

 private:
  enum class State : std::uint8_t { kMore, kEnd, kFailed };
  // Refills the block; false at the end of the file, on an error, or where
  // all that may be kept is kept.
  bool Fill();
  // As much as the block holds, as File_Read reads it: the count, or -1
  // (its reason kept).
  long ReadBlock();

  int handle_ = -1;
  con::Source* input_ = nullptr;  // instead of the handle
  long start_ = -1;               // where the file began, for a file that can seek
  int error_ = 0;                 // why the file's last failed read or seek failed
  std::uint8_t block_[8192] = {};
  const std::uint8_t* data_ = block_;  // the block, or the bytes kept for a rewind
  std::size_t at_ = 0, len_ = 0;       // at_ <= len_, the bytes at data_
  State state_ = State::kMore;
  // The bytes read since Keep, while a rewind may come; once it came, those
  // not yet read again.
  std::vector<std::uint8_t> kept_;
  bool keeping_ = false, replaying_ = false;
};

// A source of bytes (standard input) whose first bytes are looked at
// before it is read: to tell a zip or a user dictionary from text on a pipe,
// which cannot seek back. What Peek took comes first again from Read.
class PeekSource final : public con::Source {
 public:
  explicit PeekSource(con::Source& from) : from_(from) {}
  PeekSource(const PeekSource&) = delete;
  PeekSource& operator=(const PeekSource&) = delete;

  // Before the first Read: reads on until the first `count` bytes are
  // here, or the input ended or failed; the bytes here, fewer at its end.
  std::span<const std::uint8_t> Peek(std::size_t count);
  // The peeked bytes not yet read, then the rest of the input.
  long Read(std::span<std::uint8_t> buf) override;

 private:
  con::Source& from_;
  std::vector<std::uint8_t> peeked_;
  std::size_t at_ = 0;     // of peeked_, read already
  bool ended_ = false;     // the input gave its end, or failed (then Read answers -1)
  bool failed_ = false;
};
