// PLVFILE.EXE, plvfile built for real DOS, under DOSBox: its text reaches
// the DOS screen through the standard handles, its arguments come from the
// command tail, and a drive that answers nothing ends a command with the
// sector and exit status 1, no question asked.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dosbox_run.h"

namespace dos_test {
namespace {

class PlvfileDosbox : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DosboxRun::Available()) GTEST_SKIP() << "dosbox is not installed";
    ASSERT_TRUE(std::filesystem::exists(DosboxRun::ProgramPath("PLVFILE.EXE")))
        << "build the DOS programs first: make dos";
  }
};

TEST_F(PlvfileDosbox, HelpAndAUsageError) {
  {
    DosboxRun run("PLVFILE.EXE", "get --help");
    const Outcome o = run.Run();
    ASSERT_TRUE(o.finished) << o.log;
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_GE(o.end.RowOf("Usage: plvfile get IMAGE FILE [OUTPUT]"), 0) << o.log;
    EXPECT_TRUE(o.waits.empty());
  }
  {
    DosboxRun run("PLVFILE.EXE", "rm A: \"NO NAME\"");
    const Outcome o = run.Run();
    ASSERT_TRUE(o.finished) << o.log;
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_GE(o.end.RowOf("plvfile: rm: a TR-DOS file is named NAME.T"), 0) << o.log;
    EXPECT_GE(o.end.RowOf("NO NAME"), 0) << o.log;  // one argument, quotes and all
  }
}

TEST_F(PlvfileDosbox, ADriveThatAnswersNothingEndsWithTheSector) {
  DosboxRun run("PLVFILE.EXE", "list A:");
  run.WithFloppy();
  const Outcome o = run.Run();
  ASSERT_TRUE(o.finished) << o.log;
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_GE(o.end.RowOf("plvfile: A:: sector 0: Floppy drive not ready"), 0) << o.log;
  EXPECT_TRUE(o.waits.empty());  // no prompt
}

}  // namespace
}  // namespace dos_test
