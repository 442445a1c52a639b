// PLOVEX.EXE, the real DOS program, under DOSBox: everything but the floppy
// hardware, which DOSBox does not have at port level (the floppy layer is
// proven on the strict emulated controller, with the very same code).
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/dos/dosbox_run.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

const char kBanner[] = " Plovex V2.15,  TR-DOS and PC-DOS file manager";

class PlovexDosbox : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DosboxRun::Available()) GTEST_SKIP() << "dosbox is not installed";
    ASSERT_TRUE(fs::exists(DosboxRun::ProgramPath("PLOVEX.EXE")))
        << "build the DOS programs first: make dos";
  }
};

// 17 May 2023, 14:30 UTC: the panel shows " 17.05.23" and " 14:30".
void MakeFile(const std::string& path, size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  const utimbuf times{1684333800, 1684333800};
  utime(path.c_str(), &times);
}

// The panel row of an entry: its name in the first column after the frame.
std::string RowStarting(const Screen& s, const std::string& name) {
  for (const std::string& row : s.rows) {
    if (row.size() > name.size() && row.compare(1, name.size(), name) == 0) return row;
  }
  return "";
}

TEST_F(PlovexDosbox, ListsAFolderSortedEntersASubfolderAndEndsWithTheScreenAsItWas) {
  DosboxRun run("PLOVEX.EXE");
  // 300 files made in an order that is not theirs, a subfolder, and names
  // that sort before and after the digits and letters.
  for (int i = 299; i >= 0; --i) {
    char name[16];
    snprintf(name, sizeof name, "F%03d.DAT", i);
    MakeFile(run.Folder() + "/" + name, static_cast<size_t>(i) * 37);
  }
  for (const char* name : {"_UNDER.TXT", "ZETA.TXT", "0DIGIT.TXT", "ALPHA.TXT"}) {
    MakeFile(run.Folder() + "/" + name, 5);
  }
  fs::create_directory(run.Folder() + "/SUB");
  MakeFile(run.Folder() + "/SUB/INNER.TXT", 1234);

  // The panels start with the TR-DOS panel active; Tab goes to the PC side.
  run.Step("\t" + kEnd);             // after wait 1: the first page
  run.Step(kHome + kDown + kEnter);  // after wait 2: the last page; into SUB (after "..")
  run.Step(kEnter);                  // after wait 3: in SUB; ".." back up
  run.Step(kEsc);                    // after wait 4: back in the root
  run.Step("Y");                     // after wait 5: the quit question
  const Outcome o = run.Run();
  ASSERT_TRUE(o.finished) << o.log;
  ASSERT_EQ(o.waits.size(), 5u) << o.log;

  const Screen& first = o.waits[0];
  EXPECT_TRUE(first.Shows("C:\\")) << first.rows[21];
  // Directories first, then the files in byte order, with size, date, time.
  const int sub = first.RowOf("SUB       ");
  const int digit = first.RowOf("0DIGIT    TXT");
  const int alpha = first.RowOf("ALPHA     TXT");
  const int f000 = first.RowOf("F000      DAT");
  const int f001 = first.RowOf("F001      DAT");
  ASSERT_GE(sub, 0);
  EXPECT_LT(sub, digit);
  EXPECT_LT(digit, alpha);
  EXPECT_LT(alpha, f000);
  EXPECT_EQ(f001, f000 + 1);
  EXPECT_NE(RowStarting(first, "SUB").find("<SUB-DIR>"), std::string::npos)
      << RowStarting(first, "SUB");
  const std::string f010 = RowStarting(first, "F010      DAT");
  EXPECT_NE(f010.find(" 370 "), std::string::npos) << f010;
  EXPECT_NE(f010.find(" 17.05.23 "), std::string::npos) << f010;
  EXPECT_NE(f010.find(" 14:30"), std::string::npos) << f010;

  const Screen& last = o.waits[1];
  const int f299 = last.RowOf("F299      DAT");
  const int zeta = last.RowOf("ZETA      TXT");
  const int under = last.RowOf("_UNDER    TXT");
  ASSERT_GE(f299, 0);
  EXPECT_EQ(zeta, f299 + 1);
  EXPECT_EQ(under, zeta + 1);
  EXPECT_NE(RowStarting(last, "F299      DAT").find(" 11063 "), std::string::npos);

  const Screen& inSub = o.waits[2];
  EXPECT_TRUE(inSub.Shows("C:\\SUB")) << inSub.rows[21];
  EXPECT_NE(RowStarting(inSub, "INNER     TXT").find("1234"), std::string::npos);
  EXPECT_FALSE(inSub.Shows("F000      DAT"));

  const Screen& back = o.waits[3];
  EXPECT_TRUE(back.Shows("F000      DAT"));
  EXPECT_FALSE(back.Shows("C:\\SUB"));

  EXPECT_TRUE(o.waits[4].Shows("Quit to DOS?"));

  EXPECT_EQ(o.exitCode, 0);
  // The DOS screen of before, with the banner under the last line DOS wrote.
  const int marker = o.end.RowOf("MARKER-LINE");
  ASSERT_GE(marker, 0) << o.log;
  EXPECT_EQ(o.end.rows[marker + 1].substr(0, sizeof kBanner - 1), kBanner);
  EXPECT_FALSE(o.end.Shows("PC DOS"));
  EXPECT_FALSE(o.end.Shows("Quit to DOS?"));

  // What docs/dos-build.md gives as the program's need, with 300 entries.
  std::cout << "PLOVEX.EXE held at most " << o.memoryBytes << " bytes of conventional memory\n";
  EXPECT_GT(o.memoryBytes, 64 * 1024);
  EXPECT_LT(o.memoryBytes, 200 * 1024);
}

TEST_F(PlovexDosbox, F3RunsTheCommandInterpreterAndComesBack) {
  DosboxRun run("PLOVEX.EXE");
  MakeFile(run.Folder() + "/HERE.TXT", 1);
  // The interpreter gets its keys through the BIOS keyboard buffer: it
  // writes its version into a file, then leaves.
  run.Step(F(3));
  run.ChildKeys("VER>C:\\V\rEXIT\r");
  run.Step(F(10));
  const Outcome o = run.Run();
  ASSERT_TRUE(o.finished) << o.log;
  ASSERT_EQ(o.waits.size(), 2u) << o.log;
  EXPECT_TRUE(fs::exists(run.Folder() + "/V")) << "the command interpreter did not run";
  // Back in the panels as they were.
  const Screen& after = o.waits[1];
  EXPECT_TRUE(after.Shows("HERE      TXT"));
  EXPECT_TRUE(after.Shows("1Help"));
  EXPECT_FALSE(after.Shows("Type EXIT to return to Plovex program"));
  EXPECT_EQ(o.exitCode, 0);
}

TEST_F(PlovexDosbox, ADriveThatAnswersNothingGivesTheSectorErrorPromptAndAbortEndsCleanly) {
  DosboxRun run("PLOVEX.EXE");
  run.WithFloppy();
  run.Step("A");  // the start-up drive window: drive A
  run.Step("A");  // Abort
  const Outcome o = run.Run();
  ASSERT_TRUE(o.finished) << o.log;
  ASSERT_EQ(o.waits.size(), 2u) << o.log;
  EXPECT_TRUE(o.waits[0].Shows("Choose TR-DOS drive"));
  EXPECT_TRUE(o.waits[0].Shows("A   3.5in. 1.44M"));
  const Screen& prompt = o.waits[1];
  EXPECT_TRUE(prompt.Shows("Drive \"A\", Sector 0: Floppy drive not ready"));
  EXPECT_TRUE(prompt.Shows("Abort, Retry, Ignore, Fail?"));
  EXPECT_EQ(o.exitCode, 0);
  const int marker = o.end.RowOf("MARKER-LINE");
  ASSERT_GE(marker, 0) << o.log;
  EXPECT_EQ(o.end.rows[marker + 1].substr(0, sizeof kBanner - 1), kBanner);
}

TEST_F(PlovexDosbox, KeysRunningOutEndThroughTheTerminationChain) {
  DosboxRun run("PLOVEX.EXE");
  const Outcome o = run.Run();
  ASSERT_TRUE(o.finished) << o.log;
  EXPECT_EQ(o.exitCode, 254);
  ASSERT_EQ(o.waits.size(), 1u);
  EXPECT_TRUE(o.waits[0].Shows("10Quit"));
  EXPECT_FALSE(o.end.Shows("10Quit"));
}

}  // namespace
}  // namespace dos_test
