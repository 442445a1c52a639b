// Talking to the emulated floppy controller and DMA controller at port level,
// the way a careful driver does: RQM and DIO looked at before every byte.
// The tests of the chips use it; the floppy layer has its own code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/ports.h"

namespace test_support {

inline constexpr uint16_t kDor = 0x3F2;
inline constexpr uint16_t kMsr = 0x3F4;
inline constexpr uint16_t kFifo = 0x3F5;
inline constexpr uint16_t kCcr = 0x3F7;

// False when the controller never took a byte.
inline bool SendCommand(std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) {
    int tries = 0;
    while ((platform::PortIn(kMsr) & 0xC0) != 0x80) {
      if (++tries == 100) return false;
    }
    platform::PortOut(kFifo, b);
  }
  return true;
}

// The result bytes, read until the controller is idle again.
inline std::vector<uint8_t> ReadResults() {
  std::vector<uint8_t> out;
  for (int tries = 0; tries < 1000; ++tries) {
    const uint8_t msr = platform::PortIn(kMsr);
    if ((msr & 0xC0) == 0xC0) {
      out.push_back(platform::PortIn(kFifo));
    } else if ((msr & 0x80) != 0 && (msr & 0x10) == 0) {
      break;
    }
  }
  return out;
}

// The floppy sequence of DMA channel 2: mask, flip-flop, mode, address,
// page, count - 1, unmask.
inline void SetupDma(uint8_t mode, uint32_t physical, uint32_t bytes) {
  platform::PortOut(0x0A, 0x06);
  platform::PortOut(0x0C, 0);
  platform::PortOut(0x0B, mode);
  platform::PortOut(0x04, static_cast<uint8_t>(physical));
  platform::PortOut(0x04, static_cast<uint8_t>(physical >> 8));
  platform::PortOut(0x81, static_cast<uint8_t>(physical >> 16));
  const uint32_t count = bytes - 1;
  platform::PortOut(0x05, static_cast<uint8_t>(count));
  platform::PortOut(0x05, static_cast<uint8_t>(count >> 8));
  platform::PortOut(0x0A, 0x02);
}

}  // namespace test_support
