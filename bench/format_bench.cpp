// Formatting and verifying a whole 80-cylinder two-sided TR-DOS disk through
// the formatters' track layer, one FormatTrackChecked and one
// VerifyTrackChecked per track side, as plvinit does them (without its
// 700 ms and key waits, which belong to the screen): the wall time the
// emulation takes, and the device time a real PC would take.
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/bench.h"
#include "floppy/floppy.h"
#include "floppy/track_formatting.h"
#include "platform/hosted/floppy/disk_medium.h"
#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/machine.h"

namespace {

struct Run {
  double wallMs;
  double deviceMs;
  bool ok;
};

Run FormatWholeDisk() {
  hosted::MachineConfig config;
  config.floppies[0] = hosted::FloppyDriveConfig{hosted::FloppyType::k1440K, ""};
  hosted::Machine machine(config);
  hosted::MachineScope scope(machine);
  machine.Floppy().InsertMedium(0, std::make_shared<hosted::DiskMedium>());
  floppy::FloppyInit();
  floppy::InitTrackFormatting(floppy::kInterleavedOrder);

  const hosted::Nanos physicalStart = machine.Floppy().PhysicalTime();
  const auto wallStart = std::chrono::steady_clock::now();
  bool ok = true;
  for (uint8_t cylinder = 0; cylinder < 80 && ok; ++cylinder) {
    for (uint8_t head = 0; head < 2 && ok; ++head) {
      floppy::FormatTrackChecked(0, 2, cylinder, head);
      ok = floppy::TrackStatus() == floppy::track_status::kSuccess;
      floppy::VerifyTrackChecked(0, 2, cylinder, head);
      ok = ok && floppy::TrackStatus() == floppy::track_status::kSuccess;
    }
  }
  const auto wallEnd = std::chrono::steady_clock::now();
  ok = ok && machine.Floppy().Errors().Total() == 0 &&
       machine.Floppy().Medium(0)->Tracks().size() == 160;
  return Run{std::chrono::duration<double, std::milli>(wallEnd - wallStart).count(),
             double(machine.Floppy().PhysicalTime() - physicalStart) / 1e6, ok};
}

void FormatAndVerifyWholeDisk() {
  const Run best = bench::BestOf(5, FormatWholeDisk);
  if (!best.ok) std::printf("format_disk: FAILED\n");
  bench::Report("format_verify_disk_wall", best.wallMs);
  bench::Report("format_verify_disk_device", best.deviceMs);
}

const bench::Registration kRegistration("format_verify_disk", FormatAndVerifyWholeDisk);

}  // namespace
