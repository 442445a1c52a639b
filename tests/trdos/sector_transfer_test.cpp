#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "floppy/floppy.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "support/temp_dir.h"
#include "trd_fixture.h"
#include "trdos/file_operations.h"
#include "trdos/trdos.h"
#include "trdos_session.h"

namespace trdos_test {
namespace {

namespace status = trdos::status;
using hosted::Opcode;
using hosted::SectorId;

// A two-sided disk whose every data sector holds its own pattern.
TrdImage PatternedDisk(uint8_t diskType = 0x16) {
  TrdImage image(diskType);
  const uint16_t sectors = static_cast<uint16_t>(image.Capacity() - 16);
  const std::vector<uint8_t> data = Pattern(0x42, sectors);
  std::copy(data.begin(), data.end(), image.Sector(16));
  return image;
}

struct Expected {
  Opcode opcode;
  uint8_t head;
  SectorId id;
};

void ExpectCommands(const std::vector<hosted::CommandRecord>& got,
                    const std::vector<Expected>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].params.opcode, expected[i].opcode);
    EXPECT_EQ(got[i].params.head, expected[i].head);
    EXPECT_EQ(got[i].params.id, expected[i].id);
    ASSERT_GE(got[i].result.size(), 1u);
    EXPECT_EQ(got[i].result[0] & 0xC0, 0) << "the command failed";
  }
}

class SectorTransfer : public ::testing::Test {
 protected:
  SectorTransfer() : image_(PatternedDisk()), session_(image_) {
    trdos::ReadCatalogue(0);
    EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
    session_.Floppy().ClearLogs();
  }

  std::vector<uint8_t> DiskBytes(uint16_t first, uint16_t count) {
    return std::vector<uint8_t>(image_.Sector(first), image_.Sector(first) + count);
  }

  TrdImage image_;
  TrdosSession session_;
};

TEST_F(SectorTransfer, LastPartialSectorComesThroughTheSectorBuffer) {
  uint8_t* buffer = trdos::TransferBuffer();
  std::memset(buffer, 0xEE, 4096);
  trdos::ReadBytes(0, 15, 300, buffer);
  EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
  ExpectCommands(session_.DataCommands(),
                 {{Opcode::ReadData, 0, {0, 0, 16, 1}}, {Opcode::ReadData, 1, {0, 0, 1, 1}}});
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 300), DiskBytes(15, 300));
  EXPECT_EQ(std::vector<uint8_t>(buffer + 300, buffer + 4096), std::vector<uint8_t>(3796, 0xEE));
}

TEST_F(SectorTransfer, SixteenSectorsTakeOneCommandPerTrackSide) {
  uint8_t* buffer = trdos::TransferBuffer();
  trdos::ReadBytes(0, 42, 4096, buffer);
  EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
  ExpectCommands(session_.DataCommands(),
                 {{Opcode::ReadData, 0, {1, 0, 11, 1}}, {Opcode::ReadData, 1, {1, 0, 1, 1}}});
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4096), DiskBytes(42, 4096));
}

TEST_F(SectorTransfer, ShortWriteFillsTheSectorWithZeros) {
  uint8_t* buffer = trdos::TransferBuffer();
  std::memcpy(buffer, "0123456789ABCDEF", 16);
  trdos::WriteBytes(0, 40, 10, buffer);
  EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
  ExpectCommands(session_.DataCommands(), {{Opcode::WriteData, 0, {1, 0, 9, 1}}});
  std::vector<uint8_t> expected(256, 0);
  std::memcpy(expected.data(), "0123456789", 10);
  const std::vector<uint8_t> disk = session_.Image();
  EXPECT_EQ(Sectors(disk, 40, 1), expected);
  EXPECT_EQ(Sectors(disk, 41, 1), std::vector<uint8_t>(image_.Sector(41), image_.Sector(42)));
}

TEST_F(SectorTransfer, BeyondCylinder255IsABadArgument) {
  trdos::ReadBytes(0, 256 * 32, 256, trdos::TransferBuffer());
  EXPECT_EQ(trdos::TrdosStatus(), status::kBadArgument);
  EXPECT_TRUE(session_.DataCommands().empty());
  EXPECT_FALSE(floppy::HandlerInstalled());
}

TEST(SectorTransferVerify, WritesAreVerifiedWhenTheSwitchIsOn) {
  for (bool verify : {false, true}) {
    SCOPED_TRACE(verify);
    TrdImage image = PatternedDisk();
    SessionOptions options;
    options.verify = verify;
    TrdosSession session(image, options);
    trdos::ReadCatalogue(0);
    session.Floppy().ClearLogs();
    std::memset(trdos::TransferBuffer(), 0x5A, 4096);
    trdos::WriteBytes(0, 40, 4000, trdos::TransferBuffer());
    EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
    std::vector<Expected> expected = {{Opcode::WriteData, 0, {1, 0, 9, 1}},
                                      {Opcode::WriteData, 1, {1, 0, 1, 1}},
                                      {Opcode::WriteData, 1, {1, 0, 8, 1}}};
    if (verify) {
      expected.push_back({Opcode::ReadData, 0, {1, 0, 9, 1}});
      expected.push_back({Opcode::ReadData, 1, {1, 0, 1, 1}});
      expected.push_back({Opcode::ReadData, 1, {1, 0, 8, 1}});
    }
    ExpectCommands(session.DataCommands(), expected);
  }
}

// The BIOS leaves the controller at 500 kbit/s; the first command on a
// drive already runs at the drive's rate, and so does one after someone
// else changed the rate.
TEST(SectorTransferRate, EveryCommandRunsAtTheDrivesRate) {
  for (hosted::FloppyType type : {hosted::FloppyType::k1440K, hosted::FloppyType::k1200K}) {
    SCOPED_TRACE(static_cast<int>(type));
    TrdImage image = PatternedDisk();
    SessionOptions options;
    options.driveType = type;
    TrdosSession session(image, options);
    const uint8_t rate = static_cast<uint8_t>(RateOf(type));
    ASSERT_EQ(platform::BiosDataByte(platform::bios_data::kLastDataRate) >> 6, 0);

    trdos::ReadCatalogue(0);
    EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
    EXPECT_EQ(session.DataCommands().size(), 1u) << "the first read needed a retry";
    EXPECT_EQ(session.Floppy().Controller().RateCode(), rate);

    // Nothing changed the rate: no reset before the next transfer.
    session.Floppy().ClearLogs();
    trdos::ReadBytes(0, 16, 256, trdos::TransferBuffer());
    EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
    for (uint8_t dor : session.Floppy().DorWrites()) {
      EXPECT_NE(dor & hosted::dor::kNotReset, 0) << "reset without need";
    }

    // Someone else read a high-density disk in between.
    platform::PortOut(0x3F7, 0);
    platform::SetBiosDataByte(platform::bios_data::kLastDataRate, 0);
    session.Floppy().ClearLogs();
    trdos::ReadBytes(0, 16, 256, trdos::TransferBuffer());
    EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
    EXPECT_EQ(session.DataCommands().size(), 1u);
    EXPECT_EQ(session.Floppy().Controller().RateCode(), rate);
    trdos::CloseCatalogue(false);
  }
}

TEST(SectorTransferGeometry, DoubleStepsOnlyAFortyCylinderDiskInA12MDrive) {
  struct Case {
    hosted::FloppyType drive;
    uint8_t diskType;
    bool doubleStep;
  };
  const Case cases[] = {
      {hosted::FloppyType::k1200K, 0x17, true},  {hosted::FloppyType::k1200K, 0x19, true},
      {hosted::FloppyType::k1200K, 0x16, false}, {hosted::FloppyType::k1200K, 0x18, false},
      {hosted::FloppyType::k1440K, 0x17, false}, {hosted::FloppyType::k1440K, 0x19, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.drive) << " type " << int{c.diskType});
    TrdImage image = PatternedDisk(c.diskType);
    SessionOptions options;
    options.driveType = c.drive;
    TrdosSession session(image, options);
    trdos::ReadCatalogue(0);
    ASSERT_EQ(trdos::TrdosStatus(), status::kSuccess);
    EXPECT_EQ(floppy::DoubleStep(), c.doubleStep);

    // The last sector of the disk reads back right: the seek found it.
    const uint16_t last = static_cast<uint16_t>(image.Capacity() - 1);
    session.Floppy().ClearLogs();
    trdos::ReadBytes(0, last, 256, trdos::TransferBuffer());
    EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
    EXPECT_EQ(std::vector<uint8_t>(trdos::TransferBuffer(), trdos::TransferBuffer() + 256),
              std::vector<uint8_t>(image.Sector(last), image.Sector(last) + 256));
    const uint8_t cylinder = trdos::Cylinders(trdos::KindOfDiskType(c.diskType)) - 1;
    uint8_t seekTo = 0;
    for (const auto& command : session.Floppy().Commands()) {
      if (command.params.opcode == Opcode::Seek) seekTo = command.params.newCylinder;
    }
    EXPECT_EQ(seekTo, c.doubleStep ? 2 * cylinder : cylinder);

    trdos::CloseCatalogue(false);
    EXPECT_FALSE(floppy::DoubleStep());
  }
}

// The image behind drive A: replaced the way cp does it (the same file
// rewritten), the way mv does it (another file in its place) or removed. A
// hard link keeps the file that was read, to see that it got nothing.
using Change = ImageChange;

void ChangeImage(const std::string& path, Change change, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_hard_link(path, path + ".read");
  ChangeImageFile(path, change, bytes);
}

// Two sectors from logical sector 100 on, through the DMA-safe buffer.
void Write(const std::vector<uint8_t>& data) {
  std::copy(data.begin(), data.end(), trdos::TransferBuffer());
  trdos::WriteBytes(0, 100, static_cast<uint16_t>(data.size()), trdos::TransferBuffer());
}

TEST(DiskChange, AnImageChangedUnderTheCommandGetsNothingAndTheNextCommandReadsIt) {
  TrdImage first;
  first.Add("FIRST", 'C', 2);
  TrdImage second;
  second.Add("SECOND", 'B', 4);
  second.Add("THIRD", 'C', 1);
  const std::vector<uint8_t> data = Pattern(0x77, 2);
  const struct {
    const char* what;
    Change change;
  } cases[] = {{"cp", Change::kCopy}, {"mv", Change::kMove}, {"rm", Change::kRemove}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TrdosSession session(first);
    const std::string path = session.ImagePath();
    trdos::ReadCatalogue(0);
    ASSERT_EQ(trdos::TrdosStatus(), status::kSuccess);
    ChangeImage(path, c.change, second.Bytes());

    // Within the command: the write stops before it reaches any file, and
    // the command's catalogue changes stay unwritten.
    trdos::CreateEntry('C', "NEW");
    Write(data);
    EXPECT_EQ(trdos::TrdosStatus(), status::kDiskChanged);
    EXPECT_TRUE(trdos::DiskChangePending());
    Write(data);
    EXPECT_EQ(trdos::TrdosStatus(), status::kNotReady);  // nothing goes on
    trdos::CloseCatalogue(true);
    // After cp the file read is the new one; after mv and rm it lives on.
    if (c.change != Change::kCopy) {
      EXPECT_EQ(ReadImage(path + ".read"), first.Bytes());
    }
    if (c.change == Change::kRemove) {
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_EQ(session.Floppy().Medium(0), nullptr);  // a drive without a disk
      continue;
    }
    EXPECT_EQ(ReadImage(path), second.Bytes());

    // The next command reads the disk that is there and writes into it.
    trdos::ReadCatalogue(0);
    ASSERT_EQ(trdos::TrdosStatus(), status::kSuccess);
    EXPECT_FALSE(trdos::DiskChangePending());
    EXPECT_NE(trdos::FindEntry('B', "SECOND"), trdos::kNoEntry);
    Write(data);
    EXPECT_EQ(trdos::TrdosStatus(), status::kSuccess);
    trdos::CloseCatalogue(true);
    std::vector<uint8_t> expected = second.Bytes();
    std::copy(data.begin(), data.end(), expected.begin() + 100 * 256);
    EXPECT_EQ(ReadImage(path), expected);
    if (c.change != Change::kCopy) {
      EXPECT_EQ(ReadImage(path + ".read"), first.Bytes());
    }
  }
}

TEST(DiskChange, AWriteCommandThatMeetsANewDiskItselfWritesNothing) {
  // The change line is read before every try; should the file change
  // between that look and the command, the controller still writes nothing.
  TrdImage first;
  TrdImage second;
  second.Add("SECOND", 'B', 4);
  TrdosSession session(first);
  trdos::ReadCatalogue(0);
  ASSERT_EQ(trdos::TrdosStatus(), status::kSuccess);
  second.Save(session.ImagePath());
  floppy::InstallIrqHandler();
  uint8_t done = 0xFF;
  const uint8_t result =
      floppy::WriteSectors(0, 3, 0, 5, 2, platform::FarAddressOf(trdos::TransferBuffer()), done);
  const bool changed = floppy::DiskChanged(0);
  floppy::RestoreIrqHandler();
  EXPECT_EQ(result, floppy::status::kAddressMarkNotFound);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(changed);
  EXPECT_EQ(session.Image(), second.Bytes());
}

TEST(DiskChange, LookingAtTheLineLeavesAWriteItsSpinUpWait) {
  // A write after the motor has stopped (the user answered a question
  // meanwhile) starts the motor itself and waits for it to turn.
  TrdImage image;
  TrdosSession session(image);
  trdos::ReadCatalogue(0);
  ASSERT_EQ(trdos::TrdosStatus(), status::kSuccess);
  session.machine().Wait(10000 * hosted::kMilli);
  ASSERT_FALSE(session.machine().AnyMotorRunning());
  session.Floppy().ClearLogs();
  const hosted::Nanos before = session.machine().Time().Now();
  trdos::WriteBytes(0, 100, 256, trdos::TransferBuffer());
  ASSERT_EQ(trdos::TrdosStatus(), status::kSuccess);
  const auto writes = session.DataCommands();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_GE(writes[0].at - before, 1000 * hosted::kMilli);  // the table's 8/8 s
}

}  // namespace
}  // namespace trdos_test
