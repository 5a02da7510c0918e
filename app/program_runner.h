// Test support: runs the built program as a user runs it (exact argument
// bytes, a chosen environment, standard input, a working directory) and
// collects what it writes on both console streams and its exit status.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifndef MARUNOTE_BIN
#error "MARUNOTE_BIN must name the built program"
#endif

namespace program_runner {

struct Outcome {
  std::string out, err;
  int status = -1;  // exit status; -(signal) when killed
  std::string unread;  // what the program left of its input (keep_unread)
};

struct Invocation {
  std::string program = MARUNOTE_BIN;  // what is run
  std::string argv0 = MARUNOTE_BIN;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // the whole environment (plus sanitizer settings it lacks)
  std::optional<std::string> in = std::string();  // none: standard input closed
  std::string cwd = ".";
  // The input is put in the pipe whole before the program starts (so it must
  // be small), and what the program has not read of it is collected after.
  bool keep_unread = false;
  // The user and group the program runs as (the caller must be root), or
  // the caller's.
  std::optional<unsigned> user;
};

inline void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

inline Outcome Spawn(const Invocation& inv) {
  ::signal(SIGPIPE, SIG_IGN);
  int out[2], err[2], in[2] = {-1, -1};
  if (::pipe(out) != 0 || ::pipe(err) != 0 || (inv.in && ::pipe(in) != 0)) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }

  std::vector<std::string> argv_s{inv.argv0};
  argv_s.insert(argv_s.end(), inv.args.begin(), inv.args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s;
  for (const auto& [k, v] : inv.env) env_s.push_back(k + "=" + v);
  for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* v = std::getenv(pass);
    if (v && !inv.env.count(pass)) env_s.push_back(std::string(pass) + "=" + v);
  }
  std::vector<char*> envp;
  for (std::string& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);

  if (inv.keep_unread && inv.in) {
    if (::write(in[1], inv.in->data(), inv.in->size()) != static_cast<ssize_t>(inv.in->size()))
      ADD_FAILURE() << "the input does not fit the pipe";
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(inv.cwd.c_str()) != 0) ::_exit(126);
    if (inv.user && (::setgroups(0, nullptr) != 0 || ::setgid(*inv.user) != 0 || ::setuid(*inv.user) != 0))
      ::_exit(126);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    if (inv.in) {
      ::dup2(in[0], 0);
    } else {
      ::close(0);
    }
    for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1]}) {
      if (fd > 2) ::close(fd);
    }
    ::execve(inv.program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  std::string pending = inv.keep_unread ? "" : inv.in.value_or("");
  int in_fd = -1;
  if (inv.in) {
    if (!inv.keep_unread) ::close(in[0]);
    in_fd = in[1];
    SetNonBlocking(in_fd);
    if (pending.empty()) {
      ::close(in_fd);
      in_fd = -1;
    }
  }
  Outcome r;
  int fds[2] = {out[0], err[0]};
  std::string* dest[2] = {&r.out, &r.err};
  bool open[2] = {true, true};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (open[0] || open[1]) {
    pollfd p[3];
    int which[3];
    int n = 0;
    for (int i = 0; i < 2; ++i) {
      if (!open[i]) continue;
      p[n] = {fds[i], POLLIN, 0};
      which[n++] = i;
    }
    if (in_fd >= 0) {
      p[n] = {in_fd, POLLOUT, 0};
      which[n++] = 2;
    }
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0 || ::poll(p, static_cast<nfds_t>(n), left) == 0) {
      ADD_FAILURE() << "the program did not finish";
      ::kill(pid, SIGKILL);
      break;
    }
    for (int k = 0; k < n; ++k) {
      if (!p[k].revents) continue;
      if (which[k] == 2) {
        ssize_t w = ::write(in_fd, pending.data(), pending.size());
        if (w > 0) pending.erase(0, static_cast<std::size_t>(w));
        if (w < 0 && errno != EAGAIN) pending.clear();  // the program closed its input
        if (pending.empty()) {
          ::close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[4096];
      ssize_t got = ::read(p[k].fd, buf, sizeof buf);
      if (got > 0) {
        dest[which[k]]->append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        open[which[k]] = false;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  ::close(out[0]);
  ::close(err[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  if (inv.keep_unread && inv.in) {
    SetNonBlocking(in[0]);
    char buf[4096];
    ssize_t got;
    while ((got = ::read(in[0], buf, sizeof buf)) > 0) r.unread.append(buf, static_cast<std::size_t>(got));
    ::close(in[0]);
  }
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
  return r;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace program_runner
