#include "host/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <span>

#include "host/file.h"

bool ByteSource::Start() {
  // A file that cannot seek (a pipe, standard input) is read once; any
  // other failure of the seek is one of the file.
  if (!input_) {
    const FileResult at = File_Seek(handle_, kSeekCur, 0);
    start_ = at.ok() ? at.value : -1;
    if (!at.ok() && at.error != ESPIPE) {
      error_ = at.error;
      return false;
    }
  }
  return Fill() || state_ != State::kFailed;
}

bool ByteSource::ReadAgain() {
  const FileResult at = File_Seek(handle_, kSeekSet, start_);
  if (!at.ok() || at.value != start_) {
    error_ = at.error;
    return false;
  }
  state_ = State::kMore;
  at_ = len_ = 0;
  return true;
}

std::optional<std::size_t> ByteSource::Left() {
  if (!CanReadAgain() || replaying_) return std::nullopt;
  const FileResult at = File_Seek(handle_, kSeekCur, 0);
  if (!at.ok()) return std::nullopt;
  const FileResult end = File_Seek(handle_, kSeekEnd, 0);
  const FileResult back = File_Seek(handle_, kSeekSet, at.value);
  if (!back.ok() || back.value != at.value) {
    error_ = back.error;
    state_ = State::kFailed;
    return std::nullopt;
  }
  if (!end.ok() || end.value < at.value) return std::nullopt;
  return static_cast<std::size_t>(end.value - at.value) + (len_ - at_);
}

bool ByteSource::Fill() {
  if (replaying_) {
    // What was kept has been read once more: on with the file.
    replaying_ = false;
    std::vector<std::uint8_t>().swap(kept_);
    data_ = block_;
    at_ = len_ = 0;
  }
  if (state_ != State::kMore) return false;
  if (keeping_ && kept_.size() >= kMaxKeptBytes) return false;
  const long n = ReadBlock();
  data_ = block_;
  at_ = 0;
  len_ = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (n <= 0) state_ = n < 0 ? State::kFailed : State::kEnd;
  if (keeping_) kept_.insert(kept_.end(), block_, block_ + len_);
  return n > 0;
}

long ByteSource::ReadBlock() {
  if (!input_) {
    const FileResult read = File_Read(handle_, std::span(block_));
    if (!read.ok()) error_ = read.error;
    return read.ok() ? read.value : -1;
  }
  // Standard input gives what one read has (a pipe, a line of a terminal):
  // read on until the block is full, so a pipe is judged by a whole block.
  std::size_t got = 0;
  while (got < sizeof block_) {
    const long n = input_->Read(std::span(block_).subspan(got));
    if (n < 0 && got == 0) return -1;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

void ByteSource::Keep() {
  keeping_ = true;
  kept_.assign(data_ + at_, data_ + len_);
}

void ByteSource::Rewind() {
  keeping_ = false;
  replaying_ = true;
  data_ = kept_.data();
  at_ = 0;
  len_ = kept_.size();
}

std::span<const std::uint8_t> PeekSource::Peek(std::size_t count) {
  while (peeked_.size() < count && !ended_) {
    const std::size_t had = peeked_.size();
    peeked_.resize(count);
    const long n = from_.Read(std::span(peeked_).subspan(had));
    peeked_.resize(had + static_cast<std::size_t>(std::max(n, 0L)));
    if (n <= 0) {
      ended_ = true;
      failed_ = n < 0;
    }
  }
  return std::span<const std::uint8_t>(peeked_).first(std::min(count, peeked_.size()));
}

long PeekSource::Read(std::span<std::uint8_t> buf) {
  if (at_ < peeked_.size()) {
    const std::size_t n = std::min(buf.size(), peeked_.size() - at_);
    std::copy_n(peeked_.begin() + static_cast<long>(at_), n, buf.begin());
    at_ += n;
    return static_cast<long>(n);
  }
  if (ended_) return failed_ ? -1 : 0;
  return from_.Read(buf);
}
