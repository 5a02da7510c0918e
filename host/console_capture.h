// Test support: collects what the program prints, per stream, exactly as
// the console would receive it (line ends already translated), each stream
// a terminal or not as the test sets it. The console and its mode are put
// back when the capture ends.
#pragma once

#include <string>

#include "host/host.h"

class ConsoleCapture : public con::Sink {
 public:
  ConsoleCapture() { scope_->console = this; }
  void Write(con::Stream s, std::string_view bytes) override {
    (s == con::kOut ? out : err).append(bytes);
  }
  bool IsTerminal(con::Stream s) const override { return s == con::kOut ? out_terminal : err_terminal; }
  std::string out, err;
  bool out_terminal = false, err_terminal = false;

 private:
  HostScope scope_;
};
