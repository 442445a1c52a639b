// The PC-DOS panel through the whole program: the list of a host folder,
// its lines, the status line, Enter, and folders that change under it.
#include "panels/pc_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "panels/current_path.h"
#include "panels/panels.h"
#include "platform/files.h"
#include "platform/hosted/dos/dos_system.h"
#include "platform/hosted/dos/host_fs.h"
#include "platform/hosted/pc/heap.h"
#include "support/panel_rows.h"

namespace {

using namespace plovex_test;
namespace fs = std::filesystem;

// 5 March 1992, 09:05 local time.
void SetDate(const std::string& path) {
  std::tm local{};
  local.tm_year = 92;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_isdst = -1;
  const timespec when{std::mktime(&local), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}
const std::string kDate = " 5.03.92";
const std::string kTime = " 09:05";

// Sparse: only the size matters.
void WriteFile(const std::string& path, size_t size) {
  std::ofstream(path, std::ios::binary).flush();
  fs::resize_file(path, size);
}

std::string Dir(const std::string& name) {
  return PcLine(name, "<SUB-DIR>", kDate, kTime);
}
std::string UpDir() {
  return PcLine("..", "<UP--DIR>", kDate, kTime);
}

// The PC-DOS panel's entry rows from row 2, the bar on `bar` (-1: none).
void ExpectPcRows(PlovexRun& run, const std::vector<std::string>& lines, int bar) {
  for (int i = 0; i < 19; ++i) {
    const int row = 2 + i;
    const std::string line = i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)]
                                                                : std::string(kPcWidth, ' ');
    EXPECT_EQ(run.Text(row, kPcColumn, kPcWidth), line) << "row " << row;
    EXPECT_EQ(AttributesAt(run, row, kPcColumn, kPcWidth),
              std::vector<uint8_t>(kPcWidth, i == bar ? kBarColours : kPanelColours))
        << "row " << row;
  }
}
std::string Status(PlovexRun& run) {
  return run.Text(22, kPcColumn, kPcWidth);
}

// C:\START holds directories with and without extensions, files, a
// dot-file (hidden) and a FIFO (a system entry).
PlovexRun::Adjust StartFolder() {
  return [](hosted::MachineConfig& c) {
    const std::string start = c.dosDrives['C'] + "/START";
    for (const char* dir : {"SUB", "A.DIR", "!EARLY", "$CASH"})
      fs::create_directories(start + "/" + dir);
    WriteFile(start + "/ZETA.TXT", 5);
    WriteFile(start + "/ALPHA", 0);
    WriteFile(start + "/B.C", 123456789);
    WriteFile(start + "/.hidden", 1);
    ASSERT_EQ(mkfifo((start + "/PIPE").c_str(), 0600), 0);
    for (const char* name : {"SUB", "A.DIR", "!EARLY", "$CASH", "ZETA.TXT", "ALPHA", "B.C", ""}) {
      SetDate(start + "/" + name);
    }
    SetDate(c.dosDrives['C']);
    c.startDirectory = "START";
  };
}

const std::vector<std::string> kStartLines = {
    Dir("!EARLY"),  // '!' and '$' sort before the dot of ".."
    Dir("$CASH"),
    UpDir(),
    Dir("A.DIR"),  // a directory keeps its dot
    Dir("SUB"),
    PcFileLine("ALPHA", "", 0, kDate, kTime),
    PcFileLine("B", "C", 123456789, kDate, kTime),
    PcFileLine("ZETA", "TXT", 5, kDate, kTime),
};

void ToPcPanel(PlovexRun& run) {
  run.h().Press('\t');
}
void Down(PlovexRun& run, int times) {
  for (int i = 0; i < times; ++i) run.h().Extended(hosted::scan::kDown);
  run.h().RunUntilIdle();
}

TEST(PcListing, DirectoriesFirstThenFilesInByteOrder) {
  PlovexRun run(StartFolder());
  run.Start();
  ToPcPanel(run);
  ExpectPcRows(run, kStartLines, 0);
  EXPECT_EQ(Status(run), PaddedTo("C:\\START", kPcWidth));
}

TEST(PcListing, EnterGoesIntoADirectoryAndBackUpThroughUpDir) {
  PlovexRun run(StartFolder());
  run.Start();
  ToPcPanel(run);
  Down(run, 4);
  run.h().Press('\r');  // SUB: only "." and ".."
  ExpectPcRows(run, {UpDir()}, 0);
  EXPECT_EQ(Status(run), PaddedTo("C:\\START\\SUB", kPcWidth));

  run.h().Press('\r');  // "<UP--DIR>": back, the bar on the first entry
  ExpectPcRows(run, kStartLines, 0);
  EXPECT_EQ(Status(run), PaddedTo("C:\\START", kPcWidth));

  Down(run, 5);  // a file: Enter does nothing
  const ScreenShot onFile = Shot(run);
  run.h().Press('\r');
  EXPECT_TRUE(Shot(run) == onFile);

  run.h().Extended(hosted::scan::kHome);
  Down(run, 2);
  run.h().Press('\r');  // up to the root: no ".." there
  ExpectPcRows(run, {PcLine("START", "<SUB-DIR>", kDate, kTime)}, 0);
  EXPECT_EQ(Status(run), PaddedTo("C:\\", kPcWidth));
}

TEST(PcListing, DirectoryThatCannotBeEnteredShowsTheDosErrorBox) {
  PlovexRun run(StartFolder());
  run.Start();
  ToPcPanel(run);
  Down(run, 4);
  const ScreenShot before = Shot(run);
  fs::remove(run.Folder() + "/START/SUB");
  run.h().Press('\r');
  EXPECT_EQ(run.Text(15, 26, 29), PaddedTo("       Path not found", 29));
  EXPECT_EQ(run.Text(16, 26, 29), PaddedTo("  Press any key to continue", 29));
  run.h().Press(' ');
  EXPECT_TRUE(Shot(run) == before);  // the panel stays as it was
  EXPECT_FALSE(run.h().Ended());
}

TEST(PcListing, StatusLineKeepsBothEndsOfALongPath) {
  // Paths of 44, 45 and 66 characters, "C:\\" included.
  for (const std::string below :
       {"D1234567\\D2234567\\D3234567\\D4234567\\ABCDE",
        "D1234567\\D2234567\\D3234567\\D4234567\\ABCDEF",
        "D1234567\\D2234567\\D3234567\\D4234567\\D5234567\\D6234567\\ABCDE.FGH"}) {
    SCOPED_TRACE(below);
    PlovexRun run([&](hosted::MachineConfig& c) {
      std::string host = below;
      for (char& ch : host) ch = ch == '\\' ? '/' : ch;
      fs::create_directories(c.dosDrives['C'] + "/" + host);
      c.startDirectory = host;
    });
    run.Start();
    const std::string path = "C:\\" + below;
    const std::string shown =
        path.size() <= 44 ? path : path.substr(0, 21) + ".." + path.substr(path.size() - 21);
    EXPECT_EQ(Status(run), PaddedTo(shown, kPcWidth));
    EXPECT_EQ(shown.size(), std::min<size_t>(path.size(), 44));
  }
}

TEST(PcListing, MoreEntriesThanOneBlockHoldsListsAsManyAsFitSorted) {
  PlovexRun run;
  const size_t fit = 65535 / sizeof(panels::PcEntry);
  for (size_t i = 0; i < fit + 60; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04zu.TXT", i);
    WriteFile(run.Folder() + "/" + name, 0);
  }
  run.Start();
  EXPECT_EQ(panels::GetPanel(panels::kPcPanel).count, fit);
  ToPcPanel(run);
  EXPECT_EQ(run.Text(2, kPcColumn, 13), "F0000     TXT");
  run.h().PressExtended(hosted::scan::kEnd);
  char last[16];
  std::snprintf(last, sizeof last, "F%04zu     TXT", fit - 1);
  EXPECT_EQ(run.Text(20, kPcColumn, 13), last);
  EXPECT_FALSE(run.h().Ended());
}

// The name and marker columns of a directory line.
std::string DirName(const std::string& name) {
  return PaddedTo(name, 15) + (name == ".." ? "<UP--DIR>" : "<SUB-DIR>");
}
std::string NameColumns(PlovexRun& run, int row) {
  return run.Text(row, kPcColumn, 24);
}
std::string ErrorBoxText(PlovexRun& run) {
  return run.Text(15, 26, 29);
}

TEST(PcListing, FolderThatHasGoneOrCannotBeReadGivesWayToTheNearestAbove) {
  struct Case {
    const char* what;
    std::function<void(PlovexRun&)> act;
    std::string message;
    std::string listed;  // the directory listed afterwards
    std::vector<std::string> names;
  } cases[] = {
      {"removed",
       [](PlovexRun& run) { fs::remove_all(run.Folder() + "/A/B"); },
       "Path not found",
       "C:\\A",
       {".."}},
      {"removed with its parent",
       [](PlovexRun& run) { fs::remove_all(run.Folder() + "/A"); },
       "Path not found",
       "C:\\",
       {}},
      {"unreadable",
       [](PlovexRun& run) {
         run.machine().Dos().Host().InjectFault(
             hosted::HostFault{run.Folder() + "/A/B", hosted::HostOp::kList, EACCES, 1000});
       },
       "Access denied",
       "C:\\A",
       {"..", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlovexRun run([](hosted::MachineConfig& config) {
      fs::create_directories(config.dosDrives['C'] + "/A/B");
      WriteFile(config.dosDrives['C'] + "/A/B/FILE", 1);
      config.startDirectory = "A/B";
    });
    run.Start();
    ToPcPanel(run);
    c.act(run);
    run.h().PressExtended(hosted::scan::F(4));
    EXPECT_EQ(ErrorBoxText(run), PaddedTo("       " + c.message, 29));
    run.h().Press(' ');
    EXPECT_EQ(Status(run), PaddedTo(c.listed, kPcWidth));
    EXPECT_EQ(panels::GetPanel(panels::kPcPanel).count, c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(NameColumns(run, 2 + static_cast<int>(i)), DirName(c.names[i]));
    }
    if (c.names.size() == 2) {
      // DOS does not enter a directory it cannot list: the panel stays.
      run.h().PressExtended(hosted::scan::kDown);
      run.h().Press('\r');
      EXPECT_EQ(ErrorBoxText(run), PaddedTo("       " + c.message, 29));
      run.h().Press(' ');
      EXPECT_EQ(Status(run), PaddedTo(c.listed, kPcWidth));
    }
    EXPECT_FALSE(run.h().Ended());
  }
}

TEST(PcListing, FolderTooBigForTheListKeepsItsSubfoldersAndSaysItIsCut) {
  PlovexRun run;
  // 2400 files, and a subfolder that comes after all of them in the folder.
  for (int i = 0; i < 2400; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d", i);
    WriteFile(run.Folder() + "/" + name, 0);
  }
  fs::create_directories(run.Folder() + "/ZSUB/INNER");
  run.Start();
  ToPcPanel(run);
  EXPECT_EQ(panels::GetPanel(panels::kPcPanel).count, panels::kMaxPcEntries);
  EXPECT_EQ(NameColumns(run, 2), DirName("ZSUB"));
  EXPECT_EQ(run.Text(3, kPcColumn, 13), "F0000        ");
  const std::string line(3, '\xCD');
  EXPECT_EQ(run.Text(21, kPcColumn, kPcWidth),
            line + " List cut: shows 2340 of 2401 entries " + line);

  // One reread reads the folder once.
  const uint64_t lists = run.machine().Dos().Host().ListCount();
  run.h().PressExtended(hosted::scan::F(4));
  EXPECT_EQ(run.machine().Dos().Host().ListCount() - lists, 1u);

  run.h().Press('\r');  // into ZSUB: a short list, and the note goes
  EXPECT_EQ(Status(run), PaddedTo("C:\\ZSUB", kPcWidth));
  EXPECT_EQ(NameColumns(run, 3), DirName("INNER"));
  EXPECT_EQ(run.Text(21, kPcColumn, kPcWidth), std::string(kPcWidth, '\xCD'));
}

TEST(PcListing, RereadShowsOnlyWhatTheFolderHoldsAndAFailedReadListsNothing) {
  struct Case {
    const char* what;
    bool readError;  // else two files are removed
    std::vector<std::string> lines;
  } cases[] = {
      {"files removed",
       false,
       {PcFileLine("A", "", 1, kDate, kTime), PcFileLine("C", "", 1, kDate, kTime),
        PcFileLine("E", "", 1, kDate, kTime)}},
      {"read error answered Fail", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlovexRun run;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      WriteFile(run.Folder() + "/" + name, 1);
      SetDate(run.Folder() + "/" + name);
    }
    run.Start();
    ToPcPanel(run);
    hosted::Machine& m = run.machine();
    // Whatever handler the program has, DOS gets Fail.
    m.SetVector(0x24, m.RegisterCriticalHandler([](uint16_t, uint16_t) -> uint8_t { return 3; }));
    if (c.readError) {
      m.Dos().Host().InjectFault(hosted::HostFault{run.Folder(), hosted::HostOp::kList, EIO, 1});
    } else {
      fs::remove(run.Folder() + "/B");
      fs::remove(run.Folder() + "/D");
    }
    run.h().PressExtended(hosted::scan::F(4));
    EXPECT_EQ(panels::GetPanel(panels::kPcPanel).count, c.lines.size());
    // The user answered the device error already: no DOS error box follows.
    ExpectPcRows(run, c.lines, c.lines.empty() ? -1 : 0);
    EXPECT_EQ(Status(run), PaddedTo("C:\\", kPcWidth));
    run.h().PressExtended(hosted::scan::kEnd);  // the cursor stays inside the list
    ExpectPcRows(run, c.lines, static_cast<int>(c.lines.size()) - 1);
  }
}

TEST(CurrentPath, SixtyThreeCharactersBelowTheRootRoundTrip) {
  trdos_test::TempFolder temp;
  const std::string above = "D1234567/D2234567/D3234567/D4234567/D5234567/D6234567/";
  fs::create_directories(temp.Path(above + "ABCDE.FGH"));
  fs::create_directories(temp.Path(above + "ABCDE.FG"));  // what a path cut by one would name
  hosted::MachineConfig config;
  config.dosDrives['C'] = temp.Path("");
  config.startDirectory = above + "ABCDE.FGH";
  hosted::Machine machine(config);
  hosted::MachineScope scope(machine);

  panels::PathText path;
  panels::GetCurrentPath(path);
  const std::string expected =
      "C:\\D1234567\\D2234567\\D3234567\\D4234567\\D5234567\\D6234567\\ABCDE.FGH";
  ASSERT_EQ(expected.size(), 66u);
  EXPECT_EQ(std::string(path), expected);

  platform::ChangeDirectory("C:\\");
  platform::ChangeDirectory(path);
  ASSERT_EQ(platform::FileError(), 0);
  panels::PathText again;
  panels::GetCurrentPath(again);
  EXPECT_EQ(std::string(again), expected);
}

}  // namespace
