// DOS paths stay inside their drive's folder; drives, current directories
// and the 63-character limit.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos_test_support.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/hosted/dos/dos_drives.h"

namespace hosted::testing {
namespace {

namespace dos_error = platform::dos_error;

std::string CurrentDirectory(uint8_t drive = 0) {
  char path[64];
  const uint16_t code = platform::GetCurrentDirectory(drive, path);
  return code == 0 ? path : "<error " + std::to_string(code) + ">";
}

uint16_t ChangeDirectory(const char* path) {
  platform::ChangeDirectory(path);
  return platform::FileError();
}

uint16_t OpenError(const char* name) {
  platform::FileHandle f;
  platform::OpenFile(f, name);
  const uint16_t code = platform::FileError();
  if (f.open) platform::CloseFile(f);
  return code;
}

using DosPaths = DosTest;

TEST_F(DosPaths, NothingLeadsOutOfTheDrivesFolder) {
  TempFolder outside;
  outside.Write("secret.txt", "secret");
  outside.MakeDir("elsewhere");
  c_.MakeDir("SUB");
  c_.MakeDir("INNER/DEEP");
  c_.Write("INNER/DEEP/DATA.TXT", "inside");
  ASSERT_EQ(symlink(outside.Path("secret.txt").c_str(), c_.Path("SECRET.TXT").c_str()), 0);
  ASSERT_EQ(symlink(outside.Path("elsewhere").c_str(), c_.Path("OUT").c_str()), 0);
  ASSERT_EQ(symlink(c_.Path("INNER/DEEP").c_str(), c_.Path("SUB/LINK").c_str()), 0);
  ASSERT_EQ(symlink("/nowhere/at/all", c_.Path("DANGLING").c_str()), 0);
  Boot();

  const std::string hostPath = "C:" + outside.Path();
  struct Case {
    const char* path;
    uint16_t chdir;
  } const cases[] = {
      {"..", dos_error::kPathNotFound},
      {"\\..", dos_error::kPathNotFound},
      {"SUB\\..\\..", dos_error::kPathNotFound},
      {"C:\\SUB\\..\\..\\tmp", dos_error::kPathNotFound},
      {"OUT", dos_error::kPathNotFound},  // a link out of the drive is not followed
      {"DANGLING", dos_error::kPathNotFound},
      {hostPath.c_str(), dos_error::kPathNotFound},  // a host path is a DOS path
      {"C:/tmp", dos_error::kPathNotFound},
      {"SUB\\..", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeDirectory(c.path), c.chdir) << c.path;
  EXPECT_EQ(CurrentDirectory(), "");

  // The links show as system entries that cannot be opened.
  platform::SearchRecord r;
  ASSERT_EQ(platform::FindFirst("SECRET.TXT", 0x37, r), 0);
  EXPECT_EQ(r.attribute, platform::attribute::kSystem);
  EXPECT_EQ(r.size, 0u);
  EXPECT_EQ(OpenError("SECRET.TXT"), dos_error::kAccessDenied);
  EXPECT_EQ(OpenError("C:\\SUB\\..\\SECRET.TXT"), dos_error::kAccessDenied);
  platform::FileHandle f;
  platform::CreateFile(f, "SECRET.TXT");
  EXPECT_EQ(platform::FileError(), dos_error::kAccessDenied);
  EXPECT_FALSE(platform::FileExists("SECRET.TXT"));
  EXPECT_EQ(outside.Read("secret.txt"), "secret");

  // A link that stays inside the drive is followed.
  EXPECT_EQ(ChangeDirectory("SUB\\LINK"), 0);
  EXPECT_EQ(CurrentDirectory(), "SUB\\LINK");
  EXPECT_TRUE(platform::FileExists("DATA.TXT"));
}

TEST_F(DosPaths, CurrentDirectoryIsAtMostSixtyThreeCharacters) {
  // Six names of 8 characters and one of 9 ("DDDDD.EEE") make 63 with the
  // backslashes between them.
  const std::string host = "D0000001/D0000002/D0000003/D0000004/D0000005/D0000006/DDDDD.EEE";
  const std::string dos = "D0000001\\D0000002\\D0000003\\D0000004\\D0000005\\D0000006\\DDDDD.EEE";
  ASSERT_EQ(dos.size(), 63u);
  c_.MakeDir(host + "/X");
  Boot();
  EXPECT_EQ(ChangeDirectory(("\\" + dos).c_str()), 0);
  EXPECT_EQ(CurrentDirectory(), dos);
  EXPECT_EQ(ChangeDirectory("X"), dos_error::kPathNotFound);
  EXPECT_EQ(CurrentDirectory(), dos);
  EXPECT_EQ(ChangeDirectory("..\\DDDDD.EEE"), 0);
  EXPECT_EQ(ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(CurrentDirectory(), "");
}

TEST_F(DosPaths, DrivesAndTheirCurrentDirectories) {
  TempFolder d;
  d.MakeDir("work/sub");
  c_.MakeDir("TOOLS");
  Boot([&d](MachineConfig& config) { config.dosDrives['D'] = d.Path(); });
  EXPECT_EQ(platform::CurrentDrive(), 2);
  EXPECT_EQ(ChangeDirectory("TOOLS"), 0);

  // A drive letter in the path changes the drive too.
  EXPECT_EQ(ChangeDirectory("d:\\work\\SUB"), 0);
  EXPECT_EQ(platform::CurrentDrive(), 3);
  EXPECT_EQ(CurrentDirectory(), "WORK\\SUB");
  EXPECT_EQ(CurrentDirectory(3), "TOOLS");
  EXPECT_EQ(CurrentDirectory(4), "WORK\\SUB");
  // A failing change leaves drive and directory alone.
  EXPECT_EQ(ChangeDirectory("C:\\MISSING"), dos_error::kPathNotFound);
  EXPECT_EQ(platform::CurrentDrive(), 3);
  EXPECT_EQ(CurrentDirectory(3), "TOOLS");
  EXPECT_EQ(ChangeDirectory("C:"), 0);
  EXPECT_EQ(platform::CurrentDrive(), 2);
  EXPECT_EQ(CurrentDirectory(), "TOOLS");

  // LASTDRIVE is E: selecting E (no folder) or a floppy letter leaves C.
  EXPECT_EQ(platform::SelectDrive(4), 5);
  EXPECT_EQ(platform::CurrentDrive(), 2);
  EXPECT_EQ(platform::SelectDrive(0), 5);
  EXPECT_EQ(platform::CurrentDrive(), 2);
  EXPECT_EQ(platform::SelectDrive(25), 5);
  EXPECT_EQ(platform::CurrentDrive(), 2);
  EXPECT_EQ(platform::SelectDrive(3), 5);
  EXPECT_EQ(platform::CurrentDrive(), 3);
  EXPECT_EQ(CurrentDirectory(5), "<error 15>");
  EXPECT_EQ(CurrentDirectory(1), "");  // a floppy letter keeps its root
  EXPECT_EQ(ChangeDirectory("E:\\"), dos_error::kInvalidDrive);
  EXPECT_EQ(OpenError("Q:X"), dos_error::kInvalidDrive);
}

TEST_F(DosPaths, MachineConfigurationOfTheDrives) {
  c_.MakeDir("start/Long Folder Name");
  TempFolder g;
  Boot([&](MachineConfig& config) {
    config.startDirectory = "start/Long Folder Name";
    config.dosDrives['G'] = g.Path();
  });
  EXPECT_EQ(CurrentDirectory(), "START\\LONGFO~1");
  EXPECT_EQ(platform::SelectDrive(2), 7);  // LASTDRIVE reaches the highest mapped letter
  EXPECT_THROW(Boot([&](MachineConfig& config) { config.dosDrives['D'] = c_.Path("missing"); }),
               std::runtime_error);
  EXPECT_THROW(Boot([&](MachineConfig& config) { config.startDirectory = "/tmp"; }),
               std::runtime_error);

  // Without a mapping C: is the folder the program started in.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  Machine plain;
  EXPECT_EQ(plain.Dos().Drives().Root(2), CanonicalHostPath(cwd));
}

}  // namespace
}  // namespace hosted::testing
