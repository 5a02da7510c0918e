// A translation of any bytes, as a .mo file could hold, said on the desktop
// console for messages of several shapes: one field of text, a text and a
// number in another order on each console, five fields of both kinds, and
// a message given as a field. The input is the translation of every msgid.
//
// Whatever it holds, the console says either the message's English text or
// the translation, and then every field of the message at least once; what
// it says is UTF-8.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/console.h"
#include "host/console_capture.h"
#include "host/messages.h"
#include "host/utf8.h"

namespace {

std::string g_translation;

const char* TranslateAll(const char*) { return g_translation.c_str(); }

// Says `message` with `fields` in English and in the translation, and
// checks what the translation said against the fields' texts.
void Check(const con::Message& message, std::initializer_list<con::Field> fields,
           std::initializer_list<std::string_view> said_fields) {
  std::string english, translated;
  {
    ConsoleCapture cap;
    Host_Get().mode = con::Mode::kUtf8;
    con::Say(con::kErr, message, fields);
    english = cap.err;
  }
  {
    ConsoleCapture cap;
    Host_Get().mode = con::Mode::kUtf8;
    Host_Get().translate = &TranslateAll;
    con::Say(con::kErr, message, fields);
    translated = cap.err;
  }
  FUZZ_CHECK(Utf8_IsValid(translated));
  if (translated == english) return;
  for (std::string_view field : said_fields) FUZZ_CHECK(translated.find(field) != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (std::find(data, data + size, 0) != data + size) return -1;  // a msgstr ends at its first zero
  g_translation.assign(reinterpret_cast<const char*>(data), size);
  Check(msg::kCleared, {con::Raw("<D>")}, {"<D>"});
  Check(msg::kDictLockGaveUp, {con::Num(31337), con::Raw("<D>")}, {"<D>", "31337"});
  Check(msg::kWordAreaFull,
        {con::Raw("<D>"), con::Raw("<B>"), con::Num(20008), con::Num(16128), con::Num(3880)},
        {"<D>", "<B>", "20008", "16128", "3880"});
  Check(msg::kRegFileOtherFormat,
        {con::Raw("<F>"), con::Text(msg::kFormatTsv), con::Text(msg::kEncodingUtf8), con::Raw("<F>")}, {"<F>"});
  return 0;
}
