// The 8.3 view of host folders through DOS find first / next and the file
// layer: aliases, case, attributes, the attribute mask, "." and "..".
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "dos_test_support.h"
#include "platform/dos.h"
#include "platform/files.h"

namespace hosted::testing {
namespace {

namespace attribute = platform::attribute;

// Every entry a search finds: name -> attribute.
std::map<std::string, uint8_t> Listing(const char* pattern, uint8_t mask) {
  std::map<std::string, uint8_t> found;
  platform::SearchRecord r;
  for (uint16_t code = platform::FindFirst(pattern, mask, r); code == 0;
       code = platform::FindNext(r)) {
    found[r.name] = r.attribute;
  }
  return found;
}

std::string ReadAll(const char* name) {
  platform::FileHandle f;
  platform::OpenFile(f, name);
  if (platform::FileError() != 0) return "<error " + std::to_string(platform::FileError()) + ">";
  char buffer[256];
  const uint16_t n = platform::ReadFile(f, buffer, sizeof buffer);
  platform::CloseFile(f);
  return std::string(buffer, n);
}

using DosView = DosTest;

TEST_F(DosView, LongNamesShowUnderStableAliasesThatOpenTheFile) {
  c_.Write("longfilename.txt", "first");
  c_.Write("longfilename2.txt", "second");
  c_.Write("Mixed.Txt", "mixed");
  c_.Write("archive.tar.gz", "tgz");
  c_.Write("README.TXT", "upper");
  c_.Write("readme.txt", "lower");  // the same 8.3 name in another case
  Boot();
  const auto listing = Listing("*.*", 0);
  const std::map<std::string, uint8_t> expected = {
      {"ARCHIV~1.GZ", attribute::kArchive},  {"LONGFI~1.TXT", attribute::kArchive},
      {"LONGFI~2.TXT", attribute::kArchive}, {"MIXED.TXT", attribute::kArchive},
      {"README.TXT", attribute::kArchive},   {"README~1.TXT", attribute::kArchive},
  };
  EXPECT_EQ(listing, expected);
  EXPECT_EQ(Listing("*.*", 0), listing);  // the same aliases again

  EXPECT_EQ(ReadAll("LONGFI~1.TXT"), "first");
  EXPECT_EQ(ReadAll("longfi~2.txt"), "second");
  EXPECT_EQ(ReadAll("mixed.TXT"), "mixed");
  EXPECT_EQ(ReadAll("README.TXT"), "upper");  // byte order: upper case first
  EXPECT_EQ(ReadAll("README~1.TXT"), "lower");
  EXPECT_EQ(ReadAll("ARCHIV~1.GZ"), "tgz");
  EXPECT_EQ(ReadAll("longfilename.txt"), "<error 2>");  // DOS cuts it to LONGFILE.TXT
  EXPECT_TRUE(platform::FileExists("c:mixed.txt"));
}

TEST_F(DosView, AttributesComeFromTheHost) {
  c_.Write("plain.txt", "x");
  c_.Write("locked.txt", "x");
  chmod(c_.Path("locked.txt").c_str(), 0444);
  c_.Write(".profile", "x");
  c_.MakeDir("SUB");
  c_.MakeDir(".git");
  mkfifo(c_.Path("PIPE").c_str(), 0644);
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = c_.Path("SOCKET");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  Boot();
  const std::map<std::string, uint8_t> expected = {
      {"PLAIN.TXT", attribute::kArchive},
      {"LOCKED.TXT", attribute::kArchive | attribute::kReadOnly},
      {"PROFIL~1", attribute::kArchive | attribute::kHidden},
      {"SUB", attribute::kDirectory},
      {"GIT~1", attribute::kDirectory | attribute::kHidden},
      {"PIPE", attribute::kSystem},
      {"SOCKET", attribute::kSystem},
  };
  EXPECT_EQ(Listing("*.*", 0x37), expected);
  close(s);
}

TEST_F(DosView, TheMaskDecidesWhatIsFound) {
  c_.Write("plain.txt", "x");
  c_.Write(".hidden", "x");
  c_.MakeDir("SUB");
  mkfifo(c_.Path("PIPE").c_str(), 0644);
  Boot();
  struct Case {
    uint8_t mask;
    std::map<std::string, uint8_t> found;
  } const cases[] = {
      {0x00, {{"PLAIN.TXT", 0x20}}},
      {0x31, {{"PLAIN.TXT", 0x20}, {"SUB", 0x10}}},  // the PC-DOS panel's mask
      {0x02, {{"PLAIN.TXT", 0x20}, {"HIDDEN~1", 0x22}}},
      {0x04, {{"PLAIN.TXT", 0x20}, {"PIPE", 0x04}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listing("*.*", c.mask), c.found) << int{c.mask};
  // The volume label, the drive folder's name, only when asked for alone.
  const auto labels = Listing("*.*", attribute::kVolumeLabel);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels.begin()->second, attribute::kVolumeLabel);
  EXPECT_EQ(Listing("*.TXT", 0x31), (std::map<std::string, uint8_t>{{"PLAIN.TXT", 0x20}}));
  platform::SearchRecord r;
  EXPECT_EQ(platform::FindFirst("*.BAS", 0x31, r), platform::dos_error::kNoMoreFiles);
  EXPECT_EQ(platform::FindFirst("NODIR\\*.*", 0x31, r), platform::dos_error::kPathNotFound);
}

TEST_F(DosView, DotEntriesOnlyInSubdirectories) {
  c_.MakeDir("SUB/EMPTY");
  c_.Write("SUB/FILE", "x");
  Boot();
  EXPECT_EQ(Listing("*.*", 0x31).count(".."), 0u);
  EXPECT_EQ(Listing("*.*", 0x31).count("."), 0u);
  EXPECT_EQ(
      Listing("SUB\\*.*", 0x31),
      (std::map<std::string, uint8_t>{{".", 0x10}, {"..", 0x10}, {"EMPTY", 0x10}, {"FILE", 0x20}}));
  EXPECT_EQ(Listing("SUB\\EMPTY\\*.*", 0x31),
            (std::map<std::string, uint8_t>{{".", 0x10}, {"..", 0x10}}));
  EXPECT_EQ(Listing("SUB\\*.*", 0), (std::map<std::string, uint8_t>{{"FILE", 0x20}}));
}

TEST_F(DosView, DateTimeAndSizeInDosForm) {
  c_.Write("dated.txt", std::string(1234, 'x'));
  struct tm local {};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 31;
  local.tm_isdst = -1;
  const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, c_.Path("dated.txt").c_str(), times, 0), 0);
  Boot();
  platform::SearchRecord r;
  ASSERT_EQ(platform::FindFirst("DATED.TXT", 0, r), 0);
  EXPECT_EQ(r.date, (41 << 9) | (3 << 5) | 5);
  EXPECT_EQ(r.time, (9 << 11) | (5 << 5) | 15);
  EXPECT_EQ(r.size, 1234u);
  EXPECT_EQ(platform::FindNext(r), platform::dos_error::kNoMoreFiles);
  EXPECT_EQ(platform::FindNext(r), platform::dos_error::kNoMoreFiles);
}

TEST_F(DosView, ParseFileNameAndVerifySwitch) {
  Boot([](MachineConfig& config) { config.verify = true; });
  char fcb[11];
  platform::ParseFileName("HELLO.$B", fcb);
  EXPECT_EQ(std::string(fcb, 11), "HELLO   $B ");
  EXPECT_TRUE(platform::VerifySwitch());
  Boot();
  EXPECT_FALSE(platform::VerifySwitch());
}

}  // namespace
}  // namespace hosted::testing
