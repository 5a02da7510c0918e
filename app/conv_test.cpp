#include "app/conv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "host/messages_testing.h"
#include "host/console_capture.h"
#include "host/fake_host.h"
#include "host/messages.h"
#include "host/sjis_testing.h"

namespace {

const std::string kBanner = Said(msg::kBanner, {msg::kVersionNumber});

// A converter driver of our own: it answers the name lookup with the bytes
// of `device` and records every request that reaches interrupt DCh.
class FakeDriver : public ConvPlatform {
 public:
  struct Request {
    std::uint8_t intno;
    ConvRegs in;
    std::array<char, 12> name;
    std::size_t printed;  // console bytes already written when it arrived
  };

  void ReadDeviceName(std::uint8_t intno, std::span<char> out) override {
    name_reads.push_back(intno);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = i < device.size() ? device[i] : ' ';
  }
  ConvRegs Raise(std::uint8_t intno, const ConvRegs& in, std::span<const char, 12> name,
                 std::span<char, 12> reply) override {
    Request r{intno, in, {}, cap ? cap->out.size() + cap->err.size() : 0};
    std::copy(name.begin(), name.end(), r.name.begin());
    requests.push_back(r);
    std::fill(reply.begin(), reply.end(), '?');
    if ((in.cx & 0xFF) == 0xE8) return e8;
    // Any other answer: registers full of noise, which must not come back.
    return ConvRegs{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, true};
  }

  std::vector<std::uint8_t> Functions() const {
    std::vector<std::uint8_t> f;
    for (const Request& r : requests) f.push_back(static_cast<std::uint8_t>(r.in.cx & 0xFF));
    return f;
  }

  std::string device = "YS$KANJI";
  ConvRegs e8;  // the answer to E8h
  const ConsoleCapture* cap = nullptr;
  std::vector<Request> requests;
  std::vector<std::uint8_t> name_reads;
};

// Installs a driver for one test and puts the host's platform back after it.
class PlatformGuard {
 public:
  explicit PlatformGuard(ConvPlatform* p) { scope_->conv = p; }

 private:
  HostScope scope_;
};

using Fn = std::vector<std::uint8_t>;

class ConvGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "conv_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    dic_ = dir_ + "/USER.DIC";
    words_ = dir_ + "/words.txt";
    std::ofstream(words_, std::ios::binary) << Sjis("ｶﾞｯｺｳ,学校\r\n");
    ConsoleCapture quiet;
    ASSERT_EQ(Main({"-x", "c", "-xc"}), 0);
    ASSERT_EQ(Main({"-x", "a", Sjis("ｱｲ"), Sjis("愛")}), 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the program in-process with -o naming the test's dictionary.
  int Main(std::vector<std::string> words, bool with_dict = true) {
    if (with_dict) words.insert(words.begin(), "-o:" + dic_);
    words.insert(words.begin(), "marunote");
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return TApplication_Main(static_cast<int>(words.size()), argv.data());
  }

  std::string dir_, dic_, words_;
};

struct Command {
  std::vector<std::string> words;
  int status;
};

// Every command, the usage text and a failing command among them.
std::vector<Command> Commands(const std::string& words_file) {
  return {
      {{"l"}, 0},
      {{"l", "-xl", Sjis("ｱ")}, 0},
      {{"DEBUG"}, 0},
      {{"@"}, 0},
      {{"a", Sjis("ﾔﾏﾀﾞ"), Sjis("山田")}, 0},
      {{"d", Sjis("ｱｲ"), Sjis("愛")}, 0},
      {{"f", "--", words_file}, 0},  // the path begins with '/'; -- keeps it a parameter
      {{"c", "-xc"}, 0},
      {{"L"}, 1},                          // no such command: usage text
      {{"a", Sjis("ｱｲ")}, 1},              // too few operands: usage text
      {{"a", Sjis("ｱｲ"), Sjis("愛")}, 1},  // already registered
  };
}

TEST_F(ConvGuardTest, RequestsBracketEveryCommand) {
  struct Answer {
    bool carry;
    std::uint16_t ax;
    Fn functions;
  } answers[] = {
      {false, 0, {0xE0, 0xE8, 0xE7, 0xE1}},
      {false, 2, {0xE0, 0xE8, 0xE7, 0xE1}},  // carry clear: status 0 whatever AX says
      {true, 1, {0xE0, 0xE8, 0xE7, 0xE1}},
      {true, 2, {0xE0, 0xE8, 0xE1}},  // status 2: no E7h
      {true, 0x0E, {0xE0, 0xE8, 0xE7, 0xE1}},
      {true, 0x0102, {0xE0, 0xE8, 0xE7, 0xE1}},
  };
  for (const Answer& answer : answers) {
    for (const Command& cmd : Commands(words_)) {
      std::string what = "carry " + std::to_string(answer.carry) + " ax " +
                         std::to_string(answer.ax) + ": " + cmd.words[0];
      std::filesystem::copy_file(dic_, dic_ + ".bak",
                                 std::filesystem::copy_options::overwrite_existing);
      FakeDriver driver;
      driver.e8.carry = answer.carry;
      driver.e8.ax = answer.ax;
      ConsoleCapture cap;
      driver.cap = &cap;
      {
        PlatformGuard guard(&driver);
        EXPECT_EQ(Main(cmd.words), cmd.status) << what;
      }
      std::filesystem::copy_file(dic_ + ".bak", dic_,
                                 std::filesystem::copy_options::overwrite_existing);
      EXPECT_EQ(driver.name_reads, Fn{0xDC}) << what;
      EXPECT_EQ(driver.Functions(), answer.functions) << what;
      const std::size_t total = cap.out.size() + cap.err.size();
      for (std::size_t i = 0; i < driver.requests.size(); ++i) {
        const FakeDriver::Request& r = driver.requests[i];
        const int fn = r.in.cx & 0xFF;
        EXPECT_EQ(r.intno, 0xDC) << what;
        // AX, BX, CH and DX go out as zero, whatever the driver answered.
        EXPECT_EQ(r.in.ax, 0) << what << " fn " << fn;
        EXPECT_EQ(r.in.bx, 0) << what << " fn " << fn;
        EXPECT_EQ(r.in.cx >> 8, 0) << what << " fn " << fn;
        EXPECT_EQ(r.in.dx, 0) << what << " fn " << fn;
        // Two before the command, right after the banner; the rest after
        // everything the command printed.
        EXPECT_EQ(r.printed, i < 2 ? kBanner.size() : total) << what << " fn " << fn;
        if (fn == 0xE0 || fn == 0xE8 || (fn == 0xE1 && answer.functions.size() == 3)) {
          EXPECT_EQ(r.in.si, 0) << what << " fn " << fn;  // no E7h has set them yet
          EXPECT_EQ(r.in.di, 0) << what << " fn " << fn;
        }
        if (fn == 0xE7) {
          EXPECT_EQ(r.name[0], '\0') << what;  // the empty name
        }
        if (fn == 0xE1 && i > 0 && (driver.requests[i - 1].in.cx & 0xFF) == 0xE7) {
          // E1h goes out with the SI and DI that E7h left.
          EXPECT_EQ(r.in.si, driver.requests[i - 1].in.si) << what;
          EXPECT_EQ(r.in.di, driver.requests[i - 1].in.di) << what;
        }
      }
      EXPECT_EQ(cap.err.substr(0, kBanner.size()), kBanner) << what;
    }
  }
}

TEST_F(ConvGuardTest, CommandRunsTheSameWithTheDriver) {
  for (const Command& cmd : Commands(words_)) {
    std::filesystem::copy_file(dic_, dic_ + ".bak",
                               std::filesystem::copy_options::overwrite_existing);
    ConsoleCapture without;
    EXPECT_EQ(Main(cmd.words), cmd.status) << cmd.words[0];
    std::filesystem::copy_file(dic_ + ".bak", dic_,
                               std::filesystem::copy_options::overwrite_existing);
    FakeDriver driver;
    driver.e8.carry = true;
    driver.e8.ax = 2;
    ConsoleCapture with;
    {
      PlatformGuard guard(&driver);
      EXPECT_EQ(Main(cmd.words), cmd.status) << cmd.words[0];
    }
    std::filesystem::copy_file(dic_ + ".bak", dic_,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(with.out, without.out) << cmd.words[0];
    EXPECT_EQ(with.err, without.err) << cmd.words[0];
    EXPECT_FALSE(driver.requests.empty());
  }
}

TEST_F(ConvGuardTest, NoRequestWithoutTheDriver) {
  // Names that are not the converter's: case, one byte, blanks, nothing.
  for (std::string device : {"ys$kanji", "YS$KANJX", "YS$KANJ", "XS$KANJI", "", "YS$kANJI"}) {
    for (const Command& cmd : Commands(words_)) {
      std::filesystem::copy_file(dic_, dic_ + ".bak",
                                 std::filesystem::copy_options::overwrite_existing);
      FakeDriver driver;
      driver.device = device;
      ConsoleCapture cap;
      {
        PlatformGuard guard(&driver);
        EXPECT_EQ(Main(cmd.words), cmd.status) << device << " " << cmd.words[0];
      }
      std::filesystem::copy_file(dic_ + ".bak", dic_,
                                 std::filesystem::copy_options::overwrite_existing);
      EXPECT_EQ(driver.name_reads, Fn{0xDC}) << device;
      EXPECT_TRUE(driver.requests.empty()) << device << " " << cmd.words[0];
    }
  }
}

TEST_F(ConvGuardTest, HostPlatformHasNoDriver) {
  EXPECT_EQ(Conv_IsResident(kConvInterrupt, kConvDriverName), 0);
  ConsoleCapture cap;
  EXPECT_EQ(Main({"l"}), 0);  // and the commands still run
}

TEST_F(ConvGuardTest, NoRequestWhenTheProgramCannotStart) {
  // Started without a command word, or without a dictionary named: the
  // program ends before any request could be sent.
  FakeEnvironment no_aiusr;
  HostScope scope;
  scope->environment = &no_aiusr;
  struct {
    std::vector<std::string> words;
    bool with_dict;
  } cases[] = {{{}, true}, {{"-x"}, true}, {{}, false}, {{"l"}, false}};
  for (const auto& c : cases) {
    FakeDriver driver;
    ConsoleCapture cap;
    {
      PlatformGuard guard(&driver);
      EXPECT_EQ(Main(c.words, c.with_dict), 1);
    }
    EXPECT_TRUE(driver.name_reads.empty());
    EXPECT_TRUE(driver.requests.empty());
    EXPECT_EQ(cap.err.find(kBanner), std::string::npos);
  }
}

TEST(ConvTest, IsResidentComparesTheNameExactly) {
  struct {
    std::string device, name;
    int resident;
  } cases[] = {
      {"YS$KANJI", "YS$KANJI", 1},
      {"ys$kanji", "YS$KANJI", 0},
      {"YS$KANJI", "YS$KAN", 1},  // only the bytes of the name are compared
      {"YS$KAN", "YS$KANJI", 0},
      {"CON", "CON", 1},
  };
  for (const auto& c : cases) {
    FakeDriver driver;
    driver.device = c.device;
    PlatformGuard guard(&driver);
    EXPECT_EQ(Conv_IsResident(0x21, c.name), c.resident) << c.device << " / " << c.name;
    EXPECT_EQ(driver.name_reads, Fn{0x21});
  }
}

TEST(ConvTest, E8StatusFromCarryAndAx) {
  struct {
    bool carry;
    std::uint16_t ax;
    int status;
  } cases[] = {
      {false, 0, 0}, {false, 1, 0}, {false, 0xFFFF, 0}, {true, 1, 1},     {true, 2, 2},
      {true, 0x0E, 14}, {true, 0, -1}, {true, 3, -1},   {true, 0x010E, -1},
  };
  for (const auto& c : cases) {
    FakeDriver driver;
    driver.e8.carry = c.carry;
    driver.e8.ax = c.ax;
    PlatformGuard guard(&driver);
    ConvBlocks blocks;
    EXPECT_EQ(Conv_CallE8(blocks), c.status) << c.carry << " " << c.ax;
    EXPECT_EQ(driver.Functions(), Fn{0xE8});
  }
}

TEST(ConvTest, E7SendsTheNameWithItsNul) {
  FakeDriver driver;
  PlatformGuard guard(&driver);
  ConvBlocks blocks;
  Conv_CallE7(blocks, "ABC");
  Conv_CallE7(blocks, "ABCDEFGHIJK");  // 11 bytes, the most the buffer holds
  Conv_CallE7(blocks);
  ASSERT_EQ(driver.requests.size(), 3u);
  EXPECT_EQ(std::string(driver.requests[0].name.data()), "ABC");
  EXPECT_EQ(std::string(driver.requests[1].name.data(), 12), std::string("ABCDEFGHIJK\0", 12));
  EXPECT_EQ(driver.requests[2].name, (std::array<char, 12>{}));
}

}  // namespace
