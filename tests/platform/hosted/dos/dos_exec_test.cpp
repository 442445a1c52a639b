// Load and execute of the program COMSPEC names, and the environment block.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos_test_support.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/hosted/dos/dos_environment.h"

namespace hosted::testing {
namespace {

std::vector<std::string> BlockStrings() {
  std::vector<std::string> strings;
  for (const char* p = platform::EnvironmentBlock(); *p != 0; p += strings.back().size() + 1) {
    strings.emplace_back(p);
  }
  return strings;
}

std::string Variable(const std::string& name) {
  for (const std::string& s : BlockStrings()) {
    if (s.compare(0, name.size() + 1, name + "=") == 0) return s.substr(name.size() + 1);
  }
  return "<missing>";
}

class DosExec : public DosTest {
 protected:
  void SetUp() override {
    c_.Write("run.sh", "#!/bin/sh\necho \"ran $FOO $1\" > out.txt\nexit 3\n");
    chmod(c_.Path("run.sh").c_str(), 0755);
    c_.MakeDir("WORK");
  }
  void BootWithShell() {
    Boot([this](MachineConfig& config) {
      config.environment = {"COMSPEC=" + c_.Path("run.sh"), "FOO=bar"};
    });
    dos().SetTerminalHandover(
        [this] { events_.push_back(c_.Exists("WORK/out.txt") ? "late release" : "release"); },
        [this] { events_.push_back(c_.Exists("WORK/out.txt") ? "reclaim" : "early reclaim"); });
  }
  std::vector<std::string> events_;
};

TEST_F(DosExec, RunsComspecInTheCurrentDirectoryWithTheTerminalHandedOver) {
  BootWithShell();
  platform::ChangeDirectory("WORK");
  const std::string comspec = Variable("COMSPEC");
  EXPECT_EQ(comspec, c_.Path("run.sh"));
  EXPECT_EQ(platform::Execute(comspec.c_str(), "one"), 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"release", "reclaim"}));
  EXPECT_EQ(c_.Read("WORK/out.txt"), "ran bar one\n");
  EXPECT_EQ(dos().LastExitStatus(), 3);
  EXPECT_FALSE(c_.Exists("out.txt"));
}

TEST_F(DosExec, ProgramsByDosNameAndProgramsThatCannotStart) {
  BootWithShell();
  platform::ChangeDirectory("C:\\WORK");
  EXPECT_EQ(platform::Execute("C:\\RUN.SH", ""), 0);
  EXPECT_EQ(c_.Read("WORK/out.txt"), "ran bar \n");
  events_.clear();
  EXPECT_EQ(platform::Execute("/no/such/program", ""), platform::dos_error::kFileNotFound);
  EXPECT_EQ(dos().LastExitStatus(), -1);
  EXPECT_EQ(events_, (std::vector<std::string>{"late release", "reclaim"}));  // still paired
  EXPECT_EQ(platform::Execute("C:\\NONE.SH", ""), platform::dos_error::kFileNotFound);
  EXPECT_EQ(platform::Execute("C:\\WORK", ""), platform::dos_error::kFileNotFound);
}

TEST_F(DosExec, AChildThatStopsItselfIsContinuedNotWaitedForInVain) {
  c_.Write("stops.sh", "#!/bin/sh\nkill -STOP $$\necho resumed > out.txt\nexit 4\n");
  chmod(c_.Path("stops.sh").c_str(), 0755);
  Boot();
  int stops = 0;
  dos().SetTerminalHandover({}, {}, [&stops] { ++stops; });
  EXPECT_EQ(platform::Execute(c_.Path("stops.sh").c_str(), ""), 0);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(c_.Read("out.txt"), "resumed\n");
  EXPECT_EQ(dos().LastExitStatus(), 4);
}

TEST_F(DosExec, EnvironmentBlockGetsTheHostShellWhenComspecIsMissing) {
  Boot([](MachineConfig& config) { config.environment = {"FOO=1", "BAR=two words"}; });
  EXPECT_EQ(BlockStrings(),
            (std::vector<std::string>{"FOO=1", "BAR=two words", "COMSPEC=" + HostShell()}));

  Boot([](MachineConfig& config) { config.environment = {"COMSPEC =/bin/true"}; });
  EXPECT_EQ(BlockStrings(), (std::vector<std::string>{"COMSPEC =/bin/true"}));

  // The host's own environment, with the machine's strings over it.
  const char* path = std::getenv("PATH");
  ASSERT_NE(path, nullptr);
  Boot([](MachineConfig& config) {
    config.hostEnvironment = true;
    config.environment = {"PLOVEX_TEST_VARIABLE=set"};
  });
  EXPECT_EQ(Variable("PATH"), path);
  EXPECT_EQ(Variable("PLOVEX_TEST_VARIABLE"), "set");
  Boot([](MachineConfig& config) {
    config.hostEnvironment = true;
    config.environment = {"PATH=/only/here"};
  });
  EXPECT_EQ(Variable("PATH"), "/only/here");
  const char* hostComspec = std::getenv("COMSPEC");
  EXPECT_EQ(Variable("COMSPEC"), hostComspec != nullptr ? hostComspec : HostShell());
}

}  // namespace
}  // namespace hosted::testing
