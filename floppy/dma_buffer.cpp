#include "floppy/dma_buffer.h"

#include "platform/heap.h"
#include "platform/memory.h"
#include "platform/runtime.h"

namespace floppy {

namespace {
constexpr uint32_t kDmaPage = 0x10000;
}  // namespace

uint8_t* AllocateDmaBuffer(uint16_t bytes) {
  // A block twice the run holds at most one page boundary, and one side of
  // it is at least a run long: take the start when the run fits before the
  // boundary, else the boundary itself.
  auto* block = static_cast<uint8_t*>(platform::TryAllocate(2u * bytes));
  if (block == nullptr) platform::FatalStop("Insufficient memory");
  const uint32_t start = platform::PhysicalAddress(platform::FarAddressOf(block));
  const uint32_t boundary = (start / kDmaPage + 1) * kDmaPage;
  if (boundary - start >= bytes) return block;
  return block + (boundary - start);
}

}  // namespace floppy
