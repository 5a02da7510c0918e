// The refused and noted lines of an import, kept until the command says
// them: an import of a file of thousands of refused lines keeps a record of
// each. A LineRecord holds two containers of its own (its field's text and
// unheld characters) and a vector of them keeps room for twice as many, so
// the records are packed one after the other into one buffer instead, each
// a few bytes beside its field's text, and read back as LineRecords in the
// order they came.
#pragma once

#include <cstddef>
#include <string>

#include "wordset/regfile.h"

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

   private:
    void Unpack();

    const std::string* packed_;
    std::size_t at_, next_ = 0;
    LineRecord record_;
  };
  Iterator begin() const { return {packed_, 0}; }
  Iterator end() const { return {packed_, packed_.size()}; }

 private:
  void Put(Origin origin, const Refusal& refusal, std::string_view text, std::size_t unheld);
  void PutUnheld(const Unheld& u, std::size_t begin);

  std::string packed_;
  std::size_t count_ = 0;
};
