// Test support: standard input, the environment and the clock of the host
// record as a test sets them. Put one in for a scope:
//
//   HostScope scope;
//   FakeClock clock;
//   scope->clock = &clock;
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

// Standard input that holds `bytes`: each read moves what is left, up to
// what it asks for. Once they are all read the input ends, or fails when
// `fail_at_end` is set.
class FakeInput : public con::Source {
 public:
  std::string bytes;
  bool fail_at_end = false;
  std::size_t pos = 0;  // what has been read

  long Read(std::span<std::uint8_t> buf) override {
    if (pos == bytes.size()) return fail_at_end ? -1 : 0;
    const std::size_t n = std::min(buf.size(), bytes.size() - pos);
    std::copy_n(bytes.begin() + static_cast<long>(pos), n, buf.begin());
    pos += n;
    return static_cast<long>(n);
  }
  std::string Unread() const { return bytes.substr(pos); }
};

// An environment of the given variables and no others.
class FakeEnvironment : public Environment {
 public:
  std::map<std::string, std::string, std::less<>> vars;

  std::optional<std::string_view> Get(std::string_view name) const override {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  }
};

// A clock that stands still but for the sleeps, which last no time and are
// kept in the order they came.
class FakeClock : public Clock {
 public:
  std::time_t now = 0;
  std::chrono::steady_clock::time_point steady{};
  std::vector<std::chrono::steady_clock::duration> sleeps;

  std::time_t Now() const override { return now; }
  std::chrono::steady_clock::time_point Steady() const override { return steady; }
  void Sleep(std::chrono::steady_clock::duration d) override {
    sleeps.push_back(d);
    steady += d;
  }
};
