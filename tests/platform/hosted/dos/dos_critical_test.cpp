// Device errors reach the critical-error handler in vector 24h, and DOS acts
// on its answer: retry, ignore or fail.
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos_test_support.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/interrupts.h"

namespace hosted::testing {
namespace {

namespace dos_error = platform::dos_error;
using platform::FileError;
using platform::FileHandle;

constexpr uint8_t kIgnore = 0, kRetry = 1, kFail = 3;

// The handler the test installs: records the codes and whether the DOS call
// guard was set, answers from a script, and may do something first.
std::vector<uint16_t> g_codes;
std::vector<uint16_t> g_ax;
std::vector<bool> g_guardSet;
std::deque<uint8_t> g_answers;
std::function<void()> g_onError;

uint8_t ScriptedHandler(uint16_t ax, uint16_t di) {
  g_codes.push_back(di);
  g_ax.push_back(ax);
  g_guardSet.push_back(platform::DosCallActive());
  if (g_onError) g_onError();
  const uint8_t answer = g_answers.empty() ? kFail : g_answers.front();
  if (!g_answers.empty()) g_answers.pop_front();
  return answer;
}

class CriticalErrors : public DosTest {
 protected:
  void BootWithHandler(const std::function<void(MachineConfig&)>& configure = {}) {
    Boot(configure);
    g_codes.clear();
    g_ax.clear();
    g_guardSet.clear();
    g_answers.clear();
    g_onError = nullptr;
    platform::SetVector(0x24, platform::CriticalHandlerAddress(ScriptedHandler));
  }
  void TearDown() override {
    g_onError = nullptr;
    DosTest::TearDown();
  }
};

TEST_F(CriticalErrors, ReadErrorRetryIgnoreFail) {
  c_.Write("DATA.BIN", "abcdef");
  BootWithHandler();
  FileHandle f;
  platform::OpenFile(f, "DATA.BIN");
  ASSERT_EQ(FileError(), 0);
  const std::string path = c_.Path("DATA.BIN");
  char buffer[4] = {};

  // Retry: the second try reads the data.
  dos().Host().InjectFault({path, HostOp::kRead, EIO, 1, 0});
  g_answers = {kRetry};
  EXPECT_EQ(platform::ReadFile(f, buffer, 2), 2);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(std::string(buffer, 2), "ab");

  // Ignore: the call goes on as if it had read (the bytes come as zeros).
  dos().Host().InjectFault({path, HostOp::kRead, EIO, 1, 0});
  g_answers = {kIgnore};
  EXPECT_EQ(platform::ReadFile(f, buffer, 2), 2);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(std::string(buffer, 2), std::string(2, '\0'));

  // Fail: the call fails with DOS's code for it.
  dos().Host().InjectFault({path, HostOp::kRead, EIO, 1, 0});
  g_answers = {kFail};
  EXPECT_EQ(platform::ReadFile(f, buffer, 2), 0);
  EXPECT_EQ(FileError(), 83);
  EXPECT_EQ(platform::ReadFile(f, buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");  // the ignored bytes were passed over
  platform::CloseFile(f);

  EXPECT_EQ(g_codes, (std::vector<uint16_t>{0x0B, 0x0B, 0x0B}));  // read fault
  EXPECT_EQ(g_guardSet, (std::vector<bool>{true, true, true}));   // inside the DOS call
  // AH: a read of the data area, Ignore, Retry and Fail allowed; AL: C:.
  EXPECT_EQ(g_ax, (std::vector<uint16_t>{0x3E02, 0x3E02, 0x3E02}));
}

TEST_F(CriticalErrors, WriteErrorRetryIgnoreFail) {
  BootWithHandler();
  FileHandle f;
  platform::CreateFile(f, "OUT.BIN");
  const std::string path = c_.Path("OUT.BIN");
  dos().Host().InjectFault({path, HostOp::kWrite, EIO, 2, 0});
  g_answers = {kRetry, kRetry};
  platform::WriteFile(f, "one", 3);
  EXPECT_EQ(FileError(), 0);
  dos().Host().InjectFault({path, HostOp::kWrite, EIO, 1, 0});
  g_answers = {kIgnore};
  platform::WriteFile(f, "two", 3);
  EXPECT_EQ(FileError(), 0);
  dos().Host().InjectFault({path, HostOp::kWrite, EIO, 1, 0});
  g_answers = {kFail};
  platform::WriteFile(f, "six", 3);
  EXPECT_EQ(FileError(), 83);
  // A read-only file system is a write-protected disk.
  dos().Host().InjectFault({path, HostOp::kWrite, EROFS, 1, 0});
  g_answers = {kFail};
  platform::WriteFile(f, "ten", 3);
  EXPECT_EQ(FileError(), 83);
  platform::CloseFile(f);
  EXPECT_EQ(g_codes, (std::vector<uint16_t>{0x0A, 0x0A, 0x0A, 0x0A, 0x00}));
  EXPECT_EQ(g_ax, std::vector<uint16_t>(5, 0x3F02));  // a write of the data area
  EXPECT_EQ(c_.Read("OUT.BIN"), std::string("one") + std::string(3, '\0'));
}

TEST_F(CriticalErrors, ReadOnlyFolderIsWriteProtected) {
  c_.MakeDir("RO");
  c_.Write("RO/OLD.TXT", "old");
  chmod(c_.Path("RO").c_str(), 0555);
  BootWithHandler();
  FileHandle f;
  platform::CreateFile(f, "RO\\NEW.TXT");
  EXPECT_EQ(FileError(), 83);
  platform::EraseFile("RO\\OLD.TXT");
  EXPECT_EQ(FileError(), 83);
  EXPECT_EQ(g_codes, (std::vector<uint16_t>{0x00, 0x00}));
  // A directory write: Retry and Fail, no Ignore.
  EXPECT_EQ(g_ax, (std::vector<uint16_t>{0x1D02, 0x1D02}));
  EXPECT_TRUE(c_.Exists("RO/OLD.TXT"));

  // Ignore is not allowed there, so DOS takes it as Fail.
  g_answers = {kIgnore};
  platform::EraseFile("RO\\OLD.TXT");
  EXPECT_EQ(FileError(), 83);
  EXPECT_TRUE(c_.Exists("RO/OLD.TXT"));
  g_codes.clear();

  // The user makes the disk writable and answers Retry.
  g_onError = [this] { chmod(c_.Path("RO").c_str(), 0755); };
  g_answers = {kRetry};
  platform::CreateFile(f, "RO\\NEW.TXT");
  EXPECT_EQ(FileError(), 0);
  platform::CloseFile(f);
  EXPECT_TRUE(c_.Exists("RO/NEW.TXT"));
  EXPECT_EQ(g_codes.size(), 1u);
}

TEST_F(CriticalErrors, DrivesWithoutAFolderAreNotReady) {
  TempFolder d;
  d.Write("FILE.TXT", "d");
  BootWithHandler([&d](MachineConfig& config) { config.dosDrives['D'] = d.Path(); });

  // A floppy letter without a folder: like a drive without a disk.
  platform::ChangeDirectory("A:\\");
  EXPECT_EQ(FileError(), 83);
  platform::SearchRecord r;
  EXPECT_EQ(platform::FindFirst("B:*.*", 0x31, r), 83);
  EXPECT_EQ(g_codes, (std::vector<uint16_t>{0x02, 0x02}));
  // The media check, in DOS's own area of drives A: and B:.
  EXPECT_EQ(g_ax, (std::vector<uint16_t>{0x1800, 0x1801}));
  EXPECT_EQ(platform::CurrentDrive(), 2);

  // A folder that has gone, and comes back before the retry.
  const std::string saved = d.Path() + ".away";
  std::filesystem::rename(d.Path(), saved);
  g_onError = [&] { std::filesystem::rename(saved, d.Path()); };
  g_answers = {kRetry};
  EXPECT_TRUE(platform::FileExists("D:FILE.TXT"));
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(g_codes.size(), 3u);
  EXPECT_EQ(g_codes.back(), 0x02);

  // Ignore cannot make a directory appear: it counts as Fail.
  std::filesystem::rename(d.Path(), saved);
  g_onError = nullptr;
  g_answers = {kIgnore};
  EXPECT_FALSE(platform::FileExists("D:FILE.TXT"));
  EXPECT_EQ(FileError(), 83);
  std::filesystem::rename(saved, d.Path());
}

TEST_F(CriticalErrors, FolderListingErrorsAndOrdinaryErrors) {
  c_.MakeDir("SUB");
  BootWithHandler();
  dos().Host().InjectFault({c_.Path("SUB"), HostOp::kList, EIO, 1, 0});
  g_answers = {kRetry};
  platform::SearchRecord r;
  EXPECT_EQ(platform::FindFirst("SUB\\*.*", 0x31, r), 0);
  EXPECT_EQ(g_codes, (std::vector<uint16_t>{0x0B}));
  // Errors DOS reports without asking: a missing file, a full disk.
  platform::FileHandle f;
  platform::OpenFile(f, "SUB\\NONE");
  EXPECT_EQ(FileError(), dos_error::kFileNotFound);
  EXPECT_EQ(g_codes.size(), 1u);
}

}  // namespace
}  // namespace hosted::testing
