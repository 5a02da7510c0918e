// Test support for the end-to-end tests: a scratch folder of the test's
// own with the dictionary USER.DIC in it, the built program run there on
// the handheld's Shift-JIS console (LC_ALL=C, TZ=UTC0), and dictionaries
// made and listed through the program's own commands.
#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program_runner.h"
#include "host/messages.h"
#include "host/messages_testing.h"

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marunote_e2e_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    dic_ = dir_ + "/USER.DIC";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The program in the test's directory, with only LC_ALL, TZ and what is
  // given in its environment.
  program_runner::Outcome Run(std::vector<std::string> args,
                              std::optional<std::string> in = std::string(),
                              std::map<std::string, std::string> env = {}) {
    program_runner::Invocation inv;
    inv.args = std::move(args);
    inv.in = std::move(in);
    inv.env = {{"TZ", "UTC0"}, {"LC_ALL", "C"}};
    for (auto& [k, v] : env) inv.env[k] = v;
    inv.cwd = dir_;
    return program_runner::Spawn(inv);
  }
  std::string O() const { return "-o:" + dic_; }

  // A new dictionary holding the given words (reading, written, [abbreviation]).
  void Make(const std::vector<std::vector<std::string>>& words) {
    program_runner::Outcome c = Run({"c", "-x", "-xc", O()});
    ASSERT_EQ(c.status, 0) << c.err;
    for (const auto& w : words) {
      std::vector<std::string> args{"a", "-x", O()};
      args.insert(args.end(), w.begin(), w.end());
      program_runner::Outcome a = Run(args);
      ASSERT_EQ(a.status, 0) << w[0] << a.err;
    }
  }
  // The words of the dictionary as the file-style listing gives them.
  std::string Listed() {
    const std::string header = Said(msg::kWordFileHeader);
    program_runner::Outcome l = Run({"l", "-x", O()});
    EXPECT_EQ(l.status, 0) << l.err;
    EXPECT_EQ(l.out.substr(0, header.size()), header);
    return l.out.substr(std::min(l.out.size(), header.size()));
  }

  std::string dir_, dic_;
};
