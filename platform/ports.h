// I/O ports of the PC (the floppy, DMA and interrupt controllers, the timer).
#pragma once

#include <cstdint>

namespace platform {

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

}  // namespace platform
