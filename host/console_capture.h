// Test support: collects what the program prints, per stream, exactly as
// the console would receive it (line ends already translated). The console
// and its mode are put back when the capture ends.
#pragma once

#include <string>

#include "host/host.h"

class ConsoleCapture : public con::Sink {
 public:
  ConsoleCapture() { scope_->console = this; }
  void Write(con::Stream s, std::string_view bytes) override {
    (s == con::kOut ? out : err).append(bytes);
  }
  std::string out, err;

 private:
  HostScope scope_;
};
