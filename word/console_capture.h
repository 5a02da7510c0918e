// Test support: collects what the program prints, per stream, exactly as
// the console would receive it (line ends already translated).
#pragma once

#include <string>

#include "word/console.h"

class ConsoleCapture : public con::Sink {
 public:
  ConsoleCapture() { old_ = con::SetSink(this); }
  ~ConsoleCapture() override {
    con::SetSink(old_);
    con::SetMode(con::Mode::kDos);
  }
  void Write(con::Stream s, std::string_view bytes) override {
    (s == con::kOut ? out : err).append(bytes);
  }
  std::string out, err;

 private:
  con::Sink* old_;
};
