// The floppy layer against the emulated controller, DMA and drives.
#include "floppy/floppy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/bios.h"
#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/floppy/trd_image.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/pc/runtime.h"
#include "platform/interrupts.h"
#include "support/temp_dir.h"

namespace floppy {
namespace {

using hosted::DiskMedium;
using hosted::FloppyDriveConfig;
using hosted::FloppyType;
using hosted::kMilli;
using hosted::MachineConfig;
using hosted::Nanos;
using hosted::Opcode;
using hosted::SectorFaults;
using platform::FarPtr;

// Above the heap, inside conventional memory.
constexpr FarPtr kBuffer{0x9000, 0};
// The same place as kBuffer seen as a flat address: 0x9000 * 16 + 0 = 0x90000. The layer is handed
// the far pointer while the tests look into emulated memory through this one, so the two must
// change together.
constexpr uint32_t kBufferPhysical = 0x90000;

// Fills positions 0 and 1 and leaves 2 and 3 as the configuration has them. Tests that need an
// image or more drives change the returned copy before they build a rig from it.
MachineConfig TwoDrives() {
  MachineConfig config;
  config.floppies[0] = FloppyDriveConfig{FloppyType::k1440K, ""};
  config.floppies[1] = FloppyDriveConfig{FloppyType::k1200K, ""};
  return config;
}

// A machine with the floppy layer started as the TR-DOS layer starts it,
// the handler in place. Every use must keep to the controller's protocol.
class LayerRig {
 public:
  // FloppyInit comes first, then the TR-DOS geometry, then the handler. The values set here turn
  // up unchanged in the command bytes that DoubleStepSeeksTwiceTheCylinder checks: size code 1
  // (128 << 1 = 256 bytes), last sector 16, gap 0x20, data length 0xFF.
  explicit LayerRig(const MachineConfig& config = TwoDrives()) : machine(config), scope(machine) {
    FloppyInit();
    DiskParameters& p = DiskParams();
    p.sizeCode = 1;
    p.lastSector = 16;
    p.gapLength = 0x20;
    p.dataLength = 0xFF;
    p.formatGap = 0x32;
    InstallIrqHandler();
  }
  // The body runs before the members are destroyed, so the handler comes out while the machine and
  // its scope still exist. The error check belongs to the rig, so a test that uses it fails on a
  // protocol error even when its own expectations hold.
  ~LayerRig() {
    RestoreIrqHandler();
    std::string log;
    for (const std::string& line : fs().Errors().log) log += line + "\n";
    EXPECT_EQ(fs().Errors().Total(), 0u) << log;
  }

  hosted::FloppySystem& fs() { return machine.Floppy(); }
  uint8_t* Buffer() { return machine.Mem().At(kBufferPhysical); }
  // A TR-DOS disk whose sectors hold their number.
  std::shared_ptr<DiskMedium> InsertDisk(uint8_t drive, uint8_t cylinders = 80, uint8_t step = 1) {
    // The step is the distance in physical cylinders between two recorded ones: 40 cylinders with
    // step 2 put logical cylinder 20 at physical 40.
    auto medium = DiskMedium::TrdosFormatted(cylinders, 2, step);
    // A track's key is cylinder * 2 + head, so key 7 is cylinder 3, head 1. The sectors are
    // refilled in place through FindSector; the sector list itself is not changed during the walk.
    for (auto& [key, track] : medium->Tracks()) {
      for (const hosted::Sector& s : track.sectors) {
        medium->FindSector(static_cast<uint8_t>(key / 2), key % 2, s.id.r)
            ->data.assign(256, s.id.r);
      }
    }
    // The caller gets the medium that is now in the drive, so faults set through the returned
    // pointer still count after the insertion.
    fs().InsertMedium(drive, medium);
    return medium;
  }
  // Counts over the command log as it stands, so a test that wants the commands of one step takes
  // the count before and after it.
  size_t CountCommands(Opcode op) {
    size_t n = 0;
    for (const hosted::CommandRecord& c : fs().Commands()) n += c.params.opcode == op;
    return n;
  }

  // The order of these two members matters: scope is built from machine, and being declared second
  // it is also destroyed first.
  hosted::Machine machine;
  hosted::MachineScope scope;
};

TEST(Floppy, ReadsSectorsFiveToSixteenInOneCommand) {
  LayerRig rig;
  rig.InsertDisk(0);
  ASSERT_EQ(ResetController(2), status::kSuccess);
  uint8_t done = 0;
  EXPECT_EQ(ReadSectors(0, 3, 0, 5, 12, kBuffer, done), status::kSuccess);
  EXPECT_EQ(done, 12);
  EXPECT_EQ(rig.Buffer()[0], 5);
  // Twelve sectors from 5 on end with 5 + 12 - 1 = 16, and byte 3071 is the last byte of that
  // twelfth sector.
  EXPECT_EQ(rig.Buffer()[12 * 256 - 1], 16);
  const hosted::CommandParams& read = rig.fs().Commands().back().params;
  EXPECT_EQ(read.opcode, Opcode::ReadData);
  EXPECT_EQ(read.id, (hosted::SectorId{3, 0, 5, 1}));
  EXPECT_EQ(read.endOfTrack, 16);
  // The result bytes start with ST0, ST1 and ST2, so index 3 is the cylinder. The transfer ended
  // on the track's last sector, hence 3 + 1.
  EXPECT_EQ(ResultBytes()[3], 4);  // the controller reports the next cylinder
}

// After a reset the controller holds a status for each of the four drive
// positions; a recalibrate on drive 2 or 3 must be sensed as its own, not as
// the status another drive's position left, and the seek after it must not
// start while the recalibrate is still unsensed (the rig's check at its end).
TEST(Floppy, DrivesTwoAndThreeAfterAReset) {
  MachineConfig config = TwoDrives();
  config.floppies[2] = FloppyDriveConfig{FloppyType::k1440K, ""};
  config.floppies[3] = FloppyDriveConfig{FloppyType::k1440K, ""};
  for (const uint8_t drive : {uint8_t{2}, uint8_t{3}}) {
    SCOPED_TRACE(int(drive));
    LayerRig rig(config);
    rig.InsertDisk(drive);
    ASSERT_EQ(ResetController(2), status::kSuccess);
    // The low two bits of ST0 are the drive, so 0xC0 is the status of position 0; the fourth
    // position would give 0xC3. The drive under test is therefore not the one this byte speaks
    // for.
    EXPECT_EQ(ResultBytes()[0], 0xC0);
    uint8_t done = 0;
    EXPECT_EQ(ReadSectors(drive, 3, 0, 5, 2, kBuffer, done), status::kSuccess);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(rig.Buffer()[0], 5);
    // A recalibrate that cannot find track 0 fails as a recalibrate.
    ResetController(2);
    // The reset just before clears the BIOS recalibrated flags, which makes the next read
    // recalibrate again and so consult the sensor. With the drive still marked as recalibrated
    // from the first read, the broken sensor would go unnoticed.
    rig.fs().Drive(drive)->SetTrack0SensorBroken(true);
    const size_t seeks = rig.CountCommands(Opcode::Seek);
    EXPECT_EQ(ReadSectors(drive, 3, 0, 5, 2, kBuffer, done), status::kSeekFailure);
    // The seek count must stand still: the failed recalibrate ends the request before a Seek is
    // issued.
    EXPECT_EQ(rig.CountCommands(Opcode::Seek), seeks);
  }
}

TEST(Floppy, CrcErrorInTheSecondOfThreeSectors) {
  LayerRig rig;
  // The request covers sectors 5, 6 and 7. The fault sits on 6, so one good sector precedes it and
  // the count must be 1; 99 beforehand shows that the count is really written.
  rig.InsertDisk(0)->SetFaults(3, 0, 6, SectorFaults::BadDataCrc());
  ResetController(2);
  uint8_t done = 99;
  EXPECT_EQ(ReadSectors(0, 3, 0, 5, 3, kBuffer, done), status::kCrcError);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(FloppyStatus(), status::kCrcError);
}

TEST(Floppy, RequestsThatNeverReachTheController) {
  LayerRig rig;
  rig.InsertDisk(0);
  ResetController(2);
  // Drops what the reset logged, so that the empty logs demanded at the end speak for the four
  // requests alone.
  rig.fs().ClearLogs();
  struct Case {
    const char* name;
    std::function<uint8_t(uint8_t&)> call;
    uint8_t status;
  } cases[] = {
      {"count 0", [](uint8_t& d) { return ReadSectors(0, 3, 0, 1, 0, kBuffer, d); },
       status::kSuccess},
      {"drive 4", [](uint8_t& d) { return ReadSectors(4, 3, 0, 1, 1, kBuffer, d); },
       status::kBadRequest},
      {"head 2", [](uint8_t& d) { return WriteSectors(0, 3, 2, 1, 1, kBuffer, d); },
       status::kBadRequest},
      {"128 bytes below a 64 KiB boundary",
       [](uint8_t& d) {
         // 0x8FF8:0 is physical 0x8FF80, 0x80 bytes below 0x90000. Two sectors need 512 bytes and
         // would end at 0x9017F, but the PC's DMA controller does not carry its address into the
         // next 64 KiB page.
         return ReadSectors(0, 3, 0, 1, 2, FarPtr{0x8FF8, 0}, d);
       },
       status::kDmaBoundary},
  };
  for (const Case& c : cases) {
    uint8_t done = 99;
    EXPECT_EQ(c.call(done), c.status) << c.name;
    EXPECT_EQ(done, 0) << c.name;
  }
  // A refused request must leave the hardware alone: no command, no motor or drive selection
  // through the DOR, and the DMA channel still masked.
  EXPECT_TRUE(rig.fs().Commands().empty());
  EXPECT_TRUE(rig.fs().DorWrites().empty());
  EXPECT_TRUE(rig.fs().Dma().Masked());
}

TEST(Floppy, DoubleStepSeeksTwiceTheCylinder) {
  LayerRig rig;
  rig.InsertDisk(1, 40, 2);
  ASSERT_EQ(ResetController(1), status::kSuccess);
  SetDoubleStep(true);
  uint8_t done = 0;
  EXPECT_EQ(ReadSectors(1, 20, 0, 1, 16, kBuffer, done), status::kSuccess);
  EXPECT_EQ(done, 16);
  const auto& log = rig.fs().Commands();
  // The log ends with the seek, the sensing of its interrupt and the read, so the seek is third
  // from the end.
  const hosted::CommandParams& seek = log[log.size() - 3].params;
  EXPECT_EQ(seek.opcode, Opcode::Seek);
  EXPECT_EQ(seek.newCylinder, 40);
  // Doubling is a matter for the head's position alone. The seek goes to 40, while the ID the read
  // looks for keeps logical cylinder 20, as it is recorded on the disk.
  EXPECT_EQ(log.back().params.id.c, 20);
  // 0x66 is Read Data (6) with the MFM bit 0x40 and the skip bit 0x20. The next byte is head 0,
  // drive 1, then follow the ID 20, 0, 1, 1 and the values the rig put into the disk parameters.
  EXPECT_EQ(log.back().bytes, (std::vector<uint8_t>{0x66, 1, 20, 0, 1, 1, 16, 0x20, 0xFF}));
  EXPECT_EQ(rig.fs().Drive(1)->HeadCylinder(), 40);
}

TEST(Floppy, MotorStartsOnceAndOnlyAWriteWaitsForIt) {
  LayerRig rig;
  rig.InsertDisk(0);
  ResetController(2);
  hosted::Clock& clock = rig.machine.Time();
  uint8_t done = 0;

  // A read turns the motor on and goes on at once.
  const size_t dorBefore = rig.fs().DorWrites().size();
  ReadSectors(0, 3, 0, 1, 16, kBuffer, done);
  ASSERT_EQ(rig.fs().DorWrites().size(), dorBefore + 1);
  // 0x1C is motor 0 on (0x10), DMA and interrupt enabled (8) and the controller out of reset (4),
  // with drive 0 selected.
  EXPECT_EQ(rig.fs().DorWrites().back(), 0x1C);
  // A second read on the running motor: no DOR write.
  ReadSectors(0, 3, 1, 1, 16, kBuffer, done);
  EXPECT_EQ(rig.fs().DorWrites().size(), dorBefore + 1);

  // Running motor: a write costs its own time only.
  Nanos start = clock.Now();
  WriteSectors(0, 3, 0, 1, 16, kBuffer, done);
  const Nanos running = clock.Now() - start;
  EXPECT_LT(running, 50 * kMilli);  // settling and result pauses only

  // The BIOS countdown stops the motor; the next write waits for spin-up.
  rig.machine.Wait(3000 * kMilli);
  ASSERT_EQ(platform::BiosDataByte(platform::bios_data::kMotorStatus) & 1, 0);
  start = clock.Now();
  WriteSectors(0, 3, 0, 1, 16, kBuffer, done);
  const Nanos stopped = clock.Now() - start;
  // The parameter counts eighths of a second, 125 ms each: a value of 8 would be a wait of 1000
  // ms.
  const Nanos wait = DiskParams().motorStartEighths * 125 * kMilli;
  // Both writes cover the same sectors, so subtracting the first duration leaves the spin-up wait,
  // here to within 0.1 ms.
  EXPECT_NEAR(double(stopped - running), double(wait), 100e3);
  EXPECT_EQ(done, 16);
}

TEST(Floppy, NoDiskTimesOutAfterTwentyTicks) {
  LayerRig rig;
  ResetController(2);
  const uint32_t ticks = rig.machine.Ticks();
  uint8_t done = 99;
  EXPECT_EQ(ReadSectors(0, 3, 0, 1, 16, kBuffer, done), status::kTimeout);
  EXPECT_EQ(done, 0);
  // The wait may begin anywhere within a tick, so the tick counter can show one more than the 20
  // of the timeout.
  const uint32_t waited = rig.machine.Ticks() - ticks;
  EXPECT_GE(waited, 20u);
  EXPECT_LE(waited, 21u);
  // The closing step still hands the motor to the BIOS countdown.
  EXPECT_EQ(platform::BiosDataByte(platform::bios_data::kMotorCountdown),
            DiskParams().motorOffTicks);
}

// Leaves the handler installed on purpose; taking it out is then up to the end of the program.
void InstallAndEnd() {
  FloppyInit();
  InstallIrqHandler();
}

// Uses a bare machine because LayerRig's destructor would restore the vector itself and hide a
// failure. Vector 0x0E is IRQ 6, the floppy interrupt, and its BIOS value is noted before the
// program runs.
TEST(Floppy, HandlerStillInPlaceAtProgramEndIsTakenOut) {
  hosted::Machine m(TwoDrives());
  const FarPtr bios = m.Vector(0x0E);
  EXPECT_EQ(hosted::RunProgram(m, InstallAndEnd), 0);
  EXPECT_EQ(m.Vector(0x0E), bios);
  EXPECT_FALSE(HandlerInstalled());
}

TEST(Floppy, ResetSetsTheRateAndRemembersItForTheBios) {
  LayerRig rig;
  platform::SetBiosDataByte(platform::bios_data::kLastDataRate, 0x0C);
  platform::SetBiosDataByte(platform::bios_data::kRecalibrated, 0x03);
  EXPECT_EQ(ResetController(1), status::kSuccess);
  EXPECT_EQ(rig.fs().Controller().RateCode(), 1);
  // The rate code goes into the top two bits and the rest is kept: (1 << 6) | 0x0C = 0x4C.
  EXPECT_EQ(platform::BiosDataByte(platform::bios_data::kLastDataRate), 0x4C);
  EXPECT_EQ(platform::BiosDataByte(platform::bios_data::kRecalibrated), 0);
  EXPECT_EQ(ResultBytes()[0], 0xC0);
  EXPECT_EQ(rig.CountCommands(Opcode::Specify), 1u);
  EXPECT_EQ(rig.fs().Commands().back().params.stepRate, 0xD);

  // No answer at all: 80h, and the flags stay as they were.
  platform::SetBiosDataByte(platform::bios_data::kRecalibrated, 0x01);
  rig.fs().Controller().SetUnresponsive(true);
  EXPECT_EQ(ResetController(2), status::kTimeout);
  EXPECT_EQ(platform::BiosDataByte(platform::bios_data::kRecalibrated), 0x01);
}

TEST(Floppy, VerifyReadsWithoutStoring) {
  LayerRig rig;
  rig.InsertDisk(0);
  ResetController(2);
  // The channel points at address 0: the vector table and what follows the
  // BIOS data area must stay as they are.
  uint8_t* low = rig.machine.Mem().At(0);
  // Sixteen sectors are 4096 bytes, so a verify that stored its data would overwrite exactly 0 to
  // 0xFFF. The pattern covers 0x500 to 0xFFF, which is 0xB00 bytes; the BIOS data area from 0x400
  // is left out because the layer and the timer change it.
  std::memset(low + 0x500, 0xAA, 0x1000 - 0x500);
  const std::vector<uint8_t> vectors(low, low + 0x400);
  uint8_t done = 0;
  EXPECT_EQ(VerifySectors(0, 7, 1, 1, 16, done), status::kSuccess);
  EXPECT_EQ(done, 16);
  EXPECT_EQ(std::vector<uint8_t>(low, low + 0x400), vectors);
  EXPECT_EQ(std::vector<uint8_t>(low + 0x500, low + 0x1000), std::vector<uint8_t>(0xB00, 0xAA));
}

TEST(Floppy, FormatLaysDownTheIdsItIsGiven) {
  LayerRig rig;
  auto medium = rig.InsertDisk(0);
  ResetController(2);
  const uint8_t order[16] = {1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 8, 16};
  for (int k = 0; k < 16; ++k) {
    // An ID is four bytes: cylinder, head, sector, size code. The head byte is 0 although side 1
    // is formatted, as TR-DOS records it on both sides.
    const uint8_t id[4] = {5, 0, order[k], 1};
    std::memcpy(rig.Buffer() + 4 * k, id, 4);
  }
  EXPECT_EQ(FormatTrack(0, 5, 1, 1, 16, kBuffer), status::kSuccess);
  const hosted::Track& track = *medium->FindTrack(5, 1);
  ASSERT_EQ(track.sectors.size(), 16u);
  EXPECT_EQ(track.sectors[1].id, (hosted::SectorId{5, 0, 9, 1}));
  EXPECT_EQ(track.sectors[1].data[0], DiskParams().fillByte);
  uint8_t done = 0;
  // Reading back by sector number 1 to 16 works whatever the physical order, and it passes on side
  // 1 only if the layer asks for head 0 in the ID.
  EXPECT_EQ(VerifySectors(0, 5, 1, 1, 16, done), status::kSuccess);
  EXPECT_EQ(done, 16);
}

// Every FloppyStatus code, each from a condition of the hardware.
TEST(Floppy, EveryStatusFromARealCondition) {
  enum class Op { Read, Write, Reset };
  struct Case {
    const char* name;
    // Runs with the disk already in drive 0 but before the operation's reset, so a fault is in
    // force during that reset too.
    std::function<void(LayerRig&, DiskMedium*)> setup;
    Op op;
    uint8_t rate;
    uint8_t status;
    // Whole sectors finished out of 5 to 8: a missing sector 7 leaves 2, a bad sector 8 leaves 3,
    // and a DMA stop after 266 bytes leaves 1, the ten extra bytes not counting.
    uint8_t done;
  };
  auto none = [](LayerRig&, DiskMedium*) {};
  const Case cases[] = {
      {"a protected disk", [](LayerRig&, DiskMedium* m) { m->SetWriteProtected(true); }, Op::Write,
       2, status::kWriteProtected, 0},
      {"the wrong data rate", none, Op::Read, 0, status::kAddressMarkNotFound, 0},
      {"an unformatted track", [](LayerRig&, DiskMedium* m) { m->EraseTrack(3, 0); }, Op::Read, 2,
       status::kAddressMarkNotFound, 0},
      {"a missing sector",
       [](LayerRig&, DiskMedium* m) { m->SetFaults(3, 0, 7, SectorFaults::Missing()); }, Op::Read,
       2, status::kSectorNotFound, 2},
      {"a bad sector",
       [](LayerRig&, DiskMedium* m) { m->SetFaults(3, 0, 8, SectorFaults::BadIdCrc()); }, Op::Read,
       2, status::kCrcError, 3},
      {"a DMA channel that stops answering",
       [](LayerRig& r, DiskMedium*) { r.fs().Dma().StopAnsweringAfter(256 + 10); }, Op::Read, 2,
       status::kDmaOverrun, 1},
      {"a head beyond the reach of one recalibrate",
       [](LayerRig& r, DiskMedium*) { r.fs().Drive(0)->PlaceHead(81); }, Op::Read, 2,
       status::kSeekFailure, 0},
      {"a broken track 0 sensor",
       [](LayerRig& r, DiskMedium*) { r.fs().Drive(0)->SetTrack0SensorBroken(true); }, Op::Read, 2,
       status::kSeekFailure, 0},
      {"a 765 that finds drive 0 not ready",
       [](LayerRig& r, DiskMedium*) {
         // The disk moves to drive 1, so that with the ready line in use drive 0 is the one found
         // not ready.
         r.fs().Controller().SetReadyLine(true);
         r.fs().InsertMedium(1, r.fs().EjectMedium(0));
       },
       Op::Reset, 2, status::kControllerFailure, 0},
      {"no disk", [](LayerRig& r, DiskMedium*) { r.fs().EjectMedium(0); }, Op::Read, 2,
       status::kTimeout, 0},
      {"a controller that stops answering",
       [](LayerRig& r, DiskMedium*) { r.fs().Controller().SetUnresponsive(true); }, Op::Read, 2,
       status::kTimeout, 0},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so that a fault, a moved head or a dead controller does not
    // reach the next one.
    LayerRig rig;
    auto medium = rig.InsertDisk(0);
    c.setup(rig, medium.get());
    uint8_t done = 99;
    uint8_t got = 0;
    if (c.op == Op::Reset) {
      got = ResetController(c.rate);
      // A reset reports no sector count, so the 99 is replaced by the 0 its table row holds.
      done = 0;
    } else {
      // The result is left unchecked because a dead controller makes this reset fail as well; what
      // counts is the status of the transfer after it.
      ResetController(c.rate);
      got = c.op == Op::Read ? ReadSectors(0, 3, 0, 5, 4, kBuffer, done)
                             : WriteSectors(0, 3, 0, 5, 4, kBuffer, done);
    }
    EXPECT_EQ(got, c.status) << c.name;
    EXPECT_EQ(done, c.done) << c.name;
  }
}

// Each track side written from and read into a 4096-byte buffer, one
// command per side as the TR-DOS layer does it.
void FillTrack(uint8_t* buffer, uint32_t logicalTrack) {
  // The term i >> 8 keeps the sectors of one side apart, since i * 13 repeats every 256 bytes.
  // Track 1, byte 256 gives 7 + 3328 + 1, which is 8 modulo 256. The factor 7 is odd, so all 160
  // track sides differ.
  for (uint32_t i = 0; i < 4096; ++i)
    buffer[i] = static_cast<uint8_t>(logicalTrack * 7 + i * 13 + (i >> 8));
}

// Writes the whole disk before reading any of it, so a side that landed on top of another is
// caught. A failed ASSERT leaves this function but not the calling test.
void RoundTrip(LayerRig& rig, uint8_t drive, uint8_t cylinders, const std::string& image) {
  uint8_t done = 0;
  for (uint32_t t = 0; t < cylinders * 2u; ++t) {
    FillTrack(rig.Buffer(), t);
    ASSERT_EQ(WriteSectors(drive, uint8_t(t / 2), uint8_t(t % 2), 1, 16, kBuffer, done), 0) << t;
    ASSERT_EQ(done, 16);
  }
  std::vector<uint8_t> expect(4096);
  for (uint32_t t = 0; t < cylinders * 2u; ++t) {
    // Cleared before each read, so that bytes left from the side before cannot pass for this one.
    std::memset(rig.Buffer(), 0, 4096);
    ASSERT_EQ(ReadSectors(drive, uint8_t(t / 2), uint8_t(t % 2), 1, 16, kBuffer, done), 0) << t;
    FillTrack(expect.data(), t);
    ASSERT_EQ(std::memcmp(rig.Buffer(), expect.data(), 4096), 0) << t;
  }
  // The image holds the same bytes in logical order.
  const std::vector<uint8_t> file = test_support::ReadFileBytes(image);
  // 80 cylinders make 655360 bytes and 40 make 327680. The rig is still alive here, so the writes
  // must have reached the file without the machine being shut down.
  ASSERT_EQ(file.size(), cylinders * 2u * 4096);
  for (uint32_t t = 0; t < cylinders * 2u; ++t) {
    FillTrack(expect.data(), t);
    ASSERT_EQ(std::memcmp(&file[t * 4096], expect.data(), 4096), 0) << t;
  }
}

TEST(Floppy, WholeDiskRoundTripReachesTheImage) {
  test_support::TempDir dir;
  const std::string image = dir.Path("disk.trd");
  // The image has to exist before the rig is built from the configuration. The directory is
  // declared ahead of the rig and so outlives it.
  hosted::CreateEmptyTrdosImage(image);
  MachineConfig config = TwoDrives();
  config.floppies[0]->imagePath = image;
  LayerRig rig(config);
  ASSERT_EQ(ResetController(2), 0);
  RoundTrip(rig, 0, 80, image);
}

TEST(Floppy, FortyCylinderDiskRoundTripsInA1200KDrive) {
  test_support::TempDir dir;
  const std::string image = dir.Path("forty.trd");
  std::vector<uint8_t> bytes(40 * 2 * 4096, 0);
  // Byte 0xE3 of the ninth sector is the TR-DOS disk type, and 0x17 means 40 tracks, two sides.
  // RoundTrip later overwrites it with its pattern.
  bytes[8 * 256 + 0xE3] = 0x17;
  test_support::WriteFileBytes(image, bytes);
  MachineConfig config = TwoDrives();
  config.floppies[1]->imagePath = image;
  LayerRig rig(config);
  ASSERT_EQ(ResetController(1), 0);
  SetDoubleStep(true);
  RoundTrip(rig, 1, 40, image);
  // With double step on, a seek to an odd physical cylinder would put the head between two
  // recorded tracks.
  for (const hosted::CommandRecord& c : rig.fs().Commands()) {
    if (c.params.opcode == Opcode::Seek) {
      ASSERT_EQ(c.params.newCylinder % 2, 0);
    }
  }
}

}  // namespace
}  // namespace floppy
