// Drive C: on host paths and the standard handles: what a program run from
// a script (plvfile) needs of DOS.
#include "platform/hosted/dos/host_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos_test_support.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/hosted/dos/dos_drives.h"
#include "platform/hosted/dos/file_layer.h"

namespace hosted::testing {
namespace {

namespace dos_error = platform::dos_error;
using platform::FileError;
using platform::FileHandle;

class HostPathsTest : public DosTest {
 protected:
  void BootHostPaths() {
    Boot([](MachineConfig& config) { config.hostPathsOnC = true; });
  }
};

TEST_F(HostPathsTest, NamesAreHostPathsAsTheyStand) {
  c_.MakeDir("out");
  BootHostPaths();
  const std::string absolute = c_.Path("out/Abs File.BIN");
  // Relative to C:'s folder or absolute; case, blanks and long names kept.
  for (const std::string& name :
       {std::string("out/Long name, with blanks.data"), absolute, std::string("lower.txt")}) {
    FileHandle f;
    platform::CreateFile(f, name.c_str());
    ASSERT_EQ(FileError(), 0) << name;
    platform::WriteFile(f, "data", 4);
    platform::CloseFile(f);
    EXPECT_TRUE(platform::FileExists(name.c_str())) << name;
    platform::OpenFile(f, name.c_str());
    EXPECT_EQ(FileError(), 0) << name;
    EXPECT_EQ(platform::FileSize(f), 4u) << name;
    platform::CloseFile(f);
  }
  EXPECT_EQ(c_.Read("out/Long name, with blanks.data"), "data");
  EXPECT_EQ(c_.Read("out/Abs File.BIN"), "data");
  EXPECT_EQ(c_.Read("lower.txt"), "data");
  EXPECT_FALSE(platform::FileExists("LOWER.TXT"));  // no case folding
  EXPECT_EQ(FileError(), 0);

  // A name with a drive letter is a DOS path as ever: C:'s view starts at
  // the host's root.
  EXPECT_EQ(machine().Dos().Drives().Root(2), "/");
  EXPECT_FALSE(platform::FileExists("C:\\NO\\SUCH\\PLACE.TXT"));
  EXPECT_EQ(FileError(), dos_error::kPathNotFound);
}

TEST_F(HostPathsTest, ErrorsRenameAndErase) {
  c_.Write("a.bin", "A");
  c_.Write("b.bin", "B");
  c_.MakeDir("sub");
  BootHostPaths();
  struct Case {
    const char* name;
    uint16_t open;
    uint16_t create;
  } const cases[] = {
      {"missing.bin", dos_error::kFileNotFound, 0},
      {"nofolder/x.bin", dos_error::kPathNotFound, dos_error::kPathNotFound},
      {"a.bin/x", dos_error::kPathNotFound, dos_error::kPathNotFound},  // a file is no folder
      {"sub", dos_error::kAccessDenied, dos_error::kAccessDenied},
      {"sub/", dos_error::kFileNotFound, dos_error::kPathNotFound},  // no name part
  };
  for (const Case& c : cases) {
    FileHandle f;
    platform::OpenFile(f, c.name);
    EXPECT_EQ(FileError(), c.open) << c.name;
    if (f.open) platform::CloseFile(f);
    platform::CreateFile(f, c.name);
    EXPECT_EQ(FileError(), c.create) << c.name;
    if (f.open) platform::CloseFile(f);
    platform::EraseFile("missing.bin");
  }

  platform::RenameFile("a.bin", "b.bin");  // DOS refuses an existing target
  EXPECT_EQ(FileError(), dos_error::kAccessDenied);
  platform::RenameFile("a.bin", "C:\\A.BIN");  // a DOS path is another device
  EXPECT_EQ(FileError(), 17);
  platform::RenameFile("a.bin", "sub/moved.bin");
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(c_.Read("sub/moved.bin"), "A");
  EXPECT_FALSE(c_.Exists("a.bin"));
  platform::EraseFile("sub/moved.bin");
  EXPECT_EQ(FileError(), 0);
  EXPECT_FALSE(c_.Exists("sub/moved.bin"));
  EXPECT_EQ(machine().Dos().Files().OpenCount(), 0u);

  // Find first sees the one file a host path names, never a pattern.
  platform::SearchRecord r;
  EXPECT_EQ(platform::FindFirst("b.bin", 0, r), 0);
  EXPECT_EQ(std::string(r.name), "b.bin");
  EXPECT_EQ(r.size, 1u);
  EXPECT_EQ(platform::FindFirst("*.bin", 0, r), dos_error::kNoMoreFiles);
  EXPECT_EQ(platform::FindFirst("sub", 0, r), dos_error::kNoMoreFiles);  // a folder, not asked for
  EXPECT_EQ(platform::FindFirst("sub", platform::attribute::kDirectory, r), 0);
}

// A pipe's reading end, to see what the program wrote.
std::string Drain(int fd) {
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  return out;
}

TEST_F(HostPathsTest, StandardHandlesAreTheHostsWithItsLineEnds) {
  int out[2];
  int err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  Boot([&](MachineConfig& config) { config.standardStreams = {-1, out[1], err[1]}; });
  FileHandle o = platform::StandardOutput();
  platform::WriteFile(o, "bin\r\n", 5);  // bytes go as they are
  platform::WriteFileLineEnd(o);         // a text line ends as the host's do
  FileHandle e = platform::StandardError();
  platform::WriteFileByte(e, 'x');
  platform::WriteFileLineEnd(e);
  EXPECT_EQ(FileError(), 0);
  FileHandle i = platform::StandardInput();  // not given: a closed handle
  char c;
  platform::ReadFile(i, &c, 1);
  EXPECT_EQ(FileError(), 6);
  platform::CloseFile(o);  // the descriptor stays the process's
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(machine().Dos().Files().OpenCount(), 0u);
  TearDown();
  EXPECT_EQ(fcntl(out[1], F_GETFD), 0);
  close(out[1]);
  close(err[1]);
  EXPECT_EQ(Drain(out[0]), "bin\r\n\n");
  EXPECT_EQ(Drain(err[0]), "x\n");
  close(out[0]);
  close(err[0]);

  // Without them the handles are closed, as before.
  Boot();
  FileHandle none = platform::StandardOutput();
  platform::WriteFile(none, "x", 1);
  EXPECT_EQ(FileError(), 6);
}

}  // namespace
}  // namespace hosted::testing
