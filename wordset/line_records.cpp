// A packed record: its line and file, the refusal's reason, number and the
// place of what it names, the field's length and its count of unheld
// characters (fixed widths, no padding), then the field's bytes, then each
// unheld character's place in the field, code point and kind.
#include "wordset/line_records.h"

#include <cstdint>
#include <cstring>

namespace {

// Callers name T outright, so the stored width is the format's and not the argument's; Take must
// read with the same types in the same order.
template <typename T>
void Append(std::string& out, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// Copies the bytes out because a field may begin at any offset, unaligned, and moves `at` past it.
// The caller makes sure that sizeof(T) bytes are left.
template <typename T>
T Take(const std::string& in, std::size_t& at) {
  T value;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return value;
}

}  // namespace

FileField FileField_Of(const TextPart& part) {
  FileField field{std::string(part.text), {}};
  for (Unheld u : part.unheld) {
    // From a place in the line to one in the field: 5 in a part that begins at 3 becomes 2.
    u.at -= part.begin;
    field.unheld.push_back(u);
  }
  return field;
}

// Writes the 33 fixed bytes and the text. Exactly `unheld` calls of PutUnheld must follow, 9 bytes
// each, or the next record is read from the wrong place.
void LineRecords::Put(Origin origin, const Refusal& refusal, std::string_view text, std::size_t unheld) {
  Append<std::int32_t>(packed_, origin.line);
  Append<std::int32_t>(packed_, origin.file);
  Append<std::uint8_t>(packed_, static_cast<std::uint8_t>(refusal.reason));
  Append<std::int64_t>(packed_, refusal.number);
  Append<std::uint32_t>(packed_, static_cast<std::uint32_t>(refusal.at));
  Append<std::uint32_t>(packed_, static_cast<std::uint32_t>(refusal.size));
  Append<std::uint32_t>(packed_, static_cast<std::uint32_t>(text.size()));
  Append<std::uint32_t>(packed_, static_cast<std::uint32_t>(unheld));
  packed_ += text;
  ++count_;
}

void LineRecords::PutUnheld(const Unheld& u, std::size_t begin) {
  Append<std::uint32_t>(packed_, static_cast<std::uint32_t>(u.at - begin));
  Append<std::uint32_t>(packed_, u.code_point);
  Append<std::uint8_t>(packed_, u.kind);
}

void LineRecords::Add(Origin origin, const Refusal& refusal, const TextPart& field) {
  Put(origin, refusal, field.text, field.unheld.size());
  for (const Unheld& u : field.unheld) PutUnheld(u, field.begin);
}

void LineRecords::Add(const LineRecord& record) {
  Put(record.origin, record.refusal, record.field.text, record.field.unheld.size());
  // These places already count from the field's start, so nothing is taken off.
  for (const Unheld& u : record.field.unheld) PutUnheld(u, 0);
}

void LineRecords::Iterator::Unpack() {
  // At the end there is nothing to unpack; end() and begin() of an empty buffer stop here.
  if (at_ >= packed_->size()) return;
  const std::string& in = *packed_;
  std::size_t at = at_;
  record_.origin.line = Take<std::int32_t>(in, at);
  record_.origin.file = Take<std::int32_t>(in, at);
  record_.refusal.reason = static_cast<Reason>(Take<std::uint8_t>(in, at));
  record_.refusal.number = static_cast<long>(Take<std::int64_t>(in, at));
  record_.refusal.at = Take<std::uint32_t>(in, at);
  record_.refusal.size = Take<std::uint32_t>(in, at);
  const std::size_t text = Take<std::uint32_t>(in, at);
  const std::size_t unheld = Take<std::uint32_t>(in, at);
  record_.field.text.assign(in, at, text);
  at += text;
  // record_ is used again for each record, so the last one's characters must go first.
  record_.field.unheld.clear();
  for (std::size_t i = 0; i < unheld; ++i) {
    Unheld u;
    u.at = Take<std::uint32_t>(in, at);
    u.code_point = Take<std::uint32_t>(in, at);
    u.kind = static_cast<Unheld::Kind>(Take<std::uint8_t>(in, at));
    record_.field.unheld.push_back(u);
  }
  // With text "ab" and two unheld characters, this is 33 + 2 + 18 = 53 bytes past at_.
  next_ = at;
}

int LineRecords::RemoveAfter(Origin at) {
  std::size_t kept = 0, count = 0;
  int refusals = 0;
  for (auto r = begin(); r != end(); ++r) {
    if (!(r->origin <= at)) {
      // A kNotPosName record only notes its field and was never counted in the reader's `refused`,
      // from which RegFile_Merge subtracts this answer.
      if (r->refusal.reason != Reason::kNotPosName) ++refusals;
      continue;
    }
    ++count;
    // The end of the last record kept. Cutting there relies on records added in Origin order; with
    // none kept it stays 0 and the buffer empties.
    kept = r.next();
  }
  packed_.resize(kept);
  count_ = count;
  return refusals;
}
