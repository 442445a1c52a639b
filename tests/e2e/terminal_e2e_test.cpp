#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/tmux_session.h"

namespace e2e {
namespace {

const std::string kProbe = std::string(PLOVEX_BINARY_DIR) + "/terminal_probe";

// Runs the probe from a shell that compares the terminal's modes before and
// after and prints the exit code; the probe's process id goes to `pidFile`.
std::string ProbeScript(const std::string& pidFile = "/dev/null") {
  return "before=$(stty -g); sh -c 'echo $$ >" + pidFile + "; exec " + kProbe +
         "'; code=$?; after=$(stty -g); echo EXIT=$code; "
         "if [ \"$before\" = \"$after\" ]; then echo TTY-SAME; else echo TTY-CHANGED; fi; "
         "exec sleep 60";
}

TEST(TerminalEndToEnd, ShowsGlyphsDecodesKeysAndLeavesTheTerminalAsFound) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session(ProbeScript());
  ASSERT_TRUE(session.WaitFor("Press keys, Enter ends")) << session.Capture();
  const std::string screen = session.Capture();
  EXPECT_NE(screen.find("\u2554\u2550\u2550"), std::string::npos) << screen;  // ╔══
  EXPECT_NE(screen.find(" Probe "), std::string::npos) << screen;
  // The name's ESC, BEL, 01h and 7Fh as their glyphs; nothing cleared the screen.
  EXPECT_NE(screen.find("N\u2190[2J\u2022\u263A\u2302E"), std::string::npos) << screen;
  EXPECT_NE(screen.find("probe start"), std::string::npos) << screen;
  EXPECT_EQ(session.Query("#{alternate_on}"), "1");

  session.SendKeys({"F5", "S-F10", "Home", "Up", "Escape"});
  ASSERT_TRUE(session.WaitFor("0:63 0:93 0:71 0:72 27 ")) << session.Capture();
  session.SendLiteral("a");
  session.SendKeys({"BSpace"});
  ASSERT_TRUE(session.WaitFor("27 97 8 ")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  const std::string after = session.Capture();
  EXPECT_NE(after.find("EXIT=0"), std::string::npos) << after;
  EXPECT_NE(after.find("TTY-SAME"), std::string::npos) << after;
  // The DOS screen stays on the normal screen after the program.
  EXPECT_NE(after.find("keys read: 7"), std::string::npos) << after;
  EXPECT_NE(after.find("probe done"), std::string::npos) << after;
  EXPECT_EQ(session.Query("#{alternate_on}"), "0");
  EXPECT_EQ(session.Query("#{cursor_flag}"), "1");
}

TEST(TerminalEndToEnd, RefusesATerminalSmallerThan80By25) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session(ProbeScript(), 100, 20);
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  const std::string screen = session.Capture();
  EXPECT_NE(screen.find("terminal_probe: the terminal is 100 x 20 characters; it must be at least "
                        "80 x 25"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("EXIT=2"), std::string::npos) << screen;
  EXPECT_NE(screen.find("TTY-SAME"), std::string::npos) << screen;
}

TEST(TerminalEndToEnd, ASignalPutsTheTerminalBack) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string pidFile = "/tmp/plovex-e2e-probe-" + std::to_string(::getpid()) + ".pid";
  TmuxSession session(ProbeScript(pidFile));
  ASSERT_TRUE(session.WaitFor("Press keys, Enter ends")) << session.Capture();
  pid_t pid = 0;
  std::ifstream(pidFile) >> pid;
  std::remove(pidFile.c_str());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  const std::string after = session.Capture();
  EXPECT_NE(after.find("EXIT=143"), std::string::npos) << after;
  EXPECT_NE(after.find("TTY-SAME"), std::string::npos) << after;
  EXPECT_EQ(session.Query("#{alternate_on}"), "0");
}

TEST(TmuxSessionEndToEnd, LeavesNoServerAndNoSocketBehind) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  std::string socket;
  pid_t server = 0;
  {
    TmuxSession session("echo here; exec sleep 60");
    ASSERT_TRUE(session.WaitFor("here")) << session.Capture();
    socket = session.Socket();
    server = static_cast<pid_t>(std::stol(session.Query("#{pid}")));
    ASSERT_TRUE(std::filesystem::exists(socket));
  }
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(socket).parent_path()));
  // Ended: gone, or a zombie that only waits for init to reap it.
  auto ended = [server] {
    std::ifstream stat("/proc/" + std::to_string(server) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return text.empty() || (close != std::string::npos && text.compare(close, 3, ") Z") == 0);
  };
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = ended();
    if (!gone) ::usleep(10000);
  }
  EXPECT_TRUE(gone) << "the tmux server " << server << " runs on";
}

}  // namespace
}  // namespace e2e
