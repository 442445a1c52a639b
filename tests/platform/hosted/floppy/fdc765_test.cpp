// The floppy controller at port level: reset, the main status register,
// the host protocol, seeks and the drive lines.
#include <gtest/gtest.h>

#include <functional>

#include "platform/hosted/floppy/disk_medium.h"
#include "platform/ports.h"
#include "support/fdc_rig.h"

namespace hosted {
namespace {

using platform::PortIn;
using platform::PortOut;
using test_support::FdcRig;
using test_support::g_floppyIrqs;
using test_support::kDor;
using test_support::kFifo;
using test_support::kMsr;
using test_support::ReadResults;
using test_support::SendCommand;
using Bytes = std::vector<uint8_t>;

TEST(Fdc, ResetRaisesOneInterruptWithFourPendingStatuses) {
  FdcRig rig;
  PortOut(kDor, 0x08);
  EXPECT_EQ(PortIn(kMsr), 0x00);  // held in reset
  PortOut(kDor, 0x0C);
  EXPECT_EQ(g_floppyIrqs, 1);
  EXPECT_EQ(rig.Sense(), (Bytes{0xC0, 0}));
  EXPECT_FALSE(rig.fdc().InterruptOutput());  // dropped at the first sense
  EXPECT_EQ(rig.Sense(), (Bytes{0xC1, 0}));
  EXPECT_EQ(rig.Sense(), (Bytes{0xC2, 0}));
  EXPECT_EQ(rig.Sense(), (Bytes{0xC3, 0}));
  EXPECT_EQ(rig.Sense(), (Bytes{0x80}));  // nothing pending: one byte
  EXPECT_EQ(g_floppyIrqs, 1);
  EXPECT_EQ(rig.fdc().Errors().Total(), 0u);
}

TEST(Fdc, ResetClearsCountersButMovesNoHead) {
  FdcRig rig;
  rig.floppy().InsertMedium(0, DiskMedium::TrdosFormatted(80, 2));
  rig.Reset();
  EXPECT_EQ(rig.Seek(0, 12), (Bytes{0x20, 12}));
  rig.Reset();
  EXPECT_EQ(rig.fdc().PresentCylinder(0), 0);
  EXPECT_EQ(rig.floppy().Drive(0)->HeadCylinder(), 12);
}

TEST(Fdc, MainStatusMovesByteByByte) {
  FdcRig rig;
  rig.Reset();
  EXPECT_EQ(PortIn(kMsr), 0x00);  // just after SPECIFY's last byte
  EXPECT_EQ(PortIn(kMsr), 0x80);
  PortOut(kFifo, 0x0F);           // SEEK
  EXPECT_EQ(PortIn(kMsr), 0x10);  // RQM drops for a moment after a byte
  EXPECT_EQ(PortIn(kMsr), 0x90);  // command phase, more bytes wanted
  PortOut(kFifo, 0x00);
  EXPECT_EQ(PortIn(kMsr), 0x10);
  EXPECT_EQ(PortIn(kMsr), 0x90);
  PortOut(kFifo, 5);
  EXPECT_EQ(PortIn(kMsr), 0x01);  // CB dropped at once, drive 0 seeking
  EXPECT_EQ(PortIn(kMsr), 0x81);
  PortOut(kFifo, 0x08);  // SENSE INTERRUPT STATUS
  EXPECT_EQ(PortIn(kMsr), 0x51);
  EXPECT_EQ(PortIn(kMsr), 0xD1);  // result phase
  EXPECT_EQ(PortIn(kFifo), 0x20);
  EXPECT_EQ(PortIn(kMsr), 0x50);  // drive bit cleared by the first result byte
  EXPECT_EQ(PortIn(kMsr), 0xD0);
  EXPECT_EQ(PortIn(kFifo), 5);
  EXPECT_EQ(PortIn(kMsr), 0x00);
  EXPECT_EQ(PortIn(kMsr), 0x80);  // idle again
  EXPECT_EQ(rig.fdc().Errors().Total(), 0u);
}

TEST(Fdc, HostProtocolErrorsAreRefusedAndCounted) {
  FdcRig rig;
  rig.Reset();
  const ProtocolErrors& errors = rig.fdc().Errors();

  // A new command while a result waits to be read: ignored.
  ASSERT_TRUE(SendCommand({0x08}));
  while ((PortIn(kMsr) & 0xC0) != 0xC0) {
  }
  PortOut(kFifo, 0x0F);
  EXPECT_EQ(errors.writeRefused, 1u);
  EXPECT_EQ(ReadResults(), (Bytes{0x80}));  // the result is still there

  // A result read while the controller wants a command: undefined (FFh).
  EXPECT_EQ(PortIn(kFifo), 0xFF);
  EXPECT_EQ(errors.readRefused, 1u);

  // Two bytes without looking at RQM between them: the second is lost.
  PortOut(kFifo, 0x0F);
  PortOut(kFifo, 0x00);
  EXPECT_EQ(errors.writeRefused, 2u);
  ASSERT_TRUE(SendCommand({0x00, 7}));  // the chip still waits for the drive byte
  EXPECT_EQ(rig.Sense(), (Bytes{0x20, 7}));
  EXPECT_EQ(errors.log.size(), 3u);
  rig.floppy().ClearLogs();  // looked at: the judge at the end is not to see them
}

// Sequences a faulty driver might send, each caught by one count of the log;
// the same steps in the right order leave it empty.
TEST(Fdc, DriverFaultsTheLogCatches) {
  struct Case {
    const char* name;
    std::function<void(FdcRig&)> steps;
    uint32_t ProtocolErrors::*counter;  // null: nothing may be counted
  };
  auto readSector = [](FdcRig& rig) {
    test_support::SetupDma(0x46, 0x30000, 256);
    return rig.Transfer(0x66, 0, 0, 0, 1, 16);
  };
  const Case cases[] = {
      {"a seek, its sense, then a read",
       [&](FdcRig& rig) {
         rig.Seek(0, 0);
         readSector(rig);
       },
       nullptr},
      {"a read while a seek is not yet sensed",
       [&](FdcRig& rig) {
         SendCommand({0x0F, 0, 0});
         readSector(rig);
       },
       &ProtocolErrors::driveBusy},
      {"a second seek while the first is not yet sensed",
       [](FdcRig& rig) {
         SendCommand({0x07, 0});
         SendCommand({0x0F, 0, 3});
         rig.Sense();
       },
       &ProtocolErrors::driveBusy},
      {"SPECIFY while a recalibrate is not yet sensed",
       [](FdcRig& rig) {
         SendCommand({0x07, 0});
         SendCommand({0x03, 0xDF, 0x02});
         rig.Sense();
       },
       &ProtocolErrors::driveBusy},
      {"a result read with interrupts disabled",
       [&](FdcRig& rig) {
         rig.Seek(0, 0);
         platform::DisableInterrupts();
         readSector(rig);
         platform::EnableInterrupts();
       },
       &ProtocolErrors::resultBeforeInterrupt},
      {"a result read while IRQ 6 is masked",
       [&](FdcRig& rig) {
         rig.Seek(0, 0);
         PortOut(0x21, 0x40);
         readSector(rig);
         PortOut(0x21, 0x00);
       },
       &ProtocolErrors::resultBeforeInterrupt},
  };
  for (const Case& c : cases) {
    FdcRig rig;
    rig.floppy().InsertMedium(0, DiskMedium::TrdosFormatted(80, 2));
    rig.Reset();
    rig.SpinUp();
    c.steps(rig);
    const ProtocolErrors& errors = rig.fdc().Errors();
    EXPECT_EQ(errors.Total(), c.counter == nullptr ? 0u : 1u) << c.name;
    if (c.counter != nullptr) {
      EXPECT_EQ(errors.*c.counter, 1u) << c.name;
    }
    rig.floppy().ClearLogs();
  }
}

TEST(Fdc, UndefinedCommandsAnswerOneByteWithoutInterrupt) {
  FdcRig rig;
  rig.Reset();
  for (uint8_t code : Bytes{0x00, 0x04, 0x10, 0x1F, 0x43, 0xFF}) {
    ASSERT_TRUE(SendCommand({code})) << int(code);
    EXPECT_EQ(ReadResults(), (Bytes{0x80})) << int(code);
  }
  EXPECT_EQ(g_floppyIrqs, 1);  // the reset's only
}

TEST(Fdc, SeekPastTheStopAndRecalibrateLimit) {
  FdcRig rig;
  rig.floppy().InsertMedium(0, DiskMedium::TrdosFormatted(80, 2));
  rig.Reset();
  FloppyDrive& drive = *rig.floppy().Drive(0);
  // The controller counts the pulses; the head stops at the end of travel.
  EXPECT_EQ(rig.Seek(0, 90), (Bytes{0x20, 90}));
  EXPECT_EQ(drive.HeadCylinder(), drive.LastReachableCylinder());
  // 79 pulses from cylinder 81 do not reach track 0: equipment check.
  const Nanos before = rig.floppy().DeviceTime();
  EXPECT_EQ(rig.Recalibrate(0), (Bytes{0x70, 0}));
  EXPECT_EQ(drive.HeadCylinder(), 81 - 79);
  EXPECT_EQ(rig.floppy().DeviceTime() - before, 79 * 6 * kMilli);  // SRT Dh at 250 kbit/s
  EXPECT_EQ(rig.Recalibrate(0), (Bytes{0x20, 0}));
  EXPECT_TRUE(drive.AtTrack0());
  // A seek to where the head is gives no step but still an interrupt.
  const int irqs = g_floppyIrqs;
  EXPECT_EQ(rig.Seek(0, 0), (Bytes{0x20, 0}));
  EXPECT_EQ(g_floppyIrqs, irqs + 1);
}

TEST(Fdc, BrokenTrackZeroSensorFailsRecalibrate) {
  FdcRig rig;
  rig.floppy().Drive(0)->SetTrack0SensorBroken(true);
  rig.Reset();
  EXPECT_EQ(rig.Recalibrate(0), (Bytes{0x70, 0}));
}

TEST(Fdc, CommandForAnotherDriveReachesTheDorDrive) {
  FdcRig rig;
  rig.Reset(0x10);  // drive 0 selected
  EXPECT_EQ(rig.Seek(1, 10), (Bytes{0x21, 10}));
  EXPECT_EQ(rig.floppy().Drive(0)->HeadCylinder(), 10);
  EXPECT_EQ(rig.floppy().Drive(1)->HeadCylinder(), 0);
  EXPECT_EQ(rig.fdc().Errors().driveMismatch, 1u);
  rig.floppy().ClearLogs();
}

TEST(Fdc, SeekCompletionReplacesThePendingResetStatusOfItsDrive) {
  FdcRig rig;
  PortOut(kDor, 0x18);
  PortOut(kDor, 0x1C);
  EXPECT_EQ(rig.Sense(), (Bytes{0xC0, 0}));  // a host that reads only one
  PortOut(kDor, 0x2D);                       // drive 1
  ASSERT_TRUE(SendCommand({0x0F, 1, 4}));
  EXPECT_EQ(rig.Sense(), (Bytes{0x21, 4}));
  EXPECT_EQ(rig.Sense(), (Bytes{0xC2, 0}));
}

TEST(Fdc, GateOffKeepsTheInterruptFromTheBus) {
  FdcRig rig;
  PortOut(kDor, 0x00);
  PortOut(kDor, 0x04);  // out of reset, gate off
  EXPECT_EQ(g_floppyIrqs, 0);
  EXPECT_TRUE(rig.fdc().InterruptOutput());
  PortOut(kDor, 0x0C);  // gate on: the pending output rises on the bus
  EXPECT_EQ(g_floppyIrqs, 1);
}

TEST(Fdc, ReadyLineResetPollsOnlyDrivesWithADisk) {
  FdcRig rig;
  rig.fdc().SetReadyLine(true);
  rig.floppy().InsertMedium(1, DiskMedium::TrdosFormatted(80, 2));
  PortOut(kDor, 0x18);
  PortOut(kDor, 0x1C);
  EXPECT_EQ(rig.Sense(), (Bytes{0xC1, 0}));  // drive 0 has no disk: no ready change
  EXPECT_EQ(rig.Sense(), (Bytes{0x80}));
  // A command to the drive that is not ready ends at once with NR.
  EXPECT_EQ(rig.Transfer(0x66, 0, 0, 0, 1, 16), (Bytes{0x48, 0, 0, 0, 0, 1, 1}));
}

TEST(Fdc, DiskChangeLatchClearsOnlyOnARealStep) {
  FdcRig rig;
  rig.floppy().InsertMedium(0, DiskMedium::TrdosFormatted(80, 2));
  rig.Reset();
  EXPECT_EQ(PortIn(0x3F7) & 0x80, 0x80);
  rig.Seek(0, 0);  // already there: no pulse
  EXPECT_EQ(PortIn(0x3F7) & 0x80, 0x80);
  rig.Seek(0, 1);
  EXPECT_EQ(PortIn(0x3F7) & 0x80, 0);
  rig.floppy().InsertMedium(0, rig.floppy().EjectMedium(0));
  EXPECT_EQ(PortIn(0x3F7) & 0x80, 0x80);

  // A 360K drive has no change line: it always reads as changed.
  MachineConfig config;
  config.floppies[0] = FloppyDriveConfig{FloppyType::k360K, ""};
  FdcRig old(config);
  old.floppy().InsertMedium(0, DiskMedium::TrdosFormatted(40, 2));
  old.Reset();
  old.Seek(0, 3);
  EXPECT_EQ(PortIn(0x3F7) & 0x80, 0x80);
}

TEST(Fdc, EmptyDriveNeverEndsACommandUntilReset) {
  FdcRig rig;
  rig.Reset();
  ASSERT_TRUE(SendCommand({0x66, 0, 0, 0, 1, 1, 16, 0x20, 0xFF}));
  rig.machine.Wait(5000 * kMilli);
  EXPECT_EQ(PortIn(kMsr), 0x10);  // execution, for good
  EXPECT_EQ(g_floppyIrqs, 1);
  EXPECT_EQ(rig.fdc().CurrentPhase(), Phase::Execution);
  rig.Reset();
  rig.machine.Wait(kMilli);
  EXPECT_EQ(PortIn(kMsr), 0x80);
}

TEST(Fdc, UnresponsiveControllerNeverRaisesRqm) {
  FdcRig rig;
  rig.Reset();
  rig.fdc().SetUnresponsive(true);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(PortIn(kMsr), 0x00);
  EXPECT_FALSE(SendCommand({0x08}));
}

}  // namespace
}  // namespace hosted
