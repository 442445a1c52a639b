// Find first and find next (4Eh, 4Fh) through a transfer area of DOS's own
// layout; the program's SearchRecord keeps DOS's search state in its
// reserved bytes.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace dos {

// first: 4Eh with the pattern and attribute mask; else 4Fh going on from
// the record. Returns the DOS error code (0 found, 18 no more files).
uint16_t Find(const char* pattern, uint8_t attributes, platform::SearchRecord& record, bool first);

}  // namespace dos
