// The formatters' disk layer against the emulated controller: the IDs it
// lays down, its three tries, the status mapping and the rate it runs at.
#include "floppy/track_formatting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "floppy/floppy.h"
#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/pc/runtime.h"
#include "platform/memory.h"

namespace floppy {
namespace {

using hosted::DiskMedium;
using hosted::FloppyDriveConfig;
using hosted::FloppyType;
using hosted::Opcode;
using hosted::SectorFaults;
using hosted::SectorId;

// A machine as the formatters start it: the floppy layer, then this layer
// with the given order. The controller is left where the machine starts
// it, at 500 kbit/s.
class TrackRig {
 public:
  // Installs no interrupt handler, unlike the rig of the floppy tests: the checked operations have
  // to see to that themselves.
  explicit TrackRig(const SectorOrder& order = kInterleavedOrder,
                    FloppyType type = FloppyType::k1440K)
      : machine(Config(type)), scope(machine) {
    FloppyInit();
    InitTrackFormatting(order);
  }
  // Besides a clean controller log this demands that no operation has left its handler in the
  // vector, whether it succeeded or gave up after its tries.
  ~TrackRig() {
    std::string log;
    for (const std::string& line : fs().Errors().log) log += line + "\n";
    EXPECT_EQ(fs().Errors().Total(), 0u) << log;
    EXPECT_FALSE(HandlerInstalled());
  }

  hosted::FloppySystem& fs() { return machine.Floppy(); }
  // The disk has no tracks at all until something is formatted. The reference belongs to the
  // medium in drive 0 and holds as long as that disk stays there.
  DiskMedium& Blank() {
    fs().InsertMedium(0, std::make_shared<DiskMedium>());
    return *fs().Medium(0);
  }
  size_t Count(Opcode op) {
    size_t n = 0;
    for (const hosted::CommandRecord& c : machine.Floppy().Commands()) n += c.params.opcode == op;
    return n;
  }
  // The cylinder is the physical one, which differs from the one inside the IDs under double step.
  // A track that was not formatted gives an empty list, not a failure.
  std::vector<SectorId> Ids(uint8_t cylinder, uint8_t head) {
    std::vector<SectorId> ids;
    const hosted::Track* track = fs().Medium(0)->FindTrack(cylinder, head);
    if (track != nullptr) {
      for (const hosted::Sector& s : track->sectors) ids.push_back(s.id);
    }
    return ids;
  }

  hosted::Machine machine;
  hosted::MachineScope scope;

 private:
  // Static because it runs in the constructor's initializer list, before machine exists.
  static hosted::MachineConfig Config(FloppyType type) {
    hosted::MachineConfig config;
    config.floppies[0] = FloppyDriveConfig{type, ""};
    return config;
  }
};

// The head in the ID is 0 for either side of the disk, so the caller passes no head; the size code
// 1 stands for 256 bytes.
std::vector<SectorId> Expected(uint8_t cylinder, const SectorOrder& order) {
  std::vector<SectorId> ids;
  for (uint8_t r : order) ids.push_back(SectorId{cylinder, 0, r, 1});
  return ids;
}

TEST(TrackFormatting, IdsOfEachBuildReachBufferAndTrack) {
  struct Case {
    const char* build;
    const SectorOrder& order;
    uint8_t cylinder;
    uint8_t head;
  } cases[] = {{"plvinit", kInterleavedOrder, 5, 1}, {"plvquick", kSequentialOrder, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    TrackRig rig(c.order);
    rig.Blank();
    FormatTrackChecked(0, 2, c.cylinder, c.head);
    EXPECT_EQ(TrackStatus(), track_status::kSuccess);
    const std::vector<SectorId> expected = Expected(c.cylinder, c.order);
    std::vector<SectorId> buffer;
    // The buffer is checked before the verify below runs: formatting leaves the 16 IDs of four
    // bytes in its first 64 bytes.
    for (int k = 0; k < 16; ++k) {
      const uint8_t* id = TrackBuffer() + 4 * k;
      buffer.push_back(SectorId{id[0], id[1], id[2], id[3]});
    }
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(rig.Ids(c.cylinder, c.head), expected);
    VerifyTrackChecked(0, 2, c.cylinder, c.head);
    EXPECT_EQ(TrackStatus(), track_status::kSuccess);
  }
}

// Spells the bytes out instead of building them through Expected. The first 12 bytes are three IDs
// with sectors 1, 9, 2, and the sixteenth ID starts at 15 * 4 = 60. Side 1 is formatted, yet the
// head byte stays 0.
TEST(TrackFormatting, InterleavedIdBytesOfCylinder5Head1) {
  TrackRig rig(kInterleavedOrder);
  rig.Blank();
  FormatTrackChecked(0, 2, 5, 1);
  const std::vector<uint8_t> start(TrackBuffer(), TrackBuffer() + 12);
  const std::vector<uint8_t> end(TrackBuffer() + 60, TrackBuffer() + 64);
  EXPECT_EQ(start, (std::vector<uint8_t>{5, 0, 1, 1, 5, 0, 9, 1, 5, 0, 2, 1}));
  EXPECT_EQ(end, (std::vector<uint8_t>{5, 0, 16, 1}));
}

TEST(TrackFormatting, MapsEveryFloppyStatus) {
  const struct {
    uint8_t floppy;
    uint8_t track;
  } cases[] = {{0x00, 0},  {0x01, 23}, {0x02, 2},  {0x03, 3},  {0x04, 4},  {0x08, 23},
               {0x09, 23}, {0x10, 10}, {0x20, 11}, {0x40, 12}, {0x80, 13}, {0x06, 23}};
  // Several codes share 23, the catch-all, among them 0x06, which stands in the table to show that
  // a code without a mapping of its own lands there too.
  for (const auto& c : cases) {
    EXPECT_EQ(TrackStatusOf(c.floppy), c.track) << "floppy status " << int(c.floppy);
  }
}

TEST(TrackFormatting, FailuresAfterThreeTriesEachAfterAReset) {
  struct Case {
    const char* name;
    void (*setup)(TrackRig&);
    void (*op)();
    Opcode opcode;
    uint8_t status;
  } cases[] = {
      {"write protected", [](TrackRig& r) { r.Blank().SetWriteProtected(true); },
       [] { FormatTrackChecked(0, 2, 3, 0); }, Opcode::FormatTrack, track_status::kWriteProtected},
      {"DMA overrun",
       [](TrackRig& r) {
         r.Blank();
         // Zero bytes are granted, so the channel is dead from the first ID on and each try runs
         // into the overrun.
         r.fs().Dma().StopAnsweringAfter(0);
       },
       [] { FormatTrackChecked(0, 2, 3, 0); }, Opcode::FormatTrack, track_status::kOtherFailure},
      {"unformatted track", [](TrackRig& r) { r.Blank(); }, [] { VerifyTrackChecked(0, 2, 3, 0); },
       Opcode::ReadData, track_status::kAddressMarkNotFound},
      {"bad sector for good",
       [](TrackRig& r) {
         r.fs().InsertMedium(0, DiskMedium::TrdosFormatted(80, 2));
         // No clearing is set, so the sector is bad in all three tries; compare
         // VerifyThatPassesOnTheSecondTry.
         r.fs().Medium(0)->SetFaults(3, 0, 9, SectorFaults::BadDataCrc());
       },
       [] { VerifyTrackChecked(0, 2, 3, 0); }, Opcode::ReadData, track_status::kCrcError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackRig rig;
    c.setup(rig);
    c.op();
    EXPECT_EQ(TrackStatus(), c.status);
    EXPECT_EQ(rig.Count(c.opcode), 3u);
    // The first try follows the reset at the drive's rate, each later one a
    // reset after its failure.
    EXPECT_EQ(rig.fs().Controller().RateCode(), 2);
    size_t resets = 0;
    // Bit 2 of the DOR is low while the controller is held in reset, so each such write counts as
    // one reset. Three are expected: one ahead of the first try and one after each of the first
    // two failures, with none after the last.
    for (uint8_t dor : rig.fs().DorWrites()) resets += (dor & 0x04) == 0;
    EXPECT_EQ(resets, 3u);
  }
}

TEST(TrackFormatting, VerifyThatPassesOnTheSecondTry) {
  TrackRig rig;
  rig.fs().InsertMedium(0, DiskMedium::TrdosFormatted(80, 2));
  // The fault goes away after one hit, so the first read fails and the second passes.
  rig.fs().Medium(0)->SetFaults(7, 1, 4, SectorFaults::BadDataCrc().ClearingAfter(1));
  VerifyTrackChecked(0, 2, 7, 1);
  EXPECT_EQ(TrackStatus(), track_status::kSuccess);
  // One try is one command for the whole side, so two reads mean that the success ended the tries.
  EXPECT_EQ(rig.Count(Opcode::ReadData), 2u);
}

TEST(TrackFormatting, DoubleStepFormatsCylinder39AtPhysical78) {
  TrackRig rig(kInterleavedOrder, FloppyType::k1200K);
  rig.Blank();
  SetDoubleStep(true);
  FormatTrackChecked(0, 1, 39, 0);
  EXPECT_EQ(TrackStatus(), track_status::kSuccess);
  // Logical cylinder 39 lies at 39 * 2 = 78. The IDs found there must still say 39, and physical
  // cylinder 39 must stay blank.
  EXPECT_EQ(rig.fs().Drive(0)->HeadCylinder(), 78);
  EXPECT_EQ(rig.Ids(78, 0), Expected(39, kInterleavedOrder));
  EXPECT_TRUE(rig.Ids(39, 0).empty());
  SetDoubleStep(false);
}

// The controller starts at 500 kbit/s, as DOS leaves it after a
// high-density disk. The layer's first command runs at the drive's rate all
// the same, so the tracks are double density and read back at it.
TEST(TrackFormatting, FirstCommandOfARunAtTheDrivesRate) {
  TrackRig rig;
  DiskMedium& medium = rig.Blank();
  // Makes sure of the starting point: were the controller already at the drive's rate, the density
  // check below would prove nothing.
  ASSERT_EQ(rig.fs().Controller().RateCode(), 0);
  FormatTrackChecked(0, 2, 0, 0);
  ASSERT_EQ(TrackStatus(), track_status::kSuccess);
  EXPECT_TRUE(medium.FindTrack(0, 0)->recording.ReadableAs(hosted::kDoubleDensity));
  // After this the log shows the verify alone. Its lack of DOR writes also means that the motor
  // was still running, since a motor start is a DOR write.
  rig.fs().ClearLogs();
  VerifyTrackChecked(0, 2, 0, 0);  // no failure since: no second reset
  EXPECT_EQ(TrackStatus(), track_status::kSuccess);
  EXPECT_TRUE(rig.fs().DorWrites().empty());
}

TEST(TrackFormatting, WriteTakesTheBuffersSixteenSectors) {
  TrackRig rig;
  rig.fs().InsertMedium(0, DiskMedium::TrdosFormatted(80, 2));
  // Each 256-byte piece is filled with its sector number: byte 0 gives 0 / 256 + 1 = 1 and byte
  // 4095 gives 15 + 1 = 16.
  for (uint16_t i = 0; i < kTrackBytes; ++i) TrackBuffer()[i] = static_cast<uint8_t>(i / 256 + 1);
  WriteTrackChecked(0, 2, 0, 0);
  EXPECT_EQ(TrackStatus(), track_status::kSuccess);
  for (uint8_t r = 1; r <= 16; ++r) {
    EXPECT_EQ(rig.fs().Medium(0)->FindSector(0, 0, r)->data, std::vector<uint8_t>(256, r));
  }
}

TEST(TrackFormatting, BufferCrossesNoPageAndNeedsTheMemory) {
  {
    // The inner block ends this rig, and with it the machine's scope, before the second machine is
    // set up.
    TrackRig rig;
    const uint32_t start = platform::PhysicalAddress(platform::FarAddressOf(TrackBuffer()));
    // Compares the 64 KiB pages of the first and last byte. The - 1 matters: a 4096-byte buffer at
    // 0x1F000 ends at 0x1FFFF and still fits its page.
    EXPECT_EQ(start / 0x10000, (start + kTrackBytes - 1) / 0x10000);
    EXPECT_EQ(DiskParams().lastSector, 16);
    EXPECT_EQ(DiskParams().formatGap, 0x32);
  }
  hosted::MachineConfig config;
  // Too small a heap for the layer's buffer, so the start itself must end the program, with exit
  // code 1 and the message checked below.
  config.heapBytes = 4096;
  hosted::Machine machine(config);
  const uint8_t code = hosted::RunProgram(machine, [] {
    FloppyInit();
    InitTrackFormatting(kSequentialOrder);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(machine.Run().FatalMessage(), "Insufficient memory");
}

}  // namespace
}  // namespace floppy
