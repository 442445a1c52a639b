// Buffers the DMA controller can fill: channel 2 counts addresses within one
// 64 KiB page of physical memory and never carries into the page register,
// so a buffer handed to a transfer must not cross a page boundary.
#pragma once

#include <cstdint>

namespace floppy {

// A run of `bytes` (at most 32 KiB) in conventional memory that crosses no
// 64 KiB boundary, allocated once for the life of the program. The program
// ends with "Insufficient memory" when the heap cannot give it.
uint8_t* AllocateDmaBuffer(uint16_t bytes);

}  // namespace floppy
