/*
 * Turns a file's bytes into lines of Shift-JIS. Start comes first and settles the encoding, by the
 * caller's word, a mark or a judgement of the bytes. Next then clears what the last line left and
 * goes one of three ways: pieces cut from raw Shift-JIS bytes, pieces cut from decoded characters,
 * or whole lines gathered first and converted after. All three leave their result in the same
 * members, which Next hands out as views. What must outlive a call, such as the rest of a cut
 * character or a carriage return awaiting its line feed, stands in members that Rewind resets.
 */
#include "host/text_reader.h"

#include <algorithm>
#include <cstring>

#include "host/sjis.h"

namespace {

// Where `c` first stands in `bytes`, or their size.
std::size_t Offset(std::string_view bytes, char c) {
  const void* at = std::memchr(bytes.data(), c, bytes.size());
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data()) : bytes.size();
}

// How many bytes of `run` come before its first line feed, carriage
// return or Ctrl-Z, in one pass: a byte under 0x20 is rare in text.
std::size_t PlainBytes(std::string_view run) {
  const auto stop = std::find_if(run.begin(), run.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && (c == '\n' || c == '\r' || c == kCtrlZ);
  });
  return static_cast<std::size_t>(stop - run.begin());
}

}  // namespace

bool TextPart::AnyNoForm(std::span<const Unheld> unheld) {
  return std::any_of(unheld.begin(), unheld.end(), [](const Unheld& u) { return u.kind == Unheld::kNoForm; });
}

TextPart TextLine::PartWithUnheld(std::string_view of) const {
  if (of.data() == nullptr && text.data() != nullptr) return {};  // a field the line does not have
  const auto begin = static_cast<std::size_t>(of.data() - text.data());
  const std::size_t end = begin + of.size();
  // Both searches count on `unheld` standing in the order of `at`. A part of two bytes that begins
  // at 3 has its end at 5 and takes the entries at 3, 4 and 5, but not one at 6.
  const auto first = std::find_if(unheld.begin(), unheld.end(), [&](const Unheld& u) { return u.at >= begin; });
  const auto last = std::find_if(first, unheld.end(), [&](const Unheld& u) { return u.at > end; });
  return {of, std::span<const Unheld>(first, last), begin};
}

bool TextReader::Start(std::optional<TextEncoding> forced, bool rewindable) {
  if (!bytes_.Start()) return false;
  const std::string_view block = bytes_.Pending();
  const TextEncodingRow* marked = TextEncoding_MarkOf(block, forced);
  // Only a mark that agrees with `forced` is taken; the bytes of another stay in the text.
  if (marked) bytes_.Take(marked->mark.size());
  marked_ = marked != nullptr;
  encoding_ = forced ? *forced : marked ? marked->encoding : TextEncoding::kShiftJis;
  if (!forced && !marked && !block.empty()) {
    EncodingSample sample{block, nullptr};
    if (bytes_.CanReadAgain()) sample.whole = [this] { return WholeTally(); };
    const std::optional<TextEncoding> found = TextEncoding_Detect(sample);
    if (!found) return false;
    encoding_ = *found;
  }
  chars_.SetEncoding(encoding_);
  // Keeping begins last, when the mark is taken and the tally has read the file and gone back, so
  // that a Rewind leads to the text behind the mark.
  if (rewindable) bytes_.Keep();
  return true;
}

std::optional<Utf8Tally> TextReader::WholeTally() {
  Utf8Tally tally;
  std::optional<std::size_t> left = bytes_.Left();
  for (std::string_view bytes; !(bytes = bytes_.Pending()).empty();) {
    tally.Add(bytes);
    bytes_.Take(bytes.size());
    // Without a known size nothing can be ruled out early, and the file is read to its end.
    if (!left) continue;
    *left -= std::min(*left, bytes.size());
    // With 1,100 bytes above ASCII, none of them UTF-8, and 8,900 left, 11,000 is more than 10,000
    // and the reading stops. The End below cannot turn that judgement, as it only adds bytes that
    // are no UTF-8.
    if (tally.RulesOutUtf8(*left)) break;
  }
  // An empty block ends the loop at the end of the file and on a failure alike, so the failure is
  // asked for here.
  if (bytes_.Failed() || !bytes_.ReadAgain()) return std::nullopt;
  tally.End();
  return tally;
}

// The encoding and its set stay as they are, so a SetEncoding made before holds for the new
// reading. Any member that carries something from one Next to another has to be reset here; those
// of a single line are cleared by Next.
void TextReader::Rewind(LineRule rule) {
  rule_ = rule;
  bytes_.Rewind();
  chars_.Reset();
  sjis_.Reset();
  line_ = 1;
  done_ = false;
  carried_size_ = carried_at_ = 0;
  lf_ends_ = false;
}

ReadResult TextReader::Next(TextLine& line) {
  if (done_) return ReadResult::kEnd;
  text_ = utf8_ = {};
  ended_ = false;
  refusal_ = {};
  unheld_.clear();
  // EUC-JP is read in whole lines under either rule, since neither way of cutting pieces converts
  // it.
  const ReadResult r = rule_.cut == LineRule::kWholeLines || encoding_ == TextEncoding::kEucJp ? WholeLine()
                       : encoding_ == TextEncoding::kShiftJis                                 ? PieceOfBytes()
                                                                                              : PieceOfChars();
  if (r == ReadResult::kEnd) done_ = true;
  if (r != ReadResult::kLine) return r;
  line = TextLine{text_, unheld_, line_, ended_, utf8_, refusal_};
  // The pieces of a long line share its number: 100 bytes and a line feed come as 79 and 21 bytes,
  // and only the second moves the count on.
  if (ended_) ++line_;  // the next line begins after the line feed
  return ReadResult::kLine;
}

ReadResult TextReader::PieceOfBytes() {
  // A piece that lies whole in the block, ended by LF or CR LF or full,
  // with no other carriage return or Ctrl-Z in it (nearly every line of a
  // word file), is handed out where it lies: copying each piece took f of
  // 20,000 words 10 % more instructions.
  if (const std::string_view bytes = bytes_.Pending(); !bytes.empty()) {
    const std::string_view run = bytes.substr(0, kDosPieceBytes);
    const std::size_t plain = PlainBytes(run);
    const char stop = plain < run.size() ? run[plain] : '\0';
    // `end` is how many bytes to take, 0 when the slow way must do it. The line feed after a
    // carriage return is looked for in `bytes`, not `run`: with 78 plain bytes and CR LF it stands
    // at 79, just outside the run, and 80 bytes are taken. After 79 plain bytes the piece is full,
    // and a line feed behind them makes the next piece, an empty one.
    const std::size_t end = stop == '\n'                                                           ? plain + 1
                            : stop == '\r' && plain + 1 < bytes.size() && bytes[plain + 1] == '\n' ? plain + 2
                            : plain == kDosPieceBytes                                              ? plain
                                                                                                  : 0;
    if (end > 0) {
      ended_ = end > plain;
      text_ = run.substr(0, plain);
      bytes_.Take(end);
      // The check is told whether the line ends here, as a full piece can cut a two-byte character
      // whose second byte begins the next piece.
      if (!sjis_.Text(text_, ended_)) Fault(Reason::kNotShiftJis);
      return ReadResult::kLine;
    }
  }
  // Else runs of plain text up to a line feed (kept), Ctrl-Z (the end) or
  // a full piece, block after block; carriage returns are passed over.
  std::size_t len = 0;
  bool stop = false;
  while (!stop && len < kDosPieceBytes) {
    const std::string_view bytes = bytes_.Pending();
    if (bytes.empty()) {
      if (bytes_.Failed()) return ReadResult::kReadError;
      // What is gathered so far is still handed out; the next call then answers kEnd.
      done_ = true;
      break;
    }
    std::size_t i = 0;
    while (i < bytes.size() && len < kDosPieceBytes) {
      const std::string_view run = bytes.substr(i, std::min(bytes.size() - i, kDosPieceBytes - len));
      const std::size_t plain = PlainBytes(run);
      std::copy_n(run.data(), plain, piece_ + len);
      len += plain;
      i += plain;
      if (plain == run.size()) continue;
      const char c = bytes[i++];
      if (c == kCtrlZ) {
        done_ = stop = true;
        break;
      }
      if (c == '\n') {
        // The line feed is stored so that it counts towards the 79 bytes and an empty line has a
        // length of 1, not the 0 that means the end. It is left out of text_ below.
        piece_[len++] = c;
        ended_ = stop = true;
        break;
      }
    }
    // Only the bytes used are taken; those behind a line feed or a full piece wait for the next
    // call.
    bytes_.Take(i);
  }
  if (len == 0) return ReadResult::kEnd;
  text_ = std::string_view(piece_, ended_ ? len - 1 : len);
  if (!sjis_.Text(text_, ended_ || done_)) Fault(Reason::kNotShiftJis);
  return ReadResult::kLine;
}

// The piece is measured in converted bytes. A character's form goes through carried_ byte by byte:
// with 78 bytes in the piece, the first byte of あ (82 A0) fills it, and A0 stays in carried_ to
// begin the next piece.
ReadResult TextReader::PieceOfChars() {
  std::size_t len = 0;
  bool reading = true;  // no separator yet in the piece
  while (len < kDosPieceBytes) {
    // The bytes of a character converted already go first: those of one
    // that the end of the last piece cut.
    if (carried_at_ < carried_size_) {
      const char c = carried_[carried_at_++];
      piece_[len++] = c;
      if (c == rule_.separator) reading = false;
      if (c == '\n') {
        ended_ = true;
        break;
      }
      continue;
    }
    // The run is limited to the room left in piece_. It is not searched for a line feed, carriage
    // return or Ctrl-Z, so AsciiRun has to stop before them.
    if (const std::string_view run = chars_.AsciiRun(bytes_, kDosPieceBytes - len); !run.empty()) {
      std::copy(run.begin(), run.end(), piece_ + len);
      len += run.size();
      if (run.find(rule_.separator) != std::string_view::npos) reading = false;
      bytes_.Take(run.size());
      continue;
    }
    const DecodedChar ch = chars_.Next(bytes_);
    if (ch.kind == DecodedChar::Kind::kEnd || (ch.kind == DecodedChar::Kind::kChar && ch.utf8[0] == kCtrlZ)) {
      done_ = true;
      break;
    }
    if (ch.kind == DecodedChar::Kind::kNotText) {
      Fault(NotUtf());
      continue;
    }
    if (ch.kind == DecodedChar::Kind::kReadError) return ReadResult::kReadError;
    if (ch.utf8[0] == '\r') continue;
    const std::size_t first = unheld_.size();
    carried_size_ = Utf8_ToSjisForm(ch.utf8, reading ? ch.utf8.size() : 0, carried_, unheld_);
    carried_at_ = 0;
    // The conversion places its entries from the start of this one character; adding `len` places
    // them in the piece, so that 0 becomes 40 behind 40 bytes.
    for (std::size_t k = first; k < unheld_.size(); ++k) unheld_[k].at += len;
  }
  // A last piece without text is still handed out when a character was passed over or bytes were
  // faulty, or the caller would never hear of them.
  if (len == 0 && unheld_.empty() && !refusal_) return ReadResult::kEnd;
  text_ = std::string_view(piece_, ended_ ? len - 1 : len);
  return ReadResult::kLine;
}

ReadResult TextReader::WholeLine() {
  raw_buffer_.clear();
  // UTF-16 has to be decoded before its line ends are sought, since 上 (U+4E0A) holds a line feed
  // byte. In the other encodings no byte of a longer character is a line feed or carriage return,
  // so the bytes are searched as they are.
  const bool units = encoding_ == TextEncoding::kUtf16Le || encoding_ == TextEncoding::kUtf16Be;
  if (const ReadResult r = units ? RawLineOfChars() : RawLine(); r != ReadResult::kLine) return r;
  const std::string_view raw = raw_buffer_;
  switch (encoding_) {
    case TextEncoding::kShiftJis:
      text_ = raw;
      if (set_ == JisSet::kJis2004) {
        if (line_buffer_.size() < raw.size()) line_buffer_.resize(raw.size());
        text_ = std::string_view(line_buffer_.data(), Sjis2004_ToSjisForm(raw, line_buffer_, unheld_));
      }
      if (!sjis_.Text(text_, true)) Fault(Reason::kNotShiftJis);
      break;
    case TextEncoding::kEucJp:
      if (!EucJpLine_ToSjis(raw, set_, line_buffer_, text_, unheld_)) Fault(Reason::kNotEucJp);
      break;
    case TextEncoding::kUtf8:
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      // Without a separator `find` gives npos, which min turns into the length: the whole line is
      // a reading.
      if (!Utf8Line_ToSjis(raw, std::min(raw.find(rule_.separator), raw.size()), line_buffer_, text_, unheld_))
        Fault(NotUtf());
      utf8_ = raw;
      break;
  }
  return ReadResult::kLine;
}

// Called on to the line's end even when the buffer is full, so that the rest is read past and not
// taken for a new line. With 4,000 bytes kept, 200 more add only 96. The length replaces an
// earlier fault, and a character broken by the cut cannot replace it, as Fault keeps the refusal
// that is there.
void TextReader::Keep(std::string_view bytes) {
  if (raw_buffer_.size() + bytes.size() <= kMaxLineBytes) {
    raw_buffer_.append(bytes);
    return;
  }
  raw_buffer_.append(bytes.substr(0, kMaxLineBytes - raw_buffer_.size()));
  refusal_ = {Reason::kLineTooLong, static_cast<long>(kMaxLineBytes)};
}

ReadResult TextReader::RawLine() {
  // The line feed of a CR LF is passed over at the start of the next line, so a carriage return at
  // the end of a block needs no look ahead. Left in, it would count as an empty line.
  if (lf_ends_) {
    lf_ends_ = false;
    if (bytes_.Peek() == '\n') bytes_.Take(1);
  }
  for (;;) {
    const std::string_view bytes = bytes_.Pending();
    if (bytes.empty()) {
      if (bytes_.Failed()) return ReadResult::kReadError;
      if (raw_buffer_.empty() && !refusal_) return ReadResult::kEnd;
      return ReadResult::kLine;
    }
    // The first CR or LF: the LF found at once, then a CR before it.
    const std::size_t end = Offset(bytes.substr(0, Offset(bytes, '\n')), '\r');
    if (end == bytes.size()) {
      Keep(bytes);
      bytes_.Take(bytes.size());
      continue;
    }
    Keep(bytes.substr(0, end));
    ended_ = true;
    lf_ends_ = bytes[end] == '\r';
    bytes_.Take(end + 1);
    return ReadResult::kLine;
  }
}

ReadResult TextReader::RawLineOfChars() {
  for (;;) {
    const DecodedChar ch = chars_.Next(bytes_);
    if (ch.kind == DecodedChar::Kind::kEnd)
      return raw_buffer_.empty() && !refusal_ ? ReadResult::kEnd : ReadResult::kLine;
    if (ch.kind == DecodedChar::Kind::kReadError) return ReadResult::kReadError;
    if (ch.kind == DecodedChar::Kind::kNotText) {
      Fault(Reason::kNotUtf16);
      // Broken bytes stand between the carriage return and whatever follows, so a line feed after
      // them ends a line of its own.
      lf_ends_ = false;
      continue;
    }
    const bool lf_after_cr = lf_ends_ && ch.utf8 == "\n";
    lf_ends_ = false;
    if (lf_after_cr) continue;
    if (ch.utf8 == "\n" || ch.utf8 == "\r") {
      ended_ = true;
      lf_ends_ = ch.utf8 == "\r";
      return ReadResult::kLine;
    }
    Keep(ch.utf8);
  }
}
