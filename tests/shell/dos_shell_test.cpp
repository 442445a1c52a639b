// F3, the DOS shell: which COMSPEC it runs, where, with the terminal handed
// over, and what the program looks like afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "panels/panels.h"
#include "platform/dos.h"
#include "platform/hosted/dos/dos_system.h"
#include "platform/hosted/pc/runtime.h"
#include "support/panel_rows.h"

namespace {

using namespace plovex_test;
namespace fs = std::filesystem;

// A shell script that leaves `file` in its working folder, runs `more` and
// ends with exit status 7.
void WriteScript(const std::string& path, const std::string& file, const std::string& more = "") {
  std::ofstream(path) << "#!/bin/sh\necho ran > " << file << "\n" << more << "\nexit 7\n";
  fs::permissions(path, fs::perms::owner_all);
}

// Counts the terminal handovers and looks at the screen the child would see.
struct Handover {
  int released = 0;
  int reclaimed = 0;
  std::string firstRow;
  void Wire(PlovexRun& run) {
    run.machine().Dos().SetTerminalHandover(
        [this, &run] {
          ++released;
          firstRow = run.Row(0);
        },
        [this] { ++reclaimed; });
  }
};

TEST(DosShell, RunsComspecOnlyWhenItNamesAWholeProgram) {
  trdos_test::TempFolder temp;
  const std::string folder = temp.Path("");
  // Names of exactly 65 and 66 characters; the first is also what a cut of
  // the second would run.
  ASSERT_LT(folder.size(), 60u);
  const std::string name65 = folder + std::string(65 - folder.size(), 'x');
  const std::string name66 = name65 + "y";
  WriteScript(temp.Path("shell"), "SHELL.TXT");
  WriteScript(name65, "CUT.TXT");
  WriteScript(name66, "LONG.TXT");

  struct Case {
    const char* what;
    std::vector<std::string> environment;
    const char* leaves;  // nullptr: nothing runs
  } cases[] = {
      {"COMSPEC", {"PATH=/usr/bin:/bin", "COMSPEC=" + temp.Path("shell")}, "SHELL.TXT"},
      {"a blank before the =", {"COMSPEC =" + temp.Path("shell")}, "SHELL.TXT"},
      {"65 characters", {"COMSPEC=" + name65}, "CUT.TXT"},
      {"66 characters", {"COMSPEC=" + name66}, nullptr},
      // A string without "=" defines nothing (and keeps the host's shell out).
      {"no COMSPEC", {"COMSPEC", "OTHER=" + temp.Path("shell")}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlovexRun run([&](hosted::MachineConfig& config) {
      config.hostEnvironment = false;
      config.environment = c.environment;
    });
    Handover handover;
    handover.Wire(run);
    run.Start();
    const ScreenShot before = Shot(run);
    run.h().PressExtended(hosted::scan::F(3));
    ASSERT_FALSE(run.h().Ended());

    for (const char* file : {"SHELL.TXT", "CUT.TXT", "LONG.TXT"}) {
      const bool wanted = c.leaves != nullptr && std::string(file) == c.leaves;
      EXPECT_EQ(fs::exists(run.Folder() + "/" + file), wanted) << file;
    }
    const int runs = c.leaves != nullptr ? 1 : 0;
    EXPECT_EQ(handover.released, runs);
    EXPECT_EQ(handover.reclaimed, runs);
    EXPECT_EQ(run.machine().Dos().LastExitStatus(), c.leaves != nullptr ? 7 : -1);
    if (runs) {
      EXPECT_EQ(handover.firstRow, PaddedTo("Type EXIT to return to Plovex program", 80));
    }
    // The panels come back as they were, not reread.
    EXPECT_TRUE(Shot(run) == before);
  }
}

TEST(DosShell, RunsInTheCurrentFolderAndComesBackToItWhole) {
  // The user goes 63 characters below the root; a path cut to 65 characters
  // would name the sibling ABCDE.FG.
  const std::string above = "D1234567/D2234567/D3234567/D4234567/D5234567/D6234567";
  PlovexRun run([&](hosted::MachineConfig& config) {
    fs::create_directories(config.dosDrives['C'] + "/" + above + "/ABCDE.FGH");
    fs::create_directories(config.dosDrives['C'] + "/" + above + "/ABCDE.FG");
    config.startDirectory = above;
    config.environment = {"COMSPEC=" + config.dosDrives['C'] + "/../shell"};
  });
  // The child changes things: a new file and a new folder where it runs.
  WriteScript(run.Folder() + "/../shell", "SHELL.TXT", "mkdir NEWDIR");
  run.Start();
  run.h().Press('\t');
  run.h().Extended(hosted::scan::kDown);
  run.h().Extended(hosted::scan::kDown);
  run.h().Press('\r');  // "..", ABCDE.FG, ABCDE.FGH
  const std::string status = run.Text(22, kPcColumn, kPcWidth);
  EXPECT_EQ(status.substr(23, 21), "67\\D6234567\\ABCDE.FGH");
  run.h().PressExtended(hosted::scan::F(3));
  EXPECT_TRUE(fs::exists(run.Folder() + "/" + above + "/ABCDE.FGH/SHELL.TXT"));

  run.h().PressExtended(hosted::scan::F(4));  // the reread shows what the child made
  EXPECT_EQ(run.Text(22, kPcColumn, kPcWidth), status);
  EXPECT_EQ(run.Text(3, kPcColumn, 24), "NEWDIR         <SUB-DIR>");
  EXPECT_EQ(run.Text(4, kPcColumn, 13), "SHELL     TXT");

  run.h().PressExtended(hosted::scan::F(10));
  ASSERT_TRUE(run.h().Ended());
  EXPECT_EQ(plovex_test::DosCurrentDirectory(run.machine()),
            "C:\\D1234567\\D2234567\\D3234567\\D4234567\\D5234567\\D6234567");
}

TEST(DosShell, ChildThatRemovesItsFolderLeavesThePanelOnTheFolderAbove) {
  PlovexRun run([](hosted::MachineConfig& config) {
    fs::create_directories(config.dosDrives['C'] + "/START/SUB");
    config.startDirectory = "START";
    config.environment = {"COMSPEC=" + config.dosDrives['C'] + "/../shell"};
  });
  WriteScript(run.Folder() + "/../shell", "../SHELL.TXT", "cd .. && rmdir SUB");
  run.Start();
  run.h().Press('\t');
  run.h().PressExtended(hosted::scan::kDown);
  run.h().Press('\r');
  run.h().PressExtended(hosted::scan::F(3));
  // The way back fails: the DOS error box says so, and the program goes on
  // in the folder above.
  ASSERT_FALSE(run.h().Ended());
  EXPECT_EQ(run.Text(15, 26, 29), PaddedTo("       Path not found", 29));
  run.h().Press(' ');
  EXPECT_EQ(run.Text(22, kPcColumn, kPcWidth), PaddedTo("C:\\START", kPcWidth));
  EXPECT_EQ(run.Text(2, kPcColumn, 24), PaddedTo("..", 15) + "<UP--DIR>");
  EXPECT_EQ(run.Text(3, kPcColumn, 13), "SHELL     TXT");  // what the child left
  EXPECT_EQ(panels::GetPanel(panels::kPcPanel).count, 2u);
  run.h().PressExtended(hosted::scan::F(10));
  EXPECT_TRUE(run.h().Ended());
  EXPECT_EQ(run.h().ExitCode(), 0);
}

}  // namespace
