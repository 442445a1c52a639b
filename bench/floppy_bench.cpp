// Reading a whole TR-DOS disk (80 cylinders, two sides, 2560 sectors)
// through the floppy layer, one ReadSectors per track side as the TR-DOS
// layer reads: the wall time the emulation takes, and the device time a
// real PC with this driver would take (virtual clock plus drive mechanics),
// from the reset with the motor off to the last result byte.
#include <chrono>
#include <cstdio>

#include "bench/bench.h"
#include "floppy/floppy.h"
#include "platform/hosted/floppy/disk_medium.h"
#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/machine.h"

namespace {

constexpr platform::FarPtr kBuffer{0x9000, 0};

struct Run {
  double wallMs;
  double deviceMs;
  double mechanicsMs;
  bool ok;
};

Run ReadWholeDisk() {
  hosted::MachineConfig config;
  config.floppies[0] = hosted::FloppyDriveConfig{hosted::FloppyType::k1440K, ""};
  hosted::Machine machine(config);
  hosted::MachineScope scope(machine);
  machine.Floppy().InsertMedium(0, hosted::DiskMedium::TrdosFormatted(80, 2));

  floppy::FloppyInit();
  floppy::DiskParameters& p = floppy::DiskParams();
  p.sizeCode = 1;
  p.lastSector = 16;
  p.gapLength = 0x20;
  p.dataLength = 0xFF;
  p.formatGap = 0x32;

  const hosted::Nanos physicalStart = machine.Floppy().PhysicalTime();
  const hosted::Nanos mechanicsStart = machine.Floppy().DeviceTime();
  const auto wallStart = std::chrono::steady_clock::now();
  floppy::InstallIrqHandler();
  bool ok = floppy::ResetController(2) == 0;
  for (uint8_t cylinder = 0; cylinder < 80 && ok; ++cylinder) {
    for (uint8_t head = 0; head < 2 && ok; ++head) {
      uint8_t done = 0;
      ok = floppy::ReadSectors(0, cylinder, head, 1, 16, kBuffer, done) == 0 && done == 16;
    }
  }
  floppy::RestoreIrqHandler();
  const auto wallEnd = std::chrono::steady_clock::now();
  ok = ok && machine.Floppy().Errors().Total() == 0;
  return Run{std::chrono::duration<double, std::milli>(wallEnd - wallStart).count(),
             double(machine.Floppy().PhysicalTime() - physicalStart) / 1e6,
             double(machine.Floppy().DeviceTime() - mechanicsStart) / 1e6, ok};
}

void FloppyReadWholeDisk() {
  const Run best = bench::BestOf(5, ReadWholeDisk);
  if (!best.ok) std::printf("floppy_read_disk: FAILED\n");
  bench::Report("floppy_read_disk_wall", best.wallMs);
  bench::Report("floppy_read_disk_device", best.deviceMs);
  bench::Report("floppy_read_disk_mechanics", best.mechanicsMs);
}

const bench::Registration kRegistration("floppy_read_disk", FloppyReadWholeDisk);

}  // namespace
