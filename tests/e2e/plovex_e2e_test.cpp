// plovex itself in a real terminal: start-up, help, the quit question, the
// panels, and the terminal put back as it was found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_session.h"
#include "trdos/trd_fixture.h"

namespace e2e {
namespace {

const std::string kPlovex = std::string(PLOVEX_BINARY_DIR) + "/plovex";

// A folder with known files and a TR-DOS image, and the shell line that runs
// plovex there and reports the exit code and whether the terminal's modes
// came back.
class PlovexInTmux {
 public:
  PlovexInTmux() {
    std::filesystem::create_directories(Folder() + "/GAMES");
    std::ofstream(Folder() + "/README.TXT") << "hello";
    std::ofstream(Folder() + "/GAMES/ELITE.$B") << "x";
    trdos_test::TrdImage image;
    image.Add("hello", 'B', 3);
    image.Add("world", 'C', 5);
    image.Save(Image());
  }
  std::string Folder() const { return temp_.Path("c"); }
  std::string Image() const { return temp_.Path("disk.trd"); }
  // `environment`: assignments put before the program, such as "TERM=dumb".
  std::string Command(const std::string& environment = "") const {
    return "cd '" + Folder() + "' && before=$(stty -g); " + environment + " XDG_DATA_HOME='" +
           temp_.Path("data") + "' '" + kPlovex + "' --drive-a='" + Image() +
           "'; code=$?; after=$(stty -g); echo EXIT=$code; "
           "if [ \"$before\" = \"$after\" ]; then echo TTY-SAME; else echo TTY-CHANGED; fi; "
           "exec sleep 60";
  }

 private:
  trdos_test::TempFolder temp_;
};

// Polls until the text has left the screen.
bool WaitGone(const TmuxSession& session, const std::string& text) {
  for (int i = 0; i < 200; ++i) {
    if (session.Capture().find(text) == std::string::npos) return true;
    session.WaitFor("\x01never\x01", 25);
  }
  return false;
}

// Answers the start-up drive window with A and waits for the main loop.
void IntoMainLoop(TmuxSession& session) {
  ASSERT_TRUE(session.WaitFor("Choose TR-DOS drive")) << session.Capture();
  session.SendLiteral("a");
  ASSERT_TRUE(session.WaitFor("10Quit")) << session.Capture();
}

TEST(PlovexEndToEnd, StartsRunsTheLoopAndEndsOnF10) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  PlovexInTmux setup;
  TmuxSession session(setup.Command());
  ASSERT_TRUE(session.WaitFor("Choose TR-DOS drive")) << session.Capture();
  session.SendLiteral("a");
  ASSERT_TRUE(session.WaitFor("Free sec: 2536; Del files: 0")) << session.Capture();
  ASSERT_TRUE(session.WaitFor("10Quit")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  const std::string after = session.Capture();
  EXPECT_NE(after.find(" Plovex V2.15,  "), std::string::npos) << after;  // the banner stays
  EXPECT_NE(after.find("EXIT=0"), std::string::npos) << after;
  EXPECT_NE(after.find("TTY-SAME"), std::string::npos) << after;
  EXPECT_EQ(session.Query("#{alternate_on}"), "0");
}

TEST(PlovexEndToEnd, HelpAndTheQuitQuestion) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  PlovexInTmux setup;
  TmuxSession session(setup.Command());
  IntoMainLoop(session);
  session.SendKeys({"F1"});
  ASSERT_TRUE(session.WaitFor("F1 - Display this instructions")) << session.Capture();
  EXPECT_NE(session.Capture().find("\u2191\u2193/Home/End/PgUp/PgDn - Move cursor bar"),
            std::string::npos);
  session.SendKeys({"Escape"});
  EXPECT_TRUE(WaitGone(session, "Display this instructions")) << session.Capture();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("Quit to DOS?")) << session.Capture();
  session.SendLiteral("n");
  EXPECT_TRUE(WaitGone(session, "Quit to DOS?")) << session.Capture();  // the program runs on
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("Quit to DOS?")) << session.Capture();
  session.SendLiteral("y");
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  const std::string after = session.Capture();
  EXPECT_NE(after.find("EXIT=0"), std::string::npos) << after;
  EXPECT_NE(after.find("TTY-SAME"), std::string::npos) << after;
  EXPECT_EQ(session.Query("#{alternate_on}"), "0");
  EXPECT_EQ(session.Query("#{cursor_flag}"), "1");
}

TEST(PlovexEndToEnd, BothListsTheBarAndAFolderAndBack) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  PlovexInTmux setup;
  TmuxSession session(setup.Command());
  ASSERT_TRUE(session.WaitFor("Choose TR-DOS drive")) << session.Capture();
  session.SendLiteral("a");
  ASSERT_TRUE(session.WaitFor("world     C")) << session.Capture();
  std::string screen = session.Capture();
  EXPECT_NE(screen.find("hello     B        761    24576"), std::string::npos) << screen;
  EXPECT_NE(screen.find("GAMES          <SUB-DIR>"), std::string::npos) << screen;
  EXPECT_NE(screen.find("README    TXT          5"), std::string::npos) << screen;

  session.SendKeys({"Tab", "Home", "Enter"});  // into GAMES
  ASSERT_TRUE(session.WaitFor("<UP--DIR>")) << session.Capture();
  ASSERT_TRUE(session.WaitFor("ELITE     $B")) << session.Capture();
  EXPECT_NE(session.Capture().find("C:\\GAMES"), std::string::npos);
  session.SendKeys({"Enter"});  // back up through <UP--DIR>
  ASSERT_TRUE(session.WaitFor("README    TXT")) << session.Capture();
  EXPECT_TRUE(WaitGone(session, "<UP--DIR>")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  EXPECT_NE(session.Capture().find("EXIT=0"), std::string::npos);
}

TEST(PlovexEndToEnd, AltLettersAndF11AreNoEscNorCommand) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  PlovexInTmux setup;
  TmuxSession session(setup.Command());
  IntoMainLoop(session);
  // tmux sends Alt+Q as ESC q in one write, F11 as CSI 23~.
  session.SendKeys({"M-q", "M-x", "F11", "F12"});
  session.SendKeys({"Tab"});  // something that shows, to know the keys above were read
  ASSERT_TRUE(session.WaitFor("C:\\")) << session.Capture();
  EXPECT_EQ(session.Capture().find("Quit to DOS?"), std::string::npos) << session.Capture();
  EXPECT_EQ(session.Capture().find("F1 - Display this instructions"), std::string::npos);
  session.SendKeys({"Escape"});  // a lone Esc still asks
  ASSERT_TRUE(session.WaitFor("Quit to DOS?")) << session.Capture();
  session.SendLiteral("y");
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  EXPECT_NE(session.Capture().find("EXIT=0"), std::string::npos);
}

TEST(PlovexEndToEnd, TerminalThatCannotPlaceTheCursorIsRefused) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    const char* environment;
    const char* message;
  } cases[] = {
      {"TERM=dumb", "plovex: needs a full-screen terminal; TERM=dumb cannot place the cursor"},
      {"TERM=", "plovex: needs a full-screen terminal, and TERM is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    PlovexInTmux setup;
    TmuxSession session(setup.Command(c.environment));
    ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
    const std::string screen = session.Capture();
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    EXPECT_NE(screen.find("EXIT=2"), std::string::npos) << screen;
    EXPECT_NE(screen.find("TTY-SAME"), std::string::npos) << screen;
    EXPECT_EQ(session.Query("#{alternate_on}"), "0");
  }
}

}  // namespace
}  // namespace e2e
