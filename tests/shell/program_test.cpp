// Start-up, the command loop and every way out of plovex.
#include "shell/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/hosted/pc/runtime.h"
#include "platform/interrupts.h"
#include "platform/runtime.h"
#include "platform/windows.h"
#include "support/plovex_run.h"

namespace {

using plovex_test::PlovexRun;

TEST(Program, BannerLoopAndF10) {
  PlovexRun run;
  run.Start(false);
  // The drive window of start-up waits for its key over the panels.
  EXPECT_EQ(run.Text(11, 31, 19), "Choose TR-DOS drive");
  run.h().Press('A');
  run.h().PressExtended(hosted::scan::F(9));  // no command: nothing happens
  EXPECT_FALSE(run.h().Ended());
  run.h().PressExtended(hosted::scan::F(10));
  ASSERT_TRUE(run.h().Ended());
  EXPECT_EQ(run.h().ExitCode(), 0);
  // The start-up screen is back, with the banner on its first line.
  EXPECT_EQ(run.Row(0).substr(0, 16), " Plovex V2.15,  ");
  EXPECT_TRUE(run.screen().Cursor().visible);
}

// A termination procedure installed before the program's own runs after
// them: by then the screen and the floppy vector must be back.
bool g_screenBack = false;
bool g_vectorBack = false;
platform::FarPtr g_biosFloppyVector;
platform::TerminationProc g_previous = nullptr;
void CheckAfterTheProgramsOwn() {
  g_screenBack = platform::CurrentWindow() == platform::FullScreenWindow();
  g_vectorBack = platform::GetVector(0x0E) == g_biosFloppyVector;
  if (g_previous) g_previous();
}
void PlovexWithWatcher() {
  g_biosFloppyVector = platform::GetVector(0x0E);
  g_previous = platform::InstallTerminationProc(CheckAfterTheProgramsOwn);
  shell::PlovexMain();
}

TEST(Program, AbortInTheSectorPromptRunsTheWholeChain) {
  // An unformatted disk: reading the catalogue fails three times and asks.
  PlovexRun run(
      [](hosted::MachineConfig& c) { std::filesystem::remove(c.floppies[0]->imagePath); });
  g_screenBack = g_vectorBack = false;
  run.h().Start(PlovexWithWatcher);
  run.h().Press('A');  // the drive window
  EXPECT_NE(run.Row(16).find("Abort, Retry, Ignore, Fail?"), std::string::npos);
  run.h().Press('A');  // Abort
  ASSERT_TRUE(run.h().Ended());
  EXPECT_EQ(run.h().ExitCode(), 0);
  EXPECT_TRUE(g_screenBack);
  EXPECT_TRUE(g_vectorBack);  // the transfer's handler was still in vector 0Eh
}

TEST(Program, FailAtTheStartUpPromptLeavesTheTrDosPanelEmpty) {
  PlovexRun run(
      [](hosted::MachineConfig& c) { std::filesystem::remove(c.floppies[0]->imagePath); });
  run.Start(false);
  run.h().Press('A');
  run.h().Press('F');
  EXPECT_FALSE(run.h().Ended());
  EXPECT_EQ(run.Text(22, 47, 32), "Free sec: 0; Del files: 0       ");
  EXPECT_EQ(run.Text(2, 47, 32), std::string(32, ' '));
}

TEST(Program, FatalStopEndsWithExitCodeOneThroughTheChain) {
  // Room for the program's buffers but not for this folder's list.
  PlovexRun run([](hosted::MachineConfig& c) { c.heapBytes = 4096 * 2 + 1024 + 512; });
  for (int i = 0; i < 200; ++i) {
    std::ofstream(run.Folder() + "/FILE" + std::to_string(i) + ".TXT") << i;
  }
  g_screenBack = false;
  run.h().Start(PlovexWithWatcher);
  ASSERT_TRUE(run.h().Ended());
  EXPECT_EQ(run.h().ExitCode(), 1);
  EXPECT_EQ(run.machine().Run().FatalMessage(), "Storage, Fatal error : Heap overflow");
  EXPECT_TRUE(g_screenBack);
}

TEST(Program, NoMemoryForTheTransferBuffers) {
  PlovexRun run([](hosted::MachineConfig& c) { c.heapBytes = 2048; });
  run.h().Start(shell::PlovexMain);
  ASSERT_TRUE(run.h().Ended());
  EXPECT_EQ(run.h().ExitCode(), 1);
  EXPECT_EQ(run.machine().Run().FatalMessage(), "Insufficient memory");
}

TEST(Program, StartUpDirectoryComesBackWholeAfterTheUserMoved) {
  // 63 characters below the root, and a sibling that a path cut by one
  // character would find.
  const std::string above = "D1234567\\D2234567\\D3234567\\D4234567\\D5234567\\D6234567";
  const std::string deep = above + "\\ABCDE.FGH";
  ASSERT_EQ(deep.size(), 63u);
  PlovexRun run([&](hosted::MachineConfig& c) {
    std::string host = c.dosDrives['C'] + "/D1234567/D2234567/D3234567/D4234567/D5234567/D6234567/";
    std::filesystem::create_directories(host + "ABCDE.FGH");
    std::filesystem::create_directories(host + "ABCDE.FG");
    c.startDirectory = "D1234567/D2234567/D3234567/D4234567/D5234567/D6234567/ABCDE.FGH";
  });
  run.Start();
  run.h().Key('\t');  // to the PC-DOS panel
  run.h().Key('\r');  // "<UP--DIR>" is the first entry
  run.h().RunUntilIdle();
  EXPECT_EQ(run.Text(22, 1, 21), ("C:\\" + above).substr(0, 21));
  run.h().PressExtended(hosted::scan::F(10));
  ASSERT_TRUE(run.h().Ended());
  EXPECT_EQ(plovex_test::DosCurrentDirectory(run.machine()), "C:\\" + deep);
}

TEST(Program, StartUpFolderRemovedWhileRunning) {
  PlovexRun run([](hosted::MachineConfig& c) {
    std::filesystem::create_directories(c.dosDrives['C'] + "/GONE");
    c.startDirectory = "GONE";
  });
  run.Start();
  std::filesystem::remove_all(run.Folder() + "/GONE");
  run.h().PressExtended(hosted::scan::F(10));
  ASSERT_TRUE(run.h().Ended());
  EXPECT_EQ(run.h().ExitCode(), 0);
  EXPECT_EQ(run.machine().Run().FatalMessage(), "");
  hosted::MachineScope scope(run.machine());
  EXPECT_EQ(platform::CurrentDrive(), 2);
}

TEST(Program, CtrlCDoesNothingInTheLoopOrInADialog) {
  PlovexRun run;
  run.Start();
  const std::string row14 = run.Row(14);
  run.h().Press(0x03);
  EXPECT_FALSE(run.h().Ended());
  EXPECT_EQ(run.Row(14), row14);
  run.h().Press(0x1B);  // the quit question
  EXPECT_NE(run.Row(14), row14);
  run.h().Press(0x03);  // is a no
  EXPECT_FALSE(run.h().Ended());
  EXPECT_EQ(run.Row(14), row14);
  run.h().PressExtended(hosted::scan::F(10));
  EXPECT_TRUE(run.h().Ended());
  EXPECT_EQ(run.h().ExitCode(), 0);
}

}  // namespace

namespace {

TEST(Program, KeysWithoutACommandLeaveTheScreenAsItWas) {
  PlovexRun run;
  run.Start();
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) rows.push_back(run.Row(r));
  const uint8_t scans[] = {hosted::scan::kLeft,     hosted::scan::kRight,   hosted::scan::kIns,
                           hosted::scan::kDel,      hosted::scan::F(9),     hosted::scan::CtrlF(5),
                           hosted::scan::ShiftF(1), hosted::scan::AltF(10), 0x85 /* F11 */};
  for (uint8_t s : scans) run.h().Extended(s);
  run.h().Type("aZ7 -\x08\x7f");
  run.h().RunUntilIdle();
  EXPECT_FALSE(run.h().Ended());
  for (int r = 0; r < 25; ++r) EXPECT_EQ(run.Row(r), rows[static_cast<size_t>(r)]) << "row " << r;
}

TEST(Program, AnImageThatCannotBeOpenedEndsBeforeTheTerminal) {
  const std::string command =
      std::string(PLOVEX_BINARY_DIR) + "/plovex --drive-a=/ 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[512] = {};
  const bool got = fgets(line, sizeof line, pipe) != nullptr;
  const int status = pclose(pipe);
  EXPECT_TRUE(got);
  EXPECT_EQ(std::string(line).find('\x1b'), std::string::npos);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
