// The heap in conventional memory.
#pragma once

#include <cstdint>

namespace platform {

// A block of at least size bytes; an exhausted heap is a fatal stop
// ("Storage, Fatal error : Heap overflow").
void* Allocate(uint32_t size);

// The same, but answers nullptr when the memory runs out.
void* TryAllocate(uint32_t size);

// Gives a block back; anything that is not a live block is a fatal stop
// ("Storage, Fatal error : Invalid dispose").
void Release(void* block);

}  // namespace platform
