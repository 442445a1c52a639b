// Conventional memory as the program sees it.
#pragma once

#include "platform/types.h"

namespace platform {

// The far address of a location in conventional memory (a heap block, a
// buffer inside one). Only such pointers may be given to the DMA controller.
FarPtr FarAddressOf(const void* p);

// The program's pointer to a far address (the diskette parameter table that
// vector 1Eh points at, for instance).
void* PointerTo(FarPtr p);

}  // namespace platform
