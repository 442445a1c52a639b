// A real program on a pseudo-terminal of 80 x 25, for the tests that run the
// binaries and kill them: keys are written to the terminal, what the program
// draws is followed by a terminal in memory, and the program can be ended
// with SIGKILL at a chosen moment. The process is killed and reaped with the
// object.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/terminal_screen.h"

namespace test_support {

class PtyProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts argv[0] with these arguments in folder, with the environment
  // given added to this process's.
  PtyProgram(const std::vector<std::string>& argv, const std::string& folder,
             const std::vector<std::string>& environment = {}) {
    struct winsize size {};
    size.ws_col = TerminalScreen::kColumns;
    size.ws_row = TerminalScreen::kRows;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~PtyProgram() {
    Kill();
    if (master_ >= 0) close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool Started() const { return pid_ > 0 && master_ >= 0; }

  void Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // Reads what has come, waiting at most timeoutMs for the first bytes.
  void Pump(int timeoutMs) {
    struct pollfd p {
      master_, POLLIN, 0
    };
    char buffer[4096];
    while (poll(&p, 1, timeoutMs) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      const std::string bytes(buffer, static_cast<size_t>(n));
      // The terminal session asks for the device attributes once; a
      // terminal answers at once, so the program need not wait its time.
      if (bytes.find("\x1b[c") != std::string::npos) Send("\x1b[?62c");
      screen_.Feed(bytes);
      output_ += bytes;
      lastOutput_ = Clock::now();
      timeoutMs = 0;
    }
  }

  // Follows the output until the screen shows the text.
  bool WaitFor(const std::string& text, int timeoutMs = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      Pump(20);
      if (screen_.Text().find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Follows the output until nothing has come for quietMs.
  void WaitQuiet(int quietMs, int timeoutMs = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    lastOutput_ = Clock::now();
    while (Clock::now() < end && Clock::now() - lastOutput_ < std::chrono::milliseconds(quietMs)) {
      Pump(5);
    }
  }

  // SIGKILL now, and the process reaped.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
  }
  // SIGKILL once `at` has come: a busy wait, so that the moment is kept to
  // a few microseconds.
  void KillAt(Clock::time_point at) {
    while (Clock::now() < at) {
    }
    Kill();
  }
  // The exit code once it ended by itself, -1 while it runs or if killed.
  int Wait(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0 && Clock::now() < end) {
      Pump(10);
      if (waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
    }
    return pid_ < 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

  const TerminalScreen& Screen() const { return screen_; }
  // Every byte the program wrote, as it came.
  const std::string& Output() const { return output_; }
  Clock::time_point LastOutput() const { return lastOutput_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = 0;
  TerminalScreen screen_{false};
  std::string output_;
  Clock::time_point lastOutput_ = Clock::now();
};

}  // namespace test_support
