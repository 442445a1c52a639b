#include "platform/hosted/options.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace hosted {
namespace {

const ProgramInfo kPlovex{"plovex", "", "test", false};
const ProgramInfo kFormatter{"plvinit", "d: [/MAX]", "test", true};

TEST(CommandLine, MachineOptions) {
  ParsedCommandLine p =
      ParseCommandLine(kPlovex, {"--drive-a=a.trd", "--drive-type-b=1.2M", "--drive-c=c.trd",
                                 "--dos-drive=d=/tmp", "--mono", "--verify"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.driveAGiven);
  EXPECT_EQ(p.config.floppies[0]->imagePath, "a.trd");
  EXPECT_EQ(p.config.floppies[1]->type, FloppyType::k1200K);
  ASSERT_TRUE(p.config.floppies[2].has_value());
  EXPECT_EQ(p.config.floppies[2]->type, FloppyType::k1440K);
  EXPECT_FALSE(p.config.floppies[3].has_value());
  EXPECT_EQ(p.config.dosDrives.at('D'), "/tmp");
  EXPECT_EQ(p.config.videoMode, 7);
  EXPECT_TRUE(p.config.verify);
}

TEST(CommandLine, BadOptionsGiveAOneLineMessage) {
  const char* bad[] = {"--drive-e=x.trd",
                       "--drive-type-a=2.88M",
                       "--drive-a=",
                       "--dos-drive=C",
                       "--dos-drive=1=/tmp",
                       "--colour",
                       "stray"};
  for (const char* arg : bad) {
    ParsedCommandLine p = ParseCommandLine(kPlovex, {arg});
    EXPECT_NE(p.error, "") << arg;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << arg;
  }
}

TEST(CommandLine, FormattersKeepTheirOwnParameters) {
  ParsedCommandLine p = ParseCommandLine(kFormatter, {"--drive-type-a=1.2M", "a:", "/40S"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.config.programArgs, (std::vector<std::string>{"a:", "/40S"}));
}

TEST(CommandLine, DefaultDiskFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(DefaultDiskPath(), "/data/home/plovex/drive-a.trd");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/user", 1);
  EXPECT_EQ(DefaultDiskPath(), "/home/user/.local/share/plovex/drive-a.trd");
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

// The real binary: --help and --version on standard output with exit code
// 0; a bad option on standard error with exit code 2, the terminal untouched.
struct BinaryRun {
  int exitCode;
  std::string out;
};
BinaryRun RunPlovex(const std::string& args) {
  const std::string command = std::string(PLOVEX_BINARY_DIR) + "/plovex " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  BinaryRun run{-1, ""};
  if (pipe == nullptr) return run;
  std::array<char, 256> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CommandLine, TheBinaryAnswersHelpVersionAndBadOptions) {
  BinaryRun help = RunPlovex("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--drive-a=IMAGE"), std::string::npos);
  BinaryRun version = RunPlovex("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.out.find("2.15"), std::string::npos);
  BinaryRun bad = RunPlovex("--no-such-option");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "");  // nothing on standard output, so no terminal codes either
}

}  // namespace
}  // namespace hosted

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/hosted/host_program.h"
#include "support/temp_dir.h"

namespace hosted {
namespace {

TEST(DefaultDisk, MadeOnceAsAnEmptyTrdosDisk) {
  test_support::TempDir dir;
  const std::string path = dir.Path("plovex/drive-a.trd");
  ASSERT_EQ(PrepareDefaultDisk(path), "");
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 655360u);
  const uint8_t* info = bytes.data() + 8 * 256;
  EXPECT_EQ(info[0xE1], 0);     // first free sector
  EXPECT_EQ(info[0xE2], 1);     // first free track
  EXPECT_EQ(info[0xE3], 0x16);  // 80 cylinders, two sides
  EXPECT_EQ(info[0xE4], 0);
  EXPECT_EQ(info[0xE5] | (info[0xE6] << 8), 2544);
  EXPECT_EQ(info[0xE7], 0x10);
  EXPECT_EQ(bytes[0], 0);  // the catalogue ends at once

  // Kept between runs: a second call leaves what is there.
  bytes[0] = 'X';
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 1);
  ASSERT_EQ(PrepareDefaultDisk(path), "");
  EXPECT_EQ(std::filesystem::file_size(path), 1u);
}

}  // namespace
}  // namespace hosted
