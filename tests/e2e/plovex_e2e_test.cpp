// plovex itself in a real terminal: start-up, help, the quit question, the
// panels, and the terminal put back as it was found.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/temp_dir.h"
#include "trdos/disk_check.h"
#include "trdos/trd_fixture.h"

namespace e2e {
namespace {

const std::string kPlovex = std::string(PLOVEX_BINARY_DIR) + "/plovex";

// The process id a program left in a file; 0 when there is none yet.
pid_t ReadPid(const std::string& file) {
  pid_t pid = 0;
  std::ifstream(file) >> pid;
  return pid;
}

// Is the process gone (ended, and no longer even a zombie of ours)?
bool Gone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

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
    return "cd '" + Folder() + "' && before=$(stty -g); " + Plovex(environment) +
           "; code=$?; after=$(stty -g); echo EXIT=$code; "
           "if [ \"$before\" = \"$after\" ]; then echo TTY-SAME; else echo TTY-CHANGED; fi; "
           "exec sleep 60";
  }
  // The line that runs plovex alone; its process id goes to Pid().
  std::string Plovex(const std::string& environment = "") const {
    return environment + " XDG_DATA_HOME='" + temp_.Path("data") +
           "' sh -c 'echo $$ >\"$0\"; exec " + kPlovex + " --drive-a=\"$1\"' '" +
           temp_.Path("plovex.pid") + "' '" + Image() + "'";
  }
  pid_t Pid() const { return ReadPid(temp_.Path("plovex.pid")); }
  std::string Path(const std::string& name) const { return temp_.Path(name); }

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
  ASSERT_TRUE(WaitForDriveChoice(session)) << session.Capture();
  session.SendLiteral("a");
  ASSERT_TRUE(session.WaitFor("10Quit")) << session.Capture();
}

TEST(PlovexEndToEnd, StartsRunsTheLoopAndEndsOnF10) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  PlovexInTmux setup;
  TmuxSession session(setup.Command());
  ASSERT_TRUE(WaitForDriveChoice(session)) << session.Capture();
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
  ASSERT_TRUE(WaitForDriveChoice(session)) << session.Capture();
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

// Polls until the condition holds (a file on the host, an entry in the
// image), for at most ten seconds.
bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The live entries of an image by name, with the slot of each.
std::map<std::string, uint8_t> LiveEntries(const std::string& image) {
  std::map<std::string, uint8_t> live;
  const std::vector<uint8_t> bytes = trdos_test::ReadImage(image);
  if (bytes.size() < 9 * 256) return live;
  const auto* entries = reinterpret_cast<const trdos::CatalogEntry*>(bytes.data());
  for (uint8_t i = 0; i < trdos::kCatalogueEntries && !entries[i].IsEnd(); ++i) {
    if (entries[i].IsLive()) live[trdos_test::Trimmed(entries[i].head.name)] = i;
  }
  return live;
}

std::string TaswordText(int lines) {
  std::string text;
  for (int n = 0; n < lines; ++n) {
    std::string line = "LINE " + std::to_string(n);
    line.resize(64, ' ');
    text += line;
  }
  return text;
}

TEST(PlovexEndToEnd, CopiesBothWaysInEveryModeRenamesDeletesAndSqueezes) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  PlovexInTmux setup;
  std::filesystem::remove_all(setup.Folder());
  std::filesystem::create_directories(setup.Folder());
  trdos_test::TrdImage image;
  image.Add("HELLO", 'B', 3);
  image.Add("TEXT", 'C', 2);
  const std::string text = TaswordText(8);
  std::copy(text.begin(), text.end(), image.Sector(16 + 3));
  image.Add("WORLD", 'C', 5);
  image.Save(setup.Image());
  const std::string c = setup.Folder() + "/";
  auto exists = [&](const std::string& name) {
    return [=] { return std::filesystem::exists(c + name); };
  };
  auto onDisk = [&](const std::string& name) {
    return [&, name] { return LiveEntries(setup.Image()).count(name) == 1; };
  };

  TmuxSession session(setup.Command());
  ASSERT_TRUE(WaitForDriveChoice(session)) << session.Capture();
  session.SendLiteral("a");
  ASSERT_TRUE(session.WaitFor("WORLD     C")) << session.Capture();

  // To the folder: archive, Tasword and transparent.
  const struct {
    std::string key, file;
  } toPc[] = {{"F5", "HELLO.$B"}, {"M-F5", "TEXTC"}, {"S-F5", "WORLDC"}};
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) session.SendKeys({"Down"});
    session.SendKeys({toPc[i].key});
    ASSERT_TRUE(session.WaitFor("to PC-DOS:")) << toPc[i].key << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(WaitUntil(exists(toPc[i].file))) << session.Capture();
    ASSERT_TRUE(WaitGone(session, "to PC-DOS:")) << session.Capture();
  }
  std::string pcText;
  for (int n = 0; n < 8; ++n) pcText += "LINE " + std::to_string(n) + "\r\n";
  const std::vector<uint8_t> hello = trdos_test::Pattern(1, 3);
  EXPECT_EQ(test_support::ReadFileBytes(c + "HELLO.$B").size(), 17u + hello.size());
  EXPECT_EQ(test_support::ReadFileBytes(c + "TEXTC"),
            std::vector<uint8_t>(pcText.begin(), pcText.end()));
  EXPECT_EQ(test_support::ReadFileBytes(c + "WORLDC"), trdos_test::Pattern(3, 5));

  // And back, in the same modes: the archive under a new name.
  session.SendKeys({"Tab"});
  const struct {
    std::string key, typed, entry;
  } toTrDos[] = {{"F5", "COPY1", "COPY1"}, {"M-F5", "", "TEXTC"}, {"S-F5", "", "WORLDC"}};
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) session.SendKeys({"Down"});
    session.SendKeys({toTrDos[i].key});
    ASSERT_TRUE(session.WaitFor("to TR-DOS")) << toTrDos[i].key << session.Capture();
    if (!toTrDos[i].typed.empty()) session.SendLiteral(toTrDos[i].typed);
    session.SendKeys({"Enter"});
    ASSERT_TRUE(WaitUntil(onDisk(toTrDos[i].entry))) << session.Capture();
    ASSERT_TRUE(WaitGone(session, "to TR-DOS")) << session.Capture();
  }

  // Rename HELLO, delete TEXT, squeeze.
  session.SendKeys({"Tab"});
  session.SendKeys({"F6"});
  ASSERT_TRUE(session.WaitFor("Rename TR-DOS \"HELLO<B>\" to:")) << session.Capture();
  session.SendLiteral("GREET");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(WaitUntil(onDisk("GREET"))) << session.Capture();
  ASSERT_TRUE(session.WaitFor("GREET     B")) << session.Capture();
  session.SendKeys({"Down", "F8"});
  ASSERT_TRUE(session.WaitFor("Are you sure ?")) << session.Capture();
  session.SendLiteral("y");
  ASSERT_TRUE(session.WaitFor("Del files: 1")) << session.Capture();
  session.SendKeys({"F7"});
  ASSERT_TRUE(session.WaitFor("SQUEEZE TR-DOS disk")) << session.Capture();
  session.SendLiteral("y");
  ASSERT_TRUE(session.WaitFor("Del files: 0")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  EXPECT_NE(session.Capture().find("EXIT=0"), std::string::npos);

  // The image reads right: every live file in place with its own data.
  const std::vector<uint8_t> disk = trdos_test::ReadImage(setup.Image());
  const trdos_test::DiskReport report = trdos_test::CheckDisk(
      disk, {{"GREET", 1}, {"WORLD", 3}, {"COPY1", 1}, {"TEXTC", 0}, {"WORLDC", 3}}, "TEXTC");
  EXPECT_TRUE(report.problems.empty()) << trdos_test::Problems(report);
  EXPECT_EQ(report.live, (std::vector<std::string>{"GREET", "WORLD", "COPY1", "TEXTC", "WORLDC"}));
  const auto* entries = reinterpret_cast<const trdos::CatalogEntry*>(disk.data());
  EXPECT_EQ(trdos_test::Sectors(disk, entries[3].FirstLogicalSector(), entries[3].sectorCount),
            std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(entries[2].head.start.Get(), 0x6000);  // from the archive header
  EXPECT_EQ(entries[4].head.length.Get(), 5 * 256);
}

// A shell script for COMSPEC that leaves its process id and waits; it
// ignores SIGTERM, as an interactive shell does.
std::string WaitingChild(const PlovexInTmux& setup) {
  const std::string script = setup.Path("child.sh");
  std::ofstream(script) << "#!/bin/sh\ntrap '' TERM\necho $$ > " << setup.Path("child.pid")
                        << "\nwhile :; do sleep 1; done\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

TEST(PlovexEndToEnd, SigtermDuringTheDosShellEndsTheChildFirst) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  PlovexInTmux setup;
  TmuxSession session(setup.Command("COMSPEC='" + WaitingChild(setup) + "'"));
  IntoMainLoop(session);
  session.SendKeys({"F3"});
  pid_t child = 0;
  for (int i = 0; i < 500 && child == 0; ++i) {
    child = ReadPid(setup.Path("child.pid"));
    session.WaitFor("\x01never\x01", 20);
  }
  ASSERT_GT(child, 0) << session.Capture();
  ASSERT_EQ(::kill(setup.Pid(), SIGTERM), 0);
  ASSERT_TRUE(session.WaitFor("TTY-")) << session.Capture();
  const std::string after = session.Capture();
  EXPECT_NE(after.find("EXIT=143"), std::string::npos) << after;
  EXPECT_NE(after.find("TTY-SAME"), std::string::npos) << after;
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = Gone(child);
    session.WaitFor("\x01never\x01", 20);
  }
  EXPECT_TRUE(gone) << "the child runs on";
}

TEST(PlovexEndToEnd, CtrlZInTheDosShellStopsPlovexWithItsChildAndFgContinuesBoth) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  PlovexInTmux setup;
  // An interactive shell with job control, as a user has it; the DOS shell
  // runs cat, which does nothing of its own about Ctrl+Z.
  TmuxSession session("cd '" + setup.Folder() + "' && PS1='shell> ' exec sh -i");
  ASSERT_TRUE(session.WaitFor("shell>")) << session.Capture();
  // One job: the shell stops and continues plovex with the subshell.
  session.SendLiteral('(' + setup.Plovex("COMSPEC=/bin/cat") + "; echo EXIT=$?)");
  session.SendKeys({"Enter"});
  IntoMainLoop(session);
  session.SendKeys({"F3"});
  ASSERT_TRUE(session.WaitFor("Type EXIT to return to Plovex program")) << session.Capture();
  session.SendKeys({"C-z"});
  ASSERT_TRUE(session.WaitFor("Stopped")) << session.Capture();
  EXPECT_EQ(session.Capture().find("EXIT=1"), std::string::npos);  // no end for the stop
  session.SendLiteral("fg");
  session.SendKeys({"Enter"});
  session.SendLiteral("typed after fg");
  session.SendKeys({"Enter"});
  // cat is back in the foreground: it echoes the line.
  ASSERT_TRUE(session.WaitFor("typed after fg\ntyped after fg")) << session.Capture();
  session.SendKeys({"C-d"});  // cat ends: back in plovex
  ASSERT_TRUE(session.WaitFor("10Quit")) << session.Capture();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("EXIT=0")) << session.Capture();
}

}  // namespace
}  // namespace e2e
