// The refused and noted lines of f and i, kept until the command says
// them: a file of thousands of refused lines keeps a record of each. A LineRecord holds two containers of its own (its field's text and
// unheld characters) and a vector of them keeps room for twice as many, so
// the records are packed one after the other into one buffer instead, each
// a few bytes beside its field's text, and read back as LineRecords in the
// order they came.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/status.h"
#include "host/text_reader.h"

// A field of a line as the file has it: its Shift-JIS text, and the
// characters that text does not hold as themselves, placed in it.
struct FileField {
  std::string text;
  std::vector<Unheld> unheld;
};

FileField FileField_Of(const TextPart& part);

// Where a word or a refusal came from: its line of the reader's file, from
// 1 (0 for a word typed for command a or d), and which of the reader's
// files that is, from 0.
struct Origin {
  int line = 0;
  int file = 0;

  // The files are read in order, each from its first line.
  bool operator<=(const Origin& o) const { return file < o.file || (file == o.file && line <= o.line); }
};

// A refused or noted field, and where it came from: the refusal as the
// rule decided it, its place in `field`.
struct LineRecord {
  Origin origin;
  Refusal refusal;
  FileField field;
};

class LineRecords {
 public:
  // The refusal of `field`, where it came from, after the others.
  void Add(Origin origin, const Refusal& refusal, const TextPart& field);
  void Add(const LineRecord& record);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() {
    packed_.clear();
    count_ = 0;
  }

  // Reads the records in their order, each unpacked into the iterator.
  class Iterator {
   public:
    Iterator(const std::string& packed, std::size_t at) : packed_(&packed), at_(at) { Unpack(); }
    const LineRecord& operator*() const { return record_; }
    const LineRecord* operator->() const { return &record_; }
    Iterator& operator++() {
      at_ = next_;
      Unpack();
      return *this;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }
    // Where the record after this one begins in the packed bytes.
    std::size_t next() const { return next_; }

   private:
    void Unpack();

    const std::string* packed_;
    std::size_t at_, next_ = 0;
    LineRecord record_;
  };
  Iterator begin() const { return {packed_, 0}; }
  Iterator end() const { return {packed_, packed_.size()}; }

  // Removes the records that came after `at`; answers how many of them
  // refused their line or field (rather than noting it).
  int RemoveAfter(Origin at);

 private:
  void Put(Origin origin, const Refusal& refusal, std::string_view text, std::size_t unheld);
  void PutUnheld(const Unheld& u, std::size_t begin);

  std::string packed_;
  std::size_t count_ = 0;
};
