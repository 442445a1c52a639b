// An emulated PC with two floppy drives (A: 1.44M, B: 1.2M) and a counting
// IRQ 6 handler, for the tests of the floppy controller at port level.
#pragma once

#include <vector>

#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/machine.h"
#include "platform/interrupts.h"
#include "support/fdc_port.h"

namespace test_support {

inline int g_floppyIrqs = 0;
inline void CountFloppyIrq() {
  ++g_floppyIrqs;
  platform::PortOut(0x20, 0x20);
}

class FdcRig {
 public:
  static hosted::MachineConfig TwoDrives() {
    hosted::MachineConfig config;
    config.floppies[0] = hosted::FloppyDriveConfig{hosted::FloppyType::k1440K, ""};
    config.floppies[1] = hosted::FloppyDriveConfig{hosted::FloppyType::k1200K, ""};
    return config;
  }

  explicit FdcRig(const hosted::MachineConfig& config = TwoDrives())
      : machine(config), scope(machine) {
    g_floppyIrqs = 0;
    platform::SetVector(0x0E, platform::HandlerAddress(CountFloppyIrq));
  }

  hosted::FloppySystem& floppy() { return machine.Floppy(); }
  hosted::Fdc765& fdc() { return machine.Floppy().Controller(); }

  // Reset with the given motor bits and drive selected, the four senses,
  // the rate and SPECIFY DFh 02h.
  void Reset(uint8_t motorsAndDrive = 0x10, uint8_t rate = 2) {
    platform::PortOut(kDor, static_cast<uint8_t>(0x08 | motorsAndDrive));
    platform::PortOut(kCcr, rate);
    platform::PortOut(kDor, static_cast<uint8_t>(0x0C | motorsAndDrive));
    for (int i = 0; i < 4; ++i) Sense();
    SendCommand({0x03, 0xDF, 0x02});
  }
  std::vector<uint8_t> Sense() {
    SendCommand({0x08});
    return ReadResults();
  }
  std::vector<uint8_t> Recalibrate(uint8_t drive) {
    SendCommand({0x07, drive});
    return Sense();
  }
  std::vector<uint8_t> Seek(uint8_t drive, uint8_t cylinder) {
    SendCommand({0x0F, drive, cylinder});
    return Sense();
  }
  // READ DATA or WRITE DATA of 256-byte sectors.
  std::vector<uint8_t> Transfer(uint8_t command, uint8_t hds, uint8_t c, uint8_t h, uint8_t r,
                                uint8_t eot) {
    SendCommand({command, hds, c, h, r, 1, eot, 0x20, 0xFF});
    return ReadResults();
  }
  // Lets the disk of a drive whose motor was just started come up to speed
  // (the motor runs, so no real time passes).
  void SpinUp() { machine.Wait(600 * hosted::kMilli); }

  hosted::Machine machine;
  hosted::MachineScope scope;
};

}  // namespace test_support
