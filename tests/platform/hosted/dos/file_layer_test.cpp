// The file layer: create, open, read, write, size, erase, rename with their
// DOS error codes, the automatic stop and the DOS call guard.
#include "platform/hosted/dos/file_layer.h"

#include <sys/stat.h>

#include <string>

#include "dos_test_support.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/hosted/pc/runtime.h"

namespace hosted::testing {
namespace {

namespace dos_error = platform::dos_error;
using platform::FileError;
using platform::FileHandle;

using FileLayerTest = DosTest;

TEST_F(FileLayerTest, CreateWriteReadAndSize) {
  Boot();
  FileHandle f;
  platform::CreateFile(f, "new.txt");  // made on the host as DOS names it
  ASSERT_EQ(FileError(), 0);
  ASSERT_TRUE(f.open);
  EXPECT_GE(f.handle, 5);
  platform::WriteFile(f, "AB", 2);
  platform::WriteFileByte(f, 'C');
  platform::WriteFileLineEnd(f);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(platform::FileSize(f), 5u);
  platform::CloseFile(f);
  EXPECT_FALSE(f.open);
  EXPECT_EQ(c_.Read("NEW.TXT"), "ABC\r\n");

  platform::OpenFile(f, "NEW.TXT");
  ASSERT_EQ(FileError(), 0);
  char buffer[8] = {};
  EXPECT_EQ(platform::ReadFile(f, buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "AB");
  EXPECT_EQ(platform::ReadFileByte(f), 'C');
  EXPECT_EQ(platform::ReadFile(f, buffer, 8), 2);  // what is left: CR LF
  EXPECT_EQ(platform::ReadFileByte(f), 26);        // the end of the file
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(platform::ReadFile(f, buffer, 8), 0);
  // Opened for reading and writing: a write goes to the position reached.
  platform::WriteFileByte(f, '!');
  EXPECT_EQ(FileError(), 0);
  platform::CloseFile(f);
  EXPECT_EQ(c_.Read("NEW.TXT"), "ABC\r\n!");

  // Creating again truncates; a write of 0 bytes cuts at the position.
  platform::CreateFile(f, "NEW.TXT");
  EXPECT_EQ(platform::FileSize(f), 0u);
  platform::WriteFile(f, "123456", 6);
  platform::CloseFile(f);
  platform::OpenFile(f, "NEW.TXT");
  platform::ReadFile(f, buffer, 3);
  platform::WriteFile(f, buffer, 0);
  EXPECT_EQ(platform::FileSize(f), 3u);
  platform::CloseFile(f);
}

TEST_F(FileLayerTest, ErrorCodesOfOpenCreateCloseAndRead) {
  c_.Write("locked.txt", "locked");
  chmod(c_.Path("locked.txt").c_str(), 0444);
  c_.MakeDir("SUB");
  Boot();
  FileHandle f;
  struct Case {
    const char* name;
    uint16_t open;
    uint16_t create;
  } const cases[] = {
      {"MISSING.TXT", dos_error::kFileNotFound, 0},
      {"NODIR\\X.TXT", dos_error::kPathNotFound, dos_error::kPathNotFound},
      {"SUB", dos_error::kAccessDenied, dos_error::kAccessDenied},
      {"LOCKED.TXT", 0, dos_error::kAccessDenied},
      {"BAD|NAME", dos_error::kFileNotFound, dos_error::kPathNotFound},
      {"E:X.TXT", dos_error::kInvalidDrive, dos_error::kInvalidDrive},
  };
  for (const Case& c : cases) {
    platform::OpenFile(f, c.name);
    EXPECT_EQ(FileError(), c.open) << c.name;
    EXPECT_EQ(f.open, c.open == 0);
    if (f.open) platform::CloseFile(f);
    platform::CreateFile(f, (std::string("SUB\\") + c.name).c_str());
    if (f.open) platform::CloseFile(f);
    platform::CreateFile(f, c.name);
    EXPECT_EQ(FileError(), c.create) << c.name;
    if (f.open) platform::CloseFile(f);
  }
  EXPECT_EQ(c_.Read("locked.txt"), "locked");

  // A read-only file opens for reading only.
  platform::OpenFile(f, "LOCKED.TXT");
  platform::WriteFile(f, "x", 1);
  EXPECT_EQ(FileError(), dos_error::kAccessDenied);
  platform::CloseFile(f);
  platform::CloseFile(f);
  EXPECT_EQ(FileError(), 6);  // invalid handle
  char byte;
  EXPECT_EQ(platform::ReadFile(f, &byte, 1), 0);
  EXPECT_EQ(FileError(), 6);

  // Fifteen files fit besides the five standard handles.
  FileHandle files[16];
  for (int i = 0; i < 15; ++i) {
    platform::OpenFile(files[i], "LOCKED.TXT");
    ASSERT_EQ(FileError(), 0) << i;
  }
  platform::OpenFile(files[15], "LOCKED.TXT");
  EXPECT_EQ(FileError(), 4);
  for (FileHandle& h : files) platform::CloseFile(h);
  EXPECT_EQ(dos().Files().OpenCount(), 0u);
}

TEST_F(FileLayerTest, FileExistsSeesNormalFilesOnly) {
  c_.Write("plain.txt", "x");
  c_.Write(".hidden", "x");
  c_.MakeDir("DIR");
  Boot();
  EXPECT_TRUE(platform::FileExists("PLAIN.TXT"));
  EXPECT_EQ(FileError(), 0);
  for (const char* name : {"MISSING", "DIR", "HIDDEN~1"}) {
    EXPECT_FALSE(platform::FileExists(name)) << name;
    EXPECT_EQ(FileError(), 0) << name;
  }
  EXPECT_FALSE(platform::FileExists("NODIR\\PLAIN.TXT"));
  EXPECT_EQ(FileError(), dos_error::kPathNotFound);
}

TEST_F(FileLayerTest, EraseAndRename) {
  TempFolder d;
  c_.Write("a.txt", "a");
  c_.Write("b.txt", "b");
  c_.Write("locked.txt", "x");
  chmod(c_.Path("locked.txt").c_str(), 0444);
  c_.MakeDir("SUB");
  c_.MakeDir("OLDDIR");
  Boot([&d](MachineConfig& config) { config.dosDrives['D'] = d.Path(); });

  struct Case {
    const char* from;
    const char* to;
    uint16_t code;
  } const renames[] = {
      {"A.TXT", "B.TXT", dos_error::kAccessDenied},  // DOS refuses an existing target
      {"a.txt", "A.TXT", dos_error::kAccessDenied},  // the file's own name too
      {"MISSING", "X", dos_error::kFileNotFound},
      {"A.TXT", "D:\\A.TXT", 17},  // not same device
      {"A.TXT", "NODIR\\A.TXT", dos_error::kPathNotFound},
      {"OLDDIR", "SUB\\OLDDIR", dos_error::kAccessDenied},  // directories do not move
      {"A.TXT", "C.TXT", 0},
      {"C.TXT", "SUB\\MOVED.TXT", 0},  // a file moves within its drive
      {"OLDDIR", "NEWDIR", 0},
      {"LOCKED.TXT", "STILL.TXT", 0},
  };
  for (const Case& c : renames) {
    platform::RenameFile(c.from, c.to);
    EXPECT_EQ(FileError(), c.code) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(c_.Read("SUB/MOVED.TXT"), "a");
  EXPECT_EQ(c_.Read("b.txt"), "b");
  EXPECT_TRUE(c_.Exists("NEWDIR"));
  EXPECT_FALSE(c_.Exists("a.txt"));

  struct EraseCase {
    const char* name;
    uint16_t code;
  } const erases[] = {
      {"MISSING", dos_error::kFileNotFound},
      {"NODIR\\X", dos_error::kPathNotFound},
      {"STILL.TXT", dos_error::kAccessDenied},
      {"SUB", dos_error::kAccessDenied},
      {"*.TXT", dos_error::kFileNotFound},
      {"b.txt", 0},
      {"SUB\\MOVED.TXT", 0},
  };
  for (const EraseCase& c : erases) {
    platform::EraseFile(c.name);
    EXPECT_EQ(FileError(), c.code) << c.name;
  }
  EXPECT_FALSE(c_.Exists("b.txt"));
  EXPECT_FALSE(c_.Exists("SUB/MOVED.TXT"));
  EXPECT_TRUE(c_.Exists("STILL.TXT"));
}

TEST_F(FileLayerTest, AShortWriteGives240) {
  Boot();
  FileHandle f;
  platform::CreateFile(f, "FULL.DAT");
  dos().Host().InjectFault({c_.Path("FULL.DAT"), HostOp::kWrite, ENOSPC, 1, 3});
  platform::WriteFile(f, "0123456789", 10);
  EXPECT_EQ(FileError(), dos_error::kShortWrite);
  // Single bytes are gathered into a block: its failure shows at the call
  // that writes the block, here the close.
  platform::WriteFileByte(f, 'x');
  platform::WriteFileLineEnd(f);
  EXPECT_EQ(FileError(), 0);
  dos().Host().InjectFault({c_.Path("FULL.DAT"), HostOp::kWrite, ENOSPC, 1, 1});
  platform::CloseFile(f);
  EXPECT_EQ(FileError(), dos_error::kShortWrite);
  EXPECT_EQ(c_.Read("FULL.DAT"), "012x");
}

TEST_F(FileLayerTest, ByteCallsAndBlockCallsShareOnePosition) {
  Boot();
  c_.Write("MIX.TXT", "abcdef");
  FileHandle f;
  platform::OpenFile(f, "MIX.TXT");
  EXPECT_EQ(platform::ReadFileByte(f), 'a');
  EXPECT_EQ(platform::ReadFileByte(f), 'b');
  platform::WriteFile(f, "XY", 2);  // at the third byte, not after the read-ahead
  platform::WriteFileByte(f, 'Z');
  char rest[4] = {};
  EXPECT_EQ(platform::ReadFile(f, rest, 3), 1u);  // the gathered Z is written first
  EXPECT_EQ(rest[0], 'f');
  EXPECT_EQ(platform::ReadFileByte(f), 26);
  EXPECT_EQ(platform::FileSize(f), 6u);
  platform::CloseFile(f);
  EXPECT_EQ(c_.Read("MIX.TXT"), "abXYZf");
}

// Programs run through the run time, where a fatal stop ends them.
uint16_t g_codeSeen = 0;
bool g_returned = false;

void MissingDirectoryWithAutoStop() {
  platform::ChangeDirectory("NO\\SUCH\\DIR");
  g_returned = true;
}

void MissingDirectoryWithoutAutoStop() {
  platform::SetFileAutoStop(false);
  platform::ChangeDirectory("NO\\SUCH\\DIR");
  g_codeSeen = platform::FileError();
  g_returned = true;
}

void NestedDosCall() {
  platform::SetDosCallActive(true);
  platform::CurrentDrive();
  g_returned = true;
}

TEST_F(FileLayerTest, AutomaticStopEndsTheProgramWithTheError) {
  Boot();
  platform::SetFileAutoStop(true);  // as at every program start
  g_returned = false;
  EXPECT_EQ(RunProgram(machine(), MissingDirectoryWithAutoStop), 1);
  EXPECT_FALSE(g_returned);
  EXPECT_EQ(machine().Run().FatalMessage(), "Runtime error 3: Path not found");

  Boot();
  EXPECT_TRUE(Machine(machine().Config()).Dos().Files().AutoStop());  // on at start
  g_returned = false;
  EXPECT_EQ(RunProgram(machine(), MissingDirectoryWithoutAutoStop), 0);
  EXPECT_TRUE(g_returned);
  EXPECT_EQ(g_codeSeen, dos_error::kPathNotFound);

  Boot();
  g_returned = false;
  EXPECT_EQ(RunProgram(machine(), NestedDosCall), 1);
  EXPECT_FALSE(g_returned);
  EXPECT_EQ(machine().Run().FatalMessage(), "Fatal error: Dos reentered");
}

}  // namespace
}  // namespace hosted::testing
